// The Menu Definition dialog works on what the file holds: the order Item Up and ItemDown gave
// it, another program's edits, items that share a submenu section, a menu the tables have no list
// for, and a file the user made read-only.
#include "tests/case_table.h"
#include "tests/menu_dialog_harness.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>

namespace tv::test {
namespace {

using MenuDialogFileTest = MenuDialogScenario;

// A submenu holding a submenu.
const char* const TOOLS = "[AppsList$$]\r\n"
                          "App=0\r\n"
                          "\r\n"
                          "[App]\r\n"
                          "First=<F5>\r\n"
                          "Tools=<Menu Tools>\r\n"
                          "\r\n"
                          "[App<Tools>]\r\n"
                          "One=1\r\n"
                          "Two=2\r\n"
                          "More=<Menu More>\r\n"
                          "\r\n"
                          "[App<Tools><More>]\r\n"
                          "Deep=d\r\n"
                          "Deeper=dd\r\n";

TEST_F(MenuDialogFileTest, RenamingASubmenuKeepsTheOrderMovesGaveItsSections) {
    ASSERT_TRUE(Start(TOOLS));
    OpenMenu("App");
    sim::DoubleClickRow(MENU, menu::ITEMS, "Tools");
    sim::SelectRow(MENU, menu::ITEMS, "More");
    sim::ClickControl(MENU, menu::UP);
    sim::DoubleClickRow(MENU, menu::ITEMS, "More");
    sim::SelectRow(MENU, menu::ITEMS, "Deeper");
    sim::ClickControl(MENU, menu::UP);
    sim::ClickControl(MENU, menu::CLOSE);
    sim::ClickControl(MENU, menu::CLOSE);
    sim::SelectRow(MENU, menu::ITEMS, "Tools");
    sim::ClickControl(MENU, menu::RENAME);
    sim::ReplaceText(RENAME_ITEM, 101, "Utilities");
    sim::PressEnter(RENAME_ITEM);
    sim::InDialog(MENU, "the moved lists", [](HWND) {
        EXPECT_EQ(ItemsInMemory("App<Utilities>"), (Lines{"One=1", "More=<Menu More>", "Two=2"}));
        EXPECT_EQ(ItemsInMemory("App<Utilities><More>"), (Lines{"Deeper=dd", "Deep=d"}));
    });
    CloseMenu();
    ASSERT_TRUE(Play());
    EXPECT_EQ(Section("App<Utilities>"), (Lines{"One=1", "More=<Menu More>", "Two=2"}));
    EXPECT_EQ(Section("App<Utilities><More>"), (Lines{"Deeper=dd", "Deep=d"}));
    EXPECT_FALSE(HasSection("App<Tools>"));
    EXPECT_FALSE(HasSection("App<Tools><More>"));
}

// --- Another program's edits --------------------------------------------------------------------

const char* const THREE = "[AppsList$$]\r\n"
                          "App=0\r\n"
                          "\r\n"
                          "[App]\r\n"
                          "A=a\r\n"
                          "B=b\r\n"
                          "C=c\r\n";

class ForeignEditTest : public MenuDialogScenario,
                        public ::testing::WithParamInterface<const char*> {};

// While the dialog is open another program gives A a new command and adds D: ItemDown moves B
// past C among the file's own lines, and Edit shows A's command as the file holds it.
TEST_P(ForeignEditTest, MovesAndEditKeepAnotherProgramsEdit) {
    const int language = GetParam()[1] == 'J' ? 1 : 0;
    const int menuDialog = MENU + 1000 * language, editDialog = EDIT_ITEM + 1000 * language;
    ASSERT_TRUE(Start(THREE, GetParam()));
    OpenMenu("App", language);
    sim::Do("another program edits the file", [this] {
        std::string text = ConfigText();
        text.replace(text.find("A=a"), 3, "A=theirs");
        Write("tavrin.ini", text + "D=d\r\n");
    });
    sim::SelectRow(menuDialog, menu::ITEMS, "B");
    sim::ClickControl(menuDialog, menu::DOWN);
    sim::InDialog(menuDialog, "B moved", [&](HWND dialog) {
        EXPECT_EQ(Rows(dialog, menu::ITEMS), (Lines{"A", "C", "B"}));
        EXPECT_EQ(Section("App"), (Lines{"A=theirs", "C=c", "B=b", "D=d"}));
    });
    sim::DoubleClickRow(menuDialog, menu::ITEMS, "A");
    sim::InDialog(editDialog, "the file's command", [](HWND dialog) {
        EXPECT_EQ(sim::Control(dialog, editor::COMMAND).text, "theirs");
    });
    sim::ClickControl(editDialog, IDOK);
    sim::ClickControl(menuDialog, menu::CLOSE);
    sim::ClickControl(APPLICATIONS + 1000 * language, 101);
    ASSERT_TRUE(Play());
    EXPECT_EQ(Section("App"), (Lines{"A=theirs", "C=c", "B=b", "D=d"}));
    EXPECT_EQ(ItemsInMemory("App"), (Lines{"A=theirs", "C=c", "B=b", "D=d"}));
}

INSTANTIATE_TEST_SUITE_P(MenuDialog, ForeignEditTest, ::testing::Values("/E", "/J"),
                         [](const auto& info) {
                             return std::string(info.param[1] == 'J' ? "Japanese" : "English");
                         });

// --- A submenu typed as a command ---------------------------------------------------------------

// The level of a submenu entry typed into the item editor has no item list until the menu is
// reloaded: Add, SubMenu and Rename there check names against its section in the file.
TEST_F(MenuDialogFileTest, ASubmenuTypedAsACommandRefusesCaptionsItHolds) {
    ASSERT_TRUE(Start(THREE));
    OpenMenu("App");
    sim::ClickControl(MENU, menu::ADD);
    sim::TypeInto(ADD_ITEM, editor::CAPTION, "More");
    sim::TypeInto(ADD_ITEM, editor::COMMAND, "<Menu More>");
    sim::ClickControl(ADD_ITEM, IDOK);
    sim::DoubleClickRow(MENU, menu::ITEMS, "More");
    sim::InDialog(MENU, "a level without a list",
                  [](HWND) { ASSERT_EQ(ItemListOf("App<More>"), nullptr); });
    sim::ClickControl(MENU, menu::ADD);
    sim::TypeInto(ADD_ITEM, editor::CAPTION, "First");
    sim::TypeInto(ADD_ITEM, editor::COMMAND, "keep me");
    sim::ClickControl(ADD_ITEM, IDOK);
    sim::ClickControl(MENU, menu::ADD);
    sim::TypeInto(ADD_ITEM, editor::CAPTION, "First");
    sim::TypeInto(ADD_ITEM, editor::COMMAND, "other");
    sim::ClickControl(ADD_ITEM, IDOK);
    sim::AnswerMessageBox("Same Name Exist.", IDOK);
    sim::PressEscape(ADD_ITEM);
    sim::ClickControl(MENU, menu::SUBMENU);
    sim::TypeInto(CREATE_SUBMENU, 101, "FIRST");
    sim::PressEnter(CREATE_SUBMENU);
    sim::AnswerMessageBox("Same Name Exist.", IDOK);
    sim::PressEscape(CREATE_SUBMENU);
    sim::InDialog(MENU, "one First",
                  [](HWND dialog) { EXPECT_EQ(Rows(dialog, menu::ITEMS), (Lines{"First"})); });
    sim::ClickControl(MENU, menu::CLOSE);
    CloseMenu();
    ASSERT_TRUE(Play());
    EXPECT_EQ(Section("App<More>"), (Lines{"First=keep me"}));
}

// --- Two items naming one section ---------------------------------------------------------------

const char* const SHARED = "[AppsList$$]\r\n"
                           "App=0\r\n"
                           "\r\n"
                           "[App]\r\n"
                           "Tools=<Menu Tools>\r\n"
                           "Alias=<Menu tools>\r\n"
                           "\r\n"
                           "[App<Tools>]\r\n"
                           "One=1\r\n"
                           "More=<Menu More>\r\n"
                           "\r\n"
                           "[App<Tools><More>]\r\n"
                           "Deep=d\r\n";

struct SharedCase {
    const char* name;
    std::function<void()> steps; // in the Menu Definition dialog of App
    Lines app;                   // the section App afterwards
    bool sectionsKept;           // App<Tools> and App<Tools><More> still there, whole
};

void DeleteRow(const char* row) {
    sim::SelectRow(MENU, menu::ITEMS, row);
    sim::ClickControl(MENU, menu::DELETE);
    sim::AnswerMessageBox(std::string("Delete ") + row + " OK?", IDYES);
}
void RenameRow(const char* row, const char* name) {
    sim::SelectRow(MENU, menu::ITEMS, row);
    sim::ClickControl(MENU, menu::RENAME);
    sim::ReplaceText(RENAME_ITEM, 101, name);
    sim::PressEnter(RENAME_ITEM);
}

const SharedCase SHARED_CASES[] = {
    {"delete the alias", [] { DeleteRow("Alias"); }, {"Tools=<Menu Tools>"}, true},
    {"delete the first", [] { DeleteRow("Tools"); }, {"Alias=<Menu tools>"}, true},
    {"delete both",
     [] {
         DeleteRow("Alias");
         DeleteRow("Tools");
     },
     {},
     false},
    {"rename the alias",
     [] { RenameRow("Alias", "Other"); },
     {"Tools=<Menu Tools>", "Other=<Menu tools>"},
     true},
    {"rename the first",
     [] { RenameRow("Tools", "Other"); },
     {"Alias=<Menu tools>", "Other=<Menu Tools>"},
     true},
};

class SharedSectionTest : public MenuDialogScenario,
                          public ::testing::WithParamInterface<SharedCase> {};

TEST_P(SharedSectionTest, ASectionGoesOnlyWithTheLastItemNamingIt) {
    const SharedCase& c = GetParam();
    ASSERT_TRUE(Start(SHARED));
    OpenMenu("App");
    c.steps();
    CloseMenu();
    ASSERT_TRUE(Play());
    EXPECT_EQ(Section("App"), c.app);
    if (c.sectionsKept) {
        EXPECT_EQ(Section("App<Tools>"), (Lines{"One=1", "More=<Menu More>"}));
        EXPECT_EQ(Section("App<Tools><More>"), (Lines{"Deep=d"}));
        EXPECT_EQ(ItemsInMemory("App<Tools>"), (Lines{"One=1", "More=<Menu More>"}));
        EXPECT_EQ(ItemsInMemory("App<Tools><More>"), (Lines{"Deep=d"}));
    } else {
        EXPECT_FALSE(HasSection("App<Tools>"));
        EXPECT_FALSE(HasSection("App<Tools><More>"));
        EXPECT_FALSE(InSubmenuTable("App<Tools>"));
        EXPECT_FALSE(InSubmenuTable("App<Tools><More>"));
    }
    EXPECT_FALSE(HasSection("App<Other>"));
}

INSTANTIATE_TEST_SUITE_P(MenuDialog, SharedSectionTest, ::testing::ValuesIn(SHARED_CASES),
                         ByCaseName());

// --- A file that cannot be written
// ----------------------------------------------------------------

std::string NotStoredBox(const std::filesystem::path& file) {
    return "msgbox 0x30 TAVRIN: The change could not be written to " + file.string() +
           ": it is not stored.";
}

// A read-only file (chmod 444, the read-only attribute under Wine) is left as it is: Add tells
// that its item is not stored, and the Close after it, which changes nothing, tells nothing.
TEST_F(MenuDialogFileTest, AReadOnlyFileIsToldOnceAndKeptAsItIs) {
    ASSERT_TRUE(Start(THREE));
    const std::filesystem::path file = windows() / "tavrin.ini";
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    const std::string before = ConfigText();
    OpenMenu("App");
    sim::ClickControl(MENU, menu::ADD);
    sim::TypeInto(ADD_ITEM, editor::CAPTION, "New");
    sim::TypeInto(ADD_ITEM, editor::COMMAND, "new");
    sim::ClickControl(ADD_ITEM, IDOK);
    sim::AnswerMessageBox(IDOK);
    CloseMenu();
    ASSERT_TRUE(Play());
    EXPECT_TRUE(Saw(InMenuDialog({"dialog 5 open", "dialog 5 end 1", NotStoredBox(file)})));
    const Lines boxes = recorder.Untimed(Only({"msgbox"}));
    EXPECT_EQ(std::count(boxes.begin(), boxes.end(), NotStoredBox(file)), 1);
    EXPECT_EQ(ConfigText(), before);
    struct stat st;
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    chmod(file.c_str(), 0644);
}

} // namespace
} // namespace tv::test
