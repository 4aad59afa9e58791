// Scroll mode on the simulated desktop: drags turned into scroll messages and arrow keys.
#include "tests/desktop_test.h"
#include "tests/sequence.h"
#include "tests/test_support.h"
#include "commands/runner.h"
#include "commands/scroll.h"
#include "platform/sim/sim.h"
#include "platform/sim/sim_paths.h"
#include "shell/shell.h"
#include "store/config.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace tv {
namespace {

namespace fs = std::filesystem;

using test::Sequence;

// Two scroll windows side by side, clear of TAVRIN's icon.
constexpr RECT PAGE_RECT{300, 200, 700, 600};
// The 20 pixel gap after the page's right edge at 700 keeps the two apart. The tests rely on x 400
// being over the page and x 800 being over this one.
constexpr RECT OTHER_RECT{720, 200, 1000, 600};

// What scroll mode does to the cursor and the capture, besides what the user sees.
const test::Filter SCROLL_MODE =
    test::VisibleAnd({"setcursor", "showcursor", "destroycursor", "setcapture", "releasecapture"});

// Drives scroll mode through a scripted user. The step helpers queue work with sim::Do and Run
// then plays it, so a test first lists its steps and afterwards checks the recording and the
// program's globals. Each marked step puts a row of its own among the logged events, which lets
// the expected sequences show what each movement caused.
class ScrollTest : public test::DesktopTest {
  protected:
    // Starts with an empty settings section, so a test gets the defaults unless it calls Restart
    // with its own lines.
    void SetUp() override {
        DesktopTest::SetUp();
        Start("");
    }
    // TAVRIN started with these [System$$] settings, the two scroll windows under it; the
    // recording starts here, the user's steps in it as marks.
    void Start(const std::string& system) {
        // Written before RunProgram so that the settings are there when the program starts. Each
        // setting passed in must bring its own "\r\n".
        Write("tavrin.ini", "[System$$]\r\n" + system);
        // The cursor is the desktop's, not the program's: start every case from the arrow.
        SetCursor(LoadCursorById(nullptr, IDC_ARROW));
        // Both windows are created before the recorder restarts, so neither their creation nor the
        // program's start-up shows up in an expected sequence.
        page = sim::StartScrollWindow("Page", PAGE_RECT);
        other = sim::StartScrollWindow("Other", OTHER_RECT);
        // scriptEnded means that the script ran out, not that the program returned. The program
        // goes on living, and Run can resume it with more steps.
        sim::RunResult result = sim::RunProgram("/E");
        ASSERT_TRUE(result.scriptEnded) << result.failure;
        // Empties the recording, sets its time base to now and hooks the recorder into the
        // desktop's log again, which is needed after a desktop reset.
        recorder.Restart();
    }
    // Starts again with other settings.
    void Restart(const std::string& system) {
        // SetUp has already started the program once, so the desktop is reset first. Start then
        // fills page and other with new handles.
        ResetDesktop();
        Start(system);
    }

