// The pop-up menu: requests, building with levels and ItemIds, tracking and running the chosen
// item.
#include "tests/case_table.h"
#include "tests/popup_harness.h"

#include "commands/runner.h"
#include "shell/popup.h"
#include "store/menu_tree.h"
#include "store/config.h"
#include "store/pair_list.h"

namespace tv::test {
namespace {

// A notepad's client area, clear of TAVRIN's icon.
constexpr POINT IN_NOTEPAD{300, 300};

class PopupTest : public PopupScenario {
  protected:
    // The pop-up a request would show now while a window titled title is active.
    Lines Built(const std::string& config, const std::string& title, bool doubleClick = false) {
        EXPECT_TRUE(Start(config));
        sim::StartAppWindow("Window", title, WS_OVERLAPPEDWINDOW, {100, 100, 600, 500});
        sim::State().messageBoxAutoAnswer = IDOK;
        UseDoubleClickMenu = doubleClick ? 1 : 0;
        char name[MENU_NAME_SIZE];
        PairList* list = RequestedMenu(name);
        if (!list || !First(list)) return {"(no menu)"};
        BuildPopup(name, list);
        Lines tree = sim::MenuTree(MenuHandleTable[0]);
        DestroyPopupMenus();
        EXPECT_EQ(sim::LiveMenuCount(), 0);
        return tree;
    }
};

TEST_F(PopupTest, CtrlF1InNotepadShowsItsMenuAtOnceAndGreetingTypesTheGreeting) {
    ASSERT_TRUE(Start(WORKED_EXAMPLE));
    sim::Notepad pad = sim::StartNotepad("Notepad - README.TXT");
    sim::KeyDown(VK_CONTROL);
    sim::KeyDown(VK_F1);
    sim::WaitMs(80);
    sim::KeyUp(VK_F1);
    sim::KeyUp(VK_CONTROL);
    sim::MenuChoose({"Greeting"});
    sim::WaitMs(500);
    ASSERT_TRUE(Play());
    EXPECT_TRUE(SawTimed(
        {
            "0 user keydown 0x11",
            "0 user keydown 0x70",
            // At once, not on the next tick: a hot key has no click to wait for. A hot-key
            // pop-up works by clicks.
            "0 trackpopupmenu 0x02 512,384",
            "80 user keyup 0x70",
            "80 menu gets WM_KEYUP 0x70",
            "80 user keyup 0x11",
            "80 menu gets WM_KEYUP 0x11",
            "80 menu choose 2",
            "80 char 0x44",
            "80 char 0x65",
            "80 char 0x61",
            "80 char 0x72",
            "80 char 0x20",
            "80 char 0x53",
            "80 char 0x69",
            "80 char 0x72",
            "80 char 0x2c",
            "100 keydown 0x0d",
            "100 keyup 0x0d",
        },
        VisibleAnd({"user", "menu"})));
    EXPECT_EQ(sim::EditText(pad.edit), "Dear Sir,\r\n");
    // Ctrl reached the notepad going down and going up; F1 never did.
    EXPECT_TRUE(SameLines(
        {"WM_KEYDOWN 0x11", "WM_KEYUP 0x11", "WM_KEYDOWN 0x0d", "WM_CHAR 0x0d", "WM_KEYUP 0x0d"},
        [&] {
            Lines keys;
            for (const std::string& r : sim::Received(pad.edit))
                if (r.rfind("WM_KEY", 0) == 0 || r == "WM_CHAR 0x0d") keys.push_back(r);
            return keys;
        }()));
    EXPECT_EQ(sim::LiveMenuCount(), 0);
    EXPECT_EQ(MenuTracking, 0);
    EXPECT_EQ(HotKeyPopup, 0);
}

const std::string LONG_APP(230, 'L');
const std::string LONG_SUBMENU(30, 'S');
struct BuildCase {
    const char* name;
    std::string config;
    std::string title;
    bool doubleClick;
    Lines tree;
};
const BuildCase BUILD_CASES[] = {
    {"worked example",
     WORKED_EXAMPLE,
     "Notepad - README.TXT",
     false,
     {"1\tTime stamp", "2\tGreeting\tCtrl+G", "-", ">Tools", "  101\tFile Manager"}},
    {"worked example, double-click menu", WORKED_EXAMPLE, "Anything", true, {"1\tNotepad"}},
    {"a separator first",
     "[AppsList$$]\r\nApp=0\r\n[App]\r\n-a=\r\nOne=x\r\n",
     "App",
     false,
     {"-", "2\tOne"}},
    {"the third submenu met is level 3",
     "[AppsList$$]\r\nApp=0\r\n[App]\r\nA=<Menu A>\r\nB=<Menu B>\r\n"
     "[App<A>]\r\na1=x\r\nAA=<Menu AA>\r\n[App<A><AA>]\r\naa1=x\r\n"
     "[App<B>]\r\n-1=\r\nb2=x\r\n-3=\r\nb4=x\r\nb5=<7e>x\r\n",
     "App",
     false,
     {">A", "  101\ta1", "  >AA", "    201\taa1", ">B", "  -", "  302\tb2", "  -", "  304\tb4",
      "  305\tb5\tAlt+Ctrl+Shift+F5"}},
    {"hot-key labels",
     "[AppsList$$]\r\nApp=0\r\n[App]\r\ng=<2G>x\r\nf=<7e>x\r\nq=<1Qz\r\nnone=<2~x\r\n"
     "F5=<F5>\r\nzero=<0A>x\r\nnine=<9A>x\r\nslash=<4/>x\r\n",
     "App",
     false,
     {"1\tg\tCtrl+G", "2\tf\tAlt+Ctrl+Shift+F5", "3\tq\tAlt+Q", "4\tnone", "5\tF5", "6\tzero\tA",
      "7\tnine\tAlt+A", "8\tslash\tShift+/"}},
    {"a submenu whose section name does not fit is an empty menu",
     "[AppsList$$]\r\n" + LONG_APP + "=0\r\n[" + LONG_APP + "]\r\nLong=<Menu " + LONG_SUBMENU +
         ">\r\nShort=<Menu T>\r\n[" + LONG_APP + "<T>]\r\nt=x\r\n",
     LONG_APP,
     false,
     {">" + LONG_SUBMENU, ">T", "  201\tt"}},
    {"no application fits the title", WORKED_EXAMPLE, "Calculator", false, {"(no menu)"}},
};

class BuildTest : public PopupTest, public ::testing::WithParamInterface<BuildCase> {};

TEST_P(BuildTest, BuildNumbersEntriesByLevelAndPositionWithHotKeyLabels) {
    const BuildCase& c = GetParam();
    EXPECT_TRUE(SameLines(c.tree, Built(c.config, c.title, c.doubleClick)));
}

INSTANTIATE_TEST_SUITE_P(Popup, BuildTest, ::testing::ValuesIn(BUILD_CASES), ByCaseName());

// Entries past the 99th of a menu have no ItemId of their own: the 101st would otherwise be 101,
// the first entry of the first submenu.
std::string HundredAndOneEntries() {
    std::string config = "[AppsList$$]\r\nNotepad*=0K2a\r\n[Notepad*]\r\n";
    for (int i = 1; i <= 101; ++i)
        config += "i" + std::to_string(i) + "=@i" + std::to_string(i) + "@\r\n";
    return config + "Sub=<Menu Sub>\r\n[Notepad*<Sub>]\r\ns=@submenu@\r\n";
}

TEST_F(PopupTest, EntriesPastTheNinetyNinthAreGrayed) {
    Lines built = Built(HundredAndOneEntries(), "Notepad - A");
    ASSERT_EQ(built.size(), 103u);
    EXPECT_TRUE(SameLines({"99\ti99", "0\ti100", "0\ti101", ">Sub", "  101\ts"},
                          Lines(built.begin() + 98, built.end())));
}

TEST_F(PopupTest, EntriesPastTheNinetyNinthNeverRunAnotherItem) {
    sim::State().screenHeight = 4000; // room for all 104 entries
    ASSERT_TRUE(Start(HundredAndOneEntries()));
    sim::Notepad pad = sim::StartNotepad("Notepad - A");
    sim::KeyDown(VK_CONTROL);
    sim::KeyDown(VK_F1);
    sim::KeyUp(VK_F1);
    sim::KeyUp(VK_CONTROL);
    sim::WaitMs(60);
    sim::MouseMoveToItem("i101");
    sim::LeftDown();
    sim::LeftUp();
    sim::WaitMs(100);
    sim::MenuChoose({"Sub", "s"});
    sim::WaitMs(200);
    ASSERT_TRUE(Play());
    // The click on i101 chooses nothing; s, in the submenu, runs.
    // The menu is on screen before the hot key's keys come up, and has their key-ups.
    EXPECT_TRUE(Saw(Sequence{"trackpopupmenu 0x02 512,384", "menu gets WM_KEYUP 0x70",
                             "menu gets WM_KEYUP 0x11", "menu gets WM_MOUSEMOVE 612,2396",
                             "menu gets WM_LBUTTONDOWN 612,2396", "menu gets WM_LBUTTONUP 612,2396",
                             "menu open Sub", "menu choose 101"} +
                        Typed("submenu"),
                    VisibleAnd({"menu"})));
    EXPECT_EQ(sim::EditText(pad.edit), "submenu");
}

// Requests that find no menu show nothing and leave the triggers working.
TEST_F(PopupTest, ARightClickInAWindowOfNoApplicationShowsNothing) {
    ASSERT_TRUE(Start(WORKED_EXAMPLE));
    sim::StartAppWindow("Calc", "Calculator", WS_OVERLAPPEDWINDOW, {200, 200, 500, 500});
    sim::RightDown({300, 205}); // on the title bar
    sim::RightUp({300, 205});
    sim::WaitMs(200);
    ASSERT_TRUE(Play());
    EXPECT_TRUE(Saw({}));
    EXPECT_EQ(UseDoubleClickMenu, 0);
    EXPECT_EQ(HotKeyPopup, 0);
}

TEST_F(PopupTest, ARightDoubleClickWithAnEmptyDoubleClickMenuLeavesTheSingleClickWorking) {
    ASSERT_TRUE(Start("[AppsList$$]\r\nNotepad*=1\r\n[System$$]\r\n(DoubleClick)=1\r\n"
                      "[Notepad*]\r\nOne=x\r\n"));
    sim::StartNotepad("Notepad - A");
    sim::RightDown(IN_NOTEPAD);
    sim::RightUp(IN_NOTEPAD);
    sim::RightDown(IN_NOTEPAD); // a double click before the menu of the first one shows
    sim::RightUp(IN_NOTEPAD);
    sim::WaitMs(1000);
    sim::RightDown(IN_NOTEPAD);
    sim::WaitMs(100);
    sim::MenuEscape();
    ASSERT_TRUE(Play());
    EXPECT_TRUE(Saw({"trackpopupmenu 0x00 300,300", "menu cancel"}, VisibleAnd({"menu"})));
    EXPECT_EQ(UseDoubleClickMenu, 0);
}

TEST_F(PopupTest, TheHotKeyOfAnApplicationWithAnEmptyMenuIsRecognisedEveryTime) {
    ASSERT_TRUE(Start("[AppsList$$]\r\nNotepad*=0K2a\r\n"));
    sim::Notepad pad = sim::StartNotepad("Notepad - A");
    for (int i = 0; i < 2; ++i) {
        sim::KeyDown(VK_CONTROL);
        sim::KeyDown(VK_F1);
        sim::KeyUp(VK_F1);
        sim::KeyUp(VK_CONTROL);
        sim::WaitMs(100);
    }
    ASSERT_TRUE(Play());
    EXPECT_TRUE(Saw({}));
    EXPECT_EQ(HotKeyPopup, 0);
    EXPECT_TRUE(SameLines({"WM_KEYDOWN 0x11", "WM_KEYUP 0x70", "WM_KEYUP 0x11", "WM_KEYDOWN 0x11",
                           "WM_KEYUP 0x70", "WM_KEYUP 0x11"},
                          sim::Received(pad.edit)));
}

struct PrefixCase {
    const char* definition;
    const char* typed;
};
const PrefixCase PREFIX_CASES[] = {
    {"<2G>@abc@", "abc"},
    {"@abc@", "abc"},
    {"<1Qz@q@", "q"}, // the fourth character is not examined
    {"<2", ""},       // a prefix longer than the definition: nothing runs
};

class ChosenItemTest : public PopupTest, public ::testing::WithParamInterface<PrefixCase> {};

TEST_P(ChosenItemTest, TheChosenItemRunsItsCommandAfterAnyHotKeyPrefix) {
    const PrefixCase& c = GetParam();
    ASSERT_TRUE(Start(std::string("[AppsList$$]\r\nNotepad*=0K2a\r\n[Notepad*]\r\n") +
                      "Stale=@stale text@\r\nItem=" + c.definition + "\r\n"));
    sim::StartNotepad("Notepad - A");
    // Another item runs first, so the command buffer holds text behind a short definition.
    for (const char* label : {"Stale", "Item"}) {
        sim::KeyDown(VK_CONTROL);
        sim::KeyDown(VK_F1);
        sim::KeyUp(VK_F1);
        sim::KeyUp(VK_CONTROL);
        sim::WaitMs(60);
        sim::MenuChoose({label});
        sim::WaitMs(200);
    }
    ASSERT_TRUE(Play());
    EXPECT_TRUE(Saw(POPUP_SHOWN + Typed("stale text") + POPUP_SHOWN + Typed(c.typed)));
}

INSTANTIATE_TEST_SUITE_P(Popup, ChosenItemTest, ::testing::ValuesIn(PREFIX_CASES),
                         [](const auto& info) { return CaseName(info.param.definition); });

TEST_F(PopupTest, CommandIdsThatNameNoItemRunNothing) {
    ASSERT_TRUE(Start(WORKED_EXAMPLE));
    sim::StartNotepad("Notepad - README.TXT");
    char name[MENU_NAME_SIZE];
    BuildPopup(name, RequestedMenu(name));
    DestroyPopupMenus();
    // Position 0, a separator, a submenu entry, past the end, levels without a menu, beyond
    // the last level, and beyond the tables.
    for (unsigned id : {0u, 3u, 4u, 5u, 99u, 100u, 102u, 199u, 9899u, 9900u, 10001u, 65535u}) {
        SCOPED_TRACE(id);
        RunItem(id);
        EXPECT_FALSE(CommandRunning());
    }
    EXPECT_TRUE(Saw({}));
}

TEST_F(PopupTest, PressTracksRightClickPopupsWithTheLeftButtonAndHotKeyPopupsWithTheRight) {
    ASSERT_TRUE(Start(WORKED_EXAMPLE));
    sim::StartNotepad("Notepad - README.TXT");
    sim::RightDown(IN_NOTEPAD);
    sim::WaitMs(60);
    sim::MenuEscape();
    sim::RightUp(IN_NOTEPAD);
    sim::KeyDown(VK_CONTROL);
    sim::KeyDown(VK_F1);
    sim::KeyUp(VK_F1);
    sim::KeyUp(VK_CONTROL);
    sim::WaitMs(60);
    sim::Do("look", [] { EXPECT_EQ(Press, 0); });
    sim::MenuEscape();
    sim::WaitMs(500);
    sim::RightDown(IN_NOTEPAD);
    sim::WaitMs(60);
    sim::MenuEscape();
    ASSERT_TRUE(Play());
    EXPECT_TRUE(Saw({"trackpopupmenu 0x00 300,300", "trackpopupmenu 0x02 300,300",
                     "trackpopupmenu 0x00 300,300"}));
    EXPECT_EQ(Press, 1);
}

// Builds a menu with entries named along the way; every submenu needs a level.
std::string SubmenuChain(int depth) {
    // Each level adds "<>" to the section name, so the loader follows 100 levels and more.
    std::string config = "[AppsList$$]\r\nNotepad*=1\r\n[Notepad*]\r\nDeep=<Menu >\r\n"
                         "After=@after@\r\n";
    std::string section = "Notepad*";
    for (int level = 1; level <= depth; ++level) {
        section += "<>";
        config += "[" + section + "]\r\nd" + std::to_string(level) + "=<Menu >\r\n";
    }
    return config;
}

struct SubmenuLimitCase {
    const char* name;
    std::string config;
    Lines top; // the top menu's labels as shown
};
// 99 submenus side by side, and the labels of the 98 that fit.
std::string SideBySide(int count) {
    std::string config = "[AppsList$$]\r\nNotepad*=1\r\n[Notepad*]\r\n";
    for (int i = 1; i <= count; ++i)
        config += "S" + std::to_string(i) + "=<Menu S" + std::to_string(i) + ">\r\n";
    return config + "After=@after@\r\n";
}
Lines SideBySideLabels(int count) {
    Lines labels;
    for (int i = 1; i <= count; ++i)
        labels.push_back(">S" + std::to_string(i));
    return labels;
}
const SubmenuLimitCase SUBMENU_LIMIT_CASES[] = {
    {"99 submenus side by side", SideBySide(99), SideBySideLabels(98)},
    // The failure travels up: no level attaches the submenu that led to it.
    {"submenus nested 120 deep", SubmenuChain(120), {}},
};

class SubmenuLimitTest : public PopupTest,
                         public ::testing::WithParamInterface<SubmenuLimitCase> {};

TEST_P(SubmenuLimitTest, TheHundredthMenuShowsTooManySubmenusAndThePartBuiltBeforeIt) {
    const SubmenuLimitCase& c = GetParam();
    ASSERT_TRUE(Start(c.config));
    sim::StartNotepad("Notepad - A");
    sim::RightDown(IN_NOTEPAD); // no key: the item hot-key search would meet the limit too
    sim::WaitMs(60);
    sim::AnswerMessageBox(IDOK);
    sim::Do("look", [&] {
        ASSERT_EQ(sim::OpenMenus().size(), 1u);
        EXPECT_TRUE(SameLines(c.top, sim::OpenMenus()[0]));
    });
    sim::MenuEscape();
    sim::RightUp(IN_NOTEPAD);
    ASSERT_TRUE(Play());
    EXPECT_TRUE(Saw({"msgbox 0x00 TAVRIN: Too Many Submenus.", "msgbox-answer 1",
                     "trackpopupmenu 0x00 300,300", "menu cancel"},
                    VisibleAnd({"msgbox-answer", "menu"})));
    EXPECT_EQ(sim::LiveMenuCount(), 0);           // every menu destroyed ...
    EXPECT_EQ(recorder.Count("destroymenu"), 0u); // ... exactly once
}

INSTANTIATE_TEST_SUITE_P(Popup, SubmenuLimitTest, ::testing::ValuesIn(SUBMENU_LIMIT_CASES),
                         ByCaseName());

TEST_F(PopupTest, ASubmenuEntryOpensTheMenuOfItsSection) {
    ASSERT_TRUE(Start(WORKED_EXAMPLE));
    sim::StartNotepad("Notepad - README.TXT");
    sim::RightDown(IN_NOTEPAD);
    sim::WaitMs(60);
    sim::MenuEnter("Tools");
    sim::Do("look", [] {
        EXPECT_EQ(sim::OpenMenus(),
                  (std::vector<Lines>{{"Time stamp", "Greeting\tCtrl+G", "-", ">Tools"},
                                      {"File Manager"}}));
    });
    sim::MenuEscape();
    sim::MenuEscape();
    sim::RightUp(IN_NOTEPAD);
    ASSERT_TRUE(Play());
    EXPECT_TRUE(
        Saw({"trackpopupmenu 0x00 300,300", "menu open Tools", "menu close Tools", "menu cancel"},
            VisibleAnd({"menu"})));
}

// The double-click menu's own hot key (Ctrl+Shift+F5) does not wait for a tick either.
TEST_F(PopupTest, TheDoubleClickMenusHotKeyShowsItAtOnce) {
    ASSERT_TRUE(Start(WORKED_EXAMPLE));
    sim::StartNotepad("Notepad - README.TXT");
    sim::WaitMs(20); // between two ticks
    sim::KeyDown(VK_CONTROL);
    sim::KeyDown(VK_SHIFT);
    sim::KeyDown(0x74 /* F5 */);
    sim::WaitMs(10);
    sim::MenuEscape();
    ASSERT_TRUE(Play());
    EXPECT_TRUE(
        SawTimed({"20 trackpopupmenu 0x02 512,384", "30 menu cancel"}, VisibleAnd({"menu"})));
    EXPECT_EQ(UseDoubleClickMenu, 0);
    EXPECT_EQ(HotKeyPopup, 0);
}

// The hot key's message to show its menu at once can find the request taken up already (by the
// tick after a menu that was open) or withdrawn: it shows nothing then.
TEST_F(PopupTest, AShowAtOnceWithNoRequestPendingShowsNothing) {
    ASSERT_TRUE(Start(WORKED_EXAMPLE));
    sim::StartNotepad("Notepad - README.TXT");
    sim::Do("a late message to show a hot key's menu",
            [] { PostMessage(ResidentWindow, WM_SHOWPOPUP, SHOW_POPUP_IF_REQUESTED, 0); });
    sim::WaitMs(200);
    ASSERT_TRUE(Play());
    EXPECT_TRUE(Saw({}, VisibleAnd({"menu"})));
}

// A request made while a menu is open (here the application's hot key during a menu the mouse
// asked for) is shown on the first tick after that menu has closed, never over it.
TEST_F(PopupTest, ARequestWhileAMenuIsOpenWaitsUntilItHasClosed) {
    ASSERT_TRUE(Start(WORKED_EXAMPLE));
    sim::StartNotepad("Notepad - README.TXT");
    sim::RightDown(IN_NOTEPAD);
    sim::WaitMs(60);
    sim::KeyDown(VK_CONTROL);
    sim::KeyDown(VK_F1);
    sim::KeyUp(VK_F1);
    sim::KeyUp(VK_CONTROL);
    sim::WaitMs(300); // six ticks with the menu open
    sim::MenuEscape();
    sim::WaitMs(60);
    sim::MenuEscape();
    sim::RightUp(IN_NOTEPAD);
    ASSERT_TRUE(Play());
    EXPECT_TRUE(SawTimed({"50 trackpopupmenu 0x00 300,300", "60 menu gets WM_KEYDOWN 0x11",
                          "60 menu gets WM_KEYUP 0x70", "60 menu gets WM_KEYUP 0x11",
                          "360 menu cancel", "400 trackpopupmenu 0x02 300,300", "420 menu cancel"},
                         VisibleAnd({"menu"})));
    EXPECT_EQ(sim::LiveMenuCount(), 0);
    EXPECT_EQ(HotKeyPopup, 0);
}

} // namespace
} // namespace tv::test
