// Tracked pop-up menus of the window model: a modal loop driven by the mouse and the keys.
#include "platform/wm/wm_menu.h"

#include <algorithm>
#include <cctype>

namespace tv::wm {

namespace {

// A message the menu takes, as its log line names it.
std::string NameOf(UINT message) {
    const char* name = MessageName(message);
    return name ? name : "WM_?";
}

std::string PointText(POINT p) {
    return std::to_string(p.x) + "," + std::to_string(p.y);
}

bool Inside(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

std::string WithoutAmpersands(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

} // namespace

bool LabelMatches(const Menu::Item& item, const std::string& label) {
    if (item.flags & MF_SEPARATOR) return false;
    const std::string caption = item.text.substr(0, item.text.find('\t'));
    return item.text == label || caption == label || WithoutAmpersands(item.text) == label ||
           WithoutAmpersands(caption) == label;
}

namespace {

// The "&" mnemonic of an entry, upper case, or 0.
char MnemonicOf(const std::string& text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
    }
    return 0;
}

} // namespace

const std::vector<Menu::Item>& ItemsOf(const MenuLevel& level) {
    static const std::vector<Menu::Item> none;
    Menu* menu = FindMenu(level.menu);
    return menu ? menu->items : none;
}

namespace {
// What an entry measures down the menu: a separator has a height of its own.
int EntryHeight(const MenuMetrics& metrics, const Menu::Item& item) {
    return item.flags & MF_SEPARATOR ? metrics.separatorHeight : metrics.itemHeight;
}
} // namespace

RECT EntryRect(const MenuLevel& level, int index) {
    const auto& items = ItemsOf(level);
    int top = level.rect.top + level.metrics.border;
    for (int i = 0; i < index && i < static_cast<int>(items.size()); ++i)
        top += EntryHeight(level.metrics, items[static_cast<std::size_t>(i)]);
    const int height = index >= 0 && index < static_cast<int>(items.size())
                           ? EntryHeight(level.metrics, items[static_cast<std::size_t>(index)])
                           : level.metrics.itemHeight;
    return {level.rect.left + level.metrics.border, top, level.rect.right - level.metrics.border,
            top + height};
}

namespace {

// An open menu with its top-left corner at x, y, moved left or up to fit the screen; a submenu
// (parentLeft >= 0) that would leave the screen on the right opens left of its parent.
MenuLevel PlaceMenu(HMENU menu, int x, int y, int parentLeft) {
    MenuLevel level;
    level.menu = menu;
    level.metrics = MeasureMenu(menu);
    const MenuMetrics& m = level.metrics;
    int height = 2 * m.border;
    for (const Menu::Item& item : ItemsOf(level))
        height += EntryHeight(m, item);
    if (x + m.width > Model().screenWidth)
        x = parentLeft >= 0 ? parentLeft - m.width : Model().screenWidth - m.width;
    if (x < 0) x = 0;
    if (y + height > Model().screenHeight) y = std::max(0, Model().screenHeight - height);
    level.rect = {x, y, x + m.width, y + height};
    return level;
}

} // namespace

void Describe(MenuTracking& t) {
    std::string text = "pop-up menu";
    for (const MenuLevel& level : t.levels) {
        text += " [";
        const auto& items = ItemsOf(level);
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i) text += " | ";
            if (static_cast<int>(i) == level.selected) text += "*";
            if (items[i].flags & MF_SEPARATOR)
                text += "-";
            else
                text += (items[i].flags & MF_POPUP ? ">" : "") + items[i].text;
        }
        text += "] at " + PointText({level.rect.left, level.rect.top});
    }
    t.frame.description = text;
    ShowModal(t.frame);
}

namespace {
void Finish(MenuTracking& t) {
    t.frame.done = true;
    t.frame.result = t.chosen ? 1 : 0;
}

} // namespace

void Cancel(MenuTracking& t) {
    Log("menu cancel");
    Finish(t);
}

void Choose(MenuTracking& t, const Menu::Item& item) {
    t.chosen = true;
    t.choice = item.id;
    Log("menu choose " + std::to_string(item.id));
    Finish(t);
}

void CloseBelow(MenuTracking& t, std::size_t depth) {
    while (t.levels.size() > depth + 1) {
        const MenuLevel& parent = t.levels[t.levels.size() - 2];
        const auto& items = ItemsOf(parent);
        std::string caption =
            parent.selected >= 0 && parent.selected < static_cast<int>(items.size())
                ? items[static_cast<std::size_t>(parent.selected)].text
                : "?";
        Log("menu close " + caption);
        t.levels.pop_back();
    }
}

