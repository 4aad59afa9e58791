// EXEC and ACTIVE on the simulated desktop: show options, working directories, the
// existence test, the drive-letter rule, the program's directory, quoted patterns, the fall-back.
#include "tests/case_table.h"
#include "tests/command_harness.h"
#include "tests/desktop_test.h"

#include "commands/exec.h"

#include <cctype>

namespace tv {
namespace {

using test::Events;
using test::PlayDirect;
using test::SameEvents;
using test::Sequence;

class ExecTest : public test::DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        for (const char* file :
             {"C:\\WINDOWS\\NOTEPAD.EXE", "C:\\WINDOWS\\CALC.EXE", "C:\\WINDOWS\\WRITE.EXE",
              "C:\\WINDOWS\\CLOCK.EXE", "C:\\WINDOWS\\README.TXT", "C:\\TOOL.EXE"})
            sim::AddFile(file);
        pad = sim::StartNotepad("Notepad - (Untitled)");
    }
    sim::Notepad pad;
};

// What a case needs of the desktop beyond the files of the Windows directory and a notepad.
enum class Setting {
    Plain,
    FileTxt,           // C:\TAVRIN\FILE.TXT exists
    NetworkPath,       // NET.EXE is found on \\SERVER\APPS
    ShellExecuteFails, // ShellExecute returns 2
    LongPaths,         // programs of long paths
    ShiftJis,          // code page 932, a directory whose name ends in 0x5C as a trail byte
    OtherWindows,      // an iconic README notepad under a "Daily Report - May" window
    HiddenClock,       // a Clock window, hidden
    ClockRunning,      // a Clock started by TAVRIN
};

const std::string LONG_DIRECTORY = "C:\\" + std::string(200, 'D');
const std::string LONG_PROGRAM = "C:\\" + std::string(130, 'P') + "\\X.EXE";
const std::string FITTING_PROGRAM = "C:\\" + std::string(100, 'Q') + "\\Y.EXE";

struct ExecCase {
    std::string command;
    Sequence expected;
    const char* started = nullptr; // the application started: title, state, " active"
    Setting setting = Setting::Plain;
    const char* active = nullptr; // the title of the (visible) active window afterwards
};

void PrintTo(const ExecCase& c, std::ostream* out) {
    *out << '"' << c.command << '"';
}

// The case's number and its command in letters and digits, short.
std::string CaseName(const ::testing::TestParamInfo<ExecCase>& info) {
    return test::IndexedName(info.index, info.param.command, 40);
}

class ExecCaseTest : public ExecTest, public ::testing::WithParamInterface<ExecCase> {
  protected:
    void SetUp() override {
        ExecTest::SetUp();
        switch (GetParam().setting) {
        case Setting::Plain:
            break;
        case Setting::FileTxt:
            sim::AddFile("C:\\TAVRIN\\FILE.TXT");
            break;
        case Setting::NetworkPath:
            sim::SetPath({"\\\\SERVER\\APPS"});
            sim::AddFile("\\\\SERVER\\APPS\\NET.EXE");
            break;
        case Setting::ShellExecuteFails:
            sim::SetShellExecuteResult(2);
            break;
        case Setting::LongPaths:
            sim::AddFile(LONG_PROGRAM);
            sim::AddFile(FITTING_PROGRAM);
            break;
        case Setting::ShiftJis:
            SetActiveCodePage(932);
            sim::AddFile("C:\\\x95\x5c\\X.EXE");
            break;
        case Setting::OtherWindows: {
            sim::Notepad readme =
                sim::MakeNotepad("Notepad - README.TXT", {50, 50, 400, 400}, false);
            sim::Find(readme.frame)->iconic = true;
            sim::StartAppWindow("Report", "Daily Report - May", WS_OVERLAPPEDWINDOW,
                                {10, 10, 300, 300}, true);
            break;
        }
        case Setting::HiddenClock: {
            HWND clock =
                sim::StartAppWindow("Clock", "Clock", WS_OVERLAPPEDWINDOW, {0, 0, 90, 90}, false);
            sim::Find(clock)->visible = false;
            break;
        }
        case Setting::ClockRunning:
            PlayDirect("<EXEC CLOCK.EXE>");
            break;
        }
    }
    void TearDown() override {
        SetActiveCodePage(1252);
        sim::SetShellExecuteResult(0);
        ExecTest::TearDown();
    }
};

