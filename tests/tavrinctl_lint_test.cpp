// tavrinctl lint: every check on a small file of its own, with what TAVRIN does with the file; the
// worked example and what TAVRIN reads as meant clean; the exit statuses; the shadowing of title
// patterns against MatchTitle and the dialogs' refusals against IsNameFree.
#include "store/config.h"
#include "store/pair_list.h"
#include "tests/case_table.h"
#include "tests/menu_dialog_harness.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The lines of a file, each ended by CRLF.
std::string Lines(const std::vector<std::string>& lines) {
    // The element at index i becomes line i + 1 of the file, so the line number in an expected
    // finding can be counted off the list. An empty string makes a blank line, which counts as
    // well.
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// What tavrinctl shows TAVRIN doing with the file: the proof that a finding is right (or that
// TAVRIN reads as meant what lint lets pass). Run with --ini FILE --lang LANG before the command.
struct Proof {
    std::vector<std::string> args;
    std::string out;
    int status = 0;
    std::optional<std::string> err = std::nullopt; // not compared when absent
};

struct LintCase {
    std::string name;
    std::string file;
    std::vector<std::string> findings; // "LINE: [SECTION] KEY: message"
    int status;                        // lint's exit status
    std::vector<Proof> proofs;
    std::string lang = "en";
};

// Sizes past what TAVRIN reads of a section's key names: count names, each key and its zero
// byte, and the line of the first one that passes KEY_LIST_MAX_BYTES.
struct Names {
    std::vector<std::string> lines;
    unsigned lineOfFirstPast = 0;
};
Names NumberedKeys(const std::string& stem, int count, const std::string& value,
                   unsigned firstLine) {
    Names names;
    std::size_t bytes = 0;
    for (int i = 1; i <= count; ++i) {
        char key[64];
        std::snprintf(key, sizeof key, "%s%04d", stem.c_str(), i);
        bytes += std::strlen(key) + 1;
        if (bytes > tv::KEY_LIST_MAX_BYTES && !names.lineOfFirstPast)
            names.lineOfFirstPast = firstLine + static_cast<unsigned>(i) - 1;
        names.lines.push_back(std::string(key) + "=" + value);
    }
    return names;
}

std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::string LONG_NAME(300, 'N');
const std::string CUT_NAME(tv::KEY_COPY_SIZE - 1, 'N');
const std::string JAPANESE_DOUBLE_CLICK =
    "[(\x83\x5f\x83\x75\x83\x8b\x83\x4e\x83\x8a\x83\x62\x83\x4e)]\r\n"
    "\x83\x81\x83\x82=\x95\x5c@x@\r\n";
const std::string KEY_LIST_BYTES = std::to_string(tv::KEY_LIST_MAX_BYTES);

std::vector<LintCase> LintCases() {
    std::vector<LintCase> cases = {
        {"the worked example",
         tv::test::WORKED_EXAMPLE,
         {},
         0,
         {{{"popup", "Notepad - README.TXT"},
           "1\tTime stamp\n2\tGreeting\tCtrl+G\n-\n>Tools\n  101\tFile Manager\n"}}},
        {"the worked example in Japanese", tv::test::WORKED_EXAMPLE, {}, 0, {}, "ja"},
        {"the worked example with a Japanese double-click menu",
         std::string(tv::test::WORKED_EXAMPLE) + JAPANESE_DOUBLE_CLICK,
         {},
         0,
         {},
         "ja"},
        {"shadowed application",
         Lines({"[AppsList$$]", "Note*=0", "Notepad*=0", "*pad=0", "Untitled~-~Notepad=0", "*=0",
                "Calc=0"}),
         {"3: [AppsList$$] Notepad*: every title it fits is fitted first by \"Note*\" (line 2): "
          "its menu never shows",
          "5: [AppsList$$] Untitled~-~Notepad: every title it fits is fitted first by \"*pad\" "
          "(line 4): its menu never shows",
          "6: [AppsList$$] *: the dialogs would refuse this name beside \"Note*\" (line 2): one "
          "of the two, as a title pattern, fits the other (without regard to case)",
          "7: [AppsList$$] Calc: every title it fits is fitted first by \"*\" (line 6): its menu "
          "never shows"},
         1,
         {{{"match", "Notepad - README.TXT"}, "Note*\n"},
          {{"match", "Untitled - Notepad"}, "*pad\n"},
          {{"match", "Calc"}, "*\n"}}},
        {"refused name",
         Lines({"[AppsList$$]", "Notepad=0", "notepad*=0", "Note~=0"}),
         {"3: [AppsList$$] notepad*: the dialogs would refuse this name beside \"Notepad\" (line "
          "2): one of the two, as a title pattern, fits the other (without regard to case)",
          "4: [AppsList$$] Note~: the dialogs cannot write this name back as it is: a name may not "
          "begin or end with a blank (~) or a tab"},
         1,
         {}},
        {"blanks written as blanks",
         Lines({"[AppsList$$]", "Note pad*=1K2a", "", "[Note pad*]", "Say hi=hi", "Say~ho=ho"}),
         {"2: [AppsList$$] Note pad*: a blank in a name is written ~ in the file: TAVRIN looks "
          "this key up as \"Note~pad*\" and reads no value for it",
          "5: [Note pad*] Say hi: a blank in a name is written ~ in the file: TAVRIN looks this "
          "key up as \"Say~hi\" and reads no value for it"},
         1,
         {{{"apps"}, "Note pad*\t0\n(DoubleClick)\t0\n"},
          {{"menu", "Note pad*"}, "Say hi\t\nSay ho\tho\n"}}},
        {"an application name longer than TAVRIN keeps",
         Lines({"[AppsList$$]", LONG_NAME + "=1K2a", "B=1K2b", "", "[" + LONG_NAME + "]", "x=y", "",
                "[B]", "z=w"}),
         {"2: [AppsList$$] " + LONG_NAME +
          ": the name is 300 bytes long: TAVRIN keeps 255 of them, reads the settings as \"0\" (no "
          "hot key, no placement) and shows no menu for it"},
         1,
         {{{"apps"}, CUT_NAME + "\t0\nB\t1K2b\n(DoubleClick)\t0\n"},
          {{"popup", LONG_NAME}, "", 1},
          {{"popup", "B"}, "1\tz\n"}}},
        {"settings",
         Lines({"[AppsList$$]", "A=9", "B=1M10,20,30", "C=0Kq5", "D=0K2Gxx", "E=0K2%", "F=1X",
                "G=1W1,2,3,4,5", "H=0M1,,2,3,4", "I=0M1,2,3,99999", "J=0M1,2,3,4.5", "K=0K",
                "L=0123456789012345678901234567890", "M=0M1,2,3,-032769"}),
         {"2: [AppsList$$] A: the settings begin with \"9\", not a digit 0-7 (1 right click in "
          "the window, 2 not on the title bar, 4 not on the menu bar)",
          "3: [AppsList$$] B: the saved position \"10,20,30\" has 3 numbers, not "
          "left,top,right,bottom: TAVRIN places no window",
          "4: [AppsList$$] C: the modifier digit \"q\" is not 0-7 (Alt 1, Ctrl 2, Shift 4): "
          "TAVRIN reads it as 1",
          "5: [AppsList$$] D: unexpected \"xx\" after the hot key: TAVRIN ignores it",
          "6: [AppsList$$] E: the key code \"%\" is not in the key table (0-9, A-Z, - ^ \\ @ [ ] "
          ": ; < > / _, a-t for F1-F20): the hot key has no key",
          "7: [AppsList$$] F: unexpected \"X\" in the settings: after the digit come only M or W "
          "with a position and K with a hot key",
          "8: [AppsList$$] G: the saved position \"1,2,3,4,5\" has 5 numbers: TAVRIN uses the "
          "first four",
          "9: [AppsList$$] H: the saved position \"1,,2,3,4\" has an empty field, which TAVRIN "
          "skips",
          "10: [AppsList$$] I: the saved position \"1,2,3,99999\" has \"99999\", beyond -32768 "
          "to 32767: TAVRIN reads 32767",
          "11: [AppsList$$] J: the saved position \"1,2,3,4.5\" has \"4.5\", which is no whole "
          "number: TAVRIN reads it as 4",
          "12: [AppsList$$] K: a K without a hot key after it",
          "13: [AppsList$$] L: the settings are 31 characters long: TAVRIN reads only the first "
          "29",
          "13: [AppsList$$] L: unexpected \"123456789012345678901234567890\" in the settings: "
          "after the digit come only M or W with a position and K with a hot key",
          "14: [AppsList$$] M: the saved position \"1,2,3,-032769\" has \"-032769\", beyond "
          "-32768 to 32767: TAVRIN reads -32768"},
         1,
         {}},
        {"settings TAVRIN reads as meant",
         Lines({"[AppsList$$]", "A=1M10, 20, 630, 460", "B=1M000010,000020,000630,000460",
                "C=0W\t-5 ,+7,\t0630 , 00460", "", "[System$$]", "SCursor=01", "Press=000",
                "Desktop=1"}),
         {},
         0,
         {}},
        {"hot keys used twice",
         Lines({"[AppsList$$]",
                "Notepad*=0K2a",
                "Write=0K6e",
                "",
                "[System$$]",
                "(DoubleClick)=0K6e",
                "",
                "[Notepad*]",
                "A=<2G>a",
                "B=<2G>b",
                "C=<2a>c",
                "Sub=<Menu Sub>",
                "",
                "[Notepad*<Sub>]",
                "D=<2G>d",
                "",
                "[(DoubleClick)]",
                "E=<4X>e",
                "F=<4X>f",
                "",
                "[Write]",
                "G=<4X>g"}),
         {"3: [AppsList$$] Write: the hot key Ctrl+Shift+F5 is also the double-click menu's "
          "pop-up hot key (line 6), which it hides in this application's windows",
          "10: [Notepad*] B: the hot key Ctrl+G is already the item \"A\" of [Notepad*] (line "
          "9): this one never runs",
          "11: [Notepad*] C: the hot key Ctrl+F1 is already the pop-up hot key of \"Notepad*\" "
          "(line 2): this one never runs",
          "15: [Notepad*<Sub>] D: the hot key Ctrl+G is already the item \"A\" of [Notepad*] "
          "(line 9): this one never runs",
          "19: [(DoubleClick)] F: the hot key Shift+X is already the item \"E\" of "
          "[(DoubleClick)] (line 18): this one never runs",
          "22: [Write] G: the hot key Shift+X is also the double-click menu's item \"E\" (line "
          "18), which it hides in this application's windows"},
         1,
         {}},
        {"commands",
         Lines({"[AppsList$$]", "A=0", "", "[A]", "a=<FOO>x", "b=x<ENTER", "c=@open", "d=<WAIT>",
                "e=<EXEC>", "f=<ACTIVE @Title>", "g=< ENTER>", "h=<menu Tools>",
                "i=<<x>@ok@<WAIT 5>", "j=<2Q", "k=<8Ax>", "l=<EXEC >", "m=<ACTIVE  >",
                "n=<WAIT >x"}),
         {"5: [A] a: unknown keyword \"<FOO>\": the command stops there with a beep",
          "6: [A] b: the token \"<ENTER\" has no closing \">\": the command stops there with a "
          "beep",
          "7: [A] c: the quoted text \"\"open\" has no closing double quote (@ in the file): the "
          "command stops there with a beep",
          "8: [A] d: \"<WAIT>\" needs an argument: the command stops there with a beep",
          "9: [A] e: \"<EXEC>\" needs an argument: the command stops there with a beep",
          "10: [A] f: \"<ACTIVE \"Title>\": the title pattern's closing double quote is missing",
          "11: [A] g: unknown keyword \"< ENTER>\": the command stops there with a beep",
          "12: [A] h: unknown keyword \"<menu Tools>\": the command stops there with a beep (a "
          "submenu entry is written <Menu NAME>)",
          "14: [A] j: the hot-key prefix \"<2Q\" does not end with \">\": TAVRIN takes its fourth "
          "character for it and starts the command after it",
          "15: [A] k: the modifier digit \"8\" is not 0-7 (Alt 1, Ctrl 2, Shift 4): TAVRIN reads "
          "it as 0",
          "16: [A] l: \"<EXEC >\" needs an argument: the command stops there with a beep",
          "17: [A] m: \"<ACTIVE  >\" needs an argument: the command stops there with a beep"},
         1,
         {{{"play", "<FOO>x"}, "0 beep\n0 end\n"},
          {{"play", "x<ENTER"}, "0 keydown 0x58\n0 keyup 0x58\n1 beep\n1 end\n"},
          {{"play", "\"open"}, "0 beep\n0 end\n"},
          {{"play", "<WAIT>"}, "0 beep\n0 end\n"},
          {{"play", "<EXEC>"}, "0 beep\n0 end\n"},
          {{"play", "<ACTIVE \"Title>"}, "0 beep\n0 end\n"},
          {{"play", "< ENTER>"}, "0 beep\n0 end\n"},
          {{"play", "<menu Tools>"}, "0 beep\n0 end\n"},
          {{"play", "<2Q"}, "0 end\n"},
          // ExecCommand beeps for the program it cannot find, the runner for the failed step.
          {{"play", "<EXEC >"}, "0 beep\n0 beep\n0 end\n"},
          {{"play", "<ACTIVE  >"}, "0 beep\n0 end\n"},
          {{"play", "<WAIT >x"}, "1 keydown 0x58\n1 keyup 0x58\n1 end\n"}}},
        {"submenus and sections",
         Lines({"[AppsList$$]", "A=0", "", "[A]", "One=<Menu Tools>", "Two=<Menu tools>",
                "Three=<Menu Gone>", "Four=<Menu Open", "", "[A<Tools>]", "x=1", "", "[A<Open]", "",
                "[Orphan]", "y=2"}),
         {"6: [A] Two: the submenu name differs only in case from \"<Menu Tools>\" (line 5): the "
          "file holds one section for both",
          "8: [A] Four: the submenu entry \"<Menu Open\" does not end with \">\"",
          "15: [Orphan]: no menu reaches this section: no application of [AppsList$$], "
          "double-click menu or submenu entry names it"},
         1,
         // A submenu without a section is empty, as SubMenu makes it before it has items.
         // "<Menu Open" shows as "Ope": TAVRIN takes its last character for the ">".
         {{{"popup", "A"}, ">Tools\n  101\tx\n>tools\n  201\tx\n>Gone\n>Ope\n"}}},
        {"lines TAVRIN reads otherwise",
         Lines({"top=1", "[AppsList$$]", "A=0", "a=1", "just text", "=0", "[Broken", "",
                "[appslist$$]", "B=0", "", "[System$$]", "Press=yes", "SCursor=4", "Dektop=1",
                "(DoubleClick)=0M1,2"}),
         {"1: top: a key before the first [section]: TAVRIN never reads it",
          "4: [AppsList$$] a: the key appears again in its section (first at line 3): TAVRIN "
          "reads only the first",
          "5: [AppsList$$]: neither \"key=value\", a [section] nor a ;comment: TAVRIN ignores "
          "this line",
          "6: [AppsList$$]: a key without a name: TAVRIN never reads it",
          "7: [AppsList$$]: neither \"key=value\", a [section] nor a ;comment: TAVRIN ignores "
          "this line",
          "9: [appslist$$]: the section appears again (first at line 2): TAVRIN reads both as one "
          "section",
          "13: [System$$] Press: \"yes\" is no number: TAVRIN reads 0",
          "14: [System$$] SCursor: the scroll cursor is 1 to 3: TAVRIN shows cursor 1",
          "15: [System$$] Dektop: unknown setting: TAVRIN reads only Press, SCursor, Desktop and "
          "the settings of the double-click menus",
          "16: [System$$] (DoubleClick): double-click menu: the saved position \"1,2\" has 2 "
          "numbers, not left,top,right,bottom: TAVRIN places no window"},
         1,
         {{{"apps"}, "A\t0\nB\t0\n(DoubleClick)\t0M1,2\n"}}},
        {"texts longer than TAVRIN reads",
         Lines({"[AppsList$$]", "A=0", "", "[A]", std::string(256, 'c') + "=x",
                "long=" + std::string(255, 'x'), "Sep-", "-1=<FOO>"}),
         {"5: [A] " + std::string(256, 'c') +
              ": the caption is 256 bytes long: TAVRIN reads it cut to 255 and finds no command "
              "for it",
          "6: [A] long: the definition is 255 characters long: TAVRIN reads only the first 254",
          "7: [A]: neither \"key=value\", a [section] nor a ;comment: TAVRIN ignores this line"},
         1,
         {{{"menu", "A"},
           std::string(255, 'c') + "\t\nlong\t" + std::string(254, 'x') + "\n-1\t<FOO>\n"}}},
    };

    // Past the items that have an id, and past the submenus one pop-up holds.
    std::vector<std::string> many = {"[AppsList$$]", "A=0", "B=0", "C=0", "", "[A]"};
    for (int i = 1; i <= 101; ++i)
        many.push_back("item" + std::to_string(i) + "=x");
    // B's pop-up has 99 submenus, one more than TAVRIN shows; C's has 98.
    for (const auto& [app, count] : {std::pair<std::string, int>{"B", 99}, {"C", 98}}) {
        many.push_back("[" + app + "]");
        for (int i = 1; i <= count; ++i)
            many.push_back("s" + std::to_string(i) + "=<Menu S" + std::to_string(i) + ">");
        for (int i = 1; i <= count; ++i)
            many.push_back("[" + app + "<S" + std::to_string(i) + ">]");
    }
    std::string shownOf98;
    for (int i = 1; i <= 98; ++i)
        shownOf98 += ">S" + std::to_string(i) + "\n";
    cases.push_back({"many items and submenus",
                     Lines(many),
                     {"3: [AppsList$$] B: its menu has more than 98 submenus: TAVRIN shows at "
                      "most 98 and says \"Too Many Submenus.\"",
                      "106: [A] item100: the 100th item of its menu: this one and every later one "
                      "show grayed and never run"},
                     1,
                     {{{"popup", "B"}, shownOf98, 0, "TAVRIN: Too Many Submenus.\n"}}});

    // 7,000 applications: the list does not fit, and TAVRIN loads none of them.
    const Names apps = NumberedKeys("Application~", 7000, "0", 2);
    cases.push_back(
        {"more application names than TAVRIN reads",
         Lines(Joined({"[AppsList$$]"}, apps.lines)),
         {std::to_string(apps.lineOfFirstPast) + ": [AppsList$$] " +
          apps.lines[apps.lineOfFirstPast - 2].substr(0, 16) +
          ": the section's application names pass the " + KEY_LIST_BYTES +
          " bytes (each name and a zero byte) that TAVRIN reads of a section here: TAVRIN loads "
          "no application and no double-click menu, and says \"Out Of Memory.\""},
         1,
         {{{"apps"}, "", 0, "TAVRIN: Out Of Memory.\n"}, {{"popup", "Application 0001"}, "", 1}}});

    // A menu of 7,000 items loads empty.
    const Names items = NumberedKeys("item", 7000, "x", 5);
    cases.push_back(
        {"more item captions than TAVRIN reads",
         Lines(Joined({"[AppsList$$]", "A=0", "", "[A]"}, items.lines)),
         {"104: [A] item0100: the 100th item of its menu: this one and every later one show "
          "grayed and never run",
          std::to_string(items.lineOfFirstPast) + ": [A] " +
              items.lines[items.lineOfFirstPast - 5].substr(0, 8) +
              ": the section's item captions pass the " + KEY_LIST_BYTES +
              " bytes (each name and a zero byte) that TAVRIN reads of a section here: TAVRIN "
              "loads this menu empty, and says \"Out Of Memory.\""},
         1,
         {{{"menu", "A"}, "", 0, "TAVRIN: Out Of Memory.\n"}, {{"popup", "A"}, "", 1}}});
    return cases;
}

// A directory of its own for each test, and lint on a file in it.
class LintFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("tavrin-lint-" + std::to_string(::getpid()) + "-" +
               tv::test::CaseName(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        ini = (dir / "tavrin.ini").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    // Lints the text; the findings without the file name in front.
    tv::test::TavrinctlOutput Lint(const std::string& text, const std::string& lang = "en") {
        tv::test::WriteBytes(ini, text);
        tv::test::TavrinctlOutput got =
            tv::test::RunTavrinctl({"--ini", ini, "--lang", lang, "lint"});
        // The output is taken apart line by line and put together again without the path, which
        // differs from run to run. Expected findings can then begin with the line number:
        // "<ini>:3: [A] x" becomes "3: [A] x".
        std::string stripped;
        std::size_t at = 0;
        while (at < got.out.size()) {
            const std::size_t end = got.out.find('\n', at);
            // With no newline left, end is npos and the length is a huge number; substr cuts it to
            // what remains, so the last line is still taken whole.
            std::string line = got.out.substr(at, end - at);
            // Only a path at the very start of a line goes, and the + 1 takes the colon after it.
            // Lines that begin otherwise stay as they are.
            if (line.rfind(ini + ":", 0) == 0) line = line.substr(ini.size() + 1);
            // Every line gets a newline here, even a last one that had none, so the expected texts
            // end each finding with one.
            stripped += line + "\n";
            // Past the newline, or to the end of the text when there was none; end + 1 would wrap
            // round to 0 there and the loop would start over.
            at = end == std::string::npos ? got.out.size() : end + 1;
        }
        got.out = stripped;
        return got;
    }

    fs::path dir;
    // The path of the file as a string: the argument given to tavrinctl and also the prefix that
    // Lint strips, so the two must stay the same text.
    std::string ini;
};

void PrintTo(const LintCase& c, std::ostream* os) {
    *os << c.name;
}

class LintTest : public LintFiles, public ::testing::WithParamInterface<LintCase> {};
class LintFileTest : public LintFiles {};

// Each crafted file: lint's findings (line, section, key, message) and exit status, and what
// TAVRIN does with the file.
TEST_P(LintTest, FindingsAndWhatTavrinDoes) {
    const LintCase& c = GetParam();
    tv::test::TavrinctlOutput got = Lint(c.file, c.lang);
    std::string expected;
    for (const std::string& finding : c.findings)
        expected += finding + "\n";
    EXPECT_EQ(got.out, expected);
    EXPECT_EQ(got.status, c.status);
    EXPECT_EQ(got.err.find("tavrinctl:"), std::string::npos) << got.err;
    for (const Proof& proof : c.proofs) {
        std::vector<std::string> args = {"--ini", ini, "--lang", c.lang};
        args.insert(args.end(), proof.args.begin(), proof.args.end());
        const tv::test::TavrinctlOutput shown = tv::test::RunTavrinctl(args);
        SCOPED_TRACE(proof.args[0] + " " + (proof.args.size() > 1 ? proof.args[1] : ""));
        EXPECT_EQ(shown.out, proof.out);
        EXPECT_EQ(shown.status, proof.status);
        if (proof.err) {
            EXPECT_EQ(shown.err, *proof.err);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(CraftedFiles, LintTest, ::testing::ValuesIn(LintCases()),
                         tv::test::ByCaseName());

TEST_F(LintFileTest, ExitStatusTwoWhenTheFileCannotBeRead) {
    tv::test::TavrinctlOutput missing =
        tv::test::RunTavrinctl({"--ini", (dir / "none.ini").string(), "lint"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "tavrinctl: " + (dir / "none.ini").string() + ": no such file\n");
    fs::create_directory(dir / "folder.ini");
    EXPECT_EQ(tv::test::RunTavrinctl({"--ini", (dir / "folder.ini").string(), "lint"}).status, 2);
    EXPECT_EQ(tv::test::RunTavrinctl({"--ini", ini, "lint", "extra"}).status, 2);
}

// Title patterns of a small alphabet, and titles that fit one.
std::string RandomText(std::mt19937& random, int maxLength, const char* alphabet) {
    std::string text;
    // Both ends are included: a maxLength of 3 gives random() % 4, so 0 to 3 characters. Callers
    // must expect an empty text. The alphabet must not be empty, or the modulo below divides by
    // zero.
    const int length = static_cast<int>(random() % static_cast<unsigned>(maxLength + 1));
    for (int i = 0; i < length; ++i)
        text += alphabet[random() % std::strlen(alphabet)];
    return text;
}

// A title that the pattern fits: its text with random text where its stars stand (and after
// it), checked with MatchTitle; the pattern itself fits when nothing else did.
std::string TitleFitting(std::mt19937& random, const std::string& pattern) {
    for (int attempt = 0; attempt < 50; ++attempt) {
        std::string core = pattern, before, after;
        // One star is taken off each end; stars further in stay as plain text. For "*ab*" the core
        // is "ab", and a title may come out as "b*aba".
        if (!core.empty() && core.front() == '*') {
            core.erase(0, 1);
            before = RandomText(random, 3, "ab*");
        }
        // The second test for empty is needed: the pattern "*" has lost its only character by now,
        // and back() on an empty string is undefined.
        if (!core.empty() && core.back() == '*') core.pop_back();
        // Text is added in about half of the attempts, whether or not the pattern ends with a
        // star. MatchTitle decides if the result still fits.
        if (random() % 2) after = RandomText(random, 3, "ab*");
        const std::string title = before + core + after;
        if (tv::MatchTitle(title.c_str(), pattern.c_str())) return title;
    }
    return pattern;
}

TEST_F(LintFileTest, ShadowingAgreesWithMatchTitle) {
    // Random applications: each one lint calls shadowed is fitted first for every title tried;
    // each other one has a title that it fits and no earlier one does.
    std::mt19937 random(2024);
    for (int round = 0; round < 12; ++round) {
        std::vector<std::string> patterns;
        std::set<std::string> comparable;
        while (patterns.size() < 12) {
            std::string pattern = RandomText(random, 4, "ab*");
            if (pattern.empty() || pattern.find('=') != std::string::npos) continue;
            std::string upper = pattern;
            for (char& c : upper)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (!comparable.insert(upper).second) continue; // one key of that name in the file
            patterns.push_back(pattern);
        }
        std::vector<std::string> file = {"[AppsList$$]"};
        for (const std::string& p : patterns)
            file.push_back(p + "=0");
        const std::string out = Lint(Lines(file)).out;
        std::set<std::size_t> shadowed;
        const std::regex shadow(
            R"re((\d+): \[AppsList\$\$\] .*: every title it fits is fitted first by "(.*)" \(line (\d+)\))re");
        for (std::sregex_iterator it(out.begin(), out.end(), shadow), end; it != end; ++it) {
            const std::size_t later = std::stoul((*it)[1]) - 2;
            const std::size_t earlier = std::stoul((*it)[3]) - 2;
            shadowed.insert(later);
            for (int i = 0; i < 50; ++i) {
                const std::string title = TitleFitting(random, patterns[later]);
                EXPECT_TRUE(tv::MatchTitle(title.c_str(), patterns[earlier].c_str()))
                    << patterns[earlier] << " does not fit " << title << ", which "
                    << patterns[later] << " fits";
            }
        }
        for (std::size_t later = 0; later < patterns.size(); ++later) {
            if (shadowed.count(later)) continue;
            bool freeTitle = false;
            for (int i = 0; i < 400 && !freeTitle; ++i) {
                const std::string title = TitleFitting(random, patterns[later]);
                bool fitted = false;
                for (std::size_t earlier = 0; earlier < later; ++earlier)
                    fitted = fitted || tv::MatchTitle(title.c_str(), patterns[earlier].c_str());
                freeTitle = !fitted;
            }
            EXPECT_TRUE(freeTitle) << patterns[later] << " (line " << later + 2
                                   << ") looks shadowed, but lint says nothing:\n"
                                   << out;
        }
    }
}

TEST_F(LintFileTest, RefusalsAgreeWithIsNameFree) {
    // Random names in either case: lint says the dialogs would refuse a name (that no earlier
    // one shadows) exactly when IsNameFree refuses it beside the names before it, and names the
    // first of those that IsNameFree refuses it beside on its own.
    const auto refuses = [](const std::vector<std::string>& names, const std::string& name) {
        tv::PairList* list = tv::CreatePairList();
        tv::SetPatternMode(list, 1);
        for (const std::string& earlier : names)
            tv::Append(list, earlier.c_str(), "");
        const bool refused = !tv::IsNameFree(list, name.c_str());
        tv::DestroyPairList(list);
        return refused;
    };
    std::mt19937 random(7);
    int refusals = 0;
    for (int round = 0; round < 30; ++round) {
        std::vector<std::string> names;
        std::set<std::string> comparable;
        while (names.size() < 12) {
            std::string name = RandomText(random, 4, "aAb*");
            std::string upper = name;
            for (char& c : upper)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (name.empty() || !comparable.insert(upper).second) continue;
            names.push_back(name);
        }
        std::vector<std::string> file = {"[AppsList$$]"};
        for (const std::string& name : names)
            file.push_back(name + "=0");
        const std::string out = Lint(Lines(file)).out;
        std::set<std::size_t> shadowed;
        std::map<std::size_t, std::size_t> refusedBeside;
        const std::regex finding(
            R"re((\d+): \[AppsList\$\$\] [^:]*: (every title|the dialogs would refuse this name beside "[^"]*" \(line (\d+)\)))re");
        for (std::sregex_iterator it(out.begin(), out.end(), finding), end; it != end; ++it) {
            const std::size_t line = std::stoul((*it)[1]) - 2;
            if ((*it)[3].matched)
                refusedBeside[line] = std::stoul((*it)[3]) - 2;
            else
                shadowed.insert(line);
        }
        for (std::size_t later = 0; later < names.size(); ++later) {
            if (shadowed.count(later)) continue;
            const std::vector<std::string> before(names.begin(), names.begin() + later);
            const bool refused = refuses(before, names[later]);
            EXPECT_EQ(refusedBeside.count(later) == 1, refused) << names[later] << "\n" << out;
            if (!refused || !refusedBeside.count(later)) continue;
            ++refusals;
            std::size_t first = 0;
            while (!refuses({names[first]}, names[later]))
                ++first;
            EXPECT_EQ(refusedBeside[later], first) << names[later] << "\n" << out;
        }
    }
    EXPECT_GT(refusals, 20); // the names are alike enough to meet many refusals
}

// What the dialogs write in normal use is clean: here the empty submenu that SubMenu makes,
// which has no section until it has items.
class LintOfDialogsFile : public tv::test::MenuDialogScenario {};

TEST_F(LintOfDialogsFile, AnEmptySubmenuFromSubMenuIsClean) {
    ASSERT_TRUE(Start("[AppsList$$]\r\nNotepad*=1K2a\r\n\r\n[Notepad*]\r\nFirst=x\r\n"));
    OpenMenu("Notepad*");
    tv::sim::ClickControl(tv::test::MENU, tv::test::menu::SUBMENU);
    tv::sim::TypeInto(tv::test::CREATE_SUBMENU, 101, "Tools");
    tv::sim::PressEnter(tv::test::CREATE_SUBMENU);
    CloseMenu();
    ASSERT_TRUE(Play());
    ASSERT_NE(ConfigText().find("Tools=<Menu Tools>"), std::string::npos) << ConfigText();
    ASSERT_FALSE(HasSection("Notepad*<Tools>"));
    const tv::test::TavrinctlOutput got = tv::test::RunTavrinctl(
        {"--ini", (windows() / "tavrin.ini").string(), "--lang", "en", "lint"});
    EXPECT_EQ(got.out, "");
    EXPECT_EQ(got.status, 0);
}

} // namespace
