// Scroll mode on the simulated desktop: drags turned into scroll messages and arrow keys.
#include "tests/test_support.h"
#include "commands/runner.h"
#include "commands/scroll.h"
#include "platform/sim/sim.h"
#include "platform/sim/sim_paths.h"
#include "shell/shell.h"
#include "store/config.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace tv {
namespace {

namespace fs = std::filesystem;

// Two scroll windows side by side, clear of TAVRIN's icon.
constexpr RECT PAGE_RECT{300, 200, 700, 600};
constexpr RECT OTHER_RECT{720, 200, 1000, 600};

class ScrollTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("tavrin-scroll-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir / "windows");
        Fresh();
    }
    void TearDown() override { fs::remove_all(dir); }

    void Fresh(const std::string& system = "") {
        sim::Reset();
        SimSetWindowsDirectory((dir / "windows").string());
        Write("win.ini", "[intl]\r\niCountry=1\r\n");
        Write("tavrin.ini", "[System$$]\r\n" + system);
        // The cursor is the desktop's, not the program's: start every case from the arrow.
        SetCursor(LoadCursorById(nullptr, IDC_ARROW));
        page = sim::StartScrollWindow("Page", PAGE_RECT);
        other = sim::StartScrollWindow("Other", OTHER_RECT);
        sim::RunResult result = sim::RunProgram("/E");
        ASSERT_TRUE(result.scriptEnded) << result.failure;
        mark = sim::State().events.size();
    }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream out(dir / "windows" / name, std::ios::binary);
        out << text;
    }

    // The scripted user and TAVRIN, each step marked in the log.
    static void Play(const std::string& command) {
        sim::Do("play " + command, [command] {
            sim::Log("play " + command);
            CopyText(CommandBuffer, command.c_str(), COMMAND_BUFFER_SIZE);
            StartCommand(CommandBuffer);
        });
    }
    static void Mouse(const char* name, UINT message, int x, int y) {
        std::string line = std::string(name) + " " + std::to_string(x) + "," + std::to_string(y);
        sim::Do(line, [=] {
            sim::Log(line);
            sim::InjectMouse(message, {x, y});
        });
    }
    static void Down(int x, int y) { Mouse("ldown", WM_LBUTTONDOWN, x, y); }
    static void Move(int x, int y) { Mouse("move", WM_MOUSEMOVE, x, y); }
    static void Up(int x, int y) { Mouse("lup", WM_LBUTTONUP, x, y); }
    static void RightUp(int x, int y) { Mouse("rup", WM_RBUTTONUP, x, y); }
    static void Tick(int count = 1) {
        for (int i = 0; i < count; ++i) {
            sim::WaitMs(TICK_MILLISECONDS);
            sim::Do("mark the tick", [] { sim::Log("tick"); });
        }
    }
    static void Run() {
        sim::RunResult result = sim::Resume();
        ASSERT_TRUE(result.scriptEnded) << result.failure;
    }
    // What scroll mode did since the start, with the marks of the script, in order.
    std::vector<std::string> Events() const {
        static const std::set<std::string> kinds = {
            "play",      "ldown",      "move",           "lup",        "rup",
            "tick",      "vscroll",    "hscroll",        "keydown",    "keyup",
            "setcursor", "showcursor", "releasecapture", "setcapture", "destroycursor"};
        std::vector<std::string> out;
        for (const std::string& e : sim::EventsSince(mark))
            if (kinds.count(e.substr(0, e.find(' ')))) out.push_back(e);
        return out;
    }
    // The same without the entry into scroll mode and the marks of the moves.
    std::vector<std::string> Output() const {
        std::vector<std::string> out;
        for (const std::string& e : Events()) {
            std::string word = e.substr(0, e.find(' '));
            if (word == "vscroll" || word == "hscroll" || word == "keydown" || word == "keyup" ||
                word == "tick")
                out.push_back(e);
        }
        return out;
    }

    fs::path dir;
    HWND page = nullptr;
    HWND other = nullptr;
    size_t mark = 0;
};