TEST_P(ExecCaseTest, Plays) {
    const ExecCase& c = GetParam();
    std::size_t before = sim::StartedApplications().size();
    EXPECT_TRUE(SameEvents(c.expected, PlayDirect(c.command)));
    if (c.started) {
        EXPECT_EQ(sim::StartedApplications().size(), before + 1);
        sim::Window* w = sim::Find(sim::StartedApplications().back());
        std::string got = w->title + (w->iconic ? " iconic" : "") + (w->zoomed ? " zoomed" : "") +
                          (GetActiveWindow() == w->handle ? " active" : "");
        EXPECT_EQ(got, c.started);
    } else {
        EXPECT_EQ(sim::StartedApplications().size(), before);
    }
    if (c.active) {
        sim::Window* w = sim::Find(GetActiveWindow());
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->title, c.active);
        EXPECT_TRUE(IsWindowVisible(w->handle));
    }
    EXPECT_FALSE(test::AnyModifierDown());
}

const ExecCase SHOW_OPTIONS[] = {
    {"<EXEC NOTEPAD.EXE>",
     {"0 shellexecute NOTEPAD.EXE||C:\\WINDOWS|1", "0 end"},
     "Notepad - (Untitled) active"},
    {"<EXEC max notepad.exe readme.txt>",
     {"0 shellexecute notepad.exe|readme.txt|C:\\WINDOWS|3", "0 end"},
     "Notepad - README.TXT zoomed active"},
    {"<exec Min NOTEPAD.EXE>",
     {"0 shellexecute NOTEPAD.EXE||C:\\WINDOWS|2", "0 end"},
     "Notepad - (Untitled) iconic active"},
    {"<EXEC MIN NORMAL calc.exe>",
     {"0 shellexecute calc.exe||C:\\WINDOWS|1", "0 end"},
     "Calculator active"},
    {"<EXEC mAx MIN MAX CALC.EXE>",
     {"0 shellexecute CALC.EXE||C:\\WINDOWS|3", "0 end"},
     "Calculator zoomed active"},
    // A word that is no file is the working directory; the last one wins.
    {"<EXEC C:\\WORK NOTEPAD.EXE NOTES.TXT>",
     {"0 shellexecute NOTEPAD.EXE|NOTES.TXT|C:\\WORK|1", "0 end"},
     "Notepad - NOTES.TXT active"},
    {"<EXEC C:\\A MAX C:\\B CALC.EXE>",
     {"0 shellexecute CALC.EXE||C:\\B|3", "0 end"},
     "Calculator zoomed active"},
    {"<EXEC Maximum CALC.EXE>",
     {"0 shellexecute CALC.EXE||Maximum|1", "0 end"},
     "Calculator active"},
    // The empty word between two blanks is a working directory too: it replaces C:\WORK,
    // and the program runs in its own directory.
    {"<EXEC C:\\WORK  NOTEPAD.EXE>",
     {"0 shellexecute NOTEPAD.EXE||C:\\WINDOWS|1", "0 end"},
     "Notepad - (Untitled) active"},
    // Everything after the program's blank is the parameter text, blanks included.
    {"<EXEC calc.exe  a  b >",
     {"0 shellexecute calc.exe| a  b |C:\\WINDOWS|1", "0 end"},
     "Calculator active"},
    {"<EXEC CALC.EXE >", {"0 shellexecute CALC.EXE||C:\\WINDOWS|1", "0 end"}, "Calculator active"},
    {"<EXEC C:\\WINDOWS\\CALC.EXE MAX NOTEPAD.EXE>",
     {"0 shellexecute C:\\WINDOWS\\CALC.EXE|MAX NOTEPAD.EXE|C:\\WINDOWS|1", "0 end"},
     "Calculator active"},
    // The program name goes to ShellExecute as written; the directory is where it was found.
    {"<EXEC ..\\windows\\calc.exe>",
     {"0 shellexecute ..\\windows\\calc.exe||C:\\WINDOWS|1", "0 end"},
     "Calculator active"},
    // A root directory keeps its backslash.
    {"<EXEC C:\\TOOL.EXE>", {"0 shellexecute C:\\TOOL.EXE||C:\\|1", "0 end"}, "TOOL active"},
    // A document opens with its associated program.
    {"<EXEC README.TXT>",
     {"0 shellexecute README.TXT||C:\\WINDOWS|1", "0 end"},
     "Notepad - README.TXT active"},
};
INSTANTIATE_TEST_SUITE_P(ShowOptionsWorkingDirectoriesAndParameters, ExecCaseTest,
                         ::testing::ValuesIn(SHOW_OPTIONS), CaseName);

