// The command language and runner on the simulated desktop: event sequences of the
// edge cases, pacing, WAIT, MSG and YESNO, failures, bad input, and the decisions of our own.
#include "tests/case_table.h"
#include "tests/command_harness.h"
#include "tests/desktop_test.h"

#include "commands/exec.h"
#include "commands/scroll.h"
#include "platform/sim/sim_paths.h"

#include <cctype>
#include <cstring>

namespace tv {
namespace {

using test::Events;
using test::PlayDirect;
using test::SameEvents;
using test::Sequence;
using test::Start;

class RunnerTest : public test::DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        pad = sim::StartNotepad("Notepad - (Untitled)");
    }
    sim::Notepad pad;
};

// What a case needs of the desktop beyond a notepad in front.
enum class Setting { Plain, NoKeybdEvent, Japanese, ShiftJis };

struct RunnerCase {
    const char* command;
    Sequence expected;
    const char* text = nullptr; // the notepad's text afterwards, when it matters
    int answer = 0;             // the user's answer to the case's message box
    Setting setting = Setting::Plain;
    unsigned ticks = 400; // played at most
};

void PrintTo(const RunnerCase& c, std::ostream* out) {
    *out << '"' << c.command << '"';
}

// A command played without the program in a fresh notepad: its events, the text it left, and
// no modifier left latched or down.
class RunnerCaseTest : public RunnerTest, public ::testing::WithParamInterface<RunnerCase> {
  protected:
    void SetUp() override {
        RunnerTest::SetUp();
        switch (GetParam().setting) {
        case Setting::Plain:
            break;
        case Setting::NoKeybdEvent:
            sim::State().keyboard.keybdEventExported = false;
            sim::AddStandardFiles();
            break;
        case Setting::Japanese:
            LanguageIndex = 1;
            break;
        case Setting::ShiftJis:
            SetActiveCodePage(932);
            break;
        }
        if (GetParam().answer) sim::AnswerMessageBox(GetParam().answer);
    }
    void TearDown() override {
        SetActiveCodePage(1252);
        RunnerTest::TearDown();
    }
};

TEST_P(RunnerCaseTest, Plays) {
    const RunnerCase& c = GetParam();
    EXPECT_TRUE(SameEvents(c.expected, PlayDirect(c.command, c.ticks)));
    if (c.text) {
        EXPECT_EQ(sim::EditText(pad.edit), c.text);
    }
    EXPECT_EQ(LatchedModifiers, 0);
    EXPECT_FALSE(test::AnyModifierDown());
}

// The case's number and its command in letters and digits: "3_CTRL_c".
std::string CaseName(const ::testing::TestParamInfo<RunnerCase>& info) {
    return test::IndexedName(info.index, info.param.command);
}

TEST(KeywordTable, HasTheFiftyThreeRowsInOrder) {
    const char* names[KEYWORD_COUNT] = {
        "ALT",      "CTRL",       "SHIFT",  "ENTER",  "TAB",     "UP",      "DOWN",
        "LEFT",     "RIGHT",      "BS",     "INSERT", "DELETE",  "HOME",    "END",
        "PAGEUP",   "PAGEDOWN",   "ESC",    "PRINT",  "F1",      "F2",      "F3",
        "F4",       "F5",         "F6",     "F7",     "F8",      "F9",      "F10",
        "F11",      "F12",        "F13",    "F14",    "F15",     "F16",     "F17",
        "F18",      "F19",        "F20",    "SPACE",  "EXEC",    "ACTIVE",  "WAIT",
        "WINEXIT",  "WINRESTART", "REBOOT", "SCROLL", "SCROLL2", "HSCROLL", "HSCROLL2",
        "HVSCROLL", "HVSCROLL2",  "MSG",    "YESNO"};
    const WORD codes[39] = {0x12, 0x11, 0x10, 0x0D, 0x109, 0x26, 0x28,  0x25, 0x27, 0x108,
                            0x2D, 0x2E, 0x24, 0x23, 0x21,  0x22, 0x11B, 0x2C, 0x70, 0x71,
                            0x72, 0x73, 0x74, 0x75, 0x76,  0x77, 0x78,  0x79, 0x7A, 0x7B,
                            0x7C, 0x7D, 0x7E, 0x7F, 0x80,  0x81, 0x82,  0x83, 0x20};
    for (int row = 0; row < KEYWORD_COUNT; ++row) {
        SCOPED_TRACE(row);
        EXPECT_STREQ(KeywordTable[row].keyword, names[row]);
        if (row < 39) {
            EXPECT_EQ(KeywordTable[row].keyCode, codes[row]);
            EXPECT_EQ(KeywordTable[row].handler, nullptr);
        } else {
            EXPECT_NE(KeywordTable[row].handler, nullptr);
        }
    }
    EXPECT_EQ(KeywordTable[39].handler, &ExecCommand);
    EXPECT_EQ(KeywordTable[40].handler, &ActiveCommand);
    EXPECT_EQ(KeywordTable[41].handler, &WaitCommand);
    EXPECT_EQ(KeywordTable[51].handler, &MsgCommand);
    EXPECT_EQ(KeywordTable[52].handler, &YesNoCommand);
}