TEST_F(ScrollTest, ScrollWithoutArgumentSendsALinePerMovementWithTheContentFollowing) {
    Play("<SCROLL>");
    Down(400, 300);
    Move(400, 301); // down one pixel
    Move(400, 340); // down a long way
    Move(410, 340); // sideways only
    Move(400, 330); // up
    Up(400, 330);
    Run();
    std::vector<std::string> expected = {
        "play <SCROLL>", "setcapture", "setcursor 1",  "showcursor 1", "ldown 400,300",
        "move 400,301",  "vscroll 0",  "move 400,340", "vscroll 0",    "move 410,340",
        "move 400,330",  "vscroll 1",  "lup 400,330"};
    EXPECT_EQ(Events(), expected);
    EXPECT_EQ(ScrollState, 1);
    EXPECT_EQ(GetCapture(), ResidentWindow);
    EXPECT_EQ(sim::ScrollCount(page, WM_VSCROLL, SB_LINEUP), 2);
    EXPECT_EQ(sim::ScrollCount(page, WM_VSCROLL, SB_LINEDOWN), 1);
    EXPECT_EQ(GetFocus(), page);
}

TEST_F(ScrollTest, SlowSpeedsUseUpTheMovementByTheirDivisor) {
    Play("<SCROLL 3>"); // divisor 24
    Down(400, 300);
    Move(400, 310);
    Move(400, 320);
    Move(400, 330);
    Run();
    EXPECT_EQ(Output(), std::vector<std::string>{"vscroll 0"});
    EXPECT_EQ(ScrollRemainder.y, 6);
    mark = sim::State().events.size();
    Move(400, 300); // up 30: remainder -24, one line, nothing left
    Run();
    EXPECT_EQ(Output(), std::vector<std::string>{"vscroll 1"});
    EXPECT_EQ(ScrollRemainder.y, 0);
    mark = sim::State().events.size();
    // A movement worth several divisors still gives one line; the rest below one divisor stays.
    Move(400, 380);
    Run();
    EXPECT_EQ(Output(), std::vector<std::string>{"vscroll 0"});
    EXPECT_EQ(ScrollRemainder.y, 8);
}

TEST_F(ScrollTest, ReversedSlowSpeedSendsALineDownForEveryDivisorDownwards) {
    Play("<SCROLL -2>"); // reversed, divisor 32
    Down(400, 300);
    for (int y = 308; y <= 364; y += 8)
        Move(400, y);
    Run();
    std::vector<std::string> expected = {"vscroll 1", "vscroll 1"}; // after 32 and 64 pixels
    EXPECT_EQ(Output(), expected);
    EXPECT_EQ(ScrollMode, SCROLL_MESSAGES | SCROLL_REVERSE | SCROLL_VERTICAL);
}

TEST_F(ScrollTest, FastSpeedsSendSeveralLinesPerMovement) {
    Play("<SCROLL 7>");
    Down(400, 300);
    Move(400, 301);
    Move(420, 301); // no vertical component
    Move(421, 299);
    Run();
    std::vector<std::string> expected = {"vscroll 0", "vscroll 0", "vscroll 0",
                                         "vscroll 1", "vscroll 1", "vscroll 1"};
    EXPECT_EQ(Output(), expected);
}