const ExecCase FAILURES[] = {
    {"<EXEC>", {"0 beep", "0 end"}},
    {"<EXEC >", {"0 beep", "0 beep", "0 end"}},
    // NOSUCH.EXE becomes the working directory; FILE.TXT is then the program: not there.
    {"<EXEC NOSUCH.EXE FILE.TXT>", {"0 beep", "0 beep", "0 end"}},
    // MAX is the last word, so it is the program name.
    {"<EXEC MAX>", {"0 beep", "0 beep", "0 end"}},
    {"<EXEC C:\\WORK>x", {"0 beep", "0 beep", "0 end"}},
    // Once FILE.TXT exists, it opens, in the directory the command named.
    {"<EXEC NOSUCH.EXE FILE.TXT>",
     {"0 shellexecute FILE.TXT||NOSUCH.EXE|1", "0 end"},
     "Notepad - FILE.TXT active",
     Setting::FileTxt},
    // A program found on a network path (no drive letter): failure without EXEC's own beep.
    {"<EXEC NET.EXE>x", {"0 beep", "0 end"}, nullptr, Setting::NetworkPath},
    // ShellExecute's error: failure.
    {"<EXEC NOTEPAD.EXE>x",
     {"0 shellexecute NOTEPAD.EXE||C:\\WINDOWS|1", "0 beep", "0 end"},
     nullptr,
     Setting::ShellExecuteFails},
};
INSTANTIATE_TEST_SUITE_P(AMissingOrFailedProgramBeepsAndEndsTheCommand, ExecCaseTest,
                         ::testing::ValuesIn(FAILURES), CaseName);

const ExecCase LONG_PATHS[] = {
    // A word too long for any file is a working directory like any other.
    {"<EXEC " + LONG_DIRECTORY + " CALC.EXE>",
     {"0 shellexecute CALC.EXE||" + LONG_DIRECTORY + "|1", "0 end"},
     "Calculator active"},
    // A program whose full path does not fit the existence test's 128 bytes is not found.
    {"<EXEC " + LONG_PROGRAM + ">", {"0 beep", "0 beep", "0 end"}, nullptr, Setting::LongPaths},
    {"<EXEC " + FITTING_PROGRAM + ">",
     {"0 shellexecute " + FITTING_PROGRAM + "||C:\\" + std::string(100, 'Q') + "|1", "0 end"},
     "Y active",
     Setting::LongPaths},
    // Shift-JIS: the trail byte 0x5C of a directory's name is no backslash.
    {"<EXEC C:\\\x95\x5c\\X.EXE>",
     {"0 shellexecute C:\\\x95\x5c\\X.EXE||C:\\\x95\x5c|1", "0 end"},
     "X active",
     Setting::ShiftJis},
};
INSTANTIATE_TEST_SUITE_P(OverLongPathsAndDoubleByteDirectories, ExecCaseTest,
                         ::testing::ValuesIn(LONG_PATHS), CaseName);

TEST_F(ExecTest, ActiveBringsTheFirstMatchingWindowForward) {
    sim::Notepad readme = sim::MakeNotepad("Notepad - README.TXT", {50, 50, 400, 400}, false);
    sim::Find(readme.frame)->iconic = true;
    sim::StartAppWindow("Report", "Daily Report - May", WS_OVERLAPPEDWINDOW, {10, 10, 300, 300},
                        true);
    // Z order, top first: report, readme, pad. Notepad* finds readme (iconic windows count).
    EXPECT_TRUE(SameEvents(
        {"0 showwindow \"Notepad - README.TXT\" 1", "50 keydown 0x58", "50 keyup 0x58", "50 end"},
        PlayDirect("<ACTIVE Notepad* NOTEPAD.EXE>x")));
    EXPECT_FALSE(IsIconic(readme.frame));
    EXPECT_EQ(GetActiveWindow(), readme.frame);
    EXPECT_EQ(sim::EditText(readme.edit), "x");
    EXPECT_TRUE(sim::StartedApplications().empty());
}

const ExecCase ACTIVE[] = {
    // Quoted patterns with blanks; text glued to the closing quote is dropped.
    {"<ACTIVE \"Daily Report - *\" WRITE.EXE>",
     {"0 showwindow \"Daily Report - May\" 1", "0 end"},
     nullptr,
     Setting::OtherWindows,
     "Daily Report - May"},
    {"<ACTIVE \"Daily Report - *\"xyz WRITE.EXE>",
     {"0 showwindow \"Daily Report - May\" 1", "0 end"},
     nullptr,
     Setting::OtherWindows,
     "Daily Report - May"},
    {"<ACTIVE \"Notepad - (Untitled)\">",
     {"0 showwindow \"Notepad - (Untitled)\" 1", "0 end"},
     nullptr,
     Setting::OtherWindows,
     "Notepad - (Untitled)"},
    // Unquoted, a pattern ends at the first blank: "Notepad" is no title here, and "- A" is
    // then the program command (a working directory "-" and a program "A" that is not).
    {"<ACTIVE Notepad - A>", {"0 beep", "0 beep", "0 end"}, nullptr, Setting::OtherWindows},
    {"<ACTIVE *README.TXT>",
     {"0 showwindow \"Notepad - README.TXT\" 1", "0 end"},
     nullptr,
     Setting::OtherWindows,
     "Notepad - README.TXT"},
    // Hidden windows count too.
    {"<ACTIVE Clock CLOCK.EXE>",
     {"0 showwindow \"Clock\" 1", "0 end"},
     nullptr,
     Setting::HiddenClock,
     "Clock"},
};
INSTANTIATE_TEST_SUITE_P(ActiveBringsTheFirstMatchingWindowForward, ExecCaseTest,
                         ::testing::ValuesIn(ACTIVE), CaseName);

