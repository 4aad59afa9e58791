// Window placement on the simulated desktop: new main windows moved to their saved position.
#include "commands/exec.h"
#include "hooks/hooks.h"
#include "platform/sim/sim.h"
#include "platform/sim/sim_paths.h"
#include "shell/shell.h"
#include "tests/case_table.h"
#include "tests/desktop_test.h"
#include "tests/sequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <initializer_list>

namespace tv {
namespace {

using test::Sequence;

// Overlapped style with caption and frame, which the window cases below show is enough to be
// placed.
constexpr std::uint32_t MAIN = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
// Its corner differs from the saved 10,20 and from every cascade step off it that these tests
// expect, so a window left here is not mistaken for a placed one and doesn't block a corner.
constexpr RECT SOMEWHERE{300, 200, 500, 350};

// What placement does to windows, besides what the user sees.
const test::Filter PLACEMENT = test::VisibleAnd({"movewindow", "setwindowplacement"});

// Tests follow a fixed order: Start runs the program through start-up, Create and Tick queue
// script steps, Run plays them, and only then do Placed, RectOf and the slot globals show the
// outcome. Handles filled by Create are still null before Run.
class PlacementTest : public test::DesktopTest {
  protected:
    // Starts TAVRIN with the given applications ("name=settings" lines) and marks the log.
    void Start(std::initializer_list<std::string> apps) {
        std::string config = "[AppsList$$]\r\n";
        for (const std::string& app : apps)
            config += app + "\r\n";
        // The configuration has to be on disk before the program runs, since that is when it is
        // loaded.
        Write("tavrin.ini", config);
        sim::RunResult result = sim::RunProgram("/E");
        // A failed ASSERT in a helper returns from the helper alone; the calling test goes on.
        ASSERT_TRUE(result.scriptEnded) << result.failure;
        // Drops the events of start-up, so the expected rows begin with the first queued step.
        recorder.Restart();
    }
    // Lets one tick pass and marks the recording after it.
    void Tick(int count = 1) {
        for (int i = 0; i < count; ++i) {
            // The mark is queued after the wait, so a row belongs to the tick whose mark follows
            // it: in "tick", "movewindow ...", "tick" the move was made on the second tick.
            sim::WaitMs(TICK_MILLISECONDS);
            sim::Do("mark the tick", [this] { recorder.Note("tick"); });
        }
    }
    static void Create(const std::string& title, std::uint32_t style = MAIN, RECT rect = SOMEWHERE,
                       HWND* out = nullptr) {
        // The step runs during Run, long after Create has returned, so title, style and rect are
        // captured by copy. Only the pointer out is copied, not what it points to: the caller's
        // HWND must live until Run is over.
        sim::Do("create \"" + title + "\"", [=] {
            HWND window = sim::CreateAppWindow("Files", title, style, rect);
            if (out) *out = window;
        });
    }
    static void Run() {
        sim::RunResult result = sim::Resume();
        ASSERT_TRUE(result.scriptEnded) << result.failure;
    }
    // The placement effects and tick marks since Start against the expected rows.
    ::testing::AssertionResult Placed(const Sequence& expected) const {
        return recorder.Matches(expected, PLACEMENT);
    }
    // A window's rectangle as "left,top,right,bottom".
    static std::string RectOf(HWND window) {
        // GetWindowRect gives right and bottom one past the last pixel, so they are one higher
        // than the numbers in a saved position.
        RECT r{};
        GetWindowRect(window, &r);
        return std::to_string(r.left) + "," + std::to_string(r.top) + "," +
               std::to_string(r.right) + "," + std::to_string(r.bottom);
    }