TEST(SimKeyboard, VkKeyScanOfControlCharacters) {
    // The key and shift state (high byte: 1 Shift, 2 Ctrl) that makes each character on the US
    // layout of the simulated desktop.
    const struct {
        char character;
        WORD key;
    } cases[] = {
        {'\x01', 0x0241}, {'\x1a', 0x025a}, {'\b', 0x0008}, {'\t', 0x0009},   {'\n', 0x020d},
        {'\r', 0x000d},   {'\x1b', 0x001b}, {'\0', 0x0332}, {'\x7f', 0x0208}, {'\x80', 0xffff},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(c.character)));
        EXPECT_EQ(VkKeyScan(c.character), c.key);
    }
}

const RunnerCase LATCHING[] = {
    {"<CTRL>c",
     {"0 keydown 0x11", "50 keydown 0x43", "50 keyup 0x43", "50 keyup 0x11", "50 end"},
     ""},
    {"<ALT><TAB><TAB>",
     {"0 keydown 0x12", "50 keydown 0x09", "50 keyup 0x09", "100 keydown 0x09", "100 keyup 0x09",
      "100 keyup 0x12", "100 end"}},
    {"<ALT><F4>",
     {"0 keydown 0x12", "50 keydown 0x73", "50 keyup 0x73", "50 keyup 0x12", "50 end"}},
    {"<SHIFT><END>x",
     {"0 keydown 0x10", "50 keydown 0x23", "50 keyup 0x23", "100 keydown 0x58", "100 keyup 0x58",
      "100 keyup 0x10", "100 end"},
     "X"},
    // A command whose last step latched a modifier releases it at once.
    {"<CTRL>", {"0 keydown 0x11", "0 keyup 0x11", "0 end"}},
    // Release order at the end: Alt, Ctrl, Shift.
    {"<SHIFT><CTRL><ALT>",
     {"0 keydown 0x10", "50 keydown 0x11", "100 keydown 0x12", "100 keyup 0x12", "100 keyup 0x11",
      "100 keyup 0x10", "100 end"}},
    // TAB, BS and ESC do not release; SPACE is a key and does not either.
    {"<SHIFT><TAB>a",
     {"0 keydown 0x10", "50 keydown 0x09", "50 keyup 0x09", "100 keydown 0x41", "100 keyup 0x41",
      "100 keyup 0x10", "100 end"},
     "\tA"},
    {"<CTRL><BS><ESC>x",
     {"0 keydown 0x11", "50 keydown 0x08", "50 keyup 0x08", "100 keydown 0x1b", "100 keyup 0x1b",
      "150 keydown 0x58", "150 keyup 0x58", "150 keyup 0x11", "150 end"}},
    {"<SHIFT><SPACE>x",
     {"0 keydown 0x10", "50 keydown 0x20", "50 keyup 0x20", "100 keydown 0x58", "100 keyup 0x58",
      "100 keyup 0x10", "100 end"},
     " X"},
    // Quoted text does not release either.
    {"<CTRL>\"q\"x",
     {"0 keydown 0x11", "50 char 0x71", "100 keydown 0x58", "100 keyup 0x58", "100 keyup 0x11",
      "100 end"},
     "q"},
    // <<: the character "<", which releases.
    {"<ALT><<", {"0 keydown 0x12", "50 keydown 0xbc", "50 keyup 0xbc", "50 keyup 0x12", "50 end"}},
    // Alt pressed and released with nothing between is a tap of Alt: the notepad's menu
    // bar takes the keys after it.
    {"<ALT><ALT>",
     {"0 keydown 0x12", "50 keyup 0x12", "50 menubar on \"Notepad - (Untitled)\"", "50 end"}},
};
INSTANTIATE_TEST_SUITE_P(LatchingAndReleaseOfModifiers, RunnerCaseTest,
                         ::testing::ValuesIn(LATCHING), CaseName);