void OpenSelected(MenuTracking& t, bool selectFirst) {
    MenuLevel& parent = t.levels.back();
    const auto& items = ItemsOf(parent);
    if (parent.selected < 0 || parent.selected >= static_cast<int>(items.size())) return;
    const Menu::Item& item = items[static_cast<std::size_t>(parent.selected)];
    if (!(item.flags & MF_POPUP) || !FindMenu(item.submenu)) return;
    const RECT entry = EntryRect(parent, parent.selected);
    const MenuLevel sub = PlaceMenu(item.submenu, parent.rect.right,
                                    entry.top - MeasureMenu(item.submenu).border, parent.rect.left);
    Log("menu open " + item.text);
    t.levels.push_back(sub);
    if (selectFirst) {
        const auto& subItems = ItemsOf(t.levels.back());
        for (std::size_t i = 0; i < subItems.size(); ++i)
            if (!(subItems[i].flags & MF_SEPARATOR)) {
                t.levels.back().selected = static_cast<int>(i);
                break;
            }
    }
}

namespace {

// The deepest open menu whose rectangle holds p, and the entry under p there (-1: the frame).
bool FindAt(const MenuTracking& t, POINT p, std::size_t& depth, int& index) {
    for (std::size_t d = t.levels.size(); d-- > 0;) {
        const MenuLevel& level = t.levels[d];
        if (!Inside(level.rect, p)) continue;
        depth = d;
        index = -1;
        const int count = static_cast<int>(ItemsOf(level).size());
        for (int i = 0; i < count; ++i)
            if (Inside(EntryRect(level, i), p)) index = i;
        return true;
    }
    return false;
}

// The armed menu follows the mouse: selects the entry under it and opens submenus at once.
void Follow(MenuTracking& t, POINT p) {
    std::size_t depth = 0;
    int index = -1;
    if (!FindAt(t, p, depth, index)) {
        t.levels.back().selected = -1;
        return;
    }
    MenuLevel& level = t.levels[depth];
    const bool sameOpen = depth + 1 < t.levels.size() && level.selected == index;
    if (!sameOpen) {
        CloseBelow(t, depth);
        level.selected = index;
        if (index >= 0) OpenSelected(t, false);
    } else {
        CloseBelow(t, depth + 1); // back over the entry of the open submenu: it stays open
        t.levels[depth + 1].selected = -1;
    }
}

void MouseMessage(MenuTracking& t, const MSG& msg) {
    const POINT p = msg.pt;
    Log("menu gets " + NameOf(msg.message) + " " + PointText(p));
    const bool left = msg.message == WM_LBUTTONDOWN || msg.message == WM_LBUTTONUP ||
                      msg.message == WM_LBUTTONDBLCLK;
    const bool right = msg.message == WM_RBUTTONDOWN || msg.message == WM_RBUTTONUP ||
                       msg.message == WM_RBUTTONDBLCLK;
    if (msg.message == WM_MOUSEMOVE) {
        if (t.armed) Follow(t, p);
        return;
    }
    if (!left && !(right && (t.flags & TPM_RIGHTBUTTON))) return; // a button the menu ignores
    std::size_t depth = 0;
    int index = -1;
    const bool inside = FindAt(t, p, depth, index);
    const bool down = msg.message != WM_LBUTTONUP && msg.message != WM_RBUTTONUP;
    if (down) {
        if (!inside) {
            Cancel(t);
            return;
        }
        t.armed = true;
        Follow(t, p);
        return;
    }
    t.armed = false;
    if (!inside) {
        Cancel(t);
        return;
    }
    if (index < 0) return;
    const Menu::Item& item = ItemsOf(t.levels[depth])[static_cast<std::size_t>(index)];
    if (item.flags & (MF_SEPARATOR | MF_POPUP | MF_GRAYED | MF_DISABLED)) return;
    Choose(t, item);
}

void MoveSelection(MenuLevel& level, int step) {
    const auto& items = ItemsOf(level);
    const int count = static_cast<int>(items.size());
    if (count == 0) return;
    int at = level.selected;
    for (int tries = 0; tries < count; ++tries) {
        at = at < 0 ? (step > 0 ? 0 : count - 1) : (at + step + count) % count;
        if (!(items[static_cast<std::size_t>(at)].flags & MF_SEPARATOR)) {
            level.selected = at;
            return;
        }
    }
}

// Enter on the selected entry, or a mnemonic: a command is chosen, a submenu opened.
void Activate(MenuTracking& t) {
    MenuLevel& level = t.levels.back();
    const auto& items = ItemsOf(level);
    if (level.selected < 0 || level.selected >= static_cast<int>(items.size())) return;
    const Menu::Item& item = items[static_cast<std::size_t>(level.selected)];
    if (item.flags & MF_POPUP)
        OpenSelected(t, true);
    else if (!(item.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)))
        Choose(t, item);
}

} // namespace