TEST_F(ScrollTest, SpeedArgumentsGiveModeAndSpeed) {
    struct Case {
        const char* command;
        int mode;
        int speed;
    };
    const Case cases[] = {
        {"<SCROLL>", 5, 5},        {"<SCROLL 1>", 5, 1},      {"<SCROLL 9>", 5, 9},
        {"<SCROLL +3>", 5, 3},     {"<SCROLL 3x>", 5, 3},     {"<SCROLL \t4>", 5, 4},
        {"<SCROLL 0>", 5, 5},      {"<SCROLL 10>", 5, 5},     {"<SCROLL abc>", 5, 5},
        {"<SCROLL -0>", 5, 5},     {"<SCROLL 99999>", 5, 5},  {"<SCROLL 4294967297>", 5, 5},
        {"<SCROLL >", 5, 5},       {"<SCROLL - 3>", 5, 5},    {"<SCROLL -9>", 7, 9},
        {"<SCROLL -12>", 7, 5},    {"<SCROLL -99999>", 7, 5}, {"<SCROLL2 -1>", 6, 1},
        {"<HSCROLL>", 9, 5},       {"<HSCROLL2 2>", 8, 2},    {"<HVSCROLL 6>", 13, 6},
        {"<HVSCROLL2 -4>", 14, 4}, {"<scroll2>", 4, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Fresh();
        std::vector<std::pair<int, int>> started;
        static std::vector<std::pair<int, int>>* sink;
        sink = &started;
        ScrollStartObserver = [](int mode, int speed) { sink->push_back({mode, speed}); };
        Play(c.command);
        Run();
        EXPECT_EQ(started, (std::vector<std::pair<int, int>>{{c.mode, c.speed}}));
        EXPECT_EQ(ScrollState, 1);
    }
}

TEST_F(ScrollTest, TwoAxisModesScrollOneAxisAtATimeTheVerticalOneOnATie) {
    Play("<HVSCROLL>");
    Down(400, 300);
    Move(405, 295); // (5, -5): a tie
    Move(411, 290); // (6, -5)
    Move(405, 290); // (-6, 0)
    Move(405, 291); // (0, 1)
    Run();
    std::vector<std::string> expected = {"vscroll 1", "hscroll 0", "hscroll 1", "vscroll 0"};
    EXPECT_EQ(Output(), expected);
}

TEST_F(ScrollTest, ArrowKeyModesPressKeysThatReachTheWindowUnderThePress) {
    struct Case {
        const char* command;
        int dx, dy;
        BYTE vk; // 0: none
    };
    const Case cases[] = {
        {"<SCROLL2>", 0, -3, VK_UP},
        {"<SCROLL2>", 0, 3, VK_DOWN},
        {"<SCROLL2>", 3, 0, 0},
        {"<HSCROLL2>", -3, 0, VK_LEFT},
        {"<HSCROLL2>", 3, 1, VK_RIGHT},
        {"<HVSCROLL2>", 3, -4, VK_UP},
        {"<HVSCROLL2>", -4, 3, VK_LEFT},
        {"<SCROLL2 -5>", 0, -3, VK_DOWN},
        {"<HVSCROLL2 -5>", 4, 3, VK_LEFT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + std::to_string(c.dx) + "," +
                     std::to_string(c.dy));
        Fresh();
        Play(c.command);
        Down(400, 300);
        Move(400 + c.dx, 300 + c.dy);
        Run();
        std::vector<std::string> expected, received;
        if (c.vk) {
            expected = {"keydown " + sim::Hex2(c.vk), "keyup " + sim::Hex2(c.vk)};
            received = {"WM_KEYDOWN " + sim::Hex2(c.vk), "WM_KEYUP " + sim::Hex2(c.vk)};
        }
        EXPECT_EQ(Output(), expected);
        std::vector<std::string> keys;
        for (const std::string& m : sim::ReceivedByCreated(page))
            if (m.rfind("WM_KEY", 0) == 0) keys.push_back(m);
        EXPECT_EQ(keys, received);
        EXPECT_EQ(GetFocus(), page);
    }
}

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
    std::vector<std::string> expected = {
        "ldown 400,300", "move 400,290", "vscroll 1",   "move 800,280", "vscroll 1",
        "vscroll 1",     "tick",         "vscroll 1",   "vscroll 1",    "tick",
        "move 400,285",  "vscroll 0",    "tick",        "move 800,290", "vscroll 0",
        "vscroll 0",     "tick",         "lup 800,290", "tick"};
    std::vector<std::string> got;
    for (const std::string& e : Events())
        if (e.rfind("play", 0) && e.rfind("set", 0) && e.rfind("show", 0)) got.push_back(e);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(sim::ReceivedByCreated(other).size(), 1u); // its WM_CREATE only
}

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
    std::vector<std::string> expected = {"ldown 400,300", "move 400,310",  "lup 400,310",
                                         "move 800,300",  "ldown 800,300", "move 800,310",
                                         "move 800,316",  "vscroll 0"};
    std::vector<std::string> got = Events();
    got.erase(got.begin(), got.begin() + 4); // the entry into scroll mode
    EXPECT_EQ(got, expected);
    EXPECT_EQ(sim::ScrollCount(other, WM_VSCROLL, SB_LINEUP), 1);
    EXPECT_EQ(sim::ScrollCount(page, WM_VSCROLL, SB_LINEUP), 0);
    EXPECT_EQ(ScrollTarget, other);
    EXPECT_EQ(GetFocus(), other);
}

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
    std::vector<std::string> lines;
    for (const std::string& m : sim::ReceivedByCreated(pane))
        if (m.rfind("WM_VSCROLL", 0) == 0) lines.push_back(m);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"WM_VSCROLL 0x00", "WM_VSCROLL 0x00", "WM_VSCROLL 0x00"}));
}