const RunnerCase CHARACTERS[] = {
    {"a<<b",
     {"0 keydown 0x41", "0 keyup 0x41", "50 keydown 0xbc", "50 keyup 0xbc", "100 keydown 0x42",
      "100 keyup 0x42", "100 end"},
     "a,b"}, // the key of "<" without Shift
    // An upper-case letter is its key without Shift; a quoted one arrives as it is.
    {"A", {"0 keydown 0x41", "0 keyup 0x41", "0 end"}, "a"},
    {"\"A\"", {"0 char 0x41", "0 end"}, "A"},
    {"\"\"x", {"50 keydown 0x58", "50 keyup 0x58", "50 end"}, "x"},
    {"\"a b\"\"c\"",
     {"0 char 0x61", "0 char 0x20", "0 char 0x62", "50 char 0x63", "50 end"},
     "a bc"},
    // Keyword case and arguments.
    {"<enter>", {"0 keydown 0x0d", "0 keyup 0x0d", "0 end"}, "\r\n"},
    {"<eNtEr>", {"0 keydown 0x0d", "0 keyup 0x0d", "0 end"}},
    {"<ENTER 3>", {"0 keydown 0x0d", "0 keyup 0x0d", "0 end"}},
    {"<TAB anything at all>", {"0 keydown 0x09", "0 keyup 0x09", "0 end"}},
    {"<BS>", {"0 keydown 0x08", "0 keyup 0x08", "0 end"}},
    {"<ESC>", {"0 keydown 0x1b", "0 keyup 0x1b", "0 end"}},
    {"<SPACE>", {"0 keydown 0x20", "0 keyup 0x20", "0 end"}, " "},
    {"<PRINT><INSERT><DELETE><HOME>",
     {"0 keydown 0x2c", "0 keyup 0x2c", "50 keydown 0x2d", "50 keyup 0x2d", "100 keydown 0x2e",
      "100 keyup 0x2e", "150 keydown 0x24", "150 keyup 0x24", "150 end"}},
    {"<UP><DOWN><LEFT><RIGHT><PAGEUP><PAGEDOWN>",
     {"0 keydown 0x26", "0 keyup 0x26", "50 keydown 0x28", "50 keyup 0x28", "100 keydown 0x25",
      "100 keyup 0x25", "150 keydown 0x27", "150 keyup 0x27", "200 keydown 0x21", "200 keyup 0x21",
      "250 keydown 0x22", "250 keyup 0x22", "250 end"}},
    {"<F1><f12><F13><F20>",
     {"0 keydown 0x70", "0 keyup 0x70", "50 keydown 0x7b", "50 keyup 0x7b", "100 keydown 0x7c",
      "100 keyup 0x7c", "150 keydown 0x83", "150 keyup 0x83", "150 end"}},
    // ">" outside a token is a character like any other.
    {">", {"0 keydown 0xbe", "0 keyup 0xbe", "0 end"}, "."},
    // A line feed is typed with the Enter key (Ctrl+Enter makes it; the Ctrl is not
    // pressed), a carriage return too.
    {"a\nb\r",
     {"0 keydown 0x41", "0 keyup 0x41", "50 keydown 0x0d", "50 keyup 0x0d", "100 keydown 0x42",
      "100 keyup 0x42", "150 keydown 0x0d", "150 keyup 0x0d", "150 end"},
     "a\r\nb\r\n"},
    // An empty command ends at once without any event.
    {"", {"0 end"}},
};
INSTANTIATE_TEST_SUITE_P(CharactersKeysAndKeywords, RunnerCaseTest, ::testing::ValuesIn(CHARACTERS),
                         CaseName);

const RunnerCase FAILURES[] = {
    {"abc<FOO>def",
     {"0 keydown 0x41", "0 keyup 0x41", "50 keydown 0x42", "50 keyup 0x42", "100 keydown 0x43",
      "100 keyup 0x43", "150 beep", "150 end"},
     "abc"},
    {"<>x", {"0 beep", "0 end"}, ""},
    {"< ENTER>x", {"0 beep", "0 end"}, ""},
    {"<ENTER\t3>", {"0 beep", "0 end"}}, // only a blank separates the argument
    {"<ENTER", {"0 beep", "0 end"}},
    {"x<", {"0 keydown 0x58", "0 keyup 0x58", "50 beep", "50 end"}, "x"},
    {"\"abc", {"0 beep", "0 end"}, ""},
    {"<CTRL><SHIFT><FOO>",
     {"0 keydown 0x11", "50 keydown 0x10", "100 beep", "100 keyup 0x11", "100 keyup 0x10",
      "100 end"}},
    // Alt latched and released by the failure with nothing between: a tap of Alt.
    {"<ALT>\"open",
     {"0 keydown 0x12", "50 beep", "50 keyup 0x12", "50 menubar on \"Notepad - (Untitled)\"",
      "50 end"}},
    {"<SHIFT><WAIT>x", {"0 keydown 0x10", "50 beep", "50 keyup 0x10", "50 end"}},
    {"<CTRL><EXEC nosuch.exe>x",
     {"0 keydown 0x11", "50 beep", "50 beep", "50 keyup 0x11", "50 end"}},
    {"<ALT><ACTIVE Clock>x",
     {"0 keydown 0x12", "50 beep", "50 keyup 0x12", "50 menubar on \"Notepad - (Untitled)\"",
      "50 end"}},
    {"<SHIFT><", {"0 keydown 0x10", "50 beep", "50 keyup 0x10", "50 end"}},
    {"<CTRL><YESNO>x",
     {"0 keydown 0x11", "50 msgbox 0x04 TAVRIN: Do Command?", "50 beep", "50 keyup 0x11", "50 end"},
     nullptr,
     IDNO},
};
INSTANTIATE_TEST_SUITE_P(EveryFailureBeepsEndsAndReleases, RunnerCaseTest,
                         ::testing::ValuesIn(FAILURES), CaseName);

TEST_F(RunnerTest, AFailingStepCutsTheCommandWhereItBegan) {
    // The NUL went where the failing step began: the rest is never played.
    Events events = PlayDirect("ab<FOO>cd");
    EXPECT_EQ(std::string(CommandBuffer), "ab");
}

