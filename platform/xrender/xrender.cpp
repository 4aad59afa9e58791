// The renderer's faces, colours, texts and windows, and what it answers the window model.
#include "platform/xrender/xrender_internal.h"

#include "platform/text.h"

#include <X11/Xutil.h>
#include <iconv.h>

#include <stdexcept>

namespace tv::xrender {

std::string Renderer::ToUtf8(const std::string& text) {
    const char* from = ActiveCodePage() == 932 ? "CP932" : "CP1252";
    iconv_t convert = iconv_open("UTF-8", from);
    if (convert == reinterpret_cast<iconv_t>(-1)) return text;
    std::string out;
    char buffer[256];
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    while (inLeft > 0) {
        char* o = buffer;
        std::size_t outLeft = sizeof buffer;
        if (iconv(convert, &in, &inLeft, &o, &outLeft) == static_cast<std::size_t>(-1) &&
            errno != E2BIG) {
            // A byte the code page has no character for shows as a question mark.
            out.append(buffer, static_cast<std::size_t>(o - buffer));
            out += '?';
            ++in;
            --inLeft;
            continue;
        }
        out.append(buffer, static_cast<std::size_t>(o - buffer));
    }
    iconv_close(convert);
    return out;
}

Label ParseLabel(const std::string& text) {
    std::string plain;     // in the code page, "&" marks taken out
    std::size_t start = 0; // the mnemonic's bytes in plain
    std::size_t length = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != '&' && length == 0) {
                start = plain.size();
                length = IsDBCSLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()
                             ? 2
                             : 1;
            }
        }
        plain += text[i];
        if (IsDBCSLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size())
            plain += text[++i];
    }
    Label label;
    label.text = Renderer::ToUtf8(plain);
    if (length) {
        label.mnemonicStart = Renderer::ToUtf8(plain.substr(0, start)).size();
        label.mnemonicLength = Renderer::ToUtf8(plain.substr(start, length)).size();
    }
    return label;
}

namespace {

// The length of the UTF-8 character at text[i].
std::size_t CharLength(const std::string& text, std::size_t i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const std::size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return std::min(n, text.size() - i);
}

// Japanese punctuation and small kana never begin a line: they stay with the character before.
bool EndsNoLine(const std::string& piece) {
    static const std::string marks[] = {"、", "。", "，", "．", "・", "：", "；", "？", "！", "ー",
                                        "）", "」", "』", "】", "ぁ", "ぃ", "ぅ", "ぇ", "ぉ", "っ",
                                        "ゃ", "ゅ", "ょ", "ァ", "ィ", "ゥ", "ェ", "ォ", "ッ", "ャ",
                                        "ュ", "ョ", ".",  ",",  ")",  "?",  "!"};
    for (const std::string& mark : marks)
        if (piece == mark) return true;
    return false;
}

} // namespace

std::vector<std::string> Renderer::Impl::WrapText(const std::string& utf8, int width,
                                                  XftFont* face) const {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < utf8.size();) {
        if (utf8[i] == '\r') {
            ++i;
            continue;
        }
        if (utf8[i] == '\n') {
            lines.push_back(line);
            line.clear();
            ++i;
            continue;
        }
        // The next piece: a run of ASCII that is not blank, or one character.
        std::size_t end = i + CharLength(utf8, i);
        if (static_cast<unsigned char>(utf8[i]) < 0x80 && utf8[i] != ' ')
            while (end < utf8.size() && static_cast<unsigned char>(utf8[end]) < 0x80 &&
                   utf8[end] != ' ' && utf8[end] != '\n' && utf8[end] != '\r')
                ++end;
        const std::string piece = utf8.substr(i, end - i);
        if (!line.empty() && TextWidth(line + piece, face) > width && !EndsNoLine(piece)) {
            lines.push_back(line);
            line.clear();
            if (piece == " ") {
                i = end;
                continue;
            }
        }
        line += piece;
        i = end;
    }
    lines.push_back(line);
    return lines;
}

XftColor& Renderer::Impl::Color(unsigned rgb) {
    auto it = colors.find(rgb);
    if (it != colors.end()) return it->second;
    XRenderColor value{static_cast<unsigned short>(((rgb >> 16) & 0xFF) * 0x101),
                       static_cast<unsigned short>(((rgb >> 8) & 0xFF) * 0x101),
                       static_cast<unsigned short>((rgb & 0xFF) * 0x101), 0xFFFF};
    XftColor color{};
    XftColorAllocValue(display, visual, colormap, &value, &color);
    return colors.emplace(rgb, color).first->second;
}

