// The keyboard hook: held modifiers, pop-up and item hot keys, and keys for the menu on screen.
#include "tests/case_table.h"
#include "tests/popup_harness.h"

#include "commands/runner.h"
#include "commands/scroll.h"
#include "hooks/hooks.h"
#include "shell/popup.h"
#include "store/menu_tree.h"
#include "store/pair_list.h"

#include <functional>
#include <map>

namespace tv::test {
namespace {

constexpr POINT IN_NOTEPAD{300, 300};

// Presses key with the modifiers held, releasing the key first and the modifiers last.
void Chord(const std::vector<BYTE>& modifiers, BYTE key) {
    for (BYTE m : modifiers)
        sim::KeyDown(m);
    sim::KeyDown(key);
    sim::KeyUp(key);
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it)
        sim::KeyUp(*it);
}

class KeyboardHookTest : public PopupScenario {
  protected:
    // The key messages an application window received.
    static Lines Keys(HWND window) {
        Lines keys;
        for (const std::string& r : sim::Received(window))
            if (r.rfind("WM_KEY", 0) == 0 || r.rfind("WM_SYSKEY", 0) == 0) keys.push_back(r);
        return keys;
    }
};

struct ItemHotKeyCase {
    const char* name;
    const char* definition;
    std::vector<std::pair<BYTE, bool>> keys; // key, up
    Lines events;                            // the user's keys and what TAVRIN does
    Lines received;                          // what the notepad got
};

class ItemHotKeyTest : public KeyboardHookTest,
                       public ::testing::WithParamInterface<ItemHotKeyCase> {};

TEST_P(ItemHotKeyTest, AnItemHotKeyRunsWhenTheLastModifierIsReleased) {
    const ItemHotKeyCase& c = GetParam();
    ASSERT_TRUE(Start(std::string("[AppsList$$]\r\nNotepad*=0\r\n[Notepad*]\r\nOther=@o@\r\n"
                                  "Item=") +
                      c.definition + "\r\n"));
    sim::Notepad pad = sim::StartNotepad("Notepad - A");
    for (auto [key, up] : c.keys)
        up ? sim::KeyUp(key) : sim::KeyDown(key);
    sim::WaitMs(100);
    ASSERT_TRUE(Play());
    EXPECT_TRUE(Saw(c.events, VisibleAnd({"user"})));
    EXPECT_TRUE(SameLines(c.received, Keys(pad.edit)));
    EXPECT_EQ(HeldModifiers, 0);
}

INSTANTIATE_TEST_SUITE_P(
    KeyboardHook, ItemHotKeyTest,
    ::testing::Values(
        ItemHotKeyCase{"Ctrl+F5",
                       "<2e>@t@",
                       {{VK_CONTROL, false}, {0x74, false}, {0x74, true}, {VK_CONTROL, true}},
                       {"user keydown 0x11", "user keydown 0x74", "user keyup 0x74",
                        "user keyup 0x11", "char 0x74"},
                       {"WM_KEYDOWN 0x11", "WM_KEYUP 0x74", "WM_KEYUP 0x11"}},
        ItemHotKeyCase{"F5 without modifiers: at its own key-up",
                       "<0e>@t@",
                       {{0x74, false}, {0x74, true}},
                       {"user keydown 0x74", "user keyup 0x74", "char 0x74"},
                       {"WM_KEYUP 0x74"}},
        ItemHotKeyCase{
            "repeats of a held hot key are discarded too; it runs once",
            "<2e>@t@",
            {{VK_CONTROL, false}, {0x74, false}, {0x74, false}, {0x74, true}, {VK_CONTROL, true}},
            {"user keydown 0x11", "user keydown 0x74", "user keydown 0x74", "user keyup 0x74",
             "user keyup 0x11", "char 0x74"},
            {"WM_KEYDOWN 0x11", "WM_KEYUP 0x74", "WM_KEYUP 0x11"}},
        ItemHotKeyCase{"Ctrl+Shift+F5, Shift released first",
                       "<6e>@t@",
                       {{VK_CONTROL, false},
                        {VK_SHIFT, false},
                        {0x74, false},
                        {VK_SHIFT, true},
                        {0x74, true},
                        {VK_CONTROL, true}},
                       {"user keydown 0x11", "user keydown 0x10", "user keydown 0x74",
                        "user keyup 0x10", "user keyup 0x74", "user keyup 0x11", "char 0x74"},
                       {"WM_KEYDOWN 0x11", "WM_KEYDOWN 0x10", "WM_KEYUP 0x10", "WM_KEYUP 0x74",
                        "WM_KEYUP 0x11"}},
        ItemHotKeyCase{"Ctrl+F5 pressed as Ctrl+Shift+F5 is no hot key",
                       "<2e>@t@",
                       {{VK_CONTROL, false},
                        {VK_SHIFT, false},
                        {0x74, false},
                        {0x74, true},
                        {VK_SHIFT, true},
                        {VK_CONTROL, true}},
                       {"user keydown 0x11", "user keydown 0x10", "user keydown 0x74",
                        "user keyup 0x74", "user keyup 0x10", "user keyup 0x11"},
                       {"WM_KEYDOWN 0x11", "WM_KEYDOWN 0x10", "WM_KEYDOWN 0x74", "WM_KEYUP 0x74",
                        "WM_KEYUP 0x10", "WM_KEYUP 0x11"}}),
    ByCaseName());

// A hot key pressed in a window of the given title: the pop-up it shows, as its first label
// (null: none), and the text of the item it runs.
struct HotKeyCase {
    const char* name;
    std::string config;
    const char* title;
    std::vector<BYTE> modifiers;
    BYTE key;
    const char* menu;
    const char* sent;
};

class HotKeyTest : public KeyboardHookTest, public ::testing::WithParamInterface<HotKeyCase> {};

TEST_P(HotKeyTest, ShowsItsMenuOrRunsItsItem) {
    const HotKeyCase& c = GetParam();
    ASSERT_TRUE(Start(c.config));
    sim::MakeNotepad(c.title, {100, 100, 600, 500}, true);
    Chord(c.modifiers, c.key);
    sim::WaitMs(60);
    if (c.menu) {
        sim::Do("look", [&] {
            ASSERT_EQ(sim::OpenMenus().size(), 1u);
            EXPECT_EQ(sim::OpenMenus()[0][0], c.menu);
        });
        sim::MenuEscape();
    }
    sim::WaitMs(200);
    ASSERT_TRUE(Play());
    EXPECT_TRUE(Saw((c.menu ? POPUP_SHOWN : Sequence{}) + Typed(c.sent)));
}

INSTANTIATE_TEST_SUITE_P(
    TheApplicationComesFirstThenItsItemsThenTheDoubleClickMenu, HotKeyTest,
    ::testing::Values(
        HotKeyCase{"the application's hot key beats its item's",
                   "[AppsList$$]\r\nNotepad*=0K2e\r\n[Notepad*]\r\nItem=<2e>@item@\r\n",
                   "Notepad - A",
                   {VK_CONTROL},
                   0x74,
                   "Item\tCtrl+F5",
                   ""},
        HotKeyCase{"the application's item beats the double-click menu's",
                   "[AppsList$$]\r\nNotepad*=0K2a\r\n[System$$]\r\n(DoubleClick)=0K2e\r\n"
                   "[Notepad*]\r\nItem=<2e>@app@\r\n[(DoubleClick)]\r\nItem=<2e>@double@\r\n",
                   "Notepad - A",
                   {VK_CONTROL},
                   0x74,
                   nullptr,
                   "app"},
        HotKeyCase{
            "the double-click menu's hot key beats its items', in a window of no application",
            "[AppsList$$]\r\nNotepad*=0\r\n[System$$]\r\n(DoubleClick)=0K6e\r\n"
            "[(DoubleClick)]\r\nItem=<6e>@double@\r\n",
            "Calculator",
            {VK_CONTROL, VK_SHIFT},
            0x74,
            "Item\tCtrl+Shift+F5",
            ""},
        HotKeyCase{"the double-click menu's items in a window of no application",
                   "[AppsList$$]\r\nNotepad*=0K2e\r\n[System$$]\r\n(DoubleClick)=0K6e\r\n"
                   "[(DoubleClick)]\r\nItem=<2G>@double@\r\n",
                   "Calculator",
                   {VK_CONTROL},
                   'G',
                   nullptr,
                   "double"}),
    ByCaseName());

// Reading a value turns the file's "@" into a double quote, also the code character of a hot key
// on the "@" row; that is still the "@" row. ("@" is Shift+2 on the US keyboard of the simulated
// desktop: the key 0x32.)
const std::string AT_ROW = "[AppsList$$]\r\nNotepad*=0K2@\r\n[System$$]\r\n"
                           "(DoubleClick)=0K6@\r\n[Notepad*]\r\nItem=<6@>@at@\r\n"
                           "[(DoubleClick)]\r\nDouble=@d@\r\n";
INSTANTIATE_TEST_SUITE_P(
    HotKeysOnTheAtRowWork, HotKeyTest,
    ::testing::Values(
        HotKeyCase{"the application's hot key",
                   AT_ROW,
                   "Notepad - A",
                   {VK_CONTROL},
                   '2',
                   "Item\tCtrl+Shift+@",
                   ""},
        HotKeyCase{
            "an item's hot key", AT_ROW, "Notepad - A", {VK_CONTROL, VK_SHIFT}, '2', nullptr, "at"},
        HotKeyCase{"the double-click menu's hot key",
                   AT_ROW,
                   "Calculator",
                   {VK_CONTROL, VK_SHIFT},
                   '2',
                   "Double",
                   ""}),
    ByCaseName());

// The double-click menu is looked up by its own name, as the pop-up finds it: an application
// whose pattern fits every title, and so also the name "(DoubleClick)", does not hide it.
const std::string EVERY_TITLE = "[AppsList$$]\r\n*=0\r\n[System$$]\r\n(DoubleClick)=0K6e\r\n"
                                "[(DoubleClick)]\r\nItem=<2G>@double@\r\n";
INSTANTIATE_TEST_SUITE_P(
    APatternThatFitsTheDoubleClickMenusNameHidesNoneOfItsHotKeys, HotKeyTest,
    ::testing::Values(
        HotKeyCase{"its pop-up hot key",
                   EVERY_TITLE,
                   "Notepad - A",
                   {VK_CONTROL, VK_SHIFT},
                   0x74,
                   "Item\tCtrl+G",
                   ""},
        HotKeyCase{
            "its item hot key", EVERY_TITLE, "Notepad - A", {VK_CONTROL}, 'G', nullptr, "double"},
        HotKeyCase{
            "in a window with no title", EVERY_TITLE, "", {VK_CONTROL}, 'G', nullptr, "double"}),
    ByCaseName());

// Each item hot key names the same ItemId as the item's command id in the pop-up of that menu.
const std::string LONG_APP(230, 'L');
struct ItemIdCase {
    const char* name;
    std::string config;
    std::string title;
    std::map<char, unsigned> ids; // Ctrl+key: the ItemId expected
};
const ItemIdCase ITEM_ID_CASES[] = {
    {"separators and nested submenus",
     "[AppsList$$]\r\nApp=0\r\n[App]\r\na=x\r\n-1=\r\nb=<2A>x\r\nS1=<Menu S1>\r\nc=<2C>x\r\n"
     "S2=<Menu S2>\r\n[App<S1>]\r\ns1a=<2D>x\r\nS1S=<Menu S1S>\r\n[App<S1><S1S>]\r\n-x=\r\n"
     "deep=<2E>x\r\n[App<S2>]\r\n-y=\r\ns2=<2F>x\r\n",
     "App",
     {{'A', 3}, {'C', 5}, {'D', 101}, {'E', 202}, {'F', 302}}},
    {"the second submenu of the top menu is level 2 when the first has none",
     "[AppsList$$]\r\nApp=0\r\n[App]\r\nS1=<Menu S1>\r\nS2=<Menu S2>\r\n[App<S1>]\r\n"
     "one=<2A>x\r\n[App<S2>]\r\n-1=\r\n-2=\r\nthree=<2B>x\r\n",
     "App",
     {{'A', 101}, {'B', 203}}},
    {"a submenu whose section name does not fit is searched as an empty menu",
     "[AppsList$$]\r\n" + LONG_APP + "=0\r\n[" + LONG_APP + "]\r\nLong=<Menu " +
         std::string(30, 'S') + ">\r\nShort=<Menu T>\r\n[" + LONG_APP + "<T>]\r\nt=<2T>x\r\n",
     LONG_APP,
     {{'T', 201}}},
};

class ItemIdTest : public KeyboardHookTest, public ::testing::WithParamInterface<ItemIdCase> {};

TEST_P(ItemIdTest, ItemHotKeysAreNumberedAsThePopupNumbersItsItems) {
    const ItemIdCase& c = GetParam();
    ASSERT_TRUE(Start(c.config));
    sim::MakeNotepad(c.title, {100, 100, 600, 500}, true);
    // The pop-up's own numbering of the same items.
    char name[MENU_NAME_SIZE];
    PairList* list = RequestedMenu(name);
    ASSERT_NE(list, nullptr);
    BuildPopup(name, list);
    std::map<char, unsigned> popupIds;
    for (const std::string& line : sim::MenuTree(MenuHandleTable[0])) {
        const std::size_t hotKey = line.find("\tCtrl+");
        if (hotKey != std::string::npos)
            popupIds[line[hotKey + 6]] = static_cast<unsigned>(std::stoul(line));
    }
    DestroyPopupMenus();
    EXPECT_EQ(popupIds, c.ids);

    std::map<char, unsigned> found;
    for (const auto& [key, id] : c.ids) {
        sim::KeyDown(VK_CONTROL);
        sim::KeyDown(static_cast<BYTE>(key));
        sim::Do("note", [&found, key = key] { found[key] = PendingHotKeyItem; });
        sim::KeyUp(static_cast<BYTE>(key));
        sim::KeyUp(VK_CONTROL);
        sim::WaitMs(100);
    }
    ASSERT_TRUE(Play());
    EXPECT_EQ(found, c.ids);
}

INSTANTIATE_TEST_SUITE_P(KeyboardHook, ItemIdTest, ::testing::ValuesIn(ITEM_ID_CASES),
                         ByCaseName());

TEST_F(KeyboardHookTest, NoHotKeyIsRecognisedWhileACommandRunsOrScrollModeIsOn) {
    ASSERT_TRUE(Start("[AppsList$$]\r\nNotepad*=0K2a\r\n[Notepad*]\r\nSlow=<2e><WAIT 10>@a@\r\n"));
    sim::Notepad pad = sim::StartNotepad("Notepad - A");
    Chord({VK_CONTROL}, 0x74); // starts the slow command
    sim::WaitMs(100);
    sim::KeyDown(VK_CONTROL);
    sim::KeyDown(VK_F1); // the pop-up hot key, while the command waits
    sim::Do("look", [] { EXPECT_EQ(HeldModifiers, 2); });
    sim::KeyUp(VK_F1);
    sim::KeyUp(VK_CONTROL);
    sim::WaitMs(1500);
    sim::Do("scroll mode on", [] { ScrollState = 1; });
    Chord({VK_CONTROL}, VK_F1);
    Chord({VK_CONTROL}, 0x74);
    sim::Do("look", [] { EXPECT_EQ(HeldModifiers, 0); });
    sim::Do("scroll mode off", [] { ScrollState = 0; });
    sim::WaitMs(100);
    ASSERT_TRUE(Play());
    EXPECT_TRUE(Saw(Typed("a")));
    EXPECT_TRUE(SameLines({"WM_KEYDOWN 0x11", "WM_KEYUP 0x74", "WM_KEYUP 0x11", // started it
                           "WM_KEYDOWN 0x11", "WM_KEYDOWN 0x70", "WM_KEYUP 0x70", "WM_KEYUP 0x11",
                           "WM_KEYDOWN 0x11", "WM_KEYDOWN 0x70", "WM_KEYUP 0x70", "WM_KEYUP 0x11",
                           "WM_KEYDOWN 0x11", "WM_KEYDOWN 0x74", "WM_KEYUP 0x74", "WM_KEYUP 0x11"},
                          Keys(pad.edit)));
}

// A hot key with Alt: its key-down is discarded, so the application would see Alt go down and up
// with nothing between, a tap of Alt, and give its menu bar the keys typed next. A neutral key
// (0xE8, which no keyboard has) is put in the discarded key's place, once while Alt is held.
const std::string ALT_CONFIG = "[AppsList$$]\r\nNotepad*=0K1a\r\n[Notepad*]\r\n"
                               "Hello=<1g>@hello@\r\nCtrl=<2G>@ctrl@\r\n";
struct AltCase {
    const char* name;
    std::function<void()> keys;
    Lines events;   // user keys, TAVRIN's keys and characters, the menu, the menu bar
    Lines received; // the notepad's key messages
    const char* text;
};
const AltCase ALT_CASES[] = {
    {"an item's hot key Alt+F7",
     [] { Chord({VK_MENU}, 0x76 /* F7 */); },
     {"user keydown 0x12", "user keydown 0x76", "keydown 0xe8", "keyup 0xe8", "user keyup 0x76",
      "user keyup 0x12", "char 0x68", "char 0x65", "char 0x6c", "char 0x6c", "char 0x6f",
      "user keydown 0x41", "user keyup 0x41"},
     {"WM_SYSKEYDOWN 0x12", "WM_SYSKEYDOWN 0xe8", "WM_SYSKEYUP 0xe8", "WM_SYSKEYUP 0x76",
      "WM_SYSKEYUP 0x12", "WM_KEYDOWN 0x41", "WM_KEYUP 0x41"},
     "helloa"},
    {"repeats of Alt+F7: one neutral key",
     [] {
         sim::KeyDown(VK_MENU);
         sim::KeyDown(0x76 /* F7 */);
         sim::KeyDown(0x76 /* F7 */);
         sim::KeyUp(0x76 /* F7 */);
         sim::KeyUp(VK_MENU);
     },
     {"user keydown 0x12", "user keydown 0x76", "keydown 0xe8", "keyup 0xe8", "user keydown 0x76",
      "user keyup 0x76", "user keyup 0x12", "char 0x68", "char 0x65", "char 0x6c", "char 0x6c",
      "char 0x6f", "user keydown 0x41", "user keyup 0x41"},
     {"WM_SYSKEYDOWN 0x12", "WM_SYSKEYDOWN 0xe8", "WM_SYSKEYUP 0xe8", "WM_SYSKEYUP 0x76",
      "WM_SYSKEYUP 0x12", "WM_KEYDOWN 0x41", "WM_KEYUP 0x41"},
     "helloa"},
    {"the pop-up hot key Alt+F1 and a choice",
     [] {
         sim::KeyDown(VK_MENU);
         sim::KeyDown(VK_F1);
         sim::WaitMs(60);
         sim::KeyUp(VK_F1);
         sim::KeyUp(VK_MENU);
         sim::MenuChoose({"Hello"});
     },
     {"user keydown 0x12", "user keydown 0x70", "keydown 0xe8", "keyup 0xe8",
      "trackpopupmenu 0x02 512,384", "user keyup 0x70", "user keyup 0x12", "char 0x68", "char 0x65",
      "char 0x6c", "char 0x6c", "char 0x6f", "user keydown 0x41", "user keyup 0x41"},
     {"WM_SYSKEYDOWN 0x12", "WM_SYSKEYDOWN 0xe8", "WM_SYSKEYUP 0xe8", "WM_SYSKEYUP 0x12",
      "WM_KEYDOWN 0x41", "WM_KEYUP 0x41"},
     "helloa"},
    {"a hot key without Alt needs no neutral key",
     [] { Chord({VK_CONTROL}, 'G'); },
     {"user keydown 0x11", "user keydown 0x47", "user keyup 0x47", "user keyup 0x11", "char 0x63",
      "char 0x74", "char 0x72", "char 0x6c", "user keydown 0x41", "user keyup 0x41"},
     {"WM_KEYDOWN 0x11", "WM_KEYUP 0x47", "WM_KEYUP 0x11", "WM_KEYDOWN 0x41", "WM_KEYUP 0x41"},
     "ctrla"},
};

class AltHotKeyTest : public KeyboardHookTest, public ::testing::WithParamInterface<AltCase> {};

TEST_P(AltHotKeyTest, HotKeysWithAltLeaveTheApplicationNoTapOfAlt) {
    const AltCase& c = GetParam();
    ASSERT_TRUE(Start(ALT_CONFIG));
    sim::Notepad pad = sim::StartNotepad("Notepad - A");
    c.keys();
    sim::WaitMs(100);
    sim::KeyPress('A'); // the user types on
    sim::WaitMs(100);
    ASSERT_TRUE(Play());
    EXPECT_TRUE(Saw(c.events, VisibleAnd({"user"})));
    EXPECT_TRUE(SameLines(c.received, Keys(pad.edit)));
    EXPECT_EQ(sim::EditText(pad.edit), c.text);
}

INSTANTIATE_TEST_SUITE_P(KeyboardHook, AltHotKeyTest, ::testing::ValuesIn(ALT_CASES), ByCaseName());

TEST_F(KeyboardHookTest, ACommandSuspendedForeverCanBeReplacedByAHotKey) {
    ASSERT_TRUE(Start("[AppsList$$]\r\nNotepad*=0K2a\r\n[Notepad*]\r\n"
                      "Forever=<2e><WAIT -1>@never@\r\nNext=<2N>@b@\r\n"));
    sim::StartNotepad("Notepad - A");
    Chord({VK_CONTROL}, 0x74); // <WAIT -1>: suspended until another command starts
    sim::WaitMs(200);
    Chord({VK_CONTROL}, 'N'); // the next item's hot key still works and replaces it
    sim::WaitMs(200);
    ASSERT_TRUE(Play());
    EXPECT_TRUE(Saw(Typed("b")));
    EXPECT_FALSE(CommandRunning());
}

TEST_F(KeyboardHookTest, WhileAMenuIsOnScreenKeysGoToTheMenuAndHotKeysOnlyAreDiscarded) {
    ASSERT_TRUE(Start("[AppsList$$]\r\nNotepad*=1K2a\r\n[Notepad*]\r\nP1=@p1@\r\n"
                      "P2=<2e>@p2@\r\n"));
    sim::Notepad pad = sim::StartNotepad("Notepad - A");
    // The pop-up hot key shows its menu at once; its repeats go to the menu.
    sim::KeyDown(VK_CONTROL);
    sim::KeyDown(VK_F1);
    sim::KeyDown(VK_F1);
    sim::WaitMs(60);
    sim::KeyDown(VK_F1);
    sim::KeyUp(VK_F1);
    sim::KeyUp(VK_CONTROL);
    sim::MenuEscape();
    // A menu the mouse asked for; an item hot key pressed in it.
    sim::RightDown(IN_NOTEPAD);
    sim::WaitMs(60);
    Chord({VK_CONTROL}, 0x74);
    sim::MenuEscape();
    sim::RightUp(IN_NOTEPAD);
    sim::WaitMs(100);
    ASSERT_TRUE(Play());
    EXPECT_TRUE(Saw(
        {
            "user keydown 0x11",
            "user keydown 0x70",
            AnyArgs("trackpopupmenu"),
            "user keydown 0x70",
            "menu gets WM_KEYDOWN 0x70",
            "user keydown 0x70",
            "menu gets WM_KEYDOWN 0x70",
            "user keyup 0x70",
            "menu gets WM_KEYUP 0x70",
            "user keyup 0x11",
            "menu gets WM_KEYUP 0x11",
            "menu cancel",
            "user move 300,300",
            "user rightdown 300,300",
            AnyArgs("trackpopupmenu"),
            "user keydown 0x11",
            "menu gets WM_KEYDOWN 0x11",
            "user keydown 0x74", // discarded, not forwarded
            "user keyup 0x74",
            "menu gets WM_KEYUP 0x74",
            "user keyup 0x11",
            "char 0x70",
            "char 0x32", // the item runs when Ctrl goes up, before the menu sees it
            "menu gets WM_KEYUP 0x11",
            "menu cancel",
            "user rightup 300,300",
        },
        VisibleAnd({"user", "menu"})));
    // The notepad saw Ctrl go down and, as it had seen that, come up; F1 never reached it.
    EXPECT_TRUE(SameLines({"WM_KEYDOWN 0x11", "WM_KEYUP 0x11"}, Keys(pad.edit)));
}

// The open point of a search made while a menu the mouse asked for is on screen: the menu's
// tables are not the search's, so the item chosen runs and every menu is destroyed once.
TEST_F(KeyboardHookTest, ASearchWhileAMenuIsOpenLeavesTheMenuItsOwnItems) {
    ASSERT_TRUE(Start("[AppsList$$]\r\nNotepad*=1\r\n[Notepad*]\r\nP1=@p1@\r\nSub=<Menu Sub>\r\n"
                      "[Notepad*<Sub>]\r\ns=@s@\r\n[(DoubleClick)]\r\nD1=@d1@\r\nD2=@d2@\r\n"));
    sim::StartNotepad("Notepad - A");
    // Each key-down searches the application's menu and then the double-click menu, whose first
    // entry has the ItemId of P1.
    for (BYTE key : {VK_RETURN, VK_RIGHT}) {
        sim::RightDown(IN_NOTEPAD);
        sim::WaitMs(60);
        sim::KeyPress(VK_DOWN);
        if (key == VK_RIGHT) {
            sim::KeyPress(VK_DOWN);
            sim::KeyPress(VK_RIGHT);
        }
        sim::KeyPress(VK_RETURN);
        sim::RightUp(IN_NOTEPAD);
        sim::WaitMs(600);
    }
    ASSERT_TRUE(Play());
    const Sequence down = {"menu gets WM_KEYDOWN 0x28", "menu gets WM_KEYUP 0x28"};
    EXPECT_TRUE(
        Saw(POPUP_SHOWN + down + Sequence{"menu gets WM_KEYDOWN 0x0d", "menu choose 1"} +
                Typed("p1") + POPUP_SHOWN + down + down +
                Sequence{"menu gets WM_KEYDOWN 0x27", "menu open Sub", "menu gets WM_KEYUP 0x27",
                         "menu gets WM_KEYDOWN 0x0d", "menu choose 101"} +
                Typed("s"),
            VisibleAnd({"menu"})));
    EXPECT_EQ(sim::LiveMenuCount(), 0);
    EXPECT_EQ(recorder.Count("destroymenu"), 0u);
}

// An unmatched search between a match and the release of its modifiers searches the double-click
// menu last; the pending item still runs from the menu it was found in.
TEST_F(KeyboardHookTest, ThePendingItemRunsFromTheMenuItWasFoundIn) {
    ASSERT_TRUE(Start("[AppsList$$]\r\nNotepad*=0\r\n[Notepad*]\r\nP1=@p1@\r\nP2=<2e>@p2@\r\n"
                      "[(DoubleClick)]\r\nD1=@d1@\r\nD2=@d2@\r\n"));
    sim::StartNotepad("Notepad - A");
    sim::KeyDown(VK_CONTROL);
    sim::KeyDown(0x74);
    sim::KeyUp(0x74);
    sim::KeyDown('X');
    sim::KeyUp('X');
    sim::KeyUp(VK_CONTROL);
    sim::WaitMs(100);
    ASSERT_TRUE(Play());
    EXPECT_TRUE(Saw(Typed("p2")));
}

TEST_F(KeyboardHookTest, HotKeysOutsideTheKeyCodeTableAreNoHotKeys) {
    // "~" is no key code: no hot key. The modifier digit 8 has no modifier bit.
    ASSERT_TRUE(Start("[AppsList$$]\r\nNotepad*=0K2~\r\n[Notepad*]\r\ntilde=<2~>@t@\r\n"
                      "short=<2\r\neight=<8Q>@q@\r\n"));
    sim::Notepad pad = sim::StartNotepad("Notepad - A");
    Chord({VK_CONTROL}, 0xC0); // the key of "~" on this keyboard
    Chord({VK_CONTROL}, 'Q');
    sim::KeyPress('Q');
    sim::WaitMs(100);
    ASSERT_TRUE(Play());
    EXPECT_TRUE(Saw(Typed("q")));
    EXPECT_TRUE(SameLines({"WM_KEYDOWN 0x11", "WM_KEYDOWN 0xc0", "WM_KEYUP 0xc0", "WM_KEYUP 0x11",
                           "WM_KEYDOWN 0x11", "WM_KEYDOWN 0x51", "WM_KEYUP 0x51", "WM_KEYUP 0x11",
                           "WM_KEYUP 0x51"},
                          Keys(pad.edit)));
}

// Settings that end in "K" (a hand-edited file) have no hot key: the characters after the "K"
// in the table are its "|" and item-list number, here "|1" (Shift+1 if taken for one).
TEST_F(KeyboardHookTest, AHotKeyPartWithoutItsCharactersIsNoHotKey) {
    ASSERT_TRUE(Start("[AppsList$$]\r\nNotepad*=0K\r\n[Notepad*]\r\nOne=@x@\r\n"));
    sim::Notepad pad = sim::StartNotepad("Notepad - A");
    Chord({VK_SHIFT}, '1');
    sim::WaitMs(100);
    ASSERT_TRUE(Play());
    EXPECT_TRUE(Saw({}));
    EXPECT_TRUE(SameLines({"WM_KEYDOWN 0x10", "WM_KEYDOWN 0x31", "WM_KEYUP 0x31", "WM_KEYUP 0x10"},
                          Keys(pad.edit)));
}

TEST_F(KeyboardHookTest, ASearchBeyondTheSubmenuLimitShowsTheMessageOnceAndPassesTheKeyOn) {
    std::string config = "[AppsList$$]\r\nNotepad*=0\r\n[Notepad*]\r\n";
    for (int i = 1; i <= 100; ++i)
        config += "S" + std::to_string(i) + "=<Menu S" + std::to_string(i) + ">\r\n";
    config += "After=<2Z>@after@\r\n[(DoubleClick)]\r\nD=<2Y>@double@\r\n";
    ASSERT_TRUE(Start(config));
    sim::Notepad pad = sim::StartNotepad("Notepad - A");
    sim::KeyDown(VK_CONTROL);
    sim::KeyDown('Z'); // after the submenu that met the limit: not searched
    sim::KeyUp('Z');
    sim::WaitMs(60);
    sim::AnswerMessageBox(IDOK);
    sim::KeyDown('Y'); // the double-click menu is searched all the same
    sim::KeyUp('Y');
    sim::WaitMs(60);
    sim::AnswerMessageBox(IDOK);
    sim::KeyUp(VK_CONTROL); // a key-up searches nothing
    sim::WaitMs(100);
    ASSERT_TRUE(Play());
    EXPECT_TRUE(SawTimed({"0 user keydown 0x11", "0 user keydown 0x5a", "0 user keyup 0x5a",
                          "50 msgbox 0x00 TAVRIN: Too Many Submenus.", "60 user keydown 0x59",
                          "60 user keyup 0x59", "100 msgbox 0x00 TAVRIN: Too Many Submenus.",
                          "120 user keyup 0x11", "120 char 0x64", "120 char 0x6f", "120 char 0x75",
                          "120 char 0x62", "120 char 0x6c", "120 char 0x65"},
                         VisibleAnd({"user"})));
    EXPECT_TRUE(SameLines(
        {"WM_KEYDOWN 0x11", "WM_KEYDOWN 0x5a", "WM_KEYUP 0x5a", "WM_KEYUP 0x59", "WM_KEYUP 0x11"},
        Keys(pad.edit)));
}

// The limit met inside a submenu: the pop-up stops there and shows neither the rest of that
// submenu nor the item after it in the top menu, so neither runs by its hot key.
TEST_F(KeyboardHookTest, AHotKeyPastTheSubmenuLimitRunsNothingAsThePopupShowsNothingThere) {
    std::string config = "[AppsList$$]\r\nNotepad*=1\r\n[Notepad*]\r\nSub=<Menu Sub>\r\n"
                         "After=<2Z>@after@\r\n[Notepad*<Sub>]\r\n";
    for (int i = 1; i <= 98; ++i) // levels 2 to 98, and the limit
        config += "S" + std::to_string(i) + "=<Menu S" + std::to_string(i) + ">\r\n";
    config += "Late=<2X>@late@\r\n";
    ASSERT_TRUE(Start(config));
    sim::StartNotepad("Notepad - A");
    Chord({VK_CONTROL}, 'Z');
    sim::WaitMs(60);
    sim::AnswerMessageBox(IDOK);
    Chord({VK_CONTROL}, 'X');
    sim::WaitMs(60);
    sim::AnswerMessageBox(IDOK);
    sim::RightDown(IN_NOTEPAD);
    sim::RightUp(IN_NOTEPAD);
    sim::WaitMs(60);
    sim::AnswerMessageBox(IDOK);
    sim::Do("look", [&] {
        ASSERT_EQ(sim::OpenMenus().size(), 1u);
        EXPECT_TRUE(SameLines({}, sim::OpenMenus()[0])); // Sub met the limit: not attached
    });
    sim::MenuEscape();
    sim::WaitMs(100);
    ASSERT_TRUE(Play());
    EXPECT_EQ(recorder.Count("msgbox"), 3u);
    EXPECT_EQ(recorder.Count("char"), 0u); // neither "after" nor "late" typed
    EXPECT_EQ(PendingHotKeyItem, 0);
}

// In Japanese mode a "*" right after a lead byte is that byte's trail byte, for the hooks as for
// the pop-up: the pattern E0 2A names the title E0 2A exactly, so in a window titled E0 neither
// the hot key nor a right click does anything, and in a window titled E0 2A both show the menu.
struct JapaneseCase {
    const char* name;
    const char* title;
    bool menu;
};
const JapaneseCase JAPANESE_CASES[] = {
    {"lead byte alone", "\xE0", false},
    {"lead byte and star", "\xE0*", true},
    {"lead byte, star and more", "\xE0*x", false},
};

class JapanesePatternTest : public KeyboardHookTest,
                            public ::testing::WithParamInterface<JapaneseCase> {};

TEST_P(JapanesePatternTest, HooksAndThePopupAgreeOnPatternsInJapaneseMode) {
    const JapaneseCase& c = GetParam();
    ASSERT_TRUE(Start("[AppsList$$]\r\n\xE0*=1K2a\r\n[\xE0*]\r\nItem=@x@\r\n", "/J"));
    sim::Notepad pad = sim::MakeNotepad(c.title, {100, 100, 600, 500}, true);
    Chord({VK_CONTROL}, VK_F1);
    sim::WaitMs(60);
    if (c.menu) sim::MenuEscape();
    sim::RightDown(IN_NOTEPAD);
    sim::RightUp(IN_NOTEPAD);
    sim::WaitMs(60);
    if (c.menu) sim::MenuEscape();
    sim::WaitMs(60);
    ASSERT_TRUE(Play());
    EXPECT_TRUE(Saw(c.menu ? POPUP_SHOWN + POPUP_SHOWN : Sequence{}));
    // A key-down that shows no menu is no hot key: the application has it. A hot key's menu is on
    // screen at once and takes F1's key-up; Ctrl's, whose key-down the application saw, reaches
    // the application as well.
    const Lines passed = {"WM_KEYDOWN 0x11", "WM_KEYDOWN 0x70", "WM_KEYUP 0x70", "WM_KEYUP 0x11"};
    const Lines discarded = {"WM_KEYDOWN 0x11", "WM_KEYUP 0x11"};
    EXPECT_TRUE(SameLines(c.menu ? discarded : passed, Keys(pad.edit)));
}

INSTANTIATE_TEST_SUITE_P(KeyboardHook, JapanesePatternTest, ::testing::ValuesIn(JAPANESE_CASES),
                         ByCaseName());

// The hooks' own title look-up finds what FindValue on the application table finds.
TEST(FindApplicationTest, FindsTheEntryFindValueFinds) {
    const char* const patterns[] = {"Notepad*",
                                    "*Pad",
                                    "*ote*",
                                    "*",
                                    "**",
                                    "a*b",
                                    "*a*b*",
                                    "Exact",
                                    "",
                                    "x**",
                                    "***",
                                    "*\x82\xa0",
                                    "\x82\xa0"
                                    "*b",
                                    "Notepad - A"};
    const char* const titles[] = {"Notepad - A",
                                  "NotePad",
                                  "note",
                                  "",
                                  "a*b",
                                  "a*bc",
                                  "xa*b",
                                  "x*",
                                  "Exact",
                                  "Exact ",
                                  "x\x82\xa0",
                                  "\x82\xa0"
                                  "b",
                                  "*",
                                  "**",
                                  "Pad"};
    auto check = [&] {
        for (const char* title : titles) {
            SCOPED_TRACE(title);
            const char* value = FindValue(&AppTable, title);
            const Pair* pair = FindApplication(title);
            EXPECT_EQ(pair ? pair->value : nullptr, value);
        }
    };
    for (const char* pattern : patterns) {
        SCOPED_TRACE(pattern);
        Clear(&AppTable);
        SetPatternMode(&AppTable, 1);
        Append(&AppTable, pattern, pattern);
        check();
    }
    // All of them, in order: the first that fits wins; and without pattern mode.
    Clear(&AppTable);
    for (const char* pattern : patterns)
        Append(&AppTable, pattern, (std::string("v ") + pattern).c_str());
    check();
    SetPatternMode(&AppTable, 0);
    check();
    SetPatternMode(&AppTable, 1);
    // In Japanese mode a "*" can be a trail byte: the two look-ups still agree.
    SetActiveCodePage(932);
    for (const char* pattern : {"\xE0*", "*\xE0*", "\x83*", "*\x83**", "\x82\xA0*"}) {
        SCOPED_TRACE(pattern);
        Clear(&AppTable);
        Append(&AppTable, pattern, pattern);
        for (const char* title : {"\xE0", "\xE0*", "x\xE0*", "\x83", "\x83*", "\x82\xA0"}) {
            SCOPED_TRACE(title);
            const Pair* pair = FindApplication(title);
            EXPECT_EQ(pair ? pair->value : nullptr, FindValue(&AppTable, title));
        }
    }
    SetActiveCodePage(1252);
    Clear(&AppTable);
}

// Keys typed into TAVRIN's own dialogs are text: neither an item's hot key nor a pop-up hot key
// takes them, not even the double-click menu's, nor one of an application whose pattern fits the
// dialog's title. In the user's window the same keys are hot keys.
struct OwnDialogCase {
    const char* name;
    const char* config;
    const char* window; // where the key works
    bool menu;          // the key pops up a menu (else it runs an item that types "hello")
};
const OwnDialogCase OWN_DIALOG_CASES[] = {
    {"an item key without modifiers of the double-click menu",
     "[AppsList$$]\r\nNotepad*=0\r\n[System$$]\r\n(DoubleClick)=0\r\n"
     "[(DoubleClick)]\r\nSay=<0S>@hello@\r\n",
     "Calculator", false},
    {"the double-click menu's pop-up key Shift+S",
     "[AppsList$$]\r\nNotepad*=0\r\n[System$$]\r\n(DoubleClick)=0K4S\r\n"
     "[(DoubleClick)]\r\nSay=@hello@\r\n",
     "Calculator", true},
    {"an item key Shift+S of an application whose pattern fits the dialog",
     "[AppsList$$]\r\nAdd*=0\r\n[Add*]\r\nSay=<4S>@hello@\r\n", "Add Notes", false},
};

class OwnDialogTest : public KeyboardHookTest, public ::testing::WithParamInterface<OwnDialogCase> {
  protected:
    std::size_t inDialogs = 0; // log lines up to the last dialog's end
};

TEST_P(OwnDialogTest, KeysTypedIntoTavrinsOwnDialogsAreNoHotKeys) {
    const OwnDialogCase& c = GetParam();
    ASSERT_TRUE(Start(c.config));
    const std::string typed = "Sis sees Sue";
    sim::Do("choose Define Menu", [] { PostMessage(ResidentWindow, WM_SYSCOMMAND, 100, 0); });
    sim::SelectRow(2, 103, 0);
    sim::ClickControl(2, 110);
    sim::ClickControl(3, 105);
    sim::TypeInto(5, 101, typed);
    sim::TypeInto(5, 102, typed);
    std::string caption, command;
    sim::InDialog(5, "what was typed", [&](HWND dialog) {
        caption = sim::Control(dialog, 101).text;
        command = sim::Control(dialog, 102).text;
    });
    sim::PressEscape(5);
    sim::PressEscape(3);
    sim::PressEscape(2);
    sim::Do("look at the log", [this] { inDialogs = sim::State().events.size(); });
    sim::Notepad pad;
    sim::Do("a window of the user's", [&] { pad = sim::StartNotepad(c.window); });
    sim::KeyDown(VK_SHIFT);
    sim::KeyPress('S');
    sim::KeyUp(VK_SHIFT);
    sim::KeyPress('S');
    sim::WaitMs(300);
    if (c.menu) sim::MenuEscape();
    ASSERT_TRUE(Play());
    EXPECT_EQ(caption, typed);
    EXPECT_EQ(command, typed);
    const std::vector<std::string>& events = sim::State().events;
    const auto popup = std::find_if(events.begin(), events.end(), [](const std::string& e) {
        return e.rfind("trackpopupmenu", 0) == 0;
    });
    EXPECT_EQ(popup != events.end(), c.menu) << "a pop-up in the user's window";
    EXPECT_GE(popup - events.begin(), static_cast<std::ptrdiff_t>(inDialogs))
        << "a pop-up while the user typed into the dialog";
    if (!c.menu) {
        EXPECT_NE(sim::EditText(pad.edit).find("hello"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(KeyboardHook, OwnDialogTest, ::testing::ValuesIn(OWN_DIALOG_CASES),
                         ByCaseName());

} // namespace
} // namespace tv::test