TEST_F(RunnerTest, OneStepATickAndQuotedTextInOneStep) {
    Sequence typed;
    for (unsigned i = 0; i < 10; ++i)
        typed = typed + test::At(i * TICK_MILLISECONDS, test::Tap('A' + i));
    EXPECT_TRUE(SameEvents(typed + Sequence{"450 end"}, PlayDirect("abcdefghij")));

    std::string text(248, 'x');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>('a' + i % 26);
    SendMessage(pad.edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    Sequence quoted;
    for (char c : text)
        quoted.push_back("0 char " + sim::Hex2(static_cast<unsigned char>(c)));
    quoted.push_back("0 end");
    EXPECT_TRUE(SameEvents(quoted, PlayDirect("\"" + text + "\""))); // 250 bytes
    EXPECT_EQ(sim::EditText(pad.edit), text);
}

// A negative WAIT suspends the command until another replaces it: what it latched is let go at
// once, or every key typed meanwhile would be a chord. A positive WAIT keeps it down. The first 40
// ticks.
const RunnerCase SUSPENSIONS[] = {
    {"<CTRL><WAIT -1>x", {"0 keydown 0x11", "50 keyup 0x11"}, nullptr, 0, Setting::Plain, 40},
    {"<SHIFT><CTRL><ALT><WAIT -5>x",
     {"0 keydown 0x10", "50 keydown 0x11", "100 keydown 0x12", "150 keyup 0x12", "150 keyup 0x11",
      "150 keyup 0x10"},
     nullptr,
     0,
     Setting::Plain,
     40},
    // 2^31 ticks and more
    {"<CTRL><WAIT 2000000000>x",
     {"0 keydown 0x11", "50 keyup 0x11"},
     nullptr,
     0,
     Setting::Plain,
     40},
    {"<ALT><TAB><WAIT 5><TAB>",
     {"0 keydown 0x12", "50 keydown 0x09", "50 keyup 0x09", "650 keydown 0x09", "650 keyup 0x09",
      "650 keyup 0x12", "650 end"},
     nullptr,
     0,
     Setting::Plain,
     40},
    {"<CTRL><WAIT 0>c",
     {"0 keydown 0x11", "100 keydown 0x43", "100 keyup 0x43", "100 keyup 0x11", "100 end"},
     nullptr,
     0,
     Setting::Plain,
     40},
};
INSTANTIATE_TEST_SUITE_P(ASuspendedCommandReleasesWhatItLatches, RunnerCaseTest,
                         ::testing::ValuesIn(SUSPENSIONS), CaseName);

const RunnerCase WAITS[] = {
    {"<WAIT 10>x", {"1050 keydown 0x58", "1050 keyup 0x58", "1050 end"}},
    {"<wait 1>x", {"150 keydown 0x58", "150 keyup 0x58", "150 end"}},
    {"<WAIT abc>x", {"50 keydown 0x58", "50 keyup 0x58", "50 end"}},
    {"<WAIT  +3>x", {"350 keydown 0x58", "350 keyup 0x58", "350 end"}},
    {"<WAIT 2x>x", {"250 keydown 0x58", "250 keyup 0x58", "250 end"}},
    {"<WAIT>x", {"0 beep", "0 end"}},
    {"<WAIT 5>", {"0 end"}}, // the command ends with its last step
};
INSTANTIATE_TEST_SUITE_P(WaitCountsTwoTicksATenthAndDoesNotCountWhileHeld, RunnerCaseTest,
                         ::testing::ValuesIn(WAITS), CaseName);

TEST_F(RunnerTest, WaitCountsTwoTicksATenthAndDoesNotCountWhileHeld) {
    Start("<WAIT -1>x");
    EXPECT_EQ(WaitTicks, 4294967294u);
    for (int i = 0; i < 1000; ++i)
        RunnerTickTail();
    EXPECT_TRUE(CommandRunning());
    EXPECT_EQ(WaitTicks, 4294967294u - 1000u);
    // Suspended until another command is started.
    EXPECT_TRUE(SameEvents({"0 keydown 0x59", "0 keyup 0x59", "0 end"}, PlayDirect("y")));

    // Neither scroll mode nor an open box lets the wait count down.
    Start("<WAIT 1>x");
    ScrollState = 1;
    for (int i = 0; i < 5; ++i)
        RunnerTickTail();
    EXPECT_EQ(WaitTicks, 2u);
    ScrollState = 0;
    RunnerPaused = 1;
    RunnerTickTail();
    EXPECT_EQ(WaitTicks, 2u);
    RunnerPaused = 0;
    RunnerTickTail();
    RunnerTickTail();
    EXPECT_TRUE(CommandRunning());
    RunnerTickTail();
    EXPECT_FALSE(CommandRunning());
}

// A number beyond the range in which twice it keeps its meaning is held at its limit: a
// positive one waits the longest there is, a negative one stays a suspension; both wait for
// years and let the hooks recognise triggers. Wrapped, 2147483648 would wait no tick at all
// and a long number some number of ticks that its last digits decide.
struct HeldWait {
    const char* command;
    DWORD ticks;
};

void PrintTo(const HeldWait& c, std::ostream* out) {
    *out << c.command;
}

class RunnerHeldWaitTest : public RunnerTest, public ::testing::WithParamInterface<HeldWait> {};

TEST_P(RunnerHeldWaitTest, ANumberBeyondTheRangeIsHeldAtItsLimit) {
    Start(GetParam().command);
    EXPECT_EQ(WaitTicks, GetParam().ticks);
    EXPECT_FALSE(CommandBlocksTriggers());
}

// The case's number and its command in letters and digits.
std::string HeldName(const ::testing::TestParamInfo<HeldWait>& info) {
    std::string name = std::to_string(info.index) + "_";
    for (const char* c = info.param.command; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)) || *c == '-') name += *c == '-' ? 'm' : *c;
    return name;
}

