// An iconic window of the model as Windows 3.1 shows it on the desktop: its class's 32 by 32
// picture, and its title below on white, or in the selection's colours while it is active.
#include "platform/xrender/xrender_internal.h"

#include <cctype>
#include <string>

#include "resources/resources.h"

#include <X11/Xatom.h>

#include <algorithm>

namespace tv::xrender {

namespace {

// The picture of the window's class (LoadIcon hands out the resources' pictures), or null.
const PictureResource* PictureOf(HWND window) {
    const wm::Window* w = wm::Find(window);
    if (!w) return nullptr;
    // The model keeps its classes by their names in capitals, as RegisterClass matches them.
    std::string name = w->className;
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    auto it = wm::Model().classes.find(name);
    if (it == wm::Model().classes.end() || !it->second.hIcon) return nullptr;
    return reinterpret_cast<const PictureResource*>(it->second.hIcon);
}

} // namespace

XWindowId Renderer::ShowIcon(HWND window, int x, int y) {
    const wm::Window* w = wm::Find(window);
    if (!w) return 0;
    Impl& r = *impl_;
    const int text = r.FontHeight();
    const int titleWidth = r.TextWidth(ToUtf8(w->title)) + text / 2;
    const int width = std::max(kPictureSize + text, titleWidth);
    const int height = kPictureSize + text / 4 + text + 2;
    Impl::IconWindow& icon = r.icons[window];
    if (!icon.window) {
        // The icon's middle over the picture's, at x, y.
        icon.window = r.NewWindow(x - (width - kPictureSize) / 2, y, width, height, true);
        icon.draw = XftDrawCreate(r.display, icon.window, r.visual, r.colormap);
        XMapRaised(r.display, icon.window);
    } else if (icon.width != width || icon.height != height) {
        XResizeWindow(r.display, icon.window, static_cast<unsigned>(width),
                      static_cast<unsigned>(height));
    }
    icon.width = width;
    icon.height = height;
    r.DrawIcon(window, icon);
    XFlush(r.display);
    return icon.window;
}

void Renderer::HideIcon(HWND window) {
    Impl& r = *impl_;
    auto it = r.icons.find(window);
    if (it == r.icons.end()) return;
    XftDrawDestroy(it->second.draw);
    XDestroyWindow(r.display, it->second.window);
    r.icons.erase(it);
    XFlush(r.display);
}

void Renderer::Impl::DrawPicture(unsigned long drawable, const PictureResource& picture, int x,
                                 int y) {
    for (int row = 0; row < kPictureSize; ++row)
        for (int column = 0; column < kPictureSize && picture.rows[row][column]; ++column) {
            const char pixel = picture.rows[row][column];
            if (pixel == kPixelTransparent) continue;
            SetGcColor(pixel == kPixelBlack ? 0x000000 : 0xFFFFFF);
            XDrawPoint(display, drawable, gc, x + column, y + row);
        }
}

void Renderer::Impl::DrawIcon(HWND window, IconWindow& icon) {
    const wm::Window* w = wm::Find(window);
    if (!w) return;
    const XWindowId x = icon.window;
    // The desktop's colour behind the picture's transparent pixels.
    constexpr unsigned DESKTOP = 0x008080;
    SetGcColor(DESKTOP);
    XFillRectangle(display, x, gc, 0, 0, static_cast<unsigned>(icon.width),
                   static_cast<unsigned>(icon.height));
    const int left = (icon.width - kPictureSize) / 2;
    if (const PictureResource* picture = PictureOf(window)) DrawPicture(x, *picture, left, 0);
    const bool active = wm::Model().active == window;
    const std::string title = Renderer::ToUtf8(w->title);
    const int text = FontHeight();
    const int titleWidth = TextWidth(title) + text / 2;
    const int titleTop = kPictureSize + text / 4;
    const int titleLeft = (icon.width - titleWidth) / 2;
    SetGcColor(active ? SELECTION : HILIGHT);
    XFillRectangle(display, x, gc, titleLeft, titleTop, static_cast<unsigned>(titleWidth),
                   static_cast<unsigned>(text + 2));
    DrawText(icon.draw, active ? SELECTED_TEXT : TEXT, titleLeft + text / 4,
             titleTop + 1 + font->ascent, title);
}

} // namespace tv::xrender
