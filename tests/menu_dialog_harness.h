// Test support of the Menu Definition dialog and the item editor: TAVRIN started on the simulated
// desktop with a configuration, its Menu Definition dialog reached as the user reaches it, and the
// file, the tables and the dialogs' controls read back.
#pragma once

#include "context/program.h"
#include "dialogs/dialog_common.h"
#include "platform/sim/sim.h"
#include "platform/sim/sim_paths.h"
#include "store/config.h"
#include "store/pair_list.h"
#include "tests/popup_harness.h"

#include <gtest/gtest.h>

#include <string>

namespace tv::test {

constexpr int APPLICATIONS = 2;
constexpr int MENU = 3;
constexpr int ADD_ITEM = 5;
constexpr int EDIT_ITEM = 6;
constexpr int RENAME_ITEM = 10;
constexpr int CREATE_SUBMENU = 11;
constexpr int SELECT_WINDOW = 12;

// Controls of the Menu Definition dialog.
namespace menu {
constexpr int ITEMS = 101, EDIT = 102, UP = 103, DELETE = 104, ADD = 105, CLOSE = 106;
constexpr int RENAME = 109, WINDOW = 110, DOWN = 111, SUBMENU = 112, TITLE_BAR = 113;
constexpr int MENU_BAR = 114, PLACEMENT = 115, SAVE_POSITION = 116, ALT = 117, CTRL = 118;
constexpr int SHIFT = 119, NAME = 120, HOT_KEY = 121, HELP = 8;
} // namespace menu
// Controls of the item editor.
namespace editor {
constexpr int CAPTION = 101, COMMAND = 102, ALT = 140, CTRL = 141, SHIFT = 142, HOT_KEY = 143;
constexpr int EXEC = 112, ACTIVE = 113, ENTER = 114, HELP = 8;
} // namespace editor

// Application Definition and the Menu Definition dialog over it, opened and closed, and what the
// user sees between.
inline Sequence InMenuDialog(const Sequence& inside = {}) {
    const std::string applications = std::to_string(APPLICATIONS), menu = std::to_string(MENU);
    return Sequence{"dialog " + applications + " open", "dialog " + menu + " open"} + inside +
           Sequence{"dialog " + menu + " end 0", "dialog " + applications + " end 0"};
}

class MenuDialogScenario : public PopupScenario {
  protected:
    std::string ConfigText() const { return Read("tavrin.ini"); }
    // The lines of a section of the file, in file order, without line ends.
    Lines Section(const std::string& name) const {
        Lines lines;
        bool inside = false;
        std::string text = ConfigText();
        std::size_t at = 0;
        while (at < text.size()) {
            std::size_t end = text.find('\n', at);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(at, end - at);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            at = end + 1;
            if (!line.empty() && line[0] == '[') {
                inside = line == "[" + name + "]";
                continue;
            }
            if (inside && !line.empty()) lines.push_back(line);
        }
        return lines;
    }
    bool HasSection(const std::string& name) const {
        return ConfigText().find("[" + name + "]") != std::string::npos;
    }

    // Application Definition from the icon's system menu, then Define on the application's line
    // (language 1: the Japanese dialogs).
    static void OpenMenu(const std::string& application, int language = 0) {
        sim::Do("choose Define Menu on the icon's system menu",
                [] { PostMessage(ResidentWindow, WM_SYSCOMMAND, 100, 0); });
        sim::SelectRow(APPLICATIONS + 1000 * language, 103, application);
        sim::ClickControl(APPLICATIONS + 1000 * language, 110);
    }
    // Close of the Menu Definition dialog, then of Application Definition.
    static void CloseMenu() {
        sim::ClickControl(MENU, menu::CLOSE);
        sim::ClickControl(APPLICATIONS, 101);
    }
    // The settings part of an application's table entry (exact name).
    static std::string SettingsInMemory(const char* name) {
        const char* value = ExactAppValue(name);
        if (!value) return "(none)";
        const std::string text = value;
        return text.substr(0, text.find('|'));
    }
    // The keys of a menu's item list, in order; "(none)" when the tables have no such menu.
    static Lines ItemsInMemory(const char* name) {
        PairList* list = ItemListOf(name);
        if (!list) return {"(none)"};
        Lines keys;
        for (const char* key = First(list); key; key = Next(list))
            keys.push_back(std::string(key) + "=" + FindValue(list, key));
        return keys;
    }
    static bool InSubmenuTable(const char* section) { return FindValue(&SubmenuTable, section); }

    // The rows of a list box or combo box of the dialog on top.
    static Lines Rows(HWND dialog, int id) { return sim::Control(dialog, id).rows; }
};

} // namespace tv::test