INSTANTIATE_TEST_SUITE_P(Limits, RunnerHeldWaitTest,
                         ::testing::Values(HeldWait{"<WAIT 2147483647>", 4294967294u},
                                           HeldWait{"<WAIT 2147483648>", 4294967294u},
                                           HeldWait{"<WAIT 4294967295>", 4294967294u},
                                           HeldWait{"<WAIT 99999999999999999999>", 4294967294u},
                                           HeldWait{"<WAIT 0099999999999999999999>", 4294967294u},
                                           HeldWait{"<WAIT -1073741824>", 2147483648u},
                                           HeldWait{"<WAIT -1073741825>", 2147483648u},
                                           HeldWait{"<WAIT -2147483648>", 2147483648u},
                                           HeldWait{"<WAIT -99999999999999999999>", 2147483648u}),
                         HeldName);

const RunnerCase MESSAGES[] = {
    {"<MSG>x",
     {"0 msgbox 0x00 TAVRIN: Now Start.", "50 keydown 0x58", "50 keyup 0x58", "50 end"},
     nullptr,
     IDOK},
    {"<MSG >", {"0 msgbox 0x00 TAVRIN: ", "0 end"}, nullptr, IDOK},
    {"<MSG Copy done>", {"0 msgbox 0x00 TAVRIN: Copy done", "0 end"}, nullptr, IDOK},
    {"<msg   two  blanks >", {"0 msgbox 0x00 TAVRIN: two  blanks ", "0 end"}, nullptr, IDOK},
    {"<MSG>",
     {"0 msgbox 0x00 TAVRIN: \x8e\xc0\x8d\x73\x82\xb5\x82\xdc\x82\xb7\x2e", "0 end"},
     nullptr,
     IDOK,
     Setting::Japanese},
    {"<YESNO>",
     {"0 msgbox 0x04 TAVRIN: \x8e\xc0\x8d\x73\x82\xb5\x82\xdc\x82\xb7\x82"
      "\xa9\x3f",
      "0 end"},
     nullptr,
     IDYES,
     Setting::Japanese},
};
INSTANTIATE_TEST_SUITE_P(MsgShowsItsTextOrTheDefaultAndGoesOn, RunnerCaseTest,
                         ::testing::ValuesIn(MESSAGES), CaseName);

const RunnerCase YES_NO[] = {
    {"<YESNO>x",
     {"0 msgbox 0x04 TAVRIN: Do Command?", "50 keydown 0x58", "50 keyup 0x58", "50 end"},
     "x",
     IDYES},
    {"<YESNO Really?>x", {"0 msgbox 0x04 TAVRIN: Really?", "0 beep", "0 end"}, "", IDNO},
    {"a<YESNO>b",
     {"0 keydown 0x41", "0 keyup 0x41", "50 msgbox 0x04 TAVRIN: Do Command?", "50 beep", "50 end"},
     "a",
     IDNO},
};
INSTANTIATE_TEST_SUITE_P(YesNoAnsweredBothWays, RunnerCaseTest, ::testing::ValuesIn(YES_NO),
                         CaseName);

TEST_F(RunnerTest, BoxesRestoreActivationAndFocusAndPauseTheRunner) {
    HWND other = sim::StartAppWindow("Other", "Other", WS_OVERLAPPEDWINDOW, {0, 0, 100, 100});
    SetActiveWindow(pad.frame);
    ASSERT_EQ(GetFocus(), pad.edit);
    WORD pausedInBox = 0;
    sim::Do("look at the runner", [&] { pausedInBox = RunnerPaused; });
    sim::Do("activate another window", [&] { SetActiveWindow(other); });
    sim::AnswerMessageBox(IDOK);
    Events events = PlayDirect("<MSG hi>x");
    EXPECT_EQ(pausedInBox, 1);
    EXPECT_EQ(RunnerPaused, 0);
    EXPECT_EQ(GetActiveWindow(), pad.frame);
    EXPECT_EQ(GetFocus(), pad.edit);
    EXPECT_EQ(sim::EditText(pad.edit), "x");
}

TEST_F(RunnerTest, KeysGoThroughTheSystemToTheFocusAndTextToTheTarget) {
    // Key events reach the notepad's edit box as key messages (and characters made from them);
    // quoted text is sent as WM_CHAR to the window that had the focus when the step began.
    PlayDirect("<SHIFT>a\"b\"");
    EXPECT_TRUE(test::SameSequence({"WM_KEYDOWN 0x10", "WM_KEYDOWN 0x41", "WM_CHAR 0x41",
                                    "WM_KEYUP 0x41", "WM_KEYUP 0x10", "WM_CHAR 0x62"},
                                   sim::Received(pad.edit), "the messages the edit box received"));
    EXPECT_EQ(TargetWindow, pad.edit);
    EXPECT_EQ(sim::EditText(pad.edit), "Ab");

    // The scan code is MapVirtualKey of VkKeyScan's whole word: 0 once Ctrl is latched (the
    // shift state of the upper-cased character is in it), the key's own otherwise.
    static std::vector<unsigned> scans;
    scans.clear();
    sim::State().hooks.push_back({WH_KEYBOARD, [](int, WPARAM wParam, LPARAM lParam) -> LRESULT {
                                      if (wParam == 'A') scans.push_back((lParam >> 16) & 0xFF);
                                      return 0;
                                  }});
    PlayDirect("a<CTRL>a");
    EXPECT_EQ(scans, (std::vector<unsigned>{0x1E, 0x1E, 0x00, 0x00}));
}

