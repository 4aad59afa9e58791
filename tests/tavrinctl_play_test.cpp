// tavrinctl play: the built binary plays commands on its simulated desktop and prints the events.
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Runs the built program in a new process for each command and checks its exit status, standard
// output and standard error. Each test gets a scratch directory named from the process id and the
// test name, and Run places the Wine prefix inside it, so tests running side by side do not share
// one. Events arrive on standard output, each led by its tick, while the typed text arrives on
// standard error after "text: ". Exit status tells the outcomes apart: 0 for a finished command, 1
// for one still waiting, 2 for bad arguments.
class TavrinctlPlayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("tavrinctl-play-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process id can be reused, so a directory left by an earlier run that did not reach
        // TearDown is cleared first.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs tavrinctl with a Wine prefix of its own (nothing of the host's is read).
    tv::test::TavrinctlOutput Run(const std::vector<std::string>& args) {
        // The assignment becomes part of a shell command line, so the path is quoted. The prefix
        // directory itself is not created here; the program has to start without it.
        return tv::test::RunTavrinctl(args, "TAVRIN_WINEPREFIX=" +
                                                tv::test::ShellQuote((dir / "prefix").string()));
    }
    fs::path dir;
};

TEST_F(TavrinctlPlayTest, PrintsTheEventsWithTheirTicks) {
    struct Case {
        std::vector<std::string> args;
        std::string out;
        std::string err;
    };
    // Unquoted letters become key events and quoted ones become char events: in ab"Cd", a and b
    // give keydown and keyup pairs at ticks 0 and 1, then C and d give char 0x43 and 0x64, both at
    // tick 2. A refused answer or a program that is not found beeps and still exits with 0. The
    // options set up the desktop: --file makes TOOL.EXE startable, --title supplies a window to
    // activate.
    const Case cases[] = {
        {{"--lang", "en", "play", "<CTRL>c"},
         "0 keydown 0x11\n1 keydown 0x43\n1 keyup 0x43\n1 keyup 0x11\n1 end\n",
         "text: \n"},
        {{"--lang", "en", "play", "ab\"Cd\""},
         "0 keydown 0x41\n0 keyup 0x41\n1 keydown 0x42\n1 keyup 0x42\n2 char 0x43\n2 char 0x64\n"
         "2 end\n",
         "text: abCd\n"},
        {{"--lang", "en", "play", "<WAIT 1>x<FOO>"},
         "3 keydown 0x58\n3 keyup 0x58\n4 beep\n4 end\n",
         "text: x\n"},
        {{"--lang", "en", "play", "<MSG>"}, "0 msgbox Now Start.\n0 end\n", "text: \n"},
        {{"--lang", "en", "play", "--answer", "no", "<YESNO Go?>x"},
         "0 msgbox Go?\n0 beep\n0 end\n",
         "text: \n"},
        {{"--lang", "en", "play", "--answer", "yes", "<YESNO Go?>x"},
         "0 msgbox Go?\n1 keydown 0x58\n1 keyup 0x58\n1 end\n",
         "text: x\n"},
        {{"--lang", "en", "play", "<EXEC max notepad.exe readme.txt>"},
         "0 exec notepad.exe|readme.txt|C:\\WINDOWS|3\n0 end\n",
         "text: \n"},
        {{"--lang", "en", "play", "--file", "D:\\APPS\\TOOL.EXE", "<EXEC D:\\APPS\\TOOL.EXE -q>"},
         "0 exec D:\\APPS\\TOOL.EXE|-q|D:\\APPS|1\n0 end\n",
         "text: \n"},
        {{"--lang", "en", "play", "<EXEC nosuch.exe>"}, "0 beep\n0 beep\n0 end\n", "text: \n"},
        {{"--lang", "en", "play", "--title", "Untitled - Notepad", "<ACTIVE *Notepad>"},
         "0 activate Untitled - Notepad\n0 end\n",
         "text: \n"},
        {{"--lang", "en", "play", "<WINRESTART>"}, "0 exitwindows 0x42\n0 end\n", "text: \n"},
        {{"--lang", "en", "play", "<SCROLL2 -3>a"},
         "0 scroll 6 3\n1 keydown 0x41\n1 keyup 0x41\n1 end\n",
         "text: a\n"},
        // An item definition's hot-key prefix is skipped, as when the item runs.
        {{"--lang", "en", "play", "<2G>q"}, "0 keydown 0x51\n0 keyup 0x51\n0 end\n", "text: q\n"},
        {{"--lang", "en", "play", ""}, "0 end\n", "text: \n"},
        // A line feed is typed with the Enter key.
        {{"--lang", "en", "play", "\n"}, "0 keydown 0x0d\n0 keyup 0x0d\n0 end\n", "text: \r\n\n"},
        // Japanese: the default texts in Shift-JIS.
        {{"--lang", "ja", "play", "<MSG>"},
         "0 msgbox \x8e\xc0\x8d\x73\x82\xb5\x82\xdc\x82\xb7\x2e\n0 end\n",
         "text: \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        tv::test::TavrinctlOutput o = Run(c.args);
        EXPECT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(o.out, c.out);
        // Standard error is compared whole, so an extra diagnostic fails the case even when the
        // events are right.
        EXPECT_EQ(o.err, c.err);
    }
}

TEST_F(TavrinctlPlayTest, UsageErrorsAndAStuckWait) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"play"},
                                                 {"play", "a", "b"},
                                                 {"play", "--answer", "maybe", "x"},
                                                 {"play", "--title"},
                                                 {"play", "--bogus", "x"}}) {
        tv::test::TavrinctlOutput o = Run(args);
        // Each argument list begins with "play", so back() has an element to show.
        EXPECT_EQ(o.status, 2) << args.back();
        EXPECT_EQ(o.out, "");
        EXPECT_NE(o.err.find("tavrinctl: "), std::string::npos);
    }
    // "--" lets a command begin with "--".
    tv::test::TavrinctlOutput dashes = Run({"--lang", "en", "play", "--", "--"});
    EXPECT_EQ(dashes.status, 0);
    EXPECT_EQ(dashes.out, "0 keydown 0xbd\n0 keyup 0xbd\n1 keydown 0xbd\n1 keyup 0xbd\n1 end\n");

    // The wait does not end, so y is not typed and the "end" line is missing, but the events and
    // text produced before it are still reported.
    tv::test::TavrinctlOutput waiting = Run({"--lang", "en", "play", "x<WAIT -1>y"});
    EXPECT_EQ(waiting.status, 1);
    EXPECT_EQ(waiting.out, "0 keydown 0x58\n0 keyup 0x58\n");
    EXPECT_NE(waiting.err.find("still running"), std::string::npos);
    EXPECT_NE(waiting.err.find("text: x\n"), std::string::npos);
}

TEST_F(TavrinctlPlayTest, HelpDescribesPlay) {
    tv::test::TavrinctlOutput o = Run({"--help"});
    EXPECT_EQ(o.status, 0);
    // These fragments tie the help to the event names and field order that the cases above expect,
    // so a change to the output format needs a change here too.
    for (const char* line :
         {"play [--title TITLE] [--answer yes|no]", "keydown VK | keyup VK", "char BYTE",
          "msgbox TEXT", "exec FILE|PARAMS|DIR|SHOW", "activate TITLE", "exitwindows CODE",
          "scroll MODE SPEED", "end", "text: "})
        EXPECT_NE(o.out.find(line), std::string::npos) << line;
}

} // namespace
