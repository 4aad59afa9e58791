// tavrinctl popup: the pop-up menu a request would show while a window of a given title is active.
#include "tools/tavrinctl/ctl.h"

#include "platform/sim/sim.h"
#include "shell/popup.h"
#include "store/menu_tree.h"
#include "store/pair_list.h"

#include <cstdio>

namespace tv::ctl {

int Popup(const Options& options, const std::vector<std::string>& args) {
    bool doubleClick = false;
    const std::string* title = nullptr;
    bool optionsEnd = false;
    for (const std::string& arg : args) {
        if (arg == "--" && !optionsEnd && !title) {
            optionsEnd = true;
        } else if (arg == "--double" && !optionsEnd && !title) {
            doubleClick = true;
        } else if (!title) {
            title = &arg;
        } else {
            return UsageError("popup takes one window title");
        }
    }
    if (!title) return UsageError("popup needs a window title");
    if (const int status = LoadAsTavrin(options)) return status;
    sim::StartAppWindow("TavrinctlWindow", *title, WS_OVERLAPPEDWINDOW, {100, 100, 600, 500});
    UseDoubleClickMenu = doubleClick ? 1 : 0;
    char name[MENU_NAME_SIZE];
    PairList* list = RequestedMenu(name);
    if (!list || !First(list)) return 1;
    BuildPopup(name, list); // the submenu-limit message goes to stderr like every box
    for (const std::string& line : sim::MenuTree(MenuHandleTable[0]))
        std::printf("%s\n", line.c_str());
    DestroyPopupMenus();
    return 0;
}

} // namespace tv::ctl