TEST_F(RunnerTest, EndsAtTheCursorAndReplacesARunningCommand) {
    // Mended: a new command releases the modifiers an earlier one still holds, first.
    Events events;
    {
        test::Recorder recorder;
        test::Start("<SHIFT><WAIT 100>abc");
        for (int tick = 1; tick <= 5; ++tick)
            test::PlayTick();
        test::Start("x");
        events = recorder.Timed();
    }
    EXPECT_TRUE(SameEvents(
        {"0 keydown 0x10", "250 keyup 0x10", "250 keydown 0x58", "250 keyup 0x58"}, events));
    EXPECT_EQ(sim::EditText(pad.edit), "x");
    EXPECT_EQ(WaitTicks, 0u);
    EXPECT_FALSE(test::AnyModifierDown());

    // The position given is where playing starts (after a hot-key prefix).
    CopyText(CommandBuffer, "<2G>q", sizeof CommandBuffer);
    StartCommand(CommandBuffer + 4);
    EXPECT_EQ(sim::EditText(pad.edit), "xq");
}

TEST_F(RunnerTest, AbortReleasesWhatTheCommandHolds) {
    test::Recorder recorder;
    test::Start("<ALT><CTRL><WAIT 10>x");
    test::PlayTick();
    test::PlayTick();
    AbortCommand();
    EXPECT_FALSE(CommandRunning());
    EXPECT_EQ(WaitTicks, 0u);
    EXPECT_TRUE(
        SameEvents({"0 keydown 0x12", "50 keydown 0x11", "100 keyup 0x12", "100 keyup 0x11"},
                   recorder.Timed()));
    EXPECT_FALSE(test::AnyModifierDown());
}

const RunnerCase NO_KEYBD_EVENT[] = {
    {"ab", {"0 beep", "0 end"}, "", 0, Setting::NoKeybdEvent},
    {"<ALT>x", {"0 beep", "0 end"}, nullptr, 0, Setting::NoKeybdEvent},
    {"\"q\"a", {"0 char 0x71", "50 beep", "50 end"}, "q", 0, Setting::NoKeybdEvent},
    {"<WAIT 1><EXEC NOTEPAD.EXE>",
     {"150 shellexecute NOTEPAD.EXE||C:\\WINDOWS|1", "150 end"},
     nullptr,
     0,
     Setting::NoKeybdEvent},
};
INSTANTIATE_TEST_SUITE_P(WithoutKeybdEventKeysFailAndTheRestStillWorks, RunnerCaseTest,
                         ::testing::ValuesIn(NO_KEYBD_EVENT), CaseName);

TEST_F(RunnerTest, WithoutKeybdEventKeysFailAndTheRestStillWorks) {
    sim::State().keyboard.keybdEventExported = false;
    EXPECT_TRUE(SameEvents({"0 beep", "0 end"}, PlayDirect("a")));
    EXPECT_EQ(KeyEventEntry, nullptr);
    // Found once USER has it, and kept.
    sim::State().keyboard.keybdEventExported = true;
    SetActiveWindow(pad.frame);
    EXPECT_TRUE(SameEvents({"0 keydown 0x41", "0 keyup 0x41", "0 end"}, PlayDirect("a")));
    sim::State().keyboard.keybdEventExported = false;
    EXPECT_TRUE(SameEvents({"0 keydown 0x42", "0 keyup 0x42", "0 end"}, PlayDirect("b")));
}

TEST_F(RunnerTest, ScrollModeHoldsTheRunnerAndTheScrollCommandsComputeModeAndSpeed) {
    Start("abc");
    ScrollState = 1;
    for (int i = 0; i < 3; ++i)
        RunnerTickTail();
    EXPECT_EQ(sim::EditText(pad.edit), "a");
    ScrollState = 0;
    RunnerTickTail();
    EXPECT_EQ(sim::EditText(pad.edit), "ab");

    // A command started while scroll mode is on waits for it to end.
    ScrollState = 2;
    Start("z");
    EXPECT_EQ(sim::EditText(pad.edit), "ab");
    ScrollState = 0;
    RunnerTickTail();
    EXPECT_EQ(sim::EditText(pad.edit), "abz");

    static std::vector<std::string> starts;
    starts.clear();
    ScrollStartObserver = [](int mode, int speed) {
        starts.push_back(std::to_string(mode) + " " + std::to_string(speed));
    };
    // Scroll mode lasts until the right button is released: end it after each command.
    for (const char* command : {"<SCROLL>", "<SCROLL2 3>", "<HSCROLL 0>", "<HSCROLL2 -9>",
                                "<HVSCROLL abc>", "<HVSCROLL2 -12>"}) {
        PlayDirect(command);
        EndScrollMode();
    }
    EXPECT_TRUE(test::SameSequence({"5 5", "4 3", "9 5", "10 9", "13 5", "14 5"}, starts,
                                   "the modes and speeds scroll mode started with"));
}

