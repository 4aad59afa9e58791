// The tracked pop-up menu drawn as the Windows program draws it: a raised grey frame, a check-mark
// column, the labels with their mnemonics underlined, the hot keys in a column of their own,
// etched separators, grayed entries embossed, submenu arrows, the selection in dark blue.
#include "platform/xrender/xrender_internal.h"

#include <algorithm>

namespace tv::xrender {

namespace {

constexpr UINT GRAYED = MF_GRAYED | MF_DISABLED;

// An entry's label and hot key: the parts of its text before and after a TAB.
std::pair<std::string, std::string> Parts(const std::string& text) {
    const std::size_t tab = text.find('\t');
    if (tab == std::string::npos) return {text, ""};
    return {text.substr(0, tab), text.substr(tab + 1)};
}

} // namespace

const MenuLayout& Renderer::Impl::LayoutOf(HMENU menu) {
    auto it = layouts.find(menu);
    if (it != layouts.end()) return it->second;
    // Every measure follows the face: an entry is the text's height and a third, the columns
    // as wide as the widest label and hot key, with a margin of one text height around them.
    const int text = FontHeight();
    const int margin = std::max(8, text);
    MenuLayout layout;
    layout.metrics.border = 3;
    layout.metrics.itemHeight = text + std::max(4, text / 3);
    layout.metrics.separatorHeight = std::max(5, layout.metrics.itemHeight / 2);
    layout.arrowSize = std::max(5, (text / 2) | 1);
    int labels = 0, hotKeys = 0;
    if (wm::Menu* m = wm::FindMenu(menu))
        for (const wm::Menu::Item& item : m->items) {
            if (item.flags & MF_SEPARATOR) continue;
            const auto [label, hotKey] = Parts(item.text);
            labels = std::max(labels, TextWidth(ParseLabel(label).text));
            if (!hotKey.empty()) hotKeys = std::max(hotKeys, TextWidth(ParseLabel(hotKey).text));
        }
    layout.labelX = margin;
    layout.hotKeyX = margin + labels + margin;
    const int inner = margin + labels + (hotKeys ? margin + hotKeys : 0) + margin;
    layout.metrics.width = 2 * layout.metrics.border + inner;
    return layouts.emplace(menu, layout).first->second;
}

void Renderer::Impl::ShowMenu(const wm::MenuTracking& tracking) {
    // One window for each open level, kept while its level stays; deeper ones go.
    while (menus.size() > tracking.levels.size()) {
        XftDrawDestroy(menus.back().draw);
        XDestroyWindow(display, menus.back().window);
        menus.pop_back();
    }
    for (std::size_t i = 0; i < tracking.levels.size(); ++i) {
        const wm::MenuLevel& level = tracking.levels[i];
        const RECT& r = level.rect;
        if (i == menus.size()) {
            MenuWindow window;
            window.window = NewWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, true);
            window.draw = XftDrawCreate(display, window.window, visual, colormap);
            window.level = level;
            menus.push_back(window);
            XMapRaised(display, window.window);
        } else if (menus[i].level.menu != level.menu || menus[i].level.rect.left != r.left ||
                   menus[i].level.rect.top != r.top || menus[i].level.rect.right != r.right ||
                   menus[i].level.rect.bottom != r.bottom) {
            XMoveResizeWindow(display, menus[i].window, r.left, r.top,
                              static_cast<unsigned>(r.right - r.left),
                              static_cast<unsigned>(r.bottom - r.top));
        }
        menus[i].level = level;
        DrawMenu(menus[i]);
    }
}

void Renderer::Impl::HideMenus() {
    for (MenuWindow& menu : menus) {
        XftDrawDestroy(menu.draw);
        XDestroyWindow(display, menu.window);
    }
    menus.clear();
}

void Renderer::Impl::DrawMenu(MenuWindow& menu) {
    const wm::MenuLevel& level = menu.level;
    const MenuLayout& layout = LayoutOf(level.menu);
    const int width = level.rect.right - level.rect.left;
    const int height = level.rect.bottom - level.rect.top;
    const XWindowId w = menu.window;
    SetGcColor(FACE);
    XFillRectangle(display, w, gc, 0, 0, static_cast<unsigned>(width),
                   static_cast<unsigned>(height));
    DrawRaisedFrame(w, 0, 0, width, height, LIGHT);

    const auto& items = wm::ItemsOf(level);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const wm::Menu::Item& item = items[i];
        RECT r = wm::EntryRect(level, static_cast<int>(i));
        r.left -= level.rect.left;
        r.right -= level.rect.left;
        r.top -= level.rect.top;
        r.bottom -= level.rect.top;
        if (item.flags & MF_SEPARATOR) {
            const int y = (r.top + r.bottom) / 2 - 1;
            SetGcColor(SHADOW);
            XDrawLine(display, w, gc, r.left + 1, y, r.right - 2, y);
            SetGcColor(HILIGHT);
            XDrawLine(display, w, gc, r.left + 1, y + 1, r.right - 2, y + 1);
            continue;
        }
        const bool selected = static_cast<int>(i) == level.selected;
        const bool grayed = (item.flags & GRAYED) != 0;
        if (selected) {
            SetGcColor(SELECTION);
            XFillRectangle(display, w, gc, r.left, r.top, static_cast<unsigned>(r.right - r.left),
                           static_cast<unsigned>(r.bottom - r.top));
        }
        const unsigned color = grayed ? SHADOW : selected ? SELECTED_TEXT : TEXT;
        const int baseline = r.top + (r.bottom - r.top - FontHeight()) / 2 + font->ascent;
        const auto [labelText, hotKeyText] = Parts(item.text);
        const Label label = ParseLabel(labelText);
        const Label hotKey = ParseLabel(hotKeyText);
        // A grayed entry is embossed: a white copy one pixel down and right, under the grey.
        if (grayed && !selected) {
            DrawLabel(menu.draw, w, HILIGHT, r.left + layout.labelX + 1, baseline + 1, label);
            DrawLabel(menu.draw, w, HILIGHT, r.left + layout.hotKeyX + 1, baseline + 1, hotKey);
        }
        DrawLabel(menu.draw, w, color, r.left + layout.labelX, baseline, label);
        DrawLabel(menu.draw, w, color, r.left + layout.hotKeyX, baseline, hotKey);
        if (item.flags & MF_POPUP) {
            // The face may have no arrow glyph (IPA Gothic has no U+25B8): a triangle pointing
            // right.
            const int size = layout.arrowSize;
            const int x = r.right - layout.labelX / 2 - size / 4 - 1;
            const int y = (r.top + r.bottom) / 2;
            XPoint arrow[] = {{static_cast<short>(x - size / 4), static_cast<short>(y - size / 2)},
                              {static_cast<short>(x + size / 4 + 1), static_cast<short>(y)},
                              {static_cast<short>(x - size / 4), static_cast<short>(y + size / 2)}};
            SetGcColor(color);
            XFillPolygon(display, w, gc, arrow, 3, Convex, CoordModeOrigin);
        }
    }
}

} // namespace tv::xrender
