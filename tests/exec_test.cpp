// EXEC and ACTIVE on the simulated desktop: show options, working directories, the
// existence test, the drive-letter rule, the program's directory, quoted patterns, the fall-back.
#include "tests/command_harness.h"
#include "tests/desktop_test.h"

#include "commands/exec.h"

namespace tv {
namespace {

using test::Events;
using test::PlayDirect;
using test::SameEvents;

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

struct Case {
    std::string command;
    Events expected;
    const char* started = nullptr; // the application started: title, state, " active"
};

void ExpectCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        std::size_t before = sim::StartedApplications().size();
        EXPECT_TRUE(SameEvents(c.expected, PlayDirect(c.command)));
        if (c.started) {
            EXPECT_EQ(sim::StartedApplications().size(), before + 1);
            sim::Window* w = sim::Find(sim::StartedApplications().back());
            std::string got = w->title + (w->iconic ? " iconic" : "") +
                              (w->zoomed ? " zoomed" : "") +
                              (GetActiveWindow() == w->handle ? " active" : "");
            EXPECT_EQ(got, c.started);
        } else {
            EXPECT_EQ(sim::StartedApplications().size(), before);
        }
        EXPECT_FALSE(test::AnyModifierDown());
    }
}

TEST_F(ExecTest, ShowOptionsWorkingDirectoriesAndParameters) {
    ExpectCases({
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
        {"<EXEC CALC.EXE >",
         {"0 shellexecute CALC.EXE||C:\\WINDOWS|1", "0 end"},
         "Calculator active"},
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
    });
}

TEST_F(ExecTest, AMissingOrFailedProgramBeepsAndEndsTheCommand) {
    ExpectCases({
        {"<EXEC>", {"0 beep", "0 end"}},
        {"<EXEC >", {"0 beep", "0 beep", "0 end"}},
        // NOSUCH.EXE becomes the working directory; FILE.TXT is then the program: not there.
        {"<EXEC NOSUCH.EXE FILE.TXT>", {"0 beep", "0 beep", "0 end"}},
        // MAX is the last word, so it is the program name.
        {"<EXEC MAX>", {"0 beep", "0 beep", "0 end"}},
        {"<EXEC C:\\WORK>x", {"0 beep", "0 beep", "0 end"}},
    });
    // Once FILE.TXT exists, it opens, in the directory the command named.
    sim::AddFile("C:\\TAVRIN\\FILE.TXT");
    ExpectCases({{"<EXEC NOSUCH.EXE FILE.TXT>",
                  {"0 shellexecute FILE.TXT||NOSUCH.EXE|1", "0 end"},
                  "Notepad - FILE.TXT active"}});
    // A program found on a network path (no drive letter): failure without EXEC's own beep.
    sim::SetPath({"\\\\SERVER\\APPS"});
    sim::AddFile("\\\\SERVER\\APPS\\NET.EXE");
    ExpectCases({{"<EXEC NET.EXE>x", {"0 beep", "0 end"}}});
    // ShellExecute's error: failure.
    sim::SetShellExecuteResult(2);
    ExpectCases({{"<EXEC NOTEPAD.EXE>x",
                  {"0 shellexecute NOTEPAD.EXE||C:\\WINDOWS|1", "0 beep", "0 end"}}});
    sim::SetShellExecuteResult(0);
}

TEST_F(ExecTest, OverLongPathsAndDoubleByteDirectories) {
    // A word too long for any file is a working directory like any other.
    std::string longDirectory = "C:\\" + std::string(200, 'D');
    ExpectCases({{"<EXEC " + longDirectory + " CALC.EXE>",
                  {"0 shellexecute CALC.EXE||" + longDirectory + "|1", "0 end"},
                  "Calculator active"}});
    // A program whose full path does not fit the existence test's 128 bytes is not found.
    std::string longProgram = "C:\\" + std::string(130, 'P') + "\\X.EXE";
    sim::AddFile(longProgram);
    ExpectCases({{"<EXEC " + longProgram + ">", {"0 beep", "0 beep", "0 end"}}});
    std::string fits = "C:\\" + std::string(100, 'Q') + "\\Y.EXE";
    sim::AddFile(fits);
    ExpectCases({{"<EXEC " + fits + ">",
                  {"0 shellexecute " + fits + "||C:\\" + std::string(100, 'Q') + "|1", "0 end"},
                  "Y active"}});
    // Shift-JIS: the trail byte 0x5C of a directory's name is no backslash.
    SetActiveCodePage(932);
    sim::AddFile("C:\\\x95\x5c\\X.EXE");
    ExpectCases({{"<EXEC C:\\\x95\x5c\\X.EXE>",
                  {"0 shellexecute C:\\\x95\x5c\\X.EXE||C:\\\x95\x5c|1", "0 end"},
                  "X active"}});
    SetActiveCodePage(1252);
}