void Escape(MenuTracking& t) {
    if (t.levels.size() > 1)
        CloseBelow(t, t.levels.size() - 2);
    else
        Cancel(t);
}

namespace {

void KeyMessage(MenuTracking& t, const MSG& msg) {
    const BYTE vk = static_cast<BYTE>(msg.wParam);
    Log("menu gets " + NameOf(msg.message) + " " + Hex2(vk));
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return;
    MenuLevel& level = t.levels.back();
    switch (vk) {
    case VK_UP:
        MoveSelection(level, -1);
        break;
    case VK_DOWN:
        MoveSelection(level, 1);
        break;
    case VK_RIGHT: {
        const auto& items = ItemsOf(level);
        if (level.selected >= 0 && level.selected < static_cast<int>(items.size()) &&
            (items[static_cast<std::size_t>(level.selected)].flags & MF_POPUP))
            OpenSelected(t, true);
        break;
    }
    case VK_LEFT:
        if (t.levels.size() > 1) CloseBelow(t, t.levels.size() - 2);
        break;
    case VK_RETURN:
        Activate(t);
        break;
    case VK_ESCAPE:
        Escape(t);
        break;
    case VK_MENU:
    case 0x79: // F10
        Cancel(t);
        break;
    default: {
        if (!std::isalnum(vk)) break;
        const auto& items = ItemsOf(level);
        for (std::size_t i = 0; i < items.size(); ++i)
            if (!(items[i].flags & MF_SEPARATOR) &&
                MnemonicOf(items[i].text) == static_cast<char>(vk)) {
                level.selected = static_cast<int>(i);
                Activate(t);
                break;
            }
        break;
    }
    }
}

bool IsMouseMessage(UINT message) {
    return message >= WM_MOUSEMOVE && message <= WM_RBUTTONDBLCLK;
}

bool IsKeyMessage(UINT message) {
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN ||
           message == WM_SYSKEYUP;
}

} // namespace

// Sees every message a task retrieves, after the program's own hooks: the open menu takes its
// input and leaves WM_NULL to be dispatched in its place.
void ObserveRetrievedMessage(MSG& msg) {
    MenuTracking* tracking = Model().menu.tracking;
    if (!tracking) return;
    MenuTracking& t = *tracking;
    if (t.frame.done || Model().modalStack.empty() || Model().modalStack.back() != &t.frame) return;
    if (IsMouseMessage(msg.message) && msg.hwnd == t.window) {
        MouseMessage(t, msg);
    } else if (IsKeyMessage(msg.message)) {
        Window* w = Find(msg.hwnd);
        if (!w || w->task != PROGRAM_TASK) return;
        KeyMessage(t, msg);
    } else {
        return;
    }
    msg.message = WM_NULL;
    if (!t.frame.done) Describe(t);
}

} // namespace tv::wm

namespace tv {
using namespace wm;

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    Log("trackpopupmenu " + Hex2(flags) + " " + std::to_string(x) + "," + std::to_string(y));
    if (!FindMenu(menu) || Model().menu.tracking) return FALSE;
    MenuTracking t;
    t.frame.kind = ModalKind::Menu;
    t.frame.data = &t;
    t.flags = flags;
    t.owner = owner;
    const MenuLevel top = PlaceMenu(menu, x, y, -1);
    t.levels.push_back(top);

    Window window;
    window.className = "#32768";
    window.style = WS_POPUP | WS_VISIBLE;
    window.rect = top.rect;
    window.normalRect = top.rect;
    window.task = PROGRAM_TASK;
    window.visible = true;
    t.window = NewWindow(std::move(window));
    t.previousCapture = Model().capture;
    Model().capture = t.window;
    Describe(t);
    Model().menu.tracking = &t;

    struct Cleanup {
        MenuTracking& t;
        ~Cleanup() {
            Model().menu.tracking = nullptr;
            if (Model().capture == t.window)
                Model().capture = Find(t.previousCapture) ? t.previousCapture : nullptr;
            DestroyWindowRecord(t.window);
        }
    } cleanup{t};
    RunModal(t.frame);
    if (t.chosen && owner)
        PostMessage(owner, WM_COMMAND, static_cast<WPARAM>(t.choice & 0xFFFF), 0);
    return TRUE;
}

} // namespace tv