TEST_F(ScrollTest, RightButtonEndsScrollModeAndTheRestOfTheCommandPlays) {
    Play("<SCROLL>ab");
    Tick(2); // held by scroll mode: nothing typed
    Down(400, 300);
    Move(400, 310);
    RightUp(400, 310);
    Move(400, 330); // scroll mode is over
    Tick(3);
    Run();
    std::vector<std::string> expected = {"play <SCROLL>ab",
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
                                         "tick"};
    EXPECT_EQ(Events(), expected);
    EXPECT_EQ(ScrollState, 0);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(sim::State().cursorShowCount, 0);
}

TEST_F(ScrollTest, TheCursorIsTheOneThePreferencesChose) {
    struct Case {
        const char* setting;
        int cursor;
    };
    const Case cases[] = {
        {"", 1},
        {"SCursor=2\r\n", 2},
        {"SCursor=3\r\n", 3},
        {"SCursor=0\r\n", 1},
        {"SCursor=7\r\n", 1},
        {"SCursor=-2\r\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        Fresh(c.setting);
        Play("<HSCROLL>");
        RightUp(400, 300);
        Run();
        std::string id = std::to_string(c.cursor);
        std::vector<std::string> expected = {
            "play <HSCROLL>",  "setcapture",     "setcursor " + id,
            "showcursor 1",    "rup 400,300",    "showcursor 0",
            "setcursor arrow", "releasecapture", "destroycursor " + id};
        EXPECT_EQ(Events(), expected);
    }
}

TEST_F(ScrollTest, ATargetThatGoesAwayTakesNothingWithIt) {
    Play("<SCROLL>x");
    Down(400, 300);
    Move(400, 290);
    sim::Do("close the page", [this] { DestroyWindow(page); });
    Move(400, 280);
    Tick();
    RightUp(400, 280);
    Tick();
    Run();
    std::vector<std::string> expected = {"vscroll 1", "tick", "keydown 0x58", "keyup 0x58", "tick"};
    EXPECT_EQ(Output(), expected);
}

TEST_F(ScrollTest, ClosingTavrinInScrollModeGivesTheCursorAndCaptureBack) {
    Play("<SCROLL>");
    Down(400, 300);
    sim::ChooseSystemMenu(ResidentWindow, "Close\tAlt+F4");
    sim::RunResult result = sim::Resume();
    ASSERT_TRUE(result.returned) << result.failure;
    std::vector<std::string> expected = {"play <SCROLL>",   "setcapture",     "setcursor 1",
                                         "showcursor 1",    "ldown 400,300",  "showcursor 0",
                                         "setcursor arrow", "releasecapture", "destroycursor 1"};
    EXPECT_EQ(Events(), expected);
    EXPECT_EQ(sim::State().cursorShowCount, 0);
    EXPECT_EQ(GetCapture(), nullptr);
}

// tavrinctl play --drag: the drag over its scroll window, printed with the ticks.
class TavrinctlDragTest : public ::testing::Test {
  protected:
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

TEST_F(TavrinctlDragTest, PrintsTheScrollMessagesAndKeysOfTheDrag) {
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    const Case cases[] = {
        // Up twice, then off the window (x 700) where the tick repeats the last line twice;
        // the x lands in the scroll window, which has the focus since the press.
        {{"--drag", "100,100 100,90 100,80 700,70 700,70", "<SCROLL>x"},
         "0 scroll 5 5\n1 vscroll 1\n2 vscroll 1\n4 vscroll 1\n4 vscroll 1\n"
         "5 keydown 0x58\n5 keyup 0x58\n5 end\n"},
        {{"--drag", " 300,300  280,300 ", "<HSCROLL2>"},
         "0 scroll 8 5\n1 keydown 0x25\n1 keyup 0x25\n2 end\n"},
        {{"--drag", "300,300 306,295", "<HVSCROLL -7>"},
         "0 scroll 15 7\n1 hscroll 1\n1 hscroll 1\n1 hscroll 1\n2 end\n"},
        // Without a drag scroll mode ends at once.
        {{"<SCROLL 3>ab"},
         "0 scroll 5 3\n1 keydown 0x41\n1 keyup 0x41\n2 keydown 0x42\n2 keyup 0x42\n2 end\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        test::TavrinctlOutput o = Run(c.args);
        EXPECT_EQ(o.status, 0);
        EXPECT_EQ(o.out, c.out);
    }
    for (const char* bad : {"", "abc", "1,2,3", "1;2", "1,", ",2", "1,2x", "99999,1"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(Run({"--drag", bad, "<SCROLL>"}).status, 2);
    }
}

} // namespace
} // namespace tv