TEST_F(ExecTest, ActiveBringsTheFirstMatchingWindowForward) {
    sim::Notepad readme = sim::MakeNotepad("Notepad - README.TXT", {50, 50, 400, 400}, false);
    sim::Find(readme.frame)->iconic = true;
    HWND report = sim::StartAppWindow("Report", "Daily Report - May", WS_OVERLAPPEDWINDOW,
                                      {10, 10, 300, 300}, true);
    // Z order, top first: report, readme, pad. Notepad* finds readme (iconic windows count).
    EXPECT_TRUE(SameEvents(
        {"0 showwindow \"Notepad - README.TXT\" 1", "50 keydown 0x58", "50 keyup 0x58", "50 end"},
        PlayDirect("<ACTIVE Notepad* NOTEPAD.EXE>x")));
    EXPECT_FALSE(IsIconic(readme.frame));
    EXPECT_EQ(GetActiveWindow(), readme.frame);
    EXPECT_EQ(sim::EditText(readme.edit), "x");
    EXPECT_TRUE(sim::StartedApplications().empty());

    // Quoted patterns with blanks; text glued to the closing quote is dropped.
    ExpectCases({
        {"<ACTIVE \"Daily Report - *\" WRITE.EXE>",
         {"0 showwindow \"Daily Report - May\" 1", "0 end"}},
        {"<ACTIVE \"Daily Report - *\"xyz WRITE.EXE>",
         {"0 showwindow \"Daily Report - May\" 1", "0 end"}},
        {"<ACTIVE \"Notepad - (Untitled)\">", {"0 showwindow \"Notepad - (Untitled)\" 1", "0 end"}},
        // Unquoted, a pattern ends at the first blank: "Notepad" is no title here, and "- A" is
        // then the program command (a working directory "-" and a program "A" that is not).
        {"<ACTIVE Notepad - A>", {"0 beep", "0 beep", "0 end"}},
        {"<ACTIVE *README.TXT>", {"0 showwindow \"Notepad - README.TXT\" 1", "0 end"}},
    });
    EXPECT_EQ(GetActiveWindow(), readme.frame);
    (void)report;

    // Hidden windows count too.
    HWND clock = sim::StartAppWindow("Clock", "Clock", WS_OVERLAPPEDWINDOW, {0, 0, 90, 90}, false);
    sim::Find(clock)->visible = false;
    ExpectCases({{"<ACTIVE Clock CLOCK.EXE>", {"0 showwindow \"Clock\" 1", "0 end"}}});
    EXPECT_TRUE(IsWindowVisible(clock));
    EXPECT_EQ(GetActiveWindow(), clock);
}

TEST_F(ExecTest, ActiveFallsBackToExec) {
    ExpectCases({
        {"<ACTIVE Clock   CLOCK.EXE>",
         {"0 shellexecute CLOCK.EXE||C:\\WINDOWS|1", "0 end"},
         "Clock active"},
    });
    ExpectCases({
        // Now there is a Clock: no second one.
        {"<ACTIVE Clock CLOCK.EXE>", {"0 showwindow \"Clock\" 1", "0 end"}},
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
    });
}

TEST_F(ExecTest, TheTitleSearchIsTheFirstMatchInZOrder) {
    HWND a = sim::StartAppWindow("A", "Untitled - Notepad", WS_OVERLAPPEDWINDOW, {0, 0, 9, 9});
    HWND b = sim::StartAppWindow("B", "Untitled - Notepad", WS_OVERLAPPEDWINDOW, {0, 0, 9, 9});
    std::size_t mark = sim::State().events.size();
    EXPECT_EQ(FindWindowByPattern("*Notepad"), b); // Wine's notepad title
    EXPECT_EQ(FoundWindow, b);
    EXPECT_EQ(sim::EventsSince(mark), std::vector<std::string>{"freeprocinstance"});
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