void Renderer::Impl::SetGcColor(unsigned rgb) {
    XSetForeground(display, gc, Color(rgb).pixel);
}

int Renderer::Impl::TextWidth(const std::string& utf8, XftFont* face) const {
    if (utf8.empty()) return 0;
    XGlyphInfo extents{};
    XftTextExtentsUtf8(display, face ? face : font, reinterpret_cast<const FcChar8*>(utf8.data()),
                       static_cast<int>(utf8.size()), &extents);
    return extents.xOff;
}

void Renderer::Impl::DrawText(XftDraw* draw, unsigned rgb, int x, int baseline,
                              const std::string& utf8, XftFont* face) {
    if (utf8.empty()) return;
    XftDrawStringUtf8(draw, &Color(rgb), face ? face : font, x, baseline,
                      reinterpret_cast<const FcChar8*>(utf8.data()), static_cast<int>(utf8.size()));
}

void Renderer::Impl::DrawLabel(XftDraw* draw, XWindowId window, unsigned rgb, int x, int baseline,
                               const Label& label, XftFont* face) {
    if (!face) face = font;
    DrawText(draw, rgb, x, baseline, label.text, face);
    if (!label.mnemonicLength) return;
    const int left = x + TextWidth(label.text.substr(0, label.mnemonicStart), face);
    const int width = TextWidth(label.text.substr(label.mnemonicStart, label.mnemonicLength), face);
    const int y = baseline + std::max(1, face->descent / 2);
    SetGcColor(rgb);
    XDrawLine(display, window, gc, left, y, left + width - 1, y);
}

void Renderer::Impl::DrawRaisedFrame(XWindowId window, int x, int y, int width, int height,
                                     unsigned outerLight) {
    const int r = x + width - 1, b = y + height - 1;
    SetGcColor(outerLight);
    XDrawLine(display, window, gc, x, y, r - 1, y);
    XDrawLine(display, window, gc, x, y, x, b - 1);
    SetGcColor(DARK);
    XDrawLine(display, window, gc, x, b, r, b);
    XDrawLine(display, window, gc, r, y, r, b);
    SetGcColor(outerLight == HILIGHT ? LIGHT : HILIGHT);
    XDrawLine(display, window, gc, x + 1, y + 1, r - 2, y + 1);
    XDrawLine(display, window, gc, x + 1, y + 1, x + 1, b - 2);
    SetGcColor(SHADOW);
    XDrawLine(display, window, gc, x + 1, b - 1, r - 1, b - 1);
    XDrawLine(display, window, gc, r - 1, y + 1, r - 1, b - 1);
}

XWindowId Renderer::Impl::NewWindow(int x, int y, int width, int height, bool overrideRedirect) {
    XSetWindowAttributes attributes{};
    attributes.background_pixel = Color(FACE).pixel;
    attributes.override_redirect = overrideRedirect ? True : False;
    attributes.save_under = overrideRedirect ? True : False;
    attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            KeyPressMask | KeyReleaseMask | StructureNotifyMask | FocusChangeMask;
    const XWindowId window = XCreateWindow(
        display, RootWindow(display, screen), x, y, static_cast<unsigned>(std::max(1, width)),
        static_cast<unsigned>(std::max(1, height)), 0, CopyFromParent, InputOutput, visual,
        CWBackPixel | CWOverrideRedirect | CWSaveUnder | CWEventMask, &attributes);
    if (!overrideRedirect) {
        // A window the window manager frames takes the focus it gives, and its close button asks
        // (WM_DELETE_WINDOW) instead of ending TAVRIN's connection.
        XWMHints wmHints{};
        wmHints.flags = InputHint;
        wmHints.input = True;
        XSetWMHints(display, window, &wmHints);
        Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
        XSetWMProtocols(display, window, &deleteWindow, 1);
    }
    return window;
}