const RunnerCase BAD_INPUT[] = {
    {" \t ",
     {"0 keydown 0x20", "0 keyup 0x20", "50 keydown 0x09", "50 keyup 0x09", "100 keydown 0x20",
      "100 keyup 0x20", "100 end"},
     " \t "},
    // A byte that no key produces is not typed; it still releases the modifiers.
    {"<CTRL>\xe9x",
     {"0 keydown 0x11", "50 keyup 0x11", "100 keydown 0x58", "100 keyup 0x58", "100 end"},
     "x"},
    {"\xff\x80", {"50 end"}, ""},
    {"\"\xe9\xff\"", {"0 char 0xe9", "0 char 0xff", "0 end"}, "\xe9\xff"},
    {"<\xe9>", {"0 beep", "0 end"}},
    {"<MSG \x83>", {"0 msgbox 0x00 TAVRIN: \x83", "0 end"}, nullptr, IDOK}, // a single-byte page
};
INSTANTIATE_TEST_SUITE_P(BadInputEndsCleanly, RunnerCaseTest, ::testing::ValuesIn(BAD_INPUT),
                         CaseName);

TEST_F(RunnerTest, BadInputEndsCleanly) {
    // A token as long as the buffer allows, an unterminated one of 254 bytes, a 250-byte text.
    std::string longKeyword = "<" + std::string(253, 'A') + ">";
    EXPECT_TRUE(SameEvents({"0 beep", "0 end"}, PlayDirect(longKeyword)));
    EXPECT_TRUE(SameEvents({"0 beep", "0 end"}, PlayDirect("<" + std::string(300, 'A'))));
    EXPECT_EQ(std::strlen(CommandBuffer), 0u); // cut to 255 bytes, then ended where it began
    sim::AnswerMessageBox(IDOK);
    std::string message(245, 'm');
    EXPECT_TRUE(SameEvents({"0 msgbox 0x00 TAVRIN: " + message, "0 end"},
                           PlayDirect("<MSG " + message + ">")));
    // 300 bytes of text are cut to the buffer's 255 and typed one a tick.
    Events cut = PlayDirect(std::string(300, 'k'));
    EXPECT_EQ(cut.back(), "12700 end");
    EXPECT_FALSE(test::AnyModifierDown());
}

const RunnerCase SHIFT_JIS[] = {
    {"\"\x83\x41\x83\x43\"",
     {"0 char 0x83", "0 char 0x41", "0 char 0x83", "0 char 0x43", "0 end"},
     "\x83\x41\x83\x43",
     0,
     Setting::ShiftJis},
    // Outside quotes a double-byte character is two characters: 0x83 has no key.
    {"\x83\x41", {"50 keydown 0x41", "50 keyup 0x41", "50 end"}, nullptr, 0, Setting::ShiftJis},
    // A lead byte takes the byte after it: the ">" or the quote is not seen.
    {"<MSG \x83>", {"0 beep", "0 end"}, nullptr, 0, Setting::ShiftJis},
    {"\"\x83\"", {"0 beep", "0 end"}, nullptr, 0, Setting::ShiftJis},
    {"<MSG \x95\x5c>",
     {"0 msgbox 0x00 TAVRIN: \x95\x5c", "0 end"},
     nullptr,
     IDOK,
     Setting::ShiftJis},
};
INSTANTIATE_TEST_SUITE_P(ShiftJisTextInQuotesAndDoubleBytesOutside, RunnerCaseTest,
                         ::testing::ValuesIn(SHIFT_JIS), CaseName);

// --- The whole program: the tick timer, WM_RUNSTEP, boxes with ticks running, shut-down ----------

class RunnerProgramTest : public test::DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        ASSERT_TRUE(sim::RunProgram("/E").scriptEnded);
        pad = sim::StartNotepad("Notepad - (Untitled)");
        recorder.Restart();
    }
    void StartInProgram(const std::string& command) {
        sim::Do("start " + command, [command] { test::Start(command); });
    }
    sim::Notepad pad;
    test::Recorder recorder;
};

TEST_F(RunnerProgramTest, TheTickTimerPacesStepsAndWmRunStepTakesOne) {
    StartInProgram("abc<WAIT 2>d");
    sim::WaitMs(400);
    ASSERT_TRUE(sim::Resume().scriptEnded);
    EXPECT_TRUE(
        SameEvents({"0 keydown 0x41", "0 keyup 0x41", "50 keydown 0x42", "50 keyup 0x42",
                    "100 keydown 0x43", "100 keyup 0x43", "400 keydown 0x44", "400 keyup 0x44"},
                   recorder.Timed()));

    recorder.Restart();
    StartInProgram("xyz");
    sim::Do("post WM_RUNSTEP", [] { PostMessage(ResidentWindow, WM_RUNSTEP, 0, 0); });
    sim::WaitMs(100);
    ASSERT_TRUE(sim::Resume().scriptEnded);
    // x at once, y by WM_RUNSTEP before the next tick, z on that tick.
    EXPECT_TRUE(SameEvents({"0 keydown 0x58", "0 keyup 0x58", "0 keydown 0x59", "0 keyup 0x59",
                            "50 keydown 0x5a", "50 keyup 0x5a"},
                           recorder.Timed()));
}

