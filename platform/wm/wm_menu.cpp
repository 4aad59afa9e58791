// Tracked pop-up menus of the simulated desktop: a modal loop driven by the mouse, keys and script.
#include "platform/sim/sim_internal.h"

#include <algorithm>
#include <cctype>

namespace tv::sim {

namespace {

struct Level {
    HMENU menu = nullptr;
    RECT rect{};
    int selected = -1; // entry index, -1: none
};

} // namespace

// The menu being tracked: its loop, its open levels and what the user did.
struct MenuTracking {
    ModalFrame frame;
    UINT flags = 0;
    HWND owner = nullptr;
    HWND window = nullptr; // the menu's own window, which holds the capture
    HWND previousCapture = nullptr;
    std::vector<Level> levels; // top menu first
    bool armed = false;        // a tracking button went down inside the menu
    bool chosen = false;
    std::uintptr_t choice = 0;
};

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

bool LabelMatches(const Menu::Item& item, const std::string& label) {
    if (item.flags & MF_SEPARATOR) return false;
    const std::string caption = item.text.substr(0, item.text.find('\t'));
    return item.text == label || caption == label || WithoutAmpersands(item.text) == label ||
           WithoutAmpersands(caption) == label;
}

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

const std::vector<Menu::Item>& ItemsOf(const Level& level) {
    static const std::vector<Menu::Item> none;
    Menu* menu = FindMenu(level.menu);
    return menu ? menu->items : none;
}

RECT EntryRect(const Level& level, int index) {
    const int top = level.rect.top + MENU_BORDER + index * MENU_ITEM_HEIGHT;
    return {level.rect.left + MENU_BORDER, top, level.rect.right - MENU_BORDER,
            top + MENU_ITEM_HEIGHT};
}

RECT PlaceMenu(HMENU menu, int x, int y, int parentLeft) {
    const int count = std::max(0, GetMenuItemCount(menu));
    const int height = 2 * MENU_BORDER + count * MENU_ITEM_HEIGHT;
    if (x + MENU_WIDTH > State().screenWidth)
        x = parentLeft >= 0 ? parentLeft - MENU_WIDTH : State().screenWidth - MENU_WIDTH;
    if (x < 0) x = 0;
    if (y + height > State().screenHeight) y = std::max(0, State().screenHeight - height);
    return {x, y, x + MENU_WIDTH, y + height};
}

void Describe(MenuTracking& t) {
    std::string text = "pop-up menu";
    for (const Level& level : t.levels) {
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
}

void Finish(MenuTracking& t) {
    t.frame.done = true;
    t.frame.result = t.chosen ? 1 : 0;
}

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

// Closes the open menus deeper than depth (depth 0: every submenu).
void CloseBelow(MenuTracking& t, std::size_t depth) {
    while (t.levels.size() > depth + 1) {
        const Level& parent = t.levels[t.levels.size() - 2];
        const auto& items = ItemsOf(parent);
        std::string caption =
            parent.selected >= 0 && parent.selected < static_cast<int>(items.size())
                ? items[static_cast<std::size_t>(parent.selected)].text
                : "?";
        Log("menu close " + caption);
        t.levels.pop_back();
    }
}

// Opens the submenu of the selected entry of the deepest menu.
void OpenSelected(MenuTracking& t, bool selectFirst) {
    Level& parent = t.levels.back();
    const auto& items = ItemsOf(parent);
    if (parent.selected < 0 || parent.selected >= static_cast<int>(items.size())) return;
    const Menu::Item& item = items[static_cast<std::size_t>(parent.selected)];
    if (!(item.flags & MF_POPUP) || !FindMenu(item.submenu)) return;
    const RECT entry = EntryRect(parent, parent.selected);
    Level sub;
    sub.menu = item.submenu;
    sub.rect =
        PlaceMenu(item.submenu, parent.rect.right, entry.top - MENU_BORDER, parent.rect.left);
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

// The deepest open menu whose rectangle holds p, and the entry under p there (-1: the frame).
bool FindAt(const MenuTracking& t, POINT p, std::size_t& depth, int& index) {
    for (std::size_t d = t.levels.size(); d-- > 0;) {
        const Level& level = t.levels[d];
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
    Level& level = t.levels[depth];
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

void MoveSelection(Level& level, int step) {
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
    Level& level = t.levels.back();
    const auto& items = ItemsOf(level);
    if (level.selected < 0 || level.selected >= static_cast<int>(items.size())) return;
    const Menu::Item& item = items[static_cast<std::size_t>(level.selected)];
    if (item.flags & MF_POPUP)
        OpenSelected(t, true);
    else if (!(item.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)))
        Choose(t, item);
}

void Escape(MenuTracking& t) {
    if (t.levels.size() > 1)
        CloseBelow(t, t.levels.size() - 2);
    else
        Cancel(t);
}

void KeyMessage(MenuTracking& t, const MSG& msg) {
    const BYTE vk = static_cast<BYTE>(msg.wParam);
    Log("menu gets " + NameOf(msg.message) + " " + Hex2(vk));
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return;
    Level& level = t.levels.back();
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

MenuTracking& Open(const char* step) {
    MenuTracking* tracking = State().menu.tracking;
    if (!tracking || tracking->frame.done)
        throw Failure(std::string("\"") + step + "\" needs an open menu, but the screen shows:\n" +
                      DescribeScreen());
    return *tracking;
}

// The entry labelled so in the menu of a level, or -1.
int FindLabel(const Level& level, const std::string& label) {
    const auto& items = ItemsOf(level);
    for (std::size_t i = 0; i < items.size(); ++i)
        if (LabelMatches(items[i], label)) return static_cast<int>(i);
    return -1;
}

void Step(const std::string& description, std::function<void(MenuTracking&)> run) {
    Push({description, ModalKind::Menu, [description, run](ModalFrame*) {
              MenuTracking& t = Open(description.c_str());
              run(t);
              if (!t.frame.done) Describe(t);
          }});
}

std::string Joined(const std::vector<std::string>& path) {
    std::string out;
    for (const std::string& label : path)
        out += (out.empty() ? "" : " > ") + label;
    return out;
}

void Tree(HMENU menu, const std::string& indent, int depth, std::vector<std::string>& out) {
    Menu* m = FindMenu(menu);
    if (!m || depth > 128) return;
    for (const auto& item : m->items) {
        if (item.flags & MF_SEPARATOR) {
            out.push_back(indent + "-");
        } else if (item.flags & MF_POPUP) {
            out.push_back(indent + ">" + item.text);
            Tree(item.submenu, indent + "  ", depth + 1, out);
        } else {
            out.push_back(indent + std::to_string(item.id) + "\t" + item.text);
        }
    }
}

} // namespace

// Sees every message a task retrieves, after the program's own hooks: the open menu takes its
// input and leaves WM_NULL to be dispatched in its place.
void ObserveRetrievedMessage(MSG& msg) {
    MenuTracking* tracking = State().menu.tracking;
    if (!tracking) return;
    MenuTracking& t = *tracking;
    if (t.frame.done || State().modalStack.empty() || State().modalStack.back() != &t.frame) return;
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

// --- Script steps and queries ------------------------------------------------------------------

void MenuChoose(const std::vector<std::string>& path) {
    Step("choose \"" + Joined(path) + "\" in the menu", [path](MenuTracking& t) {
        if (path.empty()) throw Failure("choose in the menu: no label given");
        for (std::size_t depth = 0; depth < path.size(); ++depth) {
            if (depth >= t.levels.size())
                throw Failure("the menu has no submenu for \"" + path[depth] + "\"");
            Level& level = t.levels[depth];
            const int index = FindLabel(level, path[depth]);
            if (index < 0)
                throw Failure("the menu has no entry \"" + path[depth] +
                              "\": " + t.frame.description);
            const Menu::Item& item = ItemsOf(level)[static_cast<std::size_t>(index)];
            const bool last = depth + 1 == path.size();
            if (last) {
                if (item.flags & (MF_POPUP | MF_GRAYED | MF_DISABLED))
                    throw Failure("the entry \"" + path[depth] + "\" cannot be chosen");
                CloseBelow(t, depth);
                level.selected = index;
                Choose(t, item);
                return;
            }
            if (!(item.flags & MF_POPUP))
                throw Failure("the entry \"" + path[depth] + "\" is not a submenu");
            if (!(depth + 1 < t.levels.size() && level.selected == index)) {
                CloseBelow(t, depth);
                level.selected = index;
                OpenSelected(t, false);
            }
        }
    });
}

void MenuEnter(const std::string& label) {
    Step("open the submenu \"" + label + "\"", [label](MenuTracking& t) {
        Level& level = t.levels.back();
        const int index = FindLabel(level, label);
        if (index < 0 || !(ItemsOf(level)[static_cast<std::size_t>(index)].flags & MF_POPUP))
            throw Failure("the deepest menu has no submenu \"" + label +
                          "\": " + t.frame.description);
        level.selected = index;
        OpenSelected(t, true);
    });
}

void MenuEscape() {
    Step("press Escape in the menu", [](MenuTracking& t) { Escape(t); });
}

POINT MenuItemPoint(const std::string& label) {
    const MenuTracking* tracking = State().menu.tracking;
    if (!tracking || tracking->frame.done)
        throw Failure("no menu is open to find \"" + label + "\" in");
    for (std::size_t d = tracking->levels.size(); d-- > 0;) {
        const int index = FindLabel(tracking->levels[d], label);
        if (index < 0) continue;
        const RECT r = EntryRect(tracking->levels[d], index);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    throw Failure("no open menu has the entry \"" + label + "\": " + tracking->frame.description);
}

std::vector<std::vector<std::string>> OpenMenus() {
    std::vector<std::vector<std::string>> out;
    const MenuTracking* tracking = State().menu.tracking;
    if (tracking && !tracking->frame.done)
        for (const Level& level : tracking->levels)
            out.push_back(MenuLabels(level.menu));
    return out;
}

std::vector<std::string> MenuTree(HMENU menu) {
    std::vector<std::string> out;
    Tree(menu, "", 0, out);
    return out;
}

int LiveMenuCount() {
    int count = 0;
    for (const auto& [handle, menu] : State().menus)
        if (!menu.destroyed && !menu.isSystem) ++count;
    return count;
}

} // namespace tv::sim

namespace tv {
using namespace sim;

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    Log("trackpopupmenu " + Hex2(flags) + " " + std::to_string(x) + "," + std::to_string(y));
    if (!FindMenu(menu) || State().menu.tracking) return FALSE;
    MenuTracking t;
    t.frame.kind = ModalKind::Menu;
    t.frame.data = &t;
    t.flags = flags;
    t.owner = owner;
    Level top;
    top.menu = menu;
    top.rect = PlaceMenu(menu, x, y, -1);
    t.levels.push_back(top);

    Window window;
    window.className = "#32768";
    window.style = WS_POPUP | WS_VISIBLE;
    window.rect = top.rect;
    window.normalRect = top.rect;
    window.task = PROGRAM_TASK;
    window.visible = true;
    t.window = NewWindow(std::move(window));
    t.previousCapture = State().capture;
    State().capture = t.window;
    Describe(t);
    State().menu.tracking = &t;

    struct Cleanup {
        MenuTracking& t;
        ~Cleanup() {
            State().menu.tracking = nullptr;
            if (State().capture == t.window)
                State().capture = Find(t.previousCapture) ? t.previousCapture : nullptr;
            DestroyWindowRecord(t.window);
        }
    } cleanup{t};
    RunModal(t.frame);
    if (t.chosen && owner)
        PostMessage(owner, WM_COMMAND, static_cast<WPARAM>(t.choice & 0xFFFF), 0);
    return TRUE;
}

} // namespace tv