Renderer::Renderer(_XDisplay* display, Style style) : impl_(std::make_unique<Impl>()) {
    Impl& r = *impl_;
    r.display = display;
    r.screen = DefaultScreen(display);
    r.visual = DefaultVisual(display, r.screen);
    r.colormap = DefaultColormap(display, r.screen);
    r.gc = XCreateGC(display, RootWindow(display, r.screen), 0, nullptr);
    // IPA Gothic has the Japanese characters; another face is nearer the Windows program's look
    // for English.
    const std::string face = !style.face.empty()       ? style.face
                             : ActiveCodePage() == 932 ? "IPAGothic"
                                                       : "DejaVu Sans";
    const std::string name = face + ":pixelsize=" + std::to_string(style.pixelSize);
    r.font = XftFontOpenName(display, r.screen, name.c_str());
    const std::string iconName = face + ":bold:pixelsize=" + std::to_string(style.pixelSize * 2);
    r.iconFont = XftFontOpenName(display, r.screen, iconName.c_str());
    if (!r.font || !r.iconFont) throw std::runtime_error("cannot open the face " + name);
}

Renderer::~Renderer() {
    Impl& r = *impl_;
    r.HideMenus();
    r.HideMessageBox();
    r.HideDroppedList();
    while (!r.dialogs.empty())
        r.HideDialog(*static_cast<const wm::ModalFrame*>(r.dialogs.back().frame));
    for (auto& [name, face] : r.faces)
        if (face != r.font) XftFontClose(r.display, face);
    while (!r.icons.empty())
        HideIcon(r.icons.begin()->first);
    for (auto& [rgb, color] : r.colors)
        XftColorFree(r.display, r.visual, r.colormap, &color);
    XftFontClose(r.display, r.font);
    XftFontClose(r.display, r.iconFont);
    XFreeGC(r.display, r.gc);
}

wm::MenuMetrics Renderer::MeasureMenu(HMENU menu) {
    impl_->layouts.erase(menu); // the menu may have changed since it was last measured
    return impl_->LayoutOf(menu).metrics;
}

void Renderer::ShowModal(const wm::ModalFrame& frame) {
    if (frame.kind == wm::ModalKind::Menu && frame.data)
        impl_->ShowMenu(*static_cast<const wm::MenuTracking*>(frame.data));
    else if (frame.kind == wm::ModalKind::MessageBox && frame.data)
        impl_->ShowMessageBox(frame, *static_cast<const wm::MessageBoxView*>(frame.data));
    else if (frame.kind == wm::ModalKind::Dialog && frame.data)
        impl_->ShowDialog(frame);
    XFlush(impl_->display);
}

void Renderer::HideModal(const wm::ModalFrame& frame) {
    if (frame.kind == wm::ModalKind::Menu) impl_->HideMenus();
    if (frame.kind == wm::ModalKind::MessageBox && impl_->box.frame == &frame)
        impl_->HideMessageBox();
    if (frame.kind == wm::ModalKind::Dialog) impl_->HideDialog(frame);
    XFlush(impl_->display);
}

bool Renderer::Redraw(XWindowId window) {
    for (Impl::MenuWindow& menu : impl_->menus)
        if (menu.window == window) {
            impl_->DrawMenu(menu);
            return true;
        }
    if (impl_->box.window && impl_->box.window == window) {
        impl_->DrawMessageBox();
        return true;
    }
    for (Impl::DialogWindow& d : impl_->dialogs)
        if (d.window == window) {
            impl_->CopyToWindow(d, 0, 0, d.width, d.height);
            return true;
        }
    if (impl_->dropped.window && impl_->dropped.window == window) {
        impl_->DrawDroppedList();
        return true;
    }
    for (auto& [handle, icon] : impl_->icons)
        if (icon.window == window) {
            impl_->DrawIcon(handle, icon);
            return true;
        }
    return false;
}

std::vector<XWindowId> Renderer::MenuWindows() const {
    std::vector<XWindowId> out;
    for (const Impl::MenuWindow& menu : impl_->menus)
        out.push_back(menu.window);
    return out;
}

XWindowId Renderer::MessageBoxWindow() const {
    return impl_->box.window;
}

int Renderer::MessageBoxButtonAt(int x, int y) const {
    for (const Impl::BoxButton& button : impl_->box.buttons) {
        const XRectangle& r = button.rect;
        if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) return button.answer;
    }
    return 0;
}

} // namespace tv::xrender
