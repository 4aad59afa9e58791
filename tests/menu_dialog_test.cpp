// The Menu Definition dialog on the simulated desktop: the application settings it reads and
// writes, its nested levels, and each item command, checked in the controls, the tables and the
// file.
#include "tests/case_table.h"
#include "tests/menu_dialog_harness.h"

#include "dialogs/dialogs.h"
#include "hooks/hooks.h"
#include "shell/popup.h"
#include "store/key_table.h"

#include <functional>

namespace tv::test {
namespace {

// An application whose menu holds a submenu that holds a submenu that holds one more.
const char* const MENUS = "[AppsList$$]\r\n"
                          "Notepad*=1K2a\r\n"
                          "\r\n"
                          "[System$$]\r\n"
                          "(DoubleClick)=0K6e\r\n"
                          "\r\n"
                          "[Notepad*]\r\n"
                          "First=<F5>\r\n"
                          "Tools=<Menu Tools>\r\n"
                          "Last=abc\r\n"
                          "\r\n"
                          "[Notepad*<Tools>]\r\n"
                          "One=1\r\n"
                          "More=<Menu More>\r\n"
                          "Two=2\r\n"
                          "\r\n"
                          "[Notepad*<Tools><More>]\r\n"
                          "Deep=<Enter>\r\n"
                          "Deeper=<Menu Deeper>\r\n"
                          "\r\n"
                          "[Notepad*<Tools><More><Deeper>]\r\n"
                          "Bottom=x\r\n";

using MenuDialogTest = MenuDialogScenario;

// What the application's controls should show, in the order the rows below fill it in.
// placementEnabled is separate from placement because a stored position can be known while its use
// is switched off. key is the text shown in the hot key combo, "(None)" when there is no key.
struct Switches {
    bool window, titleBar, menuBar, placement, placementEnabled, alt, ctrl, shift;
    const char* key;
};

// Must run while the dialog is open, since it reads live controls. Every check is an EXPECT, so
// one wrong switch doesn't hide the others.
void ExpectSwitches(HWND dialog, const Switches& s) {
    EXPECT_EQ(sim::Control(dialog, menu::WINDOW).checked, s.window);
    EXPECT_EQ(sim::Control(dialog, menu::TITLE_BAR).checked, s.titleBar);
    EXPECT_EQ(sim::Control(dialog, menu::MENU_BAR).checked, s.menuBar);
    EXPECT_EQ(sim::Control(dialog, menu::PLACEMENT).checked, s.placement);
    // The placement box can be used only when the settings hold a position: "0" leaves it
    // disabled, "5W10,20,630,460K3e" enables it unchecked.
    EXPECT_EQ(sim::Control(dialog, menu::PLACEMENT).enabled, s.placementEnabled);
    EXPECT_EQ(sim::Control(dialog, menu::ALT).checked, s.alt);
    EXPECT_EQ(sim::Control(dialog, menu::CTRL).checked, s.ctrl);
    EXPECT_EQ(sim::Control(dialog, menu::SHIFT).checked, s.shift);
    EXPECT_EQ(sim::Control(dialog, menu::HOT_KEY).text, s.key);
}

// One round trip of the settings text. settings goes into the file before the start, shown is
// checked first, changes then adds the user's clicks, and written is what Close must leave. With
// empty changes, a row tests that reading and writing agree.
struct SettingsCase {
    const char* name;
    const char* settings;
    Switches shown;
    std::function<void()> changes;
    const char* written;
};
// How the rows read the text: the leading digit adds 1 for the window switch on, 2 for the title
// bar off and 4 for the menu bar off. W keeps a position unused, M applies it. After K, 1 is Alt,
// 2 Ctrl and 4 Shift, then a letter counts from a for F1. So "5W10,20,630,460K3e" is 1+4, an
// unused position, and Alt+Ctrl (1+2) with F5.
const SettingsCase SETTINGS_CASES[] = {
    {"a new application",
     "0",
     {false, true, true, false, false, false, false, false, "(None)"},
     [] {},
     "0"},
    {"a known position, placement off, Alt+Ctrl+F5",
     "5W10,20,630,460K3e",
     {true, true, false, false, true, true, true, false, "F5"},
     [] {},
     "5W10,20,630,460K3e"},
    {"placement switched off keeps the position",
     "1M10,20,630,460",
     {true, true, true, true, true, false, false, false, "(None)"},
     [] { sim::ClickControl(MENU, menu::PLACEMENT); },
     "1W10,20,630,460"},
    {"a key of (None) with a modifier on gives no hot key",
     "0K2a",
     {false, true, true, false, false, false, true, false, "F1"},
     [] {
         // Alt joins the Ctrl already on, so both modifiers are checked when the key goes to
         // (None). The whole K part is still dropped, and "0K2a" becomes "0".
         sim::ClickControl(MENU, menu::ALT);
         sim::ChooseComboRow(MENU, menu::HOT_KEY, "(None)");
     },
     "0"},
    {"an unknown key character shows (None)",
     "3K2~",
     {true, false, true, false, false, false, true, false, "(None)"},
     [] {},
     "3"},
    {"every switch and a new hot key",
     "0",
     {false, true, true, false, false, false, false, false, "(None)"},
     [] {
         // Each click flips its control. The window switch goes on (1) while the title and menu
         // bars go off (2 and 4), giving 7; Ctrl and Shift go on (2+4), giving 6.
         for (int id : {menu::WINDOW, menu::TITLE_BAR, menu::MENU_BAR, menu::CTRL, menu::SHIFT})
             sim::ClickControl(MENU, id);
         // F7 is the seventh letter from a, so the hot key part ends in g.
         sim::ChooseComboRow(MENU, menu::HOT_KEY, "F7");
     },
     "7K6g"},
};

// Joins the dialog fixture with the row parameter, which TEST_P needs for GetParam. The name is
// also the suite name used when the rows are instantiated.
class SettingsTest : public MenuDialogTest, public ::testing::WithParamInterface<SettingsCase> {};

// The steps between Start and Play are a script that Play runs, so the lambdas run only then and
// the checks on the final file and tables must come after it.
TEST_P(SettingsTest, SettingsAreReadFromTheTableAndWrittenBackByClose) {
    const SettingsCase& c = GetParam();
    ASSERT_TRUE(Start(std::string("[AppsList$$]\r\nApp=") + c.settings + "\r\n"));
    OpenMenu("App");
    sim::InDialog(MENU, "look", [&](HWND dialog) {
        ExpectSwitches(dialog, c.shown);
        EXPECT_TRUE(sim::Control(dialog, menu::SAVE_POSITION).enabled);
        EXPECT_EQ(sim::Control(dialog, menu::NAME).text, "App");
        const Lines keys = Rows(dialog, menu::HOT_KEY);
        // Row count of (None) plus 68 keys. The ASSERT leaves only this lambda, and it keeps
        // front() and back() from being called on an empty list.
        ASSERT_EQ(keys.size(), 69u);
        EXPECT_EQ(keys.front(), "(None)");
        EXPECT_EQ(keys.back(), "F20");
    });
    // Has to stand between the look and the Close: earlier, the first check would see changed
    // controls; later, the dialog would already be gone.
    c.changes();
    CloseMenu();
    ASSERT_TRUE(Play());
    // The file and the table in memory are checked separately, because Close has to update both
    // and either could lag behind the other.
    EXPECT_TRUE(SameLines({std::string("App=") + c.written}, Section("AppsList$$")));
    EXPECT_EQ(SettingsInMemory("App"), c.written);
    // With no argument, the expected sequence is just the two dialogs opening and ending, with no
    // message box in between.
    EXPECT_TRUE(Saw(InMenuDialog()));
}

INSTANTIATE_TEST_SUITE_P(MenuDialog, SettingsTest, ::testing::ValuesIn(SETTINGS_CASES),
                         ByCaseName());

// The double-click menu is stored under System$$, not in the application list. "0K6e" shows as
// Ctrl+Shift (2+4) with F5, and turning on the window switch adds 1, giving "1K6e".
TEST_F(MenuDialogTest, TheDoubleClickMenuKeepsItsSettingsInSystem) {
    ASSERT_TRUE(Start(MENUS));
    OpenMenu("(DoubleClick)");
    sim::InDialog(MENU, "look", [&](HWND dialog) {
        ExpectSwitches(dialog, {false, true, true, false, false, false, true, true, "F5"});
        // Save Position is enabled for an application, as the settings cases check, but not for
        // this menu.
        EXPECT_FALSE(sim::Control(dialog, menu::SAVE_POSITION).enabled);
    });
    sim::ClickControl(MENU, menu::WINDOW);
    CloseMenu();
    ASSERT_TRUE(Play());
    EXPECT_TRUE(SameLines({"(DoubleClick)=1K6e"}, Section("System$$")));
    // The application's own entry must come through untouched, which would fail if the settings
    // were written to the wrong section.
    EXPECT_TRUE(SameLines({"Notepad*=1K2a"}, Section("AppsList$$")));
    EXPECT_EQ(SettingsInMemory("(DoubleClick)"), "1K6e");
}

// Changes three switches and the key, then leaves by Escape. The whole file text is compared, so
// even a rewrite with the same settings in another layout would fail.
TEST_F(MenuDialogTest, EscapeDropsTheChangedSettings) {
    ASSERT_TRUE(Start(MENUS));
    const std::string before = ConfigText();
    OpenMenu("Notepad*");
    for (int id : {menu::WINDOW, menu::MENU_BAR, menu::ALT})
        sim::ClickControl(MENU, id);
    sim::ChooseComboRow(MENU, menu::HOT_KEY, "Z");
    sim::PressEscape(MENU);
    // Escape has already ended the Menu Definition dialog, so CloseMenu, which clicks its Close
    // first, can't be used here.
    sim::ClickControl(APPLICATIONS, 101);
    ASSERT_TRUE(Play());
    EXPECT_EQ(ConfigText(), before);
    EXPECT_EQ(SettingsInMemory("Notepad*"), "1K2a");
}

// The entry starts as "1K2a", Ctrl+F1. Adding Shift makes the modifiers 2+4, and F7 gives g, so
// "1K6g" is expected. The new key is then pressed in the same run, without a restart.
TEST_F(MenuDialogTest, AHotKeySetInTheDialogWorksAtOnce) {
    ASSERT_TRUE(Start(MENUS));
    OpenMenu("Notepad*");
    sim::ClickControl(MENU, menu::SHIFT); // with the Ctrl already on
    sim::ChooseComboRow(MENU, menu::HOT_KEY, "F7");
    CloseMenu();
    // The title has to match the "Notepad*" entry, or the hot key would have no menu to open for
    // this window.
    sim::Do("start a notepad", [] {
        sim::MakeNotepad("Notepad - A.TXT", {100, 100, 600, 500}, true);
    });
    sim::KeyDown(VK_CONTROL);
    sim::KeyDown(VK_SHIFT);
    // VK_F1 + 6 is F7, as the function key codes are consecutive. Both modifiers are held around
    // the press because the hot key is Ctrl+Shift+F7.
    sim::KeyPress(VK_F1 + 6);
    sim::KeyUp(VK_SHIFT);
    sim::KeyUp(VK_CONTROL);
    sim::WaitMs(200);
    sim::Do("look", [] {
        // Stops this step when no menu opened, before the next line indexes into the list. The
        // first row, "First", shows that it is Notepad's menu.
        ASSERT_EQ(sim::OpenMenus().size(), 1u);
        EXPECT_EQ(sim::OpenMenus()[0][0], "First");
    });
    sim::MenuEscape();
    ASSERT_TRUE(Play());
    EXPECT_EQ(SettingsInMemory("Notepad*"), "1K6g");
}

// Walks down three submenus and back. Each level's section name is the one above it with the
// opened row added in angle brackets: "Notepad*", then "Notepad*<Tools>", then
// "Notepad*<Tools><More>".
TEST_F(MenuDialogTest, NestedLevelsShowTheSectionWithTheApplicationControlsDisabled) {
    ASSERT_TRUE(Start(MENUS));
    OpenMenu("Notepad*");
    // What one nested level should show. submenuButton is true only for the first level below the
    // application: the two deeper ones can't get further submenus from the dialog, though a
    // submenu already in the file still opens.
    struct Level {
        const char* row; // the submenu opened from the level below
        const char* name;
        Lines items;
        bool submenuButton;
    };
    const Level levels[] = {
        {"Tools", "Notepad*<Tools>", {"One", "More", "Two"}, true},
        {"More", "Notepad*<Tools><More>", {"Deep", "Deeper"}, false},
        {"Deeper", "Notepad*<Tools><More><Deeper>", {"Bottom"}, false},
    };
    // The lambda refers to an element of levels and runs during Play, so the array has to live
    // until then.
    for (const Level& level : levels) {
        sim::DoubleClickRow(MENU, menu::ITEMS, level.row);
        sim::InDialog(MENU, level.name, [&](HWND dialog) {
            EXPECT_EQ(sim::Control(dialog, menu::NAME).text, level.name);
            EXPECT_EQ(Rows(dialog, menu::ITEMS), level.items);
            EXPECT_EQ(sim::Control(dialog, menu::ITEMS).selection, -1);
            // These controls belong to the application as a whole, so a nested level shows them
            // disabled and unchecked, even the window and Ctrl switches that "1K2a" turns on at
            // the first level.
            for (int id : {menu::WINDOW, menu::TITLE_BAR, menu::MENU_BAR, menu::ALT, menu::CTRL,
                           menu::SHIFT, menu::HOT_KEY, menu::PLACEMENT, menu::SAVE_POSITION}) {
                SCOPED_TRACE(id);
                EXPECT_FALSE(sim::Control(dialog, id).enabled);
                EXPECT_EQ(sim::Control(dialog, id).checked, 0);
            }
            // The key list is left unfilled at a nested level, unlike the 69 rows at the first.
            EXPECT_TRUE(Rows(dialog, menu::HOT_KEY).empty());
            EXPECT_EQ(sim::Control(dialog, menu::SUBMENU).enabled, level.submenuButton);
        });
    }
    // Close at a nested level ends that level only and writes no settings.
    for (int i = 0; i < 3; ++i)
        sim::ClickControl(MENU, menu::CLOSE);
    sim::InDialog(MENU, "the first level again", [](HWND dialog) {
        EXPECT_EQ(sim::Control(dialog, menu::NAME).text, "Notepad*");
        // The depth and the current name are globals that each level changes, so closing three
        // levels has to bring them back to 0 and the application's own name.
        EXPECT_EQ(MenuNestingDepth, 0);
        EXPECT_STREQ(CurrentMenuName, "Notepad*");
    });
    CloseMenu();
    ASSERT_TRUE(Play());
    EXPECT_TRUE(SameLines({"Notepad*=1K2a"}, Section("AppsList$$")));
}

// Starting from First, Tools, Last, the moves at the two ends do nothing. Last then moves up one
// place and First moves down one, ending as Last, First, Tools.
TEST_F(MenuDialogTest, UpAndDownStopAtTheEndsAndTheSectionFollowsTheList) {
    ASSERT_TRUE(Start(MENUS));
    const Lines fileOrder = Section("Notepad*");
    OpenMenu("Notepad*");
    sim::SelectRow(MENU, menu::ITEMS, "First");
    sim::ClickControl(MENU, menu::UP);
    sim::SelectRow(MENU, menu::ITEMS, "Last");
    sim::ClickControl(MENU, menu::DOWN);
    sim::InDialog(MENU, "nothing moved", [&](HWND dialog) {
        EXPECT_EQ(Rows(dialog, menu::ITEMS), (Lines{"First", "Tools", "Last"}));
        EXPECT_EQ(sim::Control(dialog, menu::ITEMS).selection, 2);
        // Read while the dialog is still open, since moves go to the file at once and not on
        // Close.
        EXPECT_EQ(Section("Notepad*"), fileOrder);
    });
    // No row is selected again here: the refused Down must have left Last selected for this Up to
    // move it.
    sim::ClickControl(MENU, menu::UP);
    sim::InDialog(MENU, "Last moved up", [&](HWND dialog) {
        EXPECT_EQ(Rows(dialog, menu::ITEMS), (Lines{"First", "Last", "Tools"}));
        EXPECT_EQ(sim::Control(dialog, menu::ITEMS).selection, 1);
        EXPECT_TRUE(
            SameLines({"First=<F5>", "Last=abc", "Tools=<Menu Tools>"}, Section("Notepad*")));
        // The tables keep their order until the menu is reloaded.
        EXPECT_EQ(ItemsInMemory("Notepad*"),
                  (Lines{"First=<F5>", "Tools=<Menu Tools>", "Last=abc"}));
    });
    sim::SelectRow(MENU, menu::ITEMS, "First");
    sim::ClickControl(MENU, menu::DOWN);
    CloseMenu();
    ASSERT_TRUE(Play());
    const Lines order = {"Last=abc", "First=<F5>", "Tools=<Menu Tools>"};
    EXPECT_TRUE(SameLines(order, Section("Notepad*")));
    // Closing the dialog reloads the menu, so the table now has the order that the file had all
    // along.
    EXPECT_EQ(ItemsInMemory("Notepad*"), order);
    // Moving the Tools entry must not reorder the items inside its own section.
    EXPECT_EQ(Section("Notepad*<Tools>"), (Lines{"One=1", "More=<Menu More>", "Two=2"}));
}

// The file keeps the blanks of captions as "~": a move writes the lines it moves back as captions,
// which the refusal of "~" in a caption does not stop. A Shift-JIS character whose trail byte is
// "~" ("\x81\x7e", a multiplication sign) stays itself.
struct MoveBlankCase {
    const char* name;
    const char* commandLine;
    const char* moved;  // the caption moved, as shown
    const char* stored; // and as the file keeps it
};
const MoveBlankCase MOVE_BLANK_CASES[] = {
    {"captions with blanks", "/E", "Print Setup", "Print~Setup"},
    {"a Japanese caption with a trail byte like a tilde", "/J",
     "\x81\x7e"
     "2 x",
     "\x81\x7e"
     "2~x"},
};

class MoveBlankTest : public MenuDialogTest, public ::testing::WithParamInterface<MoveBlankCase> {};

TEST_P(MoveBlankTest, ItemUpAndDownMoveCaptionsWithBlanks) {
    const MoveBlankCase& c = GetParam();
    const std::string moved = c.stored;
    ASSERT_TRUE(Start("[AppsList$$]\r\nNotepad*=0\r\n[Notepad*]\r\nSave~As=<Alt>FA\r\n" + moved +
                          "=<Alt>FU\r\nTools~Menu=<Menu Tools Menu>\r\n[Notepad*<Tools Menu>]\r\n"
                          "x=y\r\n",
                      c.commandLine));
    const int offset = c.commandLine[1] == 'J' ? 1000 : 0;
    OpenMenu("Notepad*", offset / 1000);
    sim::SelectRow(MENU + offset, menu::ITEMS, c.moved);
    sim::ClickControl(MENU + offset, menu::UP);
    sim::InDialog(MENU + offset, "moved up", [&](HWND) {
        EXPECT_TRUE(
            SameLines({moved + "=<Alt>FU", "Save~As=<Alt>FA", "Tools~Menu=<Menu Tools Menu>"},
                      Section("Notepad*")));
    });
    sim::SelectRow(MENU + offset, menu::ITEMS, "Tools Menu");
    sim::ClickControl(MENU + offset, menu::UP);
    sim::ClickControl(MENU + offset, menu::CLOSE);
    sim::ClickControl(APPLICATIONS + offset, 101);
    ASSERT_TRUE(Play());
    EXPECT_TRUE(Saw(Sequence{}, Only({"msgbox"}))) << "no message";
    const Lines order = {moved + "=<Alt>FU", "Tools~Menu=<Menu Tools Menu>", "Save~As=<Alt>FA"};
    EXPECT_TRUE(SameLines(order, Section("Notepad*")));
    std::string shown = c.moved;
    EXPECT_EQ(ItemsInMemory("Notepad*"),
              (Lines{shown + "=<Alt>FU", "Tools Menu=<Menu Tools Menu>", "Save As=<Alt>FA"}));
    EXPECT_EQ(Section("Notepad*<Tools Menu>"), (Lines{"x=y"}));
}

INSTANTIATE_TEST_SUITE_P(MenuDialog, MoveBlankTest, ::testing::ValuesIn(MOVE_BLANK_CASES),
                         ByCaseName());

// rows and selection are the state after the answer. Deleting First leaves index 0, now Tools;
// deleting Last leaves nothing at that place, so -1; answering No keeps index 2.
struct DeleteCase {
    const char* row;
    int answer;
    Lines rows;
    int selection;
};
const DeleteCase DELETE_CASES[] = {
    {"First", IDYES, {"Tools", "Last"}, 0},
    {"Last", IDYES, {"First", "Tools"}, -1},
    {"Last", IDNO, {"First", "Tools", "Last"}, 2},
};

class DeleteTest : public MenuDialogTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteTest, DeleteSelectsTheRowThatTookThePlace) {
    const DeleteCase& c = GetParam();
    ASSERT_TRUE(Start(MENUS));
    OpenMenu("Notepad*");
    sim::SelectRow(MENU, menu::ITEMS, c.row);
    sim::ClickControl(MENU, menu::DELETE);
    sim::AnswerMessageBox(std::string("Delete ") + c.row + " OK?", c.answer);
    sim::InDialog(MENU, "look", [&](HWND dialog) {
        EXPECT_EQ(Rows(dialog, menu::ITEMS), c.rows);
        EXPECT_EQ(sim::Control(dialog, menu::ITEMS).selection, c.selection);
    });
    CloseMenu();
    ASSERT_TRUE(Play());
    Lines keys;
    // Only the part before the equals sign is kept, so that the file's lines can be compared with
    // the rows of the list box.
    for (const std::string& line : Section("Notepad*"))
        keys.push_back(line.substr(0, line.find('=')));
    EXPECT_EQ(keys, c.rows);
    // 0x04 is MB_YESNO, so the question must offer Yes and No.
    EXPECT_TRUE(Saw(InMenuDialog({"msgbox 0x04 TAVRIN: Delete " + std::string(c.row) + " OK?"})));
    EXPECT_EQ(ItemsInMemory("Notepad*").size(), c.rows.size());
}

INSTANTIATE_TEST_SUITE_P(MenuDialog, DeleteTest, ::testing::ValuesIn(DELETE_CASES),
                         [](const auto& info) {
                             // Test names within a suite must be unique, and Last occurs twice, so
                             // the answer is added: "LastDeleted" and "LastKept".
                             return std::string(info.param.row) +
                                    (info.param.answer == IDYES ? "Deleted" : "Kept");
                         });

// Deleting More at depth 1 must also take Deeper, which lies below it. The second half deletes a
// submenu that never got an item, so there is a table entry to remove but no section in the file.
TEST_F(MenuDialogTest, DeletingASubmenuRemovesItsSectionsAndTableEntries) {
    ASSERT_TRUE(Start(MENUS));
    OpenMenu("Notepad*");
    sim::DoubleClickRow(MENU, menu::ITEMS, "Tools");
    // At depth 1: More holds Deeper.
    sim::SelectRow(MENU, menu::ITEMS, "More");
    sim::ClickControl(MENU, menu::DELETE);
    sim::AnswerMessageBox("Delete More OK?", IDYES);
    // An empty submenu, made and deleted at once.
    sim::ClickControl(MENU, menu::SUBMENU);
    sim::TypeInto(CREATE_SUBMENU, 101, "Empty");
    sim::PressEnter(CREATE_SUBMENU);
    // Proves that the entry was there, so that the later check for its absence means something.
    sim::InDialog(MENU, "the empty submenu",
                  [](HWND) { EXPECT_TRUE(InSubmenuTable("Notepad*<Tools><Empty>")); });
    sim::SelectRow(MENU, menu::ITEMS, "Empty");
    sim::ClickControl(MENU, menu::DELETE);
    sim::AnswerMessageBox("Delete Empty OK?", IDYES);
    // Looks before any Close, so the entries must go as part of the deletion and not through a
    // later reload.
    sim::InDialog(MENU, "gone from the tables", [](HWND dialog) {
        EXPECT_EQ(Rows(dialog, menu::ITEMS), (Lines{"One", "Two"}));
        for (const char* section :
             {"Notepad*<Tools><More>", "Notepad*<Tools><More><Deeper>", "Notepad*<Tools><Empty>"}) {
            SCOPED_TRACE(section);
            EXPECT_FALSE(InSubmenuTable(section));
        }
        EXPECT_EQ(ItemsInMemory("Notepad*<Tools>"), (Lines{"One=1", "Two=2"}));
    });
    // Ends the nested Tools level first; CloseMenu then finds the application's level on top.
    sim::ClickControl(MENU, menu::CLOSE);
    CloseMenu();
    ASSERT_TRUE(Play());
    EXPECT_EQ(Section("Notepad*<Tools>"), (Lines{"One=1", "Two=2"}));
    for (const char* section :
         {"Notepad*<Tools><More>", "Notepad*<Tools><More><Deeper>", "Notepad*<Tools><Empty>"})
        EXPECT_FALSE(HasSection(section)) << section;
}

TEST_F(MenuDialogTest, RenameRefusesTheSameNameAndMovesTheItemToTheEnd) {
    ASSERT_TRUE(Start(MENUS));
    OpenMenu("Notepad*");
    sim::SelectRow(MENU, menu::ITEMS, "First");
    sim::ClickControl(MENU, menu::RENAME);
    sim::InDialog(RENAME_ITEM, "the old name",
                  [](HWND dialog) { EXPECT_EQ(sim::Control(dialog, 101).text, "First"); });
    // The item's own name, the same name in capitals, and another item's name in lower case: all
    // three are taken, so the comparison ignores case. The dialog stays open after each refusal,
    // ready for the next text.
    for (const char* refused : {"First", "FIRST", "last"}) {
        sim::ReplaceText(RENAME_ITEM, 101, refused);
        sim::PressEnter(RENAME_ITEM);
        sim::AnswerMessageBox("Same Name Exist.", IDOK);
    }
    sim::ReplaceText(RENAME_ITEM, 101, "Start");
    sim::PressEnter(RENAME_ITEM);
    sim::InDialog(MENU, "renamed", [](HWND dialog) {
        EXPECT_EQ(Rows(dialog, menu::ITEMS), (Lines{"Tools", "Last", "Start"}));
        // The table follows a rename at once, before Close, unlike a move with Up or Down. The
        // value <F5> goes along with the new name.
        EXPECT_EQ(ItemsInMemory("Notepad*"),
                  (Lines{"Tools=<Menu Tools>", "Last=abc", "Start=<F5>"}));
    });
    CloseMenu();
    ASSERT_TRUE(Play());
    EXPECT_TRUE(SameLines({"Tools=<Menu Tools>", "Last=abc", "Start=<F5>"}, Section("Notepad*")));
}

// A submenu's name is part of every section name below it, so renaming Tools to Utilities has to
// move three sections and their table entries. The entry's value changes too, from <Menu Tools> to
// <Menu Utilities>, while the entries inside keep theirs.
TEST_F(MenuDialogTest, RenamingASubmenuMovesEverySectionBelowIt) {
    ASSERT_TRUE(Start(MENUS));
    OpenMenu("Notepad*");
    sim::SelectRow(MENU, menu::ITEMS, "Tools");
    sim::ClickControl(MENU, menu::RENAME);
    sim::ReplaceText(RENAME_ITEM, 101, "Utilities");
    sim::PressEnter(RENAME_ITEM);
    sim::InDialog(MENU, "the tables", [](HWND) {
        EXPECT_FALSE(InSubmenuTable("Notepad*<Tools>"));
        EXPECT_FALSE(InSubmenuTable("Notepad*<Tools><More>"));
        EXPECT_EQ(ItemsInMemory("Notepad*<Utilities>"),
                  (Lines{"One=1", "More=<Menu More>", "Two=2"}));
        EXPECT_EQ(ItemsInMemory("Notepad*<Utilities><More>"),
                  (Lines{"Deep=<Enter>", "Deeper=<Menu Deeper>"}));
        EXPECT_EQ(ItemsInMemory("Notepad*<Utilities><More><Deeper>"), (Lines{"Bottom=x"}));
    });
    // The moved submenu opens at its new name.
    sim::DoubleClickRow(MENU, menu::ITEMS, "Utilities");
    sim::InDialog(MENU, "the moved submenu", [](HWND dialog) {
        EXPECT_EQ(sim::Control(dialog, menu::NAME).text, "Notepad*<Utilities>");
        EXPECT_EQ(Rows(dialog, menu::ITEMS), (Lines{"One", "More", "Two"}));
    });
    sim::ClickControl(MENU, menu::CLOSE);
    CloseMenu();
    ASSERT_TRUE(Play());
    EXPECT_TRUE(
        SameLines({"First=<F5>", "Last=abc", "Utilities=<Menu Utilities>"}, Section("Notepad*")));
    EXPECT_TRUE(SameLines({"One=1", "More=<Menu More>", "Two=2"}, Section("Notepad*<Utilities>")));
    EXPECT_TRUE(
        SameLines({"Deep=<Enter>", "Deeper=<Menu Deeper>"}, Section("Notepad*<Utilities><More>")));
    EXPECT_TRUE(SameLines({"Bottom=x"}, Section("Notepad*<Utilities><More><Deeper>")));
    // Searches the whole file, headings included, for a section left under the old name. The
    // entry's value <Menu Tools> would not match this text, so the Notepad* lines above check
    // that.
    EXPECT_EQ(ConfigText().find("<Tools>"), std::string::npos) << ConfigText();
}

TEST_F(MenuDialogTest, RenameRefusesANameThatMakesASectionBelowTooLong) {
    // The deepest section is 248 bytes long: the name Tools may grow by 7 bytes, not by 8.
    const std::string app(79, 'A'), more(79, 'M'), next(79, 'N');
    // 79 + 7 for "<Tools>" + 81 + 81 makes 248. A 13-character name gives 256 and is refused; a
    // 12-character one gives 255 and passes. The check has to look at the deepest section, as the
    // renamed one is far shorter.
    const std::string deepest = app + "<Tools><" + more + "><" + next + ">";
    ASSERT_EQ(deepest.size(), 248u);
    // Every level needs its entry in the section above as well as its own section, or the chain
    // would break before the deepest one.
    ASSERT_TRUE(Start("[AppsList$$]\r\n" + app + "=0\r\n[" + app + "]\r\nTools=<Menu Tools>\r\n[" +
                      app + "<Tools>]\r\n" + more + "=<Menu " + more + ">\r\n[" + app + "<Tools><" +
                      more + ">]\r\n" + next + "=<Menu " + next + ">\r\n[" + deepest +
                      "]\r\nLeaf=x\r\n"));
    OpenMenu(app);
    sim::SelectRow(MENU, menu::ITEMS, "Tools");
    sim::ClickControl(MENU, menu::RENAME);
    sim::ReplaceText(RENAME_ITEM, 101, "Toolbox123456");
    sim::PressEnter(RENAME_ITEM);
    sim::AnswerMessageBox("Too long to be stored in the configuration file.", IDOK);
    sim::ReplaceText(RENAME_ITEM, 101, "Toolbox12345");
    sim::PressEnter(RENAME_ITEM);
    CloseMenu();
    ASSERT_TRUE(Play());
    const std::string moved = app + "<Toolbox12345><" + more + "><" + next + ">";
    ASSERT_EQ(moved.size(), 255u);
    EXPECT_EQ(Section(moved), (Lines{"Leaf=x"}));
    EXPECT_EQ(ItemsInMemory(moved.c_str()), (Lines{"Leaf=x"}));
}

// A leading "-" marks a separator, which can't open a submenu, so both creating and renaming must
// refuse it.
TEST_F(MenuDialogTest, ASubmenuIsRefusedASeparatorName) {
    ASSERT_TRUE(Start(MENUS));
    const std::string before = ConfigText();
    OpenMenu("Notepad*");
    sim::ClickControl(MENU, menu::SUBMENU);
    sim::TypeInto(CREATE_SUBMENU, 101, "-x");
    sim::PressEnter(CREATE_SUBMENU);
    sim::AnswerMessageBox("Don't Make Separator.", IDOK);
    // Renamed to one, a submenu is refused the same way, and the name stays for correction.
    sim::SelectRow(MENU, menu::ITEMS, "Tools");
    sim::ClickControl(MENU, menu::RENAME);
    sim::ReplaceText(RENAME_ITEM, 101, "-Tools");
    sim::PressEnter(RENAME_ITEM);
    sim::AnswerMessageBox("Don't Make Separator.", IDOK);
    // The rename dialog is still open after the refusal and has to be left by Escape. The script
    // sends none to the creation dialog above and goes straight on to the menu's list.
    sim::PressEscape(RENAME_ITEM);
    sim::InDialog(MENU, "nothing added", [](HWND dialog) {
        EXPECT_EQ(Rows(dialog, menu::ITEMS), (Lines{"First", "Tools", "Last"}));
        EXPECT_FALSE(InSubmenuTable("Notepad*<-x>"));
    });
    // Leaves by Escape, so the application's settings aren't written and the file can be compared
    // as a whole.
    sim::PressEscape(MENU);
    sim::ClickControl(APPLICATIONS, 101);
    ASSERT_TRUE(Play());
    EXPECT_EQ(ConfigText(), before);
}

// A submenu's name is part of its section's name and of its entry: the name dialogs refuse one
// that the file could not keep apart from another menu or give back, and the name stays in the
// box. Notepad*<Extra> and Notepad*<Util><More> are applications of their own.
struct NameRefusalCase {
    const char* name;
    const char* renamed; // the row renamed; null: SubMenu
    const char* typed;
    std::string message; // empty: the name is taken
};

std::string NotStorable(const std::string& name) {
    return "\"" + name +
           "\" cannot be stored in the configuration file: a name may not be empty, contain "
           "\"=\", \"~\" or a line break, begin with \"[\" or \";\", nor begin or end with a blank "
           "or a tab.";
}
std::string SectionInUse(const std::string& section) {
    return "The configuration file already has a section \"" + section +
           "\" for another menu or for TAVRIN's own settings (capital and small letters count as "
           "the same there). Choose another name.";
}
const char* const SUBMENU_NAME =
    "A submenu's name may not contain \"<\", \">\" or \"@\": the configuration file could not "
    "find its section again.";

const NameRefusalCase NAME_REFUSALS[] = {
    {"a submenu named into a section below", nullptr, "Tools><More", SUBMENU_NAME},
    {"a submenu with an angle bracket", nullptr, "a<b", SUBMENU_NAME},
    {"a submenu with an at sign", nullptr, "a@b", SUBMENU_NAME},
    {"a submenu with a tilde", nullptr, "A~B", NotStorable("A~B")},
    {"a submenu on an application's section", nullptr, "Extra", SectionInUse("Notepad*<Extra>")},
    {"a submenu on it in other case", nullptr, "EXTRA", SectionInUse("Notepad*<EXTRA>")},
    {"a submenu renamed with an angle bracket", "Tools", "Tools><x", SUBMENU_NAME},
    {"a submenu renamed onto an application's section", "Tools", "Extra",
     SectionInUse("Notepad*<Extra>")},
    {"a submenu renamed so a section below is taken", "Tools", "Util",
     SectionInUse("Notepad*<Util><More>")},
    {"a submenu renamed with a tilde", "Tools", "A~B", NotStorable("A~B")},
    {"an item renamed with a tilde", "First", "A~B", NotStorable("A~B")},
    {"an item renamed with angle brackets", "First", "a<b>", ""},
};

class NameRefusalTest : public MenuDialogTest,
                        public ::testing::WithParamInterface<NameRefusalCase> {};

TEST_P(NameRefusalTest, NamesTheFileCannotKeepApartAreRefusedWithTheNameKept) {
    const NameRefusalCase& c = GetParam();
    std::string config = std::string(MENUS) + "\r\n[Notepad*<Extra>]\r\nMine=mine\r\n"
                                              "\r\n[Notepad*<Util><More>]\r\nTheirs=theirs\r\n";
    config.insert(config.find("\r\n\r\n[System$$]"),
                  "\r\nNotepad*<Extra>=0\r\nNotepad*<Util><More>=0");
    ASSERT_TRUE(Start(config));
    const std::string before = ConfigText();
    const int dialog = c.renamed ? RENAME_ITEM : CREATE_SUBMENU;
    OpenMenu("Notepad*");
    if (c.renamed) {
        sim::SelectRow(MENU, menu::ITEMS, c.renamed);
        sim::ClickControl(MENU, menu::RENAME);
        sim::ReplaceText(RENAME_ITEM, 101, c.typed);
    } else {
        sim::ClickControl(MENU, menu::SUBMENU);
        sim::TypeInto(CREATE_SUBMENU, 101, c.typed);
    }
    sim::PressEnter(dialog);
    if (!c.message.empty()) {
        sim::AnswerMessageBox(c.message, IDOK);
        sim::InDialog(dialog, "the name kept",
                      [&c](HWND d) { EXPECT_EQ(sim::Control(d, 101).text, c.typed); });
        sim::PressEscape(dialog);
    }
    sim::InDialog(MENU, "the tables", [&c](HWND dialog) {
        EXPECT_EQ(ItemsInMemory("Notepad*<Extra>"), (Lines{"Mine=mine"}));
        EXPECT_EQ(ItemsInMemory("Notepad*<Util><More>"), (Lines{"Theirs=theirs"}));
        if (!c.message.empty()) {
            EXPECT_EQ(Rows(dialog, menu::ITEMS), (Lines{"First", "Tools", "Last"}));
        }
    });
    CloseMenu();
    ASSERT_TRUE(Play());
    if (c.message.empty()) {
        EXPECT_EQ(Section("Notepad*").back(), std::string(c.typed) + "=<F5>");
        return;
    }
    EXPECT_EQ(ConfigText(), before);
}

INSTANTIATE_TEST_SUITE_P(MenuDialog, NameRefusalTest, ::testing::ValuesIn(NAME_REFUSALS),
                         ByCaseName());

// First tries a taken name, then corrects it in the same dialog. The new submenu is written as an
// entry of its parent and put in the table, but its section is absent from the file while it has
// no items.
TEST_F(MenuDialogTest, SubMenuAddsAnEntryAndATableEntryButNoSection) {
    ASSERT_TRUE(Start(MENUS));
    OpenMenu("Notepad*");
    sim::ClickControl(MENU, menu::SUBMENU);
    sim::TypeInto(CREATE_SUBMENU, 101, "Tools");
    sim::PressEnter(CREATE_SUBMENU);
    sim::AnswerMessageBox("Same Name Exist.", IDOK);
    sim::ReplaceText(CREATE_SUBMENU, 101, "Extra");
    sim::PressEnter(CREATE_SUBMENU);
    sim::InDialog(MENU, "added", [](HWND dialog) {
        EXPECT_EQ(Rows(dialog, menu::ITEMS), (Lines{"First", "Tools", "Last", "Extra"}));
        EXPECT_TRUE(InSubmenuTable("Notepad*<Extra>"));
    });
    CloseMenu();
    ASSERT_TRUE(Play());
    EXPECT_EQ(Section("Notepad*").back(), "Extra=<Menu Extra>");
    EXPECT_FALSE(HasSection("Notepad*<Extra>"));
}

// Tries once with no matching window and once with one. The window is made with 820,10,1020,140
// and the stored text holds 820,10,1019,139, so the last two numbers come out one less.
TEST_F(MenuDialogTest, SavePosTakesTheRunningWindowsPlacement) {
    ASSERT_TRUE(Start("[AppsList$$]\r\nNotepad*=0\r\n"));
    OpenMenu("Notepad*");
    sim::ClickControl(MENU, menu::SAVE_POSITION);
    sim::AnswerMessageBox("Notepad* not found.", IDOK);
    // Clear of the dialog, which it would cover.
    sim::Do("start a notepad", [] {
        sim::MakeNotepad("Notepad - B.TXT", {820, 10, 1020, 140}, false);
    });
    sim::ClickControl(MENU, menu::SAVE_POSITION);
    sim::AnswerMessageBox("Saved Position for Notepad - B.TXT", IDOK);
    // With settings of "0" there was no position and the box was disabled. Saving one enables it,
    // and this click switches it on, hence M in the expected text and not W.
    sim::ClickControl(MENU, menu::PLACEMENT); // enabled now
    CloseMenu();
    ASSERT_TRUE(Play());
    EXPECT_TRUE(SameLines({"Notepad*=0M820,10,1019,139"}, Section("AppsList$$")));
}

TEST_F(MenuDialogTest, HelpOpensContextThree) {
    ASSERT_TRUE(Start(MENUS));
    OpenMenu("Notepad*");
    sim::ClickControl(MENU, menu::HELP);
    CloseMenu();
    ASSERT_TRUE(Play());
    // 1 is WinHelp's HELP_CONTEXT command and 3 the context number passed with it.
    EXPECT_TRUE(Saw(InMenuDialog({"winhelp TAVRIN.HLP 1 3"})));
}

// Changes the file behind the program's back and reloads the two menus directly, with no dialog.
// Only the settings part of each table entry should change.
TEST_F(MenuDialogTest, ReloadingAMenuReadsItsApplicationsSettingsAgain) {
    ASSERT_TRUE(Start(MENUS));
    WritePrivateProfileString("AppsList$$", "Notepad*", "3K4b", ConfigFile);
    WritePrivateProfileString("System$$", "(DoubleClick)", "1", ConfigFile);
    // Copies the rest of the entry before the reload. The offset 4 skips "1K2a" here and "3K4b"
    // afterwards; both are four characters long, so a new value of another length would need its
    // own offset.
    const std::string reference = std::string(ExactAppValue("Notepad*")).substr(4);
    LoadMenuSection("Notepad*");
    LoadMenuSection("(DoubleClick)");
    EXPECT_EQ(SettingsInMemory("Notepad*"), "3K4b");
    EXPECT_EQ(std::string(ExactAppValue("Notepad*")).substr(4), reference);
    EXPECT_EQ(SettingsInMemory("(DoubleClick)"), "1");
    // Still three items: a reload replaces the list and doesn't add the same items again.
    EXPECT_EQ(ItemsInMemory("Notepad*").size(), 3u);
}

TEST(FillHotKeyCombo, SelectsTheRowGiven) {
    // A combo box outside any dialog: the rows and the selection are all that count.
    sim::Reset();
    // The first and last rows, plus neighbours inside the list such as 10 and 11 or 36 and 37.
    // Each round makes its own combo box, so rows from an earlier fill can't add to the count.
    for (int row : {0, 1, 10, 11, 36, 37, 48, 49, 58, 68}) {
        SCOPED_TRACE(row);
        HWND combo = CreateWindow("ComboBox", "", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 80, 200,
                                  nullptr, nullptr, nullptr, nullptr);
        FillHotKeyCombo(combo, row);
        ASSERT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), KEY_CODE_ROWS);
        // CB_GETCURSEL counts from zero and returns -1 when nothing is selected, so row 0 also
        // tests that (None) is really selected.
        EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), row);
        DestroyWindow(combo);
    }
}

} // namespace
} // namespace tv::test