    // The scripted user and TAVRIN, each step marked in the recording.
    void Mark(const std::string& line, std::function<void()> step) {
        // The note is made inside the queued step and just before the action, so the mark stands
        // ahead of the events the action causes. Line and step are captured by value because the
        // lambda runs after Mark has returned. Marks pass every filter.
        sim::Do(line, [this, line, step] {
            recorder.Note(line);
            step();
        });
    }
    // The command is copied into the global CommandBuffer only when the step runs, bounded by
    // COMMAND_BUFFER_SIZE, and then started from there.
    void Play(const std::string& command) {
        Mark("play " + command, [command] {
            CopyText(CommandBuffer, command.c_str(), COMMAND_BUFFER_SIZE);
            StartCommand(CommandBuffer);
        });
    }
    // The name goes only into the mark, as in "ldown 400,300"; the message is what is injected.
    // The two must agree for a recording to read correctly.
    void Mouse(const char* name, UINT message, int x, int y) {
        Mark(std::string(name) + " " + std::to_string(x) + "," + std::to_string(y), [=] {
            sim::InjectMouse(message, {x, y});
        });
    }
    void Down(int x, int y) { Mouse("ldown", WM_LBUTTONDOWN, x, y); }
    void Move(int x, int y) { Mouse("move", WM_MOUSEMOVE, x, y); }
    void Up(int x, int y) { Mouse("lup", WM_LBUTTONUP, x, y); }
    void RightUp(int x, int y) { Mouse("rup", WM_RBUTTONUP, x, y); }
    // Waits before it marks, so whatever the program does during that tick stands before its
    // "tick" row. A line repeated twice on a tick reads "vscroll 1", "vscroll 1", "tick".
    void Tick(int count = 1) {
        for (int i = 0; i < count; ++i) {
            sim::WaitMs(TICK_MILLISECONDS);
            Mark("tick", [] {});
        }
    }
    // Plays the queued steps. It returns with the program still running, so a test can go on to
    // look at ScrollState, the capture and the focus.
    static void Run() {
        sim::RunResult result = sim::Resume();
        ASSERT_TRUE(result.scriptEnded) << result.failure;
    }

    // The messages of a kind ("WM_KEY", "WM_VSCROLL") a scroll window received.
    static test::Lines Received(HWND window, const std::string& kind) {
        // Matches by prefix: "WM_KEY" picks up both "WM_KEYDOWN 0x26" and "WM_KEYUP 0x26", in the
        // order they were received.
        test::Lines out;
        for (const std::string& m : sim::ReceivedByCreated(window))
            if (m.rfind(kind, 0) == 0) out.push_back(m);
        return out;
    }