const ExecCase FALL_BACK[] = {
    {"<ACTIVE Clock   CLOCK.EXE>",
     {"0 shellexecute CLOCK.EXE||C:\\WINDOWS|1", "0 end"},
     "Clock active"},
    // Once there is a Clock: no second one.
    {"<ACTIVE Clock CLOCK.EXE>",
     {"0 showwindow \"Clock\" 1", "0 end"},
     nullptr,
     Setting::ClockRunning},
    {"<ACTIVE \"Daily Report - *\" max WRITE.EXE x.wri>",
     {"0 shellexecute WRITE.EXE|x.wri|C:\\WINDOWS|3", "0 end"},
     "Write - X.WRI zoomed active"},
    {"<ACTIVE \"Daily Report - *\"xyz WRITE.EXE>",
     {"0 shellexecute WRITE.EXE||C:\\WINDOWS|1", "0 end"},
     "Write - (Untitled) active"},
    {"<ACTIVE Paint*>", {"0 beep", "0 end"}},                   // no window, no program command
    {"<ACTIVE Paint* >", {"0 beep", "0 beep", "0 end"}},        // an empty program command
    {"<ACTIVE \"Daily Report WRITE.EXE>", {"0 beep", "0 end"}}, // no closing quote
    {"<ACTIVE>", {"0 beep", "0 end"}},
    {"<ACTIVE \"\">", {"0 beep", "0 end"}},
};
INSTANTIATE_TEST_SUITE_P(ActiveFallsBackToExec, ExecCaseTest, ::testing::ValuesIn(FALL_BACK),
                         CaseName);

TEST_F(ExecTest, TheTitleSearchIsTheFirstMatchInZOrder) {
    HWND a = sim::StartAppWindow("A", "Untitled - Notepad", WS_OVERLAPPEDWINDOW, {0, 0, 9, 9});
    HWND b = sim::StartAppWindow("B", "Untitled - Notepad", WS_OVERLAPPEDWINDOW, {0, 0, 9, 9});
    std::size_t mark = sim::State().events.size();
    EXPECT_EQ(FindWindowByPattern("*Notepad"), b); // Wine's notepad title
    EXPECT_EQ(FoundWindow, b);
    EXPECT_TRUE(test::SameSequence({"freeprocinstance"}, sim::EventsSince(mark), "the whole log"));
    SetActiveWindow(a);
    EXPECT_EQ(FindWindowByPattern("*Notepad"), a);
    EXPECT_EQ(FindWindowByPattern("Notepad*"), pad.frame);
    EXPECT_EQ(FindWindowByPattern("Nothing"), nullptr);
    // ENUMPROC itself: stop (0) at a match, go on (1) otherwise.
    FoundWindow = nullptr;
    EXPECT_EQ(ENUMPROC(a, reinterpret_cast<LPARAM>("Untitled*")), 0);
    EXPECT_EQ(FoundWindow, a);
    EXPECT_EQ(ENUMPROC(a, reinterpret_cast<LPARAM>("Other")), 1);
    EXPECT_EQ(FoundWindow, a);
}

} // namespace
} // namespace tv

namespace tv::test {
namespace {

// The one place where EXEC tells a Windows path from a Linux one.
TEST(ExecPathForm, DriveAndPosixPathsAndTheRest) {
    const struct {
        const char* path;
        PathForm form;
    } cases[] = {
        {"C:\\WINDOWS\\NOTEPAD.EXE", PathForm::Drive},
        {"C:\\X.EXE", PathForm::Drive},
        {"c:\\x.exe", PathForm::Other}, // the existence test gives the letter in capitals
        {"\\\\SERVER\\SHARE\\A.EXE", PathForm::Other},
        {"/usr/bin/gedit", PathForm::Posix},
        {"/x", PathForm::Posix},
        {"/A:\\odd", PathForm::Other},
        {"gedit", PathForm::Other},
        {"", PathForm::Other},
        {nullptr, PathForm::Other},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PathFormOf(c.path), c.form) << (c.path ? c.path : "(null)");
}

} // namespace
} // namespace tv::test