    test::Recorder recorder;
};

// The saved right and bottom are the last pixels covered, so the size is the difference plus one:
// 630 - 10 + 1 = 621 wide and 460 - 20 + 1 = 441 high. The window then ends at 10 + 621 = 631 and
// 20 + 441 = 461. The K6e behind the numbers doesn't disturb them.
TEST_F(PlacementTest, NewMainWindowTakesTheSavedRectangleOnItsSecondTick) {
    Start({"Files*=1M10,20,630,460K6e"});
    HWND window = nullptr;
    Create("Files - A", MAIN, SOMEWHERE, &window);
    Tick(3);
    Run();
    const Sequence expected = {"tick", "movewindow \"Files - A\" 10,20,621,441", "tick", "tick"};
    EXPECT_TRUE(Placed(expected));
    EXPECT_EQ(RectOf(window), "10,20,631,461");
    // The slot is given back once the window has been handled; the third tick does nothing more.
    EXPECT_EQ(PlacementCount, 0);
}

// The new window should land on the first corner along the diagonal from 10,20 that no window's
// top left occupies, with captionHeight as the step both right and down. The size stays 621 by 441
// in every case.
struct CornerCase {
    const char* name;
    int captionHeight;
    std::function<void()> arrange; // windows present before the new one
    const char* expected;
    RECT created = SOMEWHERE; // where the new window is created
};

// GoogleTest finds this overload by argument type and prints the case's name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const CornerCase& c, std::ostream* out) {
    *out << c.name;
}

class PlacementCornerTest : public PlacementTest,
                            public ::testing::WithParamInterface<CornerCase> {};

TEST_P(PlacementCornerTest, WindowsAlreadyAtTheCornerPushTheNewOneOnByCaptionHeights) {
    const CornerCase& c = GetParam();
    // Set before Start, so the program meets this caption height from its first moment.
    sim::State().captionHeight = c.captionHeight;
    // These windows exist before the program starts and their titles don't fit Files*, so they are
    // obstacles and aren't placed themselves.
    c.arrange();
    Start({"Files*=1M10,20,630,460"});
    Create("Files - N", MAIN, c.created);
    Tick(2);
    Run();
    EXPECT_TRUE(Placed({"tick", c.expected, "tick"}));
}

INSTANTIATE_TEST_SUITE_P(
    Corners, PlacementCornerTest,
    ::testing::ValuesIn(std::vector<CornerCase>{
        {"nothing there", 20, [] {}, "movewindow \"Files - N\" 10,20,621,441"},
        {"another window there", 20,
         [] {
             sim::StartAppWindow("Other", "Other", MAIN, {10, 20, 100, 100}, false);
         },
         "movewindow \"Files - N\" 30,40,621,441"},
        {"two windows on the diagonal", 18,
         [] {
             // With a step of 18 the search goes 10,20 (taken), 28,38 (taken), 46,56 (free).
             sim::StartAppWindow("Other", "Other", MAIN, {10, 20, 100, 100}, false);
             sim::StartAppWindow("Other", "Other 2", MAIN, {28, 38, 90, 90}, false);
         },
         "movewindow \"Files - N\" 46,56,621,441"},
        {"a hidden window there", 20,
         [] {
             // Visibility doesn't matter to the search: the hidden window still occupies 10,20.
             HWND hidden = sim::StartAppWindow("Other", "Hidden", MAIN, {10, 20, 50, 50}, false);
             ShowWindow(hidden, SW_HIDE);
         },
         "movewindow \"Files - N\" 30,40,621,441"},
        {"same corner, other size", 20,
         [] {
             // One pixel in size: the corner alone decides, not how much the windows overlap.
             sim::StartAppWindow("Other", "Other", MAIN, {10, 20, 11, 21}, false);
         },
         "movewindow \"Files - N\" 30,40,621,441"},
        {"only the left edge in common", 20,
         [] {
             // Left and top must both match. The top is 21 here, not 20, so 10,20 counts as free.
             sim::StartAppWindow("Other", "Other", MAIN, {10, 21, 100, 100}, false);
         },
         "movewindow \"Files - N\" 10,20,621,441"},
        // A system without caption height still moves past the window, by one pixel.
        {"no caption height", 0,
         [] {
             sim::StartAppWindow("Other", "Other", MAIN, {10, 20, 100, 100}, false);
         },
         "movewindow \"Files - N\" 11,21,621,441"},
        // The window being placed takes part in the search too.
        {"the new window created there",
         20,
         [] {},
         "movewindow \"Files - N\" 30,40,621,441",
         {10, 20, 200, 200}},
    }),
    test::ByCaseName());

// A and B are created before the same tick and are handled in order on the next one. A has already
// moved to 10,20 when B is placed, so B goes to 30,40; C, created two ticks later, finds both
// taken and goes to 50,60.
TEST_F(PlacementTest, TwoWindowsOfTheApplicationCascade) {
    Start({"Files*=1M10,20,630,460"});
    Create("Files - A");
    Create("Files - B");
    Tick(2);
    Create("Files - C");
    Tick(2);
    Run();
    const Sequence expected = {"tick",
                               "movewindow \"Files - A\" 10,20,621,441",
                               "movewindow \"Files - B\" 30,40,621,441",
                               "tick",
                               "tick",
                               "movewindow \"Files - C\" 50,60,621,441",
                               "tick"};
    EXPECT_TRUE(Placed(expected));
}

struct WindowCase {
    const char* name;
    const char* title;
    std::uint32_t style;
    // True for a move to the saved rectangle on the second tick, false for no placement effect at
    // all.
    bool moved;
};

void PrintTo(const WindowCase& c, std::ostream* out) {
    *out << c.name;
}

class PlacementWindowTest : public PlacementTest,
                            public ::testing::WithParamInterface<WindowCase> {};

TEST_P(PlacementWindowTest, OnlyMainWindowsOfMApplicationsAreMoved) {
    const WindowCase& c = GetParam();
    // Gives the child case a parent. Its corner at 0,0 is off the diagonal, so it never shifts the
    // expected position.
    HWND parent = sim::StartAppWindow("Parent", "Parent", MAIN, {0, 0, 800, 600}, false);
    // Three kinds of settings: a position behind M, the same position behind W, and no position at
    // all. Only the first leads to a move.
    Start({"Files*=1M10,20,630,460", "Kept*=1W10,20,630,460", "Plain*=1K2a"});
    // Capturing by reference is sound here because Run plays the step before this function
    // returns.
    sim::Do("create", [&] { sim::CreateAppWindow("X", c.title, c.style, SOMEWHERE, parent); });
    Tick(3);
    Run();
    Sequence expected = {"tick", "tick", "tick"};
    // Inserting at index 1 puts the move between the first and second tick marks.
    if (c.moved)
        expected.insert(expected.begin() + 1,
                        "movewindow \"" + std::string(c.title) + "\" 10,20,621,441");
    EXPECT_TRUE(Placed(expected));
    // Holds for the unmoved cases too: a window that is turned down must not keep a slot occupied.
    EXPECT_EQ(PlacementCount, 0);
}

// WS_CAPTION is WS_BORDER and WS_DLGFRAME together, and either bit alone is enough to qualify;
// WS_THICKFRAME is not. WS_POPUP or WS_CHILD rules a window out even with a full caption, while a
// missing WS_VISIBLE doesn't.
INSTANTIATE_TEST_SUITE_P(
    Windows, PlacementWindowTest,
    ::testing::Values(
        WindowCase{"overlapped with caption", "Files - X", MAIN, true},
        WindowCase{"overlapped with a border only", "Files - X", WS_BORDER | WS_VISIBLE, true},
        WindowCase{"overlapped with a dialog frame only", "Files - X", WS_DLGFRAME | WS_VISIBLE,
                   true},
        WindowCase{"hidden main window", "Files - X", WS_OVERLAPPEDWINDOW, true},
        WindowCase{"overlapped without border or frame", "Files - X", WS_THICKFRAME | WS_VISIBLE,
                   false},
        WindowCase{"popup with caption", "Files - X", WS_POPUP | WS_CAPTION | WS_VISIBLE, false},
        WindowCase{"child with caption", "Files - X", WS_CHILD | WS_CAPTION | WS_VISIBLE, false},
        WindowCase{"application with W", "Kept - X", MAIN, false},
        WindowCase{"application without position", "Plain - X", MAIN, false},
        WindowCase{"no application", "Stranger", MAIN, false}),
    test::ByCaseName());

// Windows that are not in their normal state go through SetWindowPlacement, which takes edges
// rather than a size: 630 + 1 = 631 and 460 + 1 = 461. The maximised window is then shown
// normally, while the iconic one stays iconic and just gets a new restored rectangle, one step of
// 20 further on: 30,40,651,481.
TEST_F(PlacementTest, MaximisedAndIconicWindowsGetTheSavedRestoredRectangle) {
    Start({"Files*=1M10,20,630,460"});
    HWND zoomed = nullptr, iconic = nullptr;
    Create("Files - Max", MAIN | WS_MAXIMIZE, SOMEWHERE, &zoomed);
    Create("Files - Min", MAIN | WS_MINIMIZE, {500, 400, 700, 600}, &iconic);
    Tick(2);
    Run();
    // The restored rectangle is the saved one exactly (right and bottom are the last pixels
    // covered), so saving the position again gives the same text.
    // The restored maximised window is at the corner when the iconic one is placed.
    const Sequence expected = {"tick", "setwindowplacement \"Files - Max\" 3 10,20,631,461",
                               "showwindow \"Files - Max\" 1",
                               "setwindowplacement \"Files - Min\" 2 30,40,651,481", "tick"};
    EXPECT_TRUE(Placed(expected));
    EXPECT_FALSE(IsZoomed(zoomed));
    EXPECT_EQ(RectOf(zoomed), "10,20,631,461");
    EXPECT_TRUE(IsIconic(iconic));
    char position[POSITION_TEXT_SIZE], title[WINDOW_TITLE_TEXT_SIZE];
    // Reading takes the one off again, 651 to 650 and 481 to 480, so the size survives a round
    // trip.
    ReadWindowPosition("Files - Min", position, title);
    EXPECT_STREQ(position, "30,40,650,480");
}

// There are five slots and each is held until the second tick, so the sixth window created before
// the first tick finds none and is not caught up on later. It stays at 300,200, which is why the
// seventh takes 110,120, right after the fifth.
TEST_F(PlacementTest, SixWindowsWithinTwoTicksLeaveTheSixthAlone) {
    Start({"Files*=1M10,20,630,460"});
    for (const char* t :
         {"Files - 1", "Files - 2", "Files - 3", "Files - 4", "Files - 5", "Files - 6"})
        Create(t);
    Tick(2);
    Create("Files - 7"); // the slots are free again
    Tick(2);
    Run();
    const Sequence expected = {"tick",
                               "movewindow \"Files - 1\" 10,20,621,441",
                               "movewindow \"Files - 2\" 30,40,621,441",
                               "movewindow \"Files - 3\" 50,60,621,441",
                               "movewindow \"Files - 4\" 70,80,621,441",
                               "movewindow \"Files - 5\" 90,100,621,441",
                               "tick",
                               "tick",
                               "movewindow \"Files - 7\" 110,120,621,441",
                               "tick"};
    EXPECT_TRUE(Placed(expected));
}

// The title is matched when the countdown ends, not at creation: "(untitled)" fits no application,
// but the name set between the two ticks does. A window destroyed while waiting causes no move,
// yet its slot is freed.
TEST_F(PlacementTest, WindowsAreLookedAtWithTheTitleTheyHaveOnTheSecondTick) {
    Start({"Files*=1M10,20,630,460"});
    HWND renamed = nullptr, destroyed = nullptr;
    Create("(untitled)", MAIN, SOMEWHERE, &renamed);
    Create("Files - Gone", MAIN, SOMEWHERE, &destroyed);
    Tick();
    sim::Do("rename and destroy", [&] {
        SetWindowText(renamed, "Files - Named");
        DestroyWindow(destroyed);
    });
    Tick(2);
    Run();
    const Sequence expected = {"tick", "movewindow \"Files - Named\" 10,20,621,441", "tick",
                               "tick"};
    EXPECT_TRUE(Placed(expected));
    EXPECT_EQ(PlacementCount, 0);
    // Looks at each slot as well as the count, so a stale handle or countdown left behind would
    // show.
    for (const PlacementSlot& slot : PlacementSlots) {
        EXPECT_EQ(slot.countdown, 0);
        EXPECT_EQ(slot.window, nullptr);
    }
}

struct PositionCase {
    const char* settings;
    const char* expected; // the move, or null when the window stays
};

void PrintTo(const PositionCase& c, std::ostream* out) {
    *out << c.settings;
}

class PlacementPositionTest : public PlacementTest,
                              public ::testing::WithParamInterface<PositionCase> {};

TEST_P(PlacementPositionTest, HandEditedPositions) {
    const PositionCase& c = GetParam();
    Start({std::string("Files*=") + c.settings});
    Create("Files - A");
    Tick(2);
    Run();
    Sequence expected = {"tick", "tick"};
    // A null expectation leaves just the two tick marks, meaning the window was not touched.
    if (c.expected)
        expected.insert(expected.begin() + 1,
                        std::string("movewindow \"Files - A\" ") + c.expected);
    EXPECT_TRUE(Placed(expected));
}

// The case's number and its settings in letters and digits.
std::string SettingsName(const ::testing::TestParamInfo<PositionCase>& info) {
    // GoogleTest wants unique names of letters, digits and underscores. The index makes them
    // unique, as several settings differ only in punctuation, and it keeps name from being empty
    // when back() is called. Case 4, "1M-10,-20,630,460", becomes "4_1Mminus10_minus20_630_460".
    std::string name = std::to_string(info.index) + "_";
    for (const char* c = info.param.settings; *c; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name += *c;
        else if (*c == '-')
            name += "minus";
        else if (name.back() != '_')
            name += '_';
    }
    return name;
}

// Empty fields are skipped, fields past the fourth are ignored, and fewer than four mean no move.
// Text without digits reads as 0, so a,b,c,d gives 0,0 and size 1 by 1. Values are limited to the
// 16-bit range: 99999 becomes 32767, and 32767 - 10 + 1 = 32758. With -99999 and -99990 both edges
// become -32768, leaving a width of 1. Negative corners widen the window: 630 + 10 + 1 = 641. The
// digit before M and the capital M are both required.
INSTANTIATE_TEST_SUITE_P(Positions, PlacementPositionTest,
                         ::testing::ValuesIn(std::vector<PositionCase>{
                             {"1M10,20,630,460", "10,20,621,441"},
                             {"1M10,,20,,,630,460", "10,20,621,441"},
                             {"1M,10,20,630,460,", "10,20,621,441"},
                             {"1M 10, +20,\t630, 460", "10,20,621,441"},
                             {"1M-10,-20,630,460", "-10,-20,641,481"},
                             {"1M10,20,630,460,999,7", "10,20,621,441"},
                             {"1M10,20,630,460 end", "10,20,621,441"},
                             {"1M10px,20px,630px,460px", "10,20,621,441"},
                             {"1Ma,b,c,d", "0,0,1,1"},
                             {"1M10,20,99999,460", "10,20,32758,441"},
                             {"1M10,20,9999999999999,460", "10,20,32758,441"},
                             {"1M-99999,20,-99990,460", "-32768,20,1,441"},
                             {"1M10,20,630", nullptr},
                             {"1M10,20,630K6e", nullptr},
                             {"1M", nullptr},
                             {"1M,,,,", nullptr},
                             {"1Mabc", nullptr},
                             {"M10,20,630,460", nullptr},
                             {"1m10,20,630,460", nullptr},
                         }),
                         SettingsName);

// The count is the number of slots in use after one call of the hook, 0 or 1.
struct HookCase {
    const char* name;
    int code;
    bool windowGone;
    UINT message;
    WORD count;
};

void PrintTo(const HookCase& c, std::ostream* out) {
    *out << c.name;
}

class PlacementHookTest : public PlacementTest, public ::testing::WithParamInterface<HookCase> {};

TEST_P(PlacementHookTest, HookNotesOnlyWhatItShould) {
    // Called as the system calls it, without the program running.
    const HookCase& c = GetParam();
    HWND window = sim::StartAppWindow("Files", "Files - A", MAIN, SOMEWHERE, false);
    HWND gone = sim::StartAppWindow("Files", "Files - B", MAIN, SOMEWHERE, false);
    // Destroyed on purpose: the handle remains as a value but no longer names a window.
    DestroyWindow(gone);
    // The slots are globals. Clearing them after the windows are made leaves the single call below
    // as the one source of what is checked.
    ResetPlacementState();
    CWPSTRUCT record{0, 0, c.message, c.windowGone ? gone : window};
    // A hook procedure receives the CWPSTRUCT's address in its lParam. By the Windows hook
    // convention a negative code must not be processed, which one of the cases covers.
    CALLWNDPROC(c.code, 0, reinterpret_cast<LPARAM>(&record));
    EXPECT_EQ(PlacementCount, c.count);
    // A countdown of 2 is what delays the placement to the second tick.
    EXPECT_EQ(PlacementSlots[0].countdown, c.count ? 2 : 0);
    EXPECT_EQ(PlacementSlots[0].window, c.count ? window : nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, PlacementHookTest,
    ::testing::Values(HookCase{"WM_CREATE of a main window", 0, false, WM_CREATE, 1},
                      HookCase{"negative code", -1, false, WM_CREATE, 0},
                      HookCase{"another message", 0, false, WM_NCCREATE, 0},
                      HookCase{"a window that is gone", 0, true, WM_CREATE, 0}),
    test::ByCaseName());

// Claiming returns the lowest free index and raises PlacementCount, but it leaves countdown to the
// caller. A refused claim returns -1 and doesn't change the count.
TEST_F(PlacementTest, SlotsAreClaimedFirstFreeFirstAndNeverBeyondFive) {
    ResetPlacementState();
    for (int expected : {0, 1, 2, 3, 4}) {
        int slot = ClaimPlacementSlot();
        EXPECT_EQ(slot, expected);
        // A slot counts as free while its countdown is 0, so the claim has to be completed here or
        // the next one would be given the same index.
        PlacementSlots[slot].countdown = 2;
    }
    EXPECT_EQ(ClaimPlacementSlot(), -1);
    EXPECT_EQ(PlacementCount, 5);
    // Slot 2 frees up: it is the one given next.
    PlacementSlots[2].countdown = 0;
    // Freeing a slot takes both changes, countdown and count, which have to stay in step.
    --PlacementCount;
    EXPECT_EQ(ClaimPlacementSlot(), 2);
}

// When several titles fit, the window started last is on top and wins, so *Notepad finds README
// and not Old. Right and bottom come out one lower than in the rectangles given here, as 631,461
// gives 630,460.
TEST_F(PlacementTest, ReadWindowPositionGivesTheRestoredRectangleOfTheTopmostMatch) {
    sim::StartAppWindow("Notepad", "Old - Notepad", MAIN, {1, 2, 3, 4}, false);
    sim::StartAppWindow("Notepad", "README - Notepad", MAIN, {10, 20, 631, 461}, false);
    HWND zoomed =
        sim::StartAppWindow("Write", std::string(100, 'W'), MAIN, {-5, -6, 300, 200}, false);
    // Maximised, so its current rectangle differs from the restored one; the expected
    // -5,-6,299,199 comes from the rectangle it was created with.
    ShowWindow(zoomed, SW_SHOWMAXIMIZED);
    ASSERT_TRUE(IsZoomed(zoomed));
    struct Case {
        const char* pattern;
        const char* position;
        std::string title;
    };
    // The title of 100 characters is cut to 79 to fit its buffer. Without a match the position
    // becomes empty, while the title buffer keeps what it held.
    const Case cases[] = {
        {"*Notepad", "10,20,630,460", "README - Notepad"},
        {"Old - Notepad", "1,2,2,3", "Old - Notepad"},
        {"W*", "-5,-6,299,199", std::string(79, 'W')},
        {"Clock", "", "untouched"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        // Both buffers start with text, so the Clock case can tell a cleared buffer from one left
        // alone.
        char position[POSITION_TEXT_SIZE] = "junk";
        char title[WINDOW_TITLE_TEXT_SIZE] = "untouched";
        ReadWindowPosition(c.pattern, position, title);
        EXPECT_STREQ(position, c.position);
        EXPECT_EQ(title, c.title);
    }
}

} // namespace
} // namespace tv