    // Built with the fixture, before SetUp runs; what the tests compare begins at the Restart call
    // in Start.
    test::Recorder recorder;
    HWND page = nullptr;
    HWND other = nullptr;
};

// At the default speed the distance does not matter: 1 pixel down and 39 pixels down each give one
// "vscroll 0", and 10 pixels up give one "vscroll 1". Content follows the pointer, so a downward
// drag is a line up. The sideways move changes no y and sends nothing.
TEST_F(ScrollTest, ScrollWithoutArgumentSendsALinePerMovementWithTheContentFollowing) {
    Play("<SCROLL>");
    Down(400, 300);
    Move(400, 301); // down one pixel
    Move(400, 340); // down a long way
    Move(410, 340); // sideways only
    Move(400, 330); // up
    Up(400, 330);
    Run();
    EXPECT_TRUE(
        recorder.Matches({"play <SCROLL>", "setcapture", "setcursor 1", "showcursor 1",
                          "ldown 400,300", "move 400,301", "vscroll 0", "move 400,340", "vscroll 0",
                          "move 410,340", "move 400,330", "vscroll 1", "lup 400,330"},
                         SCROLL_MODE));
    // Letting go of the left button does not end the mode: the state stays 1 and the resident
    // window keeps the capture, ready for another press.
    EXPECT_EQ(ScrollState, 1);
    EXPECT_EQ(GetCapture(), ResidentWindow);
    EXPECT_EQ(sim::ScrollCount(page, WM_VSCROLL, SB_LINEUP), 2);
    EXPECT_EQ(sim::ScrollCount(page, WM_VSCROLL, SB_LINEDOWN), 1);
    EXPECT_EQ(GetFocus(), page);
}

// A drag after a press at (400,300), with checks of the remainder between the moves.
struct DragStep {
    // For a movement, x and y are absolute screen positions, not offsets from the press.
    int x, y;
    bool remainderCheck = false; // y is then the remainder expected at this point
};
// x is a filler here; the test reads only y from a remainder step.
DragStep RemainderIs(int y) {
    return {0, y, true};
}

// The expected rows start after the "play" row, which the test puts in front itself. A mode left
// at 0 skips the ScrollMode check.
struct DragCase {
    const char* name;
    const char* command;
    std::vector<DragStep> steps;
    Sequence expected; // after the command's start
    int mode = 0;      // ScrollMode afterwards, when it matters
};

// Lets gtest show a failing case by its command instead of by its bytes.
void PrintTo(const DragCase& c, std::ostream* out) {
    *out << c.command;
}

class ScrollDragTest : public ScrollTest, public ::testing::WithParamInterface<DragCase> {};

// Turns the case's steps into queued movements and remainder checks, so each check sees the state
// between two movements rather than the final one.
TEST_P(ScrollDragTest, TurnsTheMovementsIntoLines) {
    const DragCase& c = GetParam();
    Play(c.command);
    Down(400, 300);
    for (const DragStep& step : c.steps) {
        if (!step.remainderCheck) {
            Move(step.x, step.y);
            continue;
        }
        // Queued with sim::Do and not Mark, so the check adds no row to the recording. The value
        // is copied because the lambda runs later, during Run.
        const int remainder = step.y;
        sim::Do("look at the remainder",
                [remainder] { EXPECT_EQ(ScrollRemainder.y, remainder) << "remainder"; });
    }
    Run();
    EXPECT_TRUE(recorder.Matches(Sequence{std::string("play ") + c.command} + c.expected));
    if (c.mode) {
        EXPECT_EQ(ScrollMode, c.mode);
    }
}

// Traced from the press at y 300. Slow: 10, 20, then 30 pixels pass 24, giving one line and a rest
// of 6; 30 pixels back make -24, one line the other way and a rest of 0; 80 pixels hold three
// divisors, yet give one line and leave 8. ReversedSlow: four steps of 8 reach 32 at y 332 and
// again at 364. TwoAxis: 5 right and 5 up is a tie and goes vertical, then 6 right against 5 up
// goes horizontal.
INSTANTIATE_TEST_SUITE_P(
    Speeds, ScrollDragTest,
    ::testing::Values(
        // Slow speeds use up the movement by their divisor (24 for 3): a movement worth several
        // divisors still gives one line, and the rest below one divisor stays.
        DragCase{"Slow",
                 "<SCROLL 3>",
                 {{400, 310},
                  {400, 320},
                  {400, 330},
                  RemainderIs(6),
                  {400, 300},
                  RemainderIs(0),
                  {400, 380},
                  RemainderIs(8)},
                 {"ldown 400,300", "move 400,310", "move 400,320", "move 400,330", "vscroll 0",
                  "move 400,300", "vscroll 1", "move 400,380", "vscroll 0"}},
        // Reversed slow speed (divisor 32) sends a line down for every divisor downwards.
        DragCase{"ReversedSlow",
                 "<SCROLL -2>",
                 {{400, 308},
                  {400, 316},
                  {400, 324},
                  {400, 332},
                  {400, 340},
                  {400, 348},
                  {400, 356},
                  {400, 364}},
                 {"ldown 400,300", "move 400,308", "move 400,316", "move 400,324", "move 400,332",
                  "vscroll 1", "move 400,340", "move 400,348", "move 400,356", "move 400,364",
                  "vscroll 1"},
                 SCROLL_MESSAGES | SCROLL_REVERSE | SCROLL_VERTICAL},
        // Fast speeds send several lines per movement.
        DragCase{"Fast",
                 "<SCROLL 7>",
                 {{400, 301}, {420, 301}, {421, 299}},
                 {"ldown 400,300", "move 400,301", "vscroll 0", "vscroll 0", "vscroll 0",
                  "move 420,301", "move 421,299", "vscroll 1", "vscroll 1", "vscroll 1"}},
        // Two-axis modes scroll one axis at a time, the vertical one on a tie.
        DragCase{"TwoAxis",
                 "<HVSCROLL>",
                 {{405, 295}, {411, 290}, {405, 290}, {405, 291}},
                 {"ldown 400,300", "move 405,295", "vscroll 1", "move 411,290", "hscroll 0",
                  "move 405,290", "hscroll 1", "move 405,291", "vscroll 0"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Mode and speed are the values the start observer should report, after defaults have replaced a
// refused argument.
struct SpeedCase {
    const char* command;
    int mode;
    int speed;
};

void PrintTo(const SpeedCase& c, std::ostream* out) {
    *out << c.command;
}

class ScrollSpeedTest : public ScrollTest, public ::testing::WithParamInterface<SpeedCase> {};

// Watches the start of scroll mode through ScrollStartObserver. Comparing the whole list also
// proves that the command started the mode exactly once.
TEST_P(ScrollSpeedTest, SpeedArgumentsGiveModeAndSpeed) {
    const SpeedCase& c = GetParam();
    // Static so that the lambda below can use it without a capture. It outlives the test body,
    // hence the clear before each case.
    static std::vector<std::pair<int, int>> started;
    started.clear();
    ScrollStartObserver = [](int mode, int speed) { started.push_back({mode, speed}); };
    Play(c.command);
    Run();
    EXPECT_EQ(started, (std::vector<std::pair<int, int>>{{c.mode, c.speed}}));
    EXPECT_EQ(ScrollState, 1);
    // The observer is a global; left in place, it would go on recording the starts of later tests.
    ScrollStartObserver = nullptr;
}

// The case's number and its command in letters and digits.
template <class Case> std::string CommandName(const ::testing::TestParamInfo<Case>& info) {
    // gtest names may hold letters, digits and underscores, and must be unique. The index keeps
    // apart commands that differ only in punctuation: "<SCROLL 9>" gives "2_SCROLL_9_" and
    // "<SCROLL -9>" gives "14_SCROLL_9_". It also means that name.back() has a character to look
    // at from the first step.
    std::string name = std::to_string(info.index) + "_";
    for (const char* c = info.param.command; *c; ++c) {
        // isalnum is undefined for negative values, which a plain char can hold, hence the cast.
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name += *c;
        else if (name.back() != '_')
            name += '_';
    }
    return name;
}

// Speeds 1 to 9 are taken, anything else falls back to 5. A minus directly before a nonzero number
// adds 2 to the mode even if the number is refused: -12 gives 7 and 5, while -0 and "- 3" stay at
// 5 and 5. 4294967297 is 2^32 + 1 and would read as speed 1 if it wrapped at 32 bits. The commands
// ending in 2 have a mode one lower than their plain forms, 4 against 5 for vertical.
INSTANTIATE_TEST_SUITE_P(
    Arguments, ScrollSpeedTest,
    ::testing::ValuesIn(std::vector<SpeedCase>{
        {"<SCROLL>", 5, 5},        {"<SCROLL 1>", 5, 1},      {"<SCROLL 9>", 5, 9},
        {"<SCROLL +3>", 5, 3},     {"<SCROLL 3x>", 5, 3},     {"<SCROLL \t4>", 5, 4},
        {"<SCROLL 0>", 5, 5},      {"<SCROLL 10>", 5, 5},     {"<SCROLL abc>", 5, 5},
        {"<SCROLL -0>", 5, 5},     {"<SCROLL 99999>", 5, 5},  {"<SCROLL 4294967297>", 5, 5},
        {"<SCROLL >", 5, 5},       {"<SCROLL - 3>", 5, 5},    {"<SCROLL -9>", 7, 9},
        {"<SCROLL -12>", 7, 5},    {"<SCROLL -99999>", 7, 5}, {"<SCROLL2 -1>", 6, 1},
        {"<HSCROLL>", 9, 5},       {"<HSCROLL2 2>", 8, 2},    {"<HVSCROLL 6>", 13, 6},
        {"<HVSCROLL2 -4>", 14, 4}, {"<scroll2>", 4, 5},
    }),
    CommandName<SpeedCase>);

// dx and dy are offsets from the press at (400,300).
struct ArrowCase {
    const char* command;
    int dx, dy;
    BYTE vk; // 0: none
};

void PrintTo(const ArrowCase& c, std::ostream* out) {
    *out << c.command << " " << c.dx << "," << c.dy;
}

class ScrollArrowTest : public ScrollTest, public ::testing::WithParamInterface<ArrowCase> {};

// Checks both ends of a key press: the recorder shows what the program sent, and the page's own
// messages show that it arrived there, since the press gave the page the focus.
TEST_P(ScrollArrowTest, ArrowKeyModesPressKeysThatReachTheWindowUnderThePress) {
    const ArrowCase& c = GetParam();
    Play(c.command);
    Down(400, 300);
    Move(400 + c.dx, 300 + c.dy);
    Run();
    const std::string move =
        "move " + std::to_string(400 + c.dx) + "," + std::to_string(300 + c.dy);
    Sequence expected{std::string("play ") + c.command, "ldown 400,300", move};
    test::Lines received;
    // For a case without a key both lists stay as they are, so the test then demands that no key
    // was sent and that the page received none.
    if (c.vk) {
        expected = expected + test::Tap(c.vk);
        received = {"WM_KEYDOWN " + sim::Hex2(c.vk), "WM_KEYUP " + sim::Hex2(c.vk)};
    }
    EXPECT_TRUE(recorder.Matches(expected));
    EXPECT_TRUE(test::SameSequence(received, Received(page, "WM_KEY"), "the page's key messages"));
    EXPECT_EQ(GetFocus(), page);
}

// Unreversed, the key points the way the pointer moved. With two axes the longer distance wins: 3
// right and 4 up gives VK_UP. A negative speed flips the key, so 4 right and 3 down gives VK_LEFT.
INSTANTIATE_TEST_SUITE_P(Keys, ScrollArrowTest,
                         ::testing::Values(ArrowCase{"<SCROLL2>", 0, -3, VK_UP},
                                           ArrowCase{"<SCROLL2>", 0, 3, VK_DOWN},
                                           ArrowCase{"<SCROLL2>", 3, 0, 0},
                                           ArrowCase{"<HSCROLL2>", -3, 0, VK_LEFT},
                                           ArrowCase{"<HSCROLL2>", 3, 1, VK_RIGHT},
                                           ArrowCase{"<HVSCROLL2>", 3, -4, VK_UP},
                                           ArrowCase{"<HVSCROLL2>", -4, 3, VK_LEFT},
                                           ArrowCase{"<SCROLL2 -5>", 0, -3, VK_DOWN},
                                           ArrowCase{"<HVSCROLL2 -5>", 4, 3, VK_LEFT}),
                         CommandName<ArrowCase>);

// The repeat needs the button down and the pointer off the target: the tick after coming back to
// the page and the one after the release send nothing. Points off the target still count as the
// last position: coming back at y 285 after 280 is 5 down and gives "vscroll 0", whereas measured
// from 290 it would have been a movement up.
TEST_F(ScrollTest, OffTheTargetTheTickRepeatsTheLastDirectionTwice) {
    Play("<SCROLL>");
    Down(400, 300);
    Move(400, 290);
    Move(800, 280); // onto the other window: nothing sent, the last step is kept
    Tick(2);
    Move(400, 285); // back over the target, a little lower than the last point seen
    Tick();
    Move(800, 290);
    Tick();
    Up(800, 290);
    Tick();
    Run();
    EXPECT_TRUE(recorder.Matches({"play <SCROLL>", "ldown 400,300", "move 400,290", "vscroll 1",
                                  "move 800,280",  "vscroll 1",     "vscroll 1",    "tick",
                                  "vscroll 1",     "vscroll 1",     "tick",         "move 400,285",
                                  "vscroll 0",     "tick",          "move 800,290", "vscroll 0",
                                  "vscroll 0",     "tick",          "lup 800,290",  "tick"}));
    EXPECT_EQ(sim::ReceivedByCreated(other).size(), 1u); // its WM_CREATE only
}

// The first press leaves 10 of the 16 pixels needed. Had they been carried over, the 10 pixels
// after the second press would make 20 and send a line too early; instead the line comes at 16.
// The cursor and capture rows appear once, because a new press does not start the mode again.
TEST_F(ScrollTest, ANewPressChoosesANewTargetAndResetsTheRemainder) {
    Play("<SCROLL 4>"); // divisor 16
    Down(400, 300);
    Move(400, 310);
    Up(400, 310);
    Move(800, 300); // armed: movements do nothing
    Down(800, 300);
    Move(800, 310); // 10 more pixels, but the remainder started again
    Move(800, 316);
    Run();
    EXPECT_TRUE(recorder.Matches({"play <SCROLL 4>", "setcapture", "setcursor 1", "showcursor 1",
                                  "ldown 400,300", "move 400,310", "lup 400,310", "move 800,300",
                                  "ldown 800,300", "move 800,310", "move 800,316", "vscroll 0"},
                                 SCROLL_MODE));
    EXPECT_EQ(sim::ScrollCount(other, WM_VSCROLL, SB_LINEUP), 1);
    EXPECT_EQ(sim::ScrollCount(page, WM_VSCROLL, SB_LINEUP), 0);
    EXPECT_EQ(ScrollTarget, other);
    EXPECT_EQ(GetFocus(), other);
}

// The pane covers y 260 to 580 inside a page that covers 200 to 600. The press at y 300 therefore
// hits the pane, and y 220 is still over the page but off the target. One line from the movement
// and two from the tick make the three messages expected.
TEST_F(ScrollTest, TheChildWindowUnderThePressIsTheTarget) {
    HWND pane = sim::CreateAppWindow("Pane", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL,
                                     {320, 260, 680, 580}, page);
    Play("<SCROLL>");
    Down(400, 300);
    Move(400, 310);
    Move(400, 220); // over the frame, outside the pane
    Tick();
    Run();
    EXPECT_EQ(ScrollTarget, pane);
    EXPECT_EQ(GetFocus(), pane);
    EXPECT_EQ(sim::ScrollCount(page, WM_VSCROLL, SB_LINEUP), 0);
    // The tick repeats the last step to the pane, not to the frame under the cursor.
    EXPECT_TRUE(test::SameSequence({"WM_VSCROLL 0x00", "WM_VSCROLL 0x00", "WM_VSCROLL 0x00"},
                                   Received(pane, "WM_VSCROLL"), "the pane's scroll messages"));
}

// While scroll mode runs, the command is held at the letters, so two ticks type nothing. After the
// right button, one letter follows per tick. The arrow is set before the scroll cursor is
// destroyed, so the cursor in use is never the one being destroyed.
TEST_F(ScrollTest, RightButtonEndsScrollModeAndTheRestOfTheCommandPlays) {
    Play("<SCROLL>ab");
    Tick(2); // held by scroll mode: nothing typed
    Down(400, 300);
    Move(400, 310);
    RightUp(400, 310);
    Move(400, 330); // scroll mode is over
    Tick(3);
    Run();
    EXPECT_TRUE(recorder.Matches({"play <SCROLL>ab",
                                  "setcapture",
                                  "setcursor 1",
                                  "showcursor 1",
                                  "tick",
                                  "tick",
                                  "ldown 400,300",
                                  "move 400,310",
                                  "vscroll 0",
                                  "rup 400,310",
                                  "showcursor 0",
                                  "setcursor arrow",
                                  "releasecapture",
                                  "destroycursor 1",
                                  "move 400,330",
                                  "keydown 0x41",
                                  "keyup 0x41",
                                  "tick",
                                  "keydown 0x42",
                                  "keyup 0x42",
                                  "tick",
                                  "tick"},
                                 SCROLL_MODE));
    // The show count is back at 0 because the "showcursor 1" at the start is paired with a
    // "showcursor 0" at the end.
    EXPECT_EQ(ScrollState, 0);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(sim::State().cursorShowCount, 0);
}

// The setting is a whole ini line with its line end, or empty for no setting; cursor is the number
// expected in the "setcursor" and "destroycursor" rows.
struct CursorCase {
    const char* name;
    const char* setting;
    int cursor;
};

void PrintTo(const CursorCase& c, std::ostream* out) {
    *out << c.setting;
}

class ScrollCursorTest : public ScrollTest, public ::testing::WithParamInterface<CursorCase> {};

// SetUp has started the program with the defaults, so the case's setting needs a Restart. The
// right button ends the mode here without any press before it, and the same cursor number must be
// set and destroyed.
TEST_P(ScrollCursorTest, TheCursorIsTheOneThePreferencesChose) {
    const CursorCase& c = GetParam();
    Restart(c.setting);
    Play("<HSCROLL>");
    RightUp(400, 300);
    Run();
    const std::string id = std::to_string(c.cursor);
    EXPECT_TRUE(recorder.Matches({"play <HSCROLL>", "setcapture", "setcursor " + id, "showcursor 1",
                                  "rup 400,300", "showcursor 0", "setcursor arrow",
                                  "releasecapture", "destroycursor " + id},
                                 SCROLL_MODE));
}

// The values 0, 7 and -2 are not taken as they are but give cursor 1, the same as having no
// setting.
INSTANTIATE_TEST_SUITE_P(Settings, ScrollCursorTest,
                         ::testing::Values(CursorCase{"Default", "", 1},
                                           CursorCase{"Two", "SCursor=2\r\n", 2},
                                           CursorCase{"Three", "SCursor=3\r\n", 3},
                                           CursorCase{"ZeroIsTheDefault", "SCursor=0\r\n", 1},
                                           CursorCase{"SevenIsTheDefault", "SCursor=7\r\n", 1},
                                           CursorCase{"NegativeIsTheDefault", "SCursor=-2\r\n", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// With the target destroyed, neither the movement nor the tick sends a line, but the mode stays
// on: the x is typed only after the right button.
TEST_F(ScrollTest, ATargetThatGoesAwayTakesNothingWithIt) {
    Play("<SCROLL>x");
    Down(400, 300);
    Move(400, 290);
    // Goes through sim::Do without a mark, so the closing has no row in the expected sequence.
    sim::Do("close the page", [this] { DestroyWindow(page); });
    Move(400, 280);
    Tick();
    RightUp(400, 280);
    Tick();
    Run();
    EXPECT_TRUE(recorder.Matches({"play <SCROLL>x", "ldown 400,300", "move 400,290", "vscroll 1",
                                  "move 400,280", "tick", "rup 400,280", "keydown 0x58",
                                  "keyup 0x58", "tick"}));
}

// Leaving the program must undo scroll mode in the same order as the right button does: hide,
// arrow, release the capture, destroy the cursor.
TEST_F(ScrollTest, ClosingTavrinInScrollModeGivesTheCursorAndCaptureBack) {
    Play("<SCROLL>");
    Down(400, 300);
    sim::ChooseSystemMenu(ResidentWindow, "Close\tAlt+F4");
    // Called directly instead of through Run, because here the program itself returns, and Run
    // would demand that the script ended.
    sim::RunResult result = sim::Resume();
    ASSERT_TRUE(result.returned) << result.failure;
    EXPECT_TRUE(recorder.Matches({"play <SCROLL>", "setcapture", "setcursor 1", "showcursor 1",
                                  "ldown 400,300", "showcursor 0", "setcursor arrow",
                                  "releasecapture", "destroycursor 1"},
                                 SCROLL_MODE));
    EXPECT_EQ(sim::State().cursorShowCount, 0);
    EXPECT_EQ(GetCapture(), nullptr);
}

// tavrinctl play --drag: the drag over its scroll window, printed with the ticks.
class TavrinctlDragTest : public ::testing::Test {
  protected:
    // Runs the tool's play command with the given arguments under a prefix directory named after
    // this process, so that test processes running side by side do not share one. The directory is
    // removed once the tool has finished, which gives the next run a fresh start.
    static test::TavrinctlOutput Run(const std::vector<std::string>& args) {
        const fs::path prefix =
            fs::temp_directory_path() / ("tavrinctl-drag-" + std::to_string(::getpid()));
        std::vector<std::string> all = {"--lang", "en", "play"};
        all.insert(all.end(), args.begin(), args.end());
        test::TavrinctlOutput result =
            test::RunTavrinctl(all, "TAVRIN_WINEPREFIX=" + test::ShellQuote(prefix.string()));
        fs::remove_all(prefix);
        return result;
    }
};

// The command to play comes last in args, after any options; PrintTo relies on this when it shows
// args.back().
struct TavrinctlDragCase {
    const char* name;
    std::vector<std::string> args;
    std::string out;
};

void PrintTo(const TavrinctlDragCase& c, std::ostream* out) {
    *out << c.args.back();
}

class TavrinctlDragPrintTest : public TavrinctlDragTest,
                               public ::testing::WithParamInterface<TavrinctlDragCase> {};

// Splits at line feeds without keeping them; empty text gives no lines. Text after the last line
// feed is kept with a remark, so output that lacks its final line end differs from the expected
// lines instead of passing unnoticed.
test::Lines LinesOf(const std::string& text) {
    test::Lines lines;
    std::size_t at = 0;
    for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(text.substr(at, end - at));
    if (at < text.size()) lines.push_back(text.substr(at) + " (no line end)");
    return lines;
}

// Both texts go through LinesOf, so a mismatch is reported row by row and not as two long strings.
TEST_P(TavrinctlDragPrintTest, PrintsTheScrollMessagesAndKeysOfTheDrag) {
    test::TavrinctlOutput o = Run(GetParam().args);
    EXPECT_EQ(o.status, 0);
    EXPECT_TRUE(test::SameSequence(LinesOf(GetParam().out), LinesOf(o.out), "the printed lines"));
}

// The leading number is the tick, and the drag's points are taken one per tick from 0. In the
// first case the points at x 700 fall on ticks 3 and 4: the move off the window sends nothing, and
// tick 4 repeats the line twice. The second case also allows extra spaces around and between the
// points. In the third, 6 right beats 5 up, speed 7 gives three lines, and the minus turns the
// "hscroll 0" of a rightward drag into "hscroll 1".
INSTANTIATE_TEST_SUITE_P(
    Drags, TavrinctlDragPrintTest,
    ::testing::Values(
        // Up twice, then off the window (x 700) where the tick repeats the last line twice;
        // the x lands in the scroll window, which has the focus since the press.
        TavrinctlDragCase{"OffTheWindow",
                          {"--drag", "100,100 100,90 100,80 700,70 700,70", "<SCROLL>x"},
                          "0 scroll 5 5\n1 vscroll 1\n2 vscroll 1\n4 vscroll 1\n4 vscroll 1\n"
                          "5 keydown 0x58\n5 keyup 0x58\n5 end\n"},
        TavrinctlDragCase{"ArrowKeys",
                          {"--drag", " 300,300  280,300 ", "<HSCROLL2>"},
                          "0 scroll 8 5\n1 keydown 0x25\n1 keyup 0x25\n2 end\n"},
        TavrinctlDragCase{"TwoAxesReversed",
                          {"--drag", "300,300 306,295", "<HVSCROLL -7>"},
                          "0 scroll 15 7\n1 hscroll 1\n1 hscroll 1\n1 hscroll 1\n2 end\n"},
        // Without a drag scroll mode ends at once.
        TavrinctlDragCase{"NoDrag",
                          {"<SCROLL 3>ab"},
                          "0 scroll 5 3\n1 keydown 0x41\n1 keyup 0x41\n2 keydown 0x42\n2 keyup "
                          "0x42\n2 end\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Covers empty text, missing or extra numbers, a wrong separator, trailing letters and a
// coordinate that is too large. Each must end with exit status 2, and the trace names the argument
// that did not.
TEST_F(TavrinctlDragTest, RefusesADragItCannotRead) {
    for (const char* bad : {"", "abc", "1,2,3", "1;2", "1,", ",2", "1,2x", "99999,1"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(Run({"--drag", bad, "<SCROLL>"}).status, 2);
    }
}

} // namespace
} // namespace tv