TEST_F(RunnerProgramTest, TicksInsideTheBoxTakeNoStep) {
    StartInProgram("<MSG hi>x");
    sim::WaitMs(500); // inside the box: ten ticks
    sim::AnswerMessageBox(IDOK);
    sim::WaitMs(100);
    ASSERT_TRUE(sim::Resume().scriptEnded);
    EXPECT_TRUE(SameEvents({"0 msgbox 0x00 TAVRIN: hi", "550 keydown 0x58", "550 keyup 0x58"},
                           recorder.Timed()));
}

// Decided: a command started while a MSG/YESNO box of another is
// open replaces it; its first step waits for the box to close, and the suspended step is
// abandoned (its answer, even No, no longer counts).
struct BoxScenario {
    const char* name;
    const char* first;
    DWORD ticksBeforeBox;
    int answer;
    Sequence expected;
};

void PrintTo(const BoxScenario& s, std::ostream* out) {
    *out << '"' << s.first << '"';
}

class RunnerBoxTest : public RunnerProgramTest,
                      public ::testing::WithParamInterface<BoxScenario> {};

TEST_P(RunnerBoxTest, ACommandStartedWhileABoxIsOpenRunsWhenTheBoxCloses) {
    const BoxScenario& s = GetParam();
    StartInProgram(s.first);
    sim::WaitMs(TICK_MILLISECONDS * s.ticksBeforeBox);
    sim::Do("start xy inside the box", [] {
        ASSERT_EQ(RunnerPaused, 1);
        test::Start("xy");
    });
    sim::WaitMs(300);
    sim::AnswerMessageBox(s.answer);
    sim::WaitMs(200);
    ASSERT_TRUE(sim::Resume().scriptEnded);
    EXPECT_TRUE(recorder.MatchesTimed(s.expected));
    EXPECT_EQ(sim::EditText(pad.edit), "xy");
    EXPECT_FALSE(CommandRunning());
    EXPECT_FALSE(test::AnyModifierDown());
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, RunnerBoxTest,
    ::testing::Values(BoxScenario{"Msg",
                                  "<MSG first>abc",
                                  0,
                                  IDOK,
                                  {"0 msgbox 0x00 TAVRIN: first", "350 keydown 0x58",
                                   "350 keyup 0x58", "400 keydown 0x59", "400 keyup 0x59"}},
                      BoxScenario{"YesNoAnsweredNo",
                                  "<YESNO>abc",
                                  0,
                                  IDNO,
                                  {"0 msgbox 0x04 TAVRIN: Do Command?", "350 keydown 0x58",
                                   "350 keyup 0x58", "400 keydown 0x59", "400 keyup 0x59"}},
                      // The modifiers the first command holds are released when the second starts.
                      BoxScenario{"ModifiersHeld",
                                  "<CTRL><SHIFT><MSG m>c",
                                  2,
                                  IDOK,
                                  {"0 keydown 0x11", "50 keydown 0x10", "100 msgbox 0x00 TAVRIN: m",
                                   "100 keyup 0x11", "100 keyup 0x10", "450 keydown 0x58",
                                   "450 keyup 0x58", "500 keydown 0x59", "500 keyup 0x59"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunnerProgramTest, ShuttingDownInTheMiddleReleasesWhatTheCommandHolds) {
    StartInProgram("<ALT><CTRL><WAIT 50>x");
    sim::WaitMs(200);
    sim::ChooseSystemMenu(ResidentWindow, "Close\tAlt+F4");
    sim::RunResult result = sim::Resume();
    ASSERT_TRUE(result.returned) << result.failure;
    // The keys are let go before the hooks are removed.
    EXPECT_TRUE(
        recorder.Matches({"keydown 0x12", "keydown 0x11", "keyup 0x12", "keyup 0x11",
                          "unhookwindowshook 4", "unhookwindowshook 3", "unhookwindowshook 2"},
                         test::VisibleAnd({"unhookwindowshook"})));
    EXPECT_FALSE(test::AnyModifierDown());
}

TEST_F(RunnerProgramTest, ShuttingDownWhileABoxIsOpenAbandonsTheStep) {
    StartInProgram("<SHIFT><MSG bye>x");
    sim::WaitMs(100);
    sim::Do("close TAVRIN behind the box", [] { PostMessage(ResidentWindow, WM_CLOSE, 0, 0); });
    sim::WaitMs(100);
    sim::AnswerMessageBox(IDOK);
    sim::RunResult result = sim::Resume();
    ASSERT_TRUE(result.returned) << result.failure;
    EXPECT_TRUE(SameEvents({"0 keydown 0x10", "50 msgbox 0x00 TAVRIN: bye", "100 keyup 0x10"},
                           recorder.Timed()));
    EXPECT_FALSE(test::AnyModifierDown());
}

} // namespace
} // namespace tv
