// The scripted user's menu steps and the queries of open menus on the simulated desktop.
#include "platform/sim/sim_internal.h"
#include "platform/wm/wm_menu.h"

#include <functional>

namespace tv::sim {

namespace {

MenuTracking& Open(const char* step) {
    MenuTracking* tracking = State().menu.tracking;
    if (!tracking || tracking->frame.done)
        throw Failure(std::string("\"") + step + "\" needs an open menu, but the screen shows:\n" +
                      DescribeScreen());
    return *tracking;
}

// The entry labelled so in the menu of a level, or -1.
int FindLabel(const MenuLevel& level, const std::string& label) {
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

// --- Script steps and queries ------------------------------------------------------------------

void MenuChoose(const std::vector<std::string>& path) {
    Step("choose \"" + Joined(path) + "\" in the menu", [path](MenuTracking& t) {
        if (path.empty()) throw Failure("choose in the menu: no label given");
        for (std::size_t depth = 0; depth < path.size(); ++depth) {
            if (depth >= t.levels.size())
                throw Failure("the menu has no submenu for \"" + path[depth] + "\"");
            MenuLevel& level = t.levels[depth];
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
        MenuLevel& level = t.levels.back();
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
        for (const MenuLevel& level : tracking->levels)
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
