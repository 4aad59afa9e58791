// The get-message hook: right-click triggers, press-and-drag choosing and the double-click switch.
#include "tests/case_table.h"
#include "tests/popup_harness.h"

#include "commands/runner.h"
#include "commands/scroll.h"
#include "hooks/hooks.h"
#include "platform/program.h"
#include "shell/popup.h"
#include "store/config.h"
#include "store/pair_list.h"

#include <functional>

namespace tv::test {
namespace {

// A notepad at (100,100)-(600,500): a thick frame of 4, the caption from y 104 (system-menu box
// at its left, minimise and maximise boxes at its right), the menu bar from y 124, and an edit
// box with a vertical scroll bar at its right from y 144.
constexpr RECT NOTEPAD{100, 100, 600, 500};
// Each point below is chosen to fall in one part of the windows. For example y 110 lies between
// 104 and 124, so CAPTION hits the title bar, and y 130 lies between 124 and 144, so MENU_BAR hits
// the menu bar. Moving NOTEPAD means moving these points as well.
constexpr POINT CLIENT{300, 300};
constexpr POINT CAPTION{300, 110};
constexpr POINT MENU_BAR{300, 130};
// x 101 is inside the frame, which is 4 wide and starts at x 100.
constexpr POINT BORDER{101, 300};
constexpr POINT SYSTEM_MENU_BOX{110, 110};
constexpr POINT MAXIMISE_BOX{590, 110};
constexpr POINT SCROLL_BAR{590, 300};
// It lies right of NOTEPAD's edge at x 600 and inside the rectangle from 650 to 900 that the
// trigger test gives its second window.
constexpr POINT OTHER_WINDOW{700, 200}; // a window of another application, not active
// Left of both windows and below them, so no application window is hit.
constexpr POINT DESKTOP{50, 700};

class MouseHookTest : public PopupScenario {};

// The trigger table, with the hook installed alone: what a click requests.
struct TriggerCase {
    const char* name;
    // The text goes unchanged into the settings file after "Notepad*=", so a value may contain
    // line breaks and add entries of its own. The row with the "(*" pattern relies on this.
    const char* appFlags;    // the settings of Notepad*
    const char* doubleFlags; // the settings of the double-click menu
    int desktop;             // the Desktop setting
    POINT at;
    bool twice; // a double click
    // Runs when both windows exist and the settings are read, but before the first click. It can
    // therefore cover the notepad, empty a table or set a program state that the click then meets.
    std::function<void(const sim::Notepad&)> arrange;
    bool requested;
    bool doubleClickMenu;
};
const auto NOTHING_ELSE = [](const sim::Notepad&) {};
// The window takes NOTEPAD's own rectangle, so the same CLIENT point now hits a window whose names
// fit neither "Notepad*" nor "Other".
const auto CALCULATOR = [](const sim::Notepad&) {
    sim::StartAppWindow("Calc", "Calculator", WS_OVERLAPPEDWINDOW, NOTEPAD);
};
// The rows show how the flags add up: 1 switches the client area on, 2 switches the title bar off
// and 4 switches the menu bar off. So "6" refuses all three places, yet the border, the boxes and
// the scroll bar still request the pop-up. Rows that expect a refusal for another reason use "7"
// or "1", so that the client area switch cannot be what refuses.
const TriggerCase TRIGGER_CASES[] = {
    {"client area, switch on", "1", "0", 1, CLIENT, false, NOTHING_ELSE, true, false},
    {"client area, switch off", "0", "0", 1, CLIENT, false, NOTHING_ELSE, false, false},
    {"client area, switch on, double click", "1", "0", 1, CLIENT, true, NOTHING_ELSE, true, true},
    {"client area, switch off, double click", "6", "1", 1, CLIENT, true, NOTHING_ELSE, false,
     false},
    {"title bar, switch on", "0", "0", 1, CAPTION, false, NOTHING_ELSE, true, false},
    {"title bar, switch off", "2", "0", 1, CAPTION, false, NOTHING_ELSE, false, false},
    {"title bar, double click", "4", "0", 1, CAPTION, true, NOTHING_ELSE, true, true},
    {"title bar switched off, double click", "2", "0", 1, CAPTION, true, NOTHING_ELSE, false,
     false},
    {"menu bar, switch on", "2", "0", 1, MENU_BAR, false, NOTHING_ELSE, true, false},
    {"menu bar, switch off", "4", "0", 1, MENU_BAR, false, NOTHING_ELSE, false, false},
    {"border, whatever the switches", "6", "0", 1, BORDER, false, NOTHING_ELSE, true, false},
    {"system-menu box", "6", "0", 1, SYSTEM_MENU_BOX, false, NOTHING_ELSE, true, false},
    {"maximise box", "6", "0", 1, MAXIMISE_BOX, false, NOTHING_ELSE, true, false},
    {"scroll bar of a child window", "6", "0", 1, SCROLL_BAR, false, NOTHING_ELSE, true, false},
    {"desktop, Desktop on", "0", "0", 1, DESKTOP, false, NOTHING_ELSE, true, false},
    {"desktop, Desktop off", "7", "7", 0, DESKTOP, false, NOTHING_ELSE, false, false},
    {"desktop, Desktop on, double click", "0", "0", 1, DESKTOP, true, NOTHING_ELSE, true, true},
    {"desktop, Desktop off, double click", "7", "7", 0, DESKTOP, true, NOTHING_ELSE, false, false},
    {"a window that is not the active one", "7", "7", 1, OTHER_WINDOW, false, NOTHING_ELSE, false,
     false},
    {"no application: the double-click menu's switches", "0", "1", 1, CLIENT, false, CALCULATOR,
     true, false},
    {"no application: double click", "0", "1", 1, CLIENT, true, CALCULATOR, true, true},
    {"no application, double-click menu's switch off", "7", "0", 1, CLIENT, false, CALCULATOR,
     false, false},
    // An application "(*" whose pattern fits the name "(DoubleClick)" is not its entry.
    {"no application: the double-click menu's own switches, not those of a pattern", "0\r\n(*=1",
     "0", 1, CLIENT, false, CALCULATOR, false, false},
    {"neither entry (loading failed)", "7", "7", 1, CAPTION, false,
     [](const sim::Notepad&) { Clear(&AppTable); }, false, false},
    {"an iconic window", "0", "0", 1, CAPTION, false,
     [](const sim::Notepad& pad) { ShowWindow(pad.frame, SW_SHOWMINIMIZED); }, false, false},
    {"while a command runs", "1", "0", 1, CLIENT, false,
     [](const sim::Notepad&) {
         // The cursor has to point at real text, because a cursor that is not null is what marks a
         // command as running.
         CopyText(CommandBuffer, "abc", sizeof CommandBuffer);
         CommandCursor = CommandBuffer;
     },
     false, false},
    {"in scroll mode", "1", "0", 1, CLIENT, false, [](const sim::Notepad&) { ScrollState = 1; },
     false, false},
};

class TriggerTest : public MouseHookTest, public ::testing::WithParamInterface<TriggerCase> {};

// The hook is installed without the rest of the program, so no menu opens. A request is read from
// the countdown and from the flag that selects the double-click menu.
TEST_P(TriggerTest, RightClicksRequestThePopupWhereTheSwitchesAllowIt) {
    const TriggerCase& c = GetParam();
    ResetProgramState();
    // The flags end up in three places: the application's entry, the Desktop setting and the
    // "(DoubleClick)" entry. "Other" gets 7, so a click on that window is refused because it is
    // not active and not for want of an entry.
    Write("tavrin.ini", std::string("[AppsList$$]\r\nNotepad*=") + c.appFlags +
                            "\r\nOther=7\r\n[System$$]\r\nDesktop=" + std::to_string(c.desktop) +
                            "\r\n(DoubleClick)=" + c.doubleFlags + "\r\n");
    // Must come before arrange(), since one row empties AppTable to imitate a failed load and
    // reading afterwards would fill it again.
    ReadSettings();
    SetWindowsHook(WH_GETMESSAGE, GETMESSAGEPROC);
    // The last argument keeps this window from becoming the active one. The notepad is started
    // after it and is active unless arrange() changes that.
    sim::StartAppWindow("Other", "Other", WS_OVERLAPPEDWINDOW, {650, 100, 900, 400}, false);
    sim::Notepad pad = sim::StartNotepad("Notepad - A", NOTEPAD);
    c.arrange(pad);
    // The first click of a double click may make a request of its own. Its traces are wiped, so
    // the checks below see the effect of the second press alone.
    if (c.twice) {
        sim::InjectMouse(WM_RBUTTONDOWN, c.at);
        sim::InjectMouse(WM_RBUTTONUP, c.at);
        sim::PumpApplications();
        PopupCountdown = UseDoubleClickMenu = 0;
    }
    sim::InjectMouse(WM_RBUTTONDOWN, c.at);
    sim::PumpApplications();
    // The expected countdown is one less than the delay: with a delay of 12 ticks a request leaves
    // 11. Zero means that nothing is pending.
    EXPECT_EQ(PopupCountdown, c.requested ? PopupDelayTicks - 1 : 0);
    EXPECT_EQ(UseDoubleClickMenu, c.doubleClickMenu ? 1 : 0);
    // Both are globals that arrange() may have set. Left as they are, they would make the hook
    // refuse clicks in later tests.
    CommandCursor = nullptr;
    ScrollState = 0;
}

INSTANTIATE_TEST_SUITE_P(MouseHook, TriggerTest, ::testing::ValuesIn(TRIGGER_CASES), ByCaseName());

// The two tables of a menu on screen, message by message, across the wrap of the clock.
struct RewriteCase {
    const char* name;
    // The value of Press: 1 for press-and-drag choosing, 0 for plain clicking.
    WORD press;
    // While this is 1 in press mode, the next mouse move is turned into a press of the left
    // button, which uses the flag up.
    WORD pending;
    DWORD start; // PopupStartTime
    UINT message;
    DWORD time;
    // What the hook leaves in the message, which is what the menu would then receive.
    UINT out;
    // Whether the message makes the hook close this menu and ask for the double-click menu.
    bool switched;
    WORD pendingAfter;
};
const DWORD NEAR_WRAP = 0xFFFFFF00u;
const RewriteCase REWRITE_CASES[] = {
    {"first move presses the left button", 1, 1, 1000, WM_MOUSEMOVE, 1100, WM_LBUTTONDOWN, false,
     0},
    {"later moves are moves", 1, 0, 1000, WM_MOUSEMOVE, 1100, WM_MOUSEMOVE, false, 0},
    {"a release 350 ms after is a move", 1, 0, 1000, WM_RBUTTONUP, 1350, WM_MOUSEMOVE, false, 0},
    {"a release 351 ms after chooses", 1, 0, 1000, WM_RBUTTONUP, 1351, WM_LBUTTONUP, false, 0},
    {"across the wrap, 350 ms", 1, 0, NEAR_WRAP, WM_RBUTTONUP, 0x5E, WM_MOUSEMOVE, false, 0},
    {"across the wrap, 351 ms", 1, 0, NEAR_WRAP, WM_RBUTTONUP, 0x5F, WM_LBUTTONUP, false, 0},
    {"a release older than the menu", 1, 0, 1000, WM_RBUTTONUP, 999, WM_LBUTTONUP, false, 0},
    {"a press within the double-click time switches", 1, 0, 1000, WM_RBUTTONDOWN, 1500,
     WM_RBUTTONUP, true, 1},
    {"a press after it does not", 1, 0, 1000, WM_RBUTTONDOWN, 1501, WM_RBUTTONUP, false, 1},
    {"a press across the wrap switches", 1, 0, NEAR_WRAP, WM_RBUTTONDOWN, 0x10, WM_RBUTTONUP, true,
     1},
    {"a press just before the menu showed switches", 1, 0, 1000, WM_RBUTTONDOWN, 999, WM_RBUTTONUP,
     true, 1},
    {"a press a double-click time before it switches", 1, 0, 1000, WM_RBUTTONDOWN, 500,
     WM_RBUTTONUP, true, 1},
    {"a press from longer before does not", 1, 0, 1000, WM_RBUTTONDOWN, 499, WM_RBUTTONUP, false,
     1},
    {"plain: a press just before the menu showed switches", 0, 1, 1000, WM_RBUTTONDOWN, 900,
     WM_RBUTTONDOWN, true, 1},
    {"plain: a press within the time switches", 0, 1, 1000, WM_RBUTTONDOWN, 1500, WM_RBUTTONDOWN,
     true, 1},
    {"plain: a press after it does not", 0, 1, 1000, WM_RBUTTONDOWN, 1501, WM_RBUTTONDOWN, false,
     1},
    {"plain: moves and releases pass", 0, 1, 1000, WM_MOUSEMOVE, 1100, WM_MOUSEMOVE, false, 1},
    {"plain: releases pass", 0, 1, 1000, WM_RBUTTONUP, 1400, WM_RBUTTONUP, false, 1},
    {"left buttons pass", 1, 0, 1000, WM_LBUTTONDOWN, 1100, WM_LBUTTONDOWN, false, 0},
};

class RewriteTest : public MouseHookTest, public ::testing::WithParamInterface<RewriteCase> {};

// The hook procedure is called directly with a message built by hand, so each row controls the
// exact time and no simulated menu takes part.
TEST_P(RewriteTest, WhileAMenuIsOpenRightButtonMessagesAreRewrittenByTheirTime) {
    const RewriteCase& c = GetParam();
    ResetProgramState();
    // This is the position that the hook has to restore after it has moved the cursor away; the
    // log expected below contains it.
    sim::State().cursor = {300, 300};
    MenuTracking = 1;
    Press = c.press;
    PressDownPending = c.pending;
    PopupStartTime = c.start;
    // A fixed delay makes the countdown after a switch a known number, 12 - 1 = 11.
    PopupDelayTicks = 12;
    // The hook takes the age of the message from the time field, here c.time, and not from the
    // current clock.
    MSG msg{sim::State().desktopWindow, c.message, 0, 0, c.time, {300, 300}};
    // Drops what the setup logged, so that the comparison of the whole log at the end sees the
    // hook's own calls.
    recorder.Restart();
    // The last argument carries the address of the message, and the hook changes the message in
    // place.
    GETMESSAGEPROC(0, 0, reinterpret_cast<LPARAM>(&msg));
    EXPECT_EQ(msg.message, c.out);
    EXPECT_EQ(PressDownPending, c.pendingAfter);
    EXPECT_EQ(UseDoubleClickMenu, c.switched ? 1 : 0);
    EXPECT_EQ(PopupCountdown, c.switched ? 11 : 0);
    // A switch moves the start back by 500 ms, so the synthetic press that follows is too late to
    // switch again. With a start of 1000 and a press at 1500 the start becomes 500, and that press
    // is then 1000 ms old.
    EXPECT_EQ(PopupStartTime, c.switched ? c.start - 500 : c.start);
    // The cursor goes to 0,0 so that the synthetic click falls outside the menu and cancels it. In
    // press mode a press and a release are sent, in plain mode the release alone. Afterwards the
    // cursor returns to its place, and hiding and showing it leaves its display count unchanged.
    const Lines synthesized =
        c.switched ? (c.press ? Lines{"setcursorpos 0,0", "mouse_event rightdown 0,0",
                                      "mouse_event rightup 0,0", "setcursorpos 300,300",
                                      "showcursor 0", "showcursor 1"}
                              : Lines{"setcursorpos 0,0", "mouse_event rightup 0,0",
                                      "setcursorpos 300,300", "showcursor 0", "showcursor 1"})
                   : Lines{};
    // Without a switch the expected log is empty, so any call that moves the cursor or sends mouse
    // input fails the row.
    EXPECT_TRUE(recorder.Matches(synthesized, WHOLE_LOG));
}

INSTANTIATE_TEST_SUITE_P(MouseHook, RewriteTest, ::testing::ValuesIn(REWRITE_CASES), ByCaseName());

// A backend may pass the mouse moves by whenever MouseMovesWatched() says the hook ignores them:
// in every state where it says so, a move comes out as it went in and changes nothing.
struct WatchedMovesCase {
    const char* name;
    // Starting values for MenuTracking, Press, PressDownPending and ScrollState, in that order.
    WORD tracking, press, pending, scroll;
    bool watched;
};
// The answer may be yes although a move would pass unchanged, as in the last row, where plain mode
// rewrites no moves. The opposite mistake would matter: an unreported move could be the one that
// has to press the left button.
const WatchedMovesCase WATCHED_MOVES_CASES[] = {
    {"no menu", 0, 1, 1, 0, false},
    {"no menu, press off", 0, 0, 1, 0, false},
    {"scroll mode", 0, 1, 1, 1, false},
    {"a menu in scroll mode", 1, 1, 1, 1, false},
    {"a menu, press and drag", 1, 1, 1, 0, true},
    {"a menu, plain", 1, 0, 0, 0, true},
};

class WatchedMovesTest : public MouseHookTest,
                         public ::testing::WithParamInterface<WatchedMovesCase> {};

TEST_P(WatchedMovesTest, MovesAreWatchedOnlyWhileAMenuIsOnScreen) {
    const WatchedMovesCase& c = GetParam();
    ResetProgramState();
    MenuTracking = c.tracking;
    Press = c.press;
    PressDownPending = c.pending;
    ScrollState = c.scroll;
    EXPECT_EQ(MouseMovesWatched() != 0, c.watched);
    // Just the states reported as not watched promise that a move has no effect, so the others are
    // not put through the hook here.
    if (!c.watched) {
        sim::Notepad pad = sim::StartNotepad("Notepad - A", NOTEPAD);
        // A move over the notepad's edit box, with client position 100,100 packed into lParam
        // (0x64 is 100). It would start the press of the left button if the pending flag were
        // honoured without a menu.
        MSG msg{pad.edit, WM_MOUSEMOVE, 0, 0x00640064, 1100, {300, 300}};
        recorder.Restart();
        GETMESSAGEPROC(0, 0, reinterpret_cast<LPARAM>(&msg));
        EXPECT_EQ(msg.message, static_cast<UINT>(WM_MOUSEMOVE));
        EXPECT_EQ(PressDownPending, c.pending);
        EXPECT_EQ(PopupCountdown, 0);
        EXPECT_TRUE(recorder.Matches({}, WHOLE_LOG));
    }
    // Scroll mode is global and would otherwise carry over into the next test.
    ScrollState = 0;
}

INSTANTIATE_TEST_SUITE_P(MouseHook, WatchedMovesTest, ::testing::ValuesIn(WATCHED_MOVES_CASES),
                         ByCaseName());

// With the delay used here the menu opens 50 ms after the press. The 350 ms count from that moment
// and not from the press itself.
TEST_F(MouseHookTest, ARightButtonDraggedOntoAnItemChoosesItWhenReleasedLaterThan350Ms) {
    ASSERT_TRUE(Start(WORKED_EXAMPLE));
    sim::Notepad pad = sim::StartNotepad("Notepad - README.TXT", NOTEPAD);
    sim::RightDown(CLIENT);
    sim::WaitMs(100);
    sim::MouseMoveToItem("Tools"); // the first move presses the left button: the menu follows
    sim::MouseMoveToItem("Greeting");
    // The button is held until 100 + 550 = 650 ms, which is 600 ms after the menu opened, so the
    // release chooses the item under the cursor.
    sim::WaitMs(550);
    sim::RightUp();
    sim::WaitMs(200);
    ASSERT_TRUE(Play());
    // The log shows both sides of each step: what the user did and what the menu got. The right
    // button's release reaches the menu as a release of the left one, which chooses command 2.
    EXPECT_TRUE(SawTimed(
        {
            "0 user move 300,300",
            "0 user rightdown 300,300",
            "50 trackpopupmenu 0x00 300,300",
            "100 user move 400,372",
            "100 menu gets WM_LBUTTONDOWN 400,372",
            "100 menu open Tools",
            "100 user move 400,332",
            "100 menu gets WM_MOUSEMOVE 400,332",
            "100 menu close Tools",
            "650 user rightup 400,332",
            "650 menu gets WM_LBUTTONUP 400,332",
            "650 menu choose 2",
            "650 char 0x44",
            "650 char 0x65",
            "650 char 0x61",
            "650 char 0x72",
            "650 char 0x20",
            "650 char 0x53",
            "650 char 0x69",
            "650 char 0x72",
            "650 char 0x2c",
            "700 keydown 0x0d",
            "700 keyup 0x0d",
        },
        VisibleAnd({"user", "menu"})));
    // The typed characters and the Enter key went to the notepad, so the menu was gone and the
    // focus was back when the command ran.
    EXPECT_EQ(sim::EditText(pad.edit), "Dear Sir,\r\n");
}

TEST_F(MouseHookTest, AQuickRightClickLeavesTheMenuOpenForAClick) {
    ASSERT_TRUE(Start(WORKED_EXAMPLE));
    sim::StartNotepad("Notepad - README.TXT", NOTEPAD);
    sim::RightDown(CLIENT);
    sim::WaitMs(100);
    sim::WaitMs(150);
    sim::RightUp(); // 200 ms after the menu appeared
    // The release came to the menu as a mere move, so nothing was chosen and the top menu stays
    // open.
    sim::Do("look", [] { EXPECT_EQ(sim::OpenMenus().size(), 1u); });
    // The rewritten release did not use up the pending press. This first real move therefore still
    // arrives as a left button press, and it opens the submenu.
    sim::MouseMoveToItem("Tools");
    sim::MouseMoveToItem("File Manager");
    // Real left button messages pass the hook unchanged, so this click chooses command 101 in the
    // usual way.
    sim::LeftDown();
    sim::LeftUp();
    sim::WaitMs(100);
    ASSERT_TRUE(Play());
    EXPECT_TRUE(SawTimed(
        {"0 user move 300,300", "0 user rightdown 300,300", "50 trackpopupmenu 0x00 300,300",
         "250 user rightup 300,300", "250 menu gets WM_MOUSEMOVE 300,300", "250 user move 400,372",
         "250 menu gets WM_LBUTTONDOWN 400,372", "250 menu open Tools", "250 user move 600,372",
         "250 menu gets WM_MOUSEMOVE 600,372", "250 user leftdown 600,372",
         "250 menu gets WM_LBUTTONDOWN 600,372", "250 user leftup 600,372",
         "250 menu gets WM_LBUTTONUP 600,372", "250 menu choose 101",
         // WINFILE.EXE is not on this desktop: its start beeps, and the failed step beeps again
         "250 beep", "250 beep"},
        VisibleAnd({"user", "menu"})));
}

// The menu got the left press of the first move; the quick release left it open, and Escape
// closes it before any left release: TAVRIN releases the button it pressed.
TEST_F(MouseHookTest, AMenuClosedAfterAQuickRightClickReleasesTheLeftPressItGaveTheMenu) {
    ASSERT_TRUE(Start(WORKED_EXAMPLE));
    sim::Notepad pad = sim::StartNotepad("Notepad - README.TXT", NOTEPAD);
    sim::RightDown(CLIENT);
    sim::WaitMs(100);
    sim::MouseMoveToItem("Greeting");
    sim::RightUp(); // 50 ms after the menu appeared
    sim::MenuEscape();
    sim::WaitMs(100);
    ASSERT_TRUE(Play());
    EXPECT_TRUE(SawTimed({"0 user move 300,300", "0 user rightdown 300,300",
                          "50 trackpopupmenu 0x00 300,300", "100 user move 400,332",
                          "100 menu gets WM_LBUTTONDOWN 400,332", "100 user rightup 400,332",
                          "100 menu gets WM_MOUSEMOVE 400,332", "100 menu cancel",
                          "100 mouse_event leftup 400,332"},
                         VisibleAnd({"user", "menu", "mouse_event"})));
    Lines buttons; // the window under the cursor gets the release
    for (const std::string& r : sim::Received(pad.edit))
        if (r.find("BUTTON") != std::string::npos) buttons.push_back(r);
    EXPECT_TRUE(SameLines({"WM_RBUTTONDOWN 0x00", "WM_LBUTTONUP 0x00"}, buttons));
}

// A release, by the right button held long enough or by the user's own left button, needs none.
TEST_F(MouseHookTest, AMenuClosedAfterTheLeftPressWasReleasedReleasesNothingMore) {
    ASSERT_TRUE(Start(WORKED_EXAMPLE));
    sim::StartNotepad("Notepad - README.TXT", NOTEPAD);
    sim::RightDown(CLIENT);
    sim::WaitMs(100);
    sim::MouseMoveToItem("Greeting");
    sim::RightUp(); // quick: the menu stays open
    sim::LeftDown();
    sim::LeftUp(); // chooses Greeting
    sim::WaitMs(100);
    ASSERT_TRUE(Play());
    EXPECT_EQ(recorder.Count("mouse_event"), 0u);
}

struct SwitchCase {
    const char* name;
    const char* press;
    // The clock's reading when the test begins. The times in the expected lines are relative, so
    // rows with different starts can share one list.
    DWORD startTime;
    Lines expected;
};
// The second menu opens at 150 ms, so the user's release at 200 ms is only 50 ms old. It becomes a
// move and chooses nothing, and the escape key then cancels the menu.
const Lines PRESS_MODE = {
    "0 user move 300,300",
    "0 user rightdown 300,300",
    "0 user rightup 300,300",
    "50 trackpopupmenu 0x00 300,300",
    "100 user rightdown 300,300",
    "100 setcursorpos 0,0",
    "100 mouse_event rightdown 0,0",
    "100 mouse_event rightup 0,0",
    "100 setcursorpos 300,300",
    "100 showcursor 0",
    "100 showcursor 1",
    "100 menu gets WM_RBUTTONUP 300,300", // hidden from the menu
    "100 menu gets WM_RBUTTONUP 0,0",     // the synthetic press: no further switch
    "100 menu gets WM_LBUTTONUP 0,0",     // the synthetic release, outside the menu
    "100 menu cancel",
    "150 trackpopupmenu 0x00 300,300",
    "200 user rightup 300,300",
    "200 menu gets WM_MOUSEMOVE 300,300",
    "200 menu cancel",
};
// With a start 60 ms below the highest value the clock returns to zero after 61 ms, between the
// first menu at 50 ms and the second press at 100 ms. In plain mode the menu is tracked with flag
// 0x02, by which it accepts the right button too, so the synthetic release alone is enough to
// cancel it.
const SwitchCase SWITCH_CASES[] = {
    {"press mode", "1", 1000000, PRESS_MODE},
    {"press mode, the clock wrapping meanwhile", "1", 0xFFFFFFFFu - 60, PRESS_MODE},
    {"plain mode",
     "0",
     1000000,
     {
         "0 user move 300,300",
         "0 user rightdown 300,300",
         "0 user rightup 300,300",
         "50 trackpopupmenu 0x02 300,300",
         "100 user rightdown 300,300",
         "100 setcursorpos 0,0",
         "100 mouse_event rightup 0,0",
         "100 setcursorpos 300,300",
         "100 showcursor 0",
         "100 showcursor 1",
         "100 menu gets WM_RBUTTONDOWN 300,300",
         "100 menu gets WM_RBUTTONUP 0,0",
         "100 menu cancel",
         "150 trackpopupmenu 0x02 300,300",
         "200 user rightup 300,300",
         "200 menu gets WM_RBUTTONUP 300,300",
         "200 menu cancel",
     }},
};

class SwitchTest : public MouseHookTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchTest, ASecondRightClickSwitchesToTheDoubleClickMenuAndPutsTheCursorBack) {
    const SwitchCase& c = GetParam();
    // The clock has to be set before the program starts, so that every time it stores belongs to
    // the same count.
    ResetAt(c.startTime);
    std::string config = WORKED_EXAMPLE;
    // 7 is the length of "Press=1". If the example lost that text, find() would return npos and
    // replace() would throw, so a row cannot run in the wrong mode unnoticed.
    config.replace(config.find("Press=1"), 7, std::string("Press=") + c.press);
    ASSERT_TRUE(Start(config));
    sim::StartNotepad("Notepad - README.TXT", NOTEPAD);
    sim::RightDown(CLIENT);
    sim::RightUp(CLIENT); // before the menu appears: the notepad has it
    sim::WaitMs(100);
    sim::RightDown(CLIENT); // 50 ms after the menu appeared
    sim::WaitMs(100);
    // By now the first menu is closed and the double-click menu has taken its place, with
    // "Notepad" as its one line. The cursor is back where the user had it, despite the detour to
    // 0,0.
    sim::Do("look", [] {
        EXPECT_EQ(sim::OpenMenus(), std::vector<Lines>{{"Notepad"}});
        EXPECT_EQ(sim::State().cursor.x, 300);
        EXPECT_EQ(sim::State().cursor.y, 300);
    });
    sim::RightUp();
    sim::MenuEscape();
    ASSERT_TRUE(Play());
    EXPECT_TRUE(SawTimed(
        c.expected, VisibleAnd({"user", "menu", "setcursorpos", "mouse_event", "showcursor"})));
    // Both the cancelled menu and its successor must have been destroyed, along with their
    // submenus.
    EXPECT_EQ(sim::LiveMenuCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(MouseHook, SwitchTest, ::testing::ValuesIn(SWITCH_CASES), ByCaseName());

struct NoSwitchCase {
    const char* name;
    const char* press;
    // Opens the pop-up with Ctrl+F1 instead of the right button. No button is held down then, so
    // the menu behaves as in plain mode even with Press=1.
    bool hotKey;
    const char* seen; // what the menu gets for the second press
};
const NoSwitchCase NO_SWITCH_CASES[] = {
    {"press mode", "1", false, "menu gets WM_RBUTTONUP 300,300"},
    {"plain mode", "0", false, "menu gets WM_RBUTTONDOWN 300,300"},
    {"press mode, a hot-key pop-up works by clicks", "1", true, "menu gets WM_RBUTTONDOWN 300,300"},
};

class NoSwitchTest : public MouseHookTest, public ::testing::WithParamInterface<NoSwitchCase> {};

TEST_P(NoSwitchTest, ASecondRightClickLaterThanTheDoubleClickTimeDoesNotSwitch) {
    const NoSwitchCase& c = GetParam();
    std::string config = WORKED_EXAMPLE;
    config.replace(config.find("Press=1"), 7, std::string("Press=") + c.press);
    ASSERT_TRUE(Start(config));
    sim::StartNotepad("Notepad - README.TXT", NOTEPAD);
    // Fixes the cursor for the hot-key row as well, so that the later press has the same
    // coordinates in each row.
    sim::MouseMove(CLIENT);
    if (c.hotKey) {
        sim::KeyDown(VK_CONTROL);
        sim::KeyDown(VK_F1);
        sim::KeyUp(VK_F1);
        sim::KeyUp(VK_CONTROL);
    } else {
        sim::RightDown(CLIENT);
        sim::RightUp(CLIENT);
    }
    // The menu opens at 50 ms, so the press is 550 ms after it and past the limit of 500.
    sim::WaitMs(600);
    sim::RightDown(CLIENT); // 550 ms after the menu appeared
    sim::Do("look", [] { EXPECT_EQ(sim::OpenMenus().size(), 1u); });
    // The menu is closed before the button goes up, so the press is the last mouse message it
    // gets.
    sim::MenuEscape();
    sim::RightUp();
    ASSERT_TRUE(Play());
    EXPECT_TRUE(Saw(POPUP_SHOWN));
    // A switch begins by moving the cursor, so the absence of such a call shows that none was
    // started.
    EXPECT_EQ(recorder.Count("setcursorpos"), 0u);
    const Lines log = recorder.Untimed(WHOLE_LOG);
    EXPECT_EQ(std::count(log.begin(), log.end(), c.seen), 1);
}

INSTANTIATE_TEST_SUITE_P(MouseHook, NoSwitchTest, ::testing::ValuesIn(NO_SWITCH_CASES),
                         ByCaseName());

} // namespace
} // namespace tv::test
