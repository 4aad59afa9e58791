// Start-up, the system menu, refusals and shut-down of TAVRIN on the simulated desktop.
#include "platform/sim/sim.h"
#include "platform/sim/sim_paths.h"
#include "context/program.h"
#include "resources/string_ids.h"
#include "dialogs/dialogs.h"
#include "shell/shell.h"
#include "store/config.h"
#include "store/pair_list.h"
#include "tests/case_table.h"
#include "tests/desktop_test.h"
#include "tests/sequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace tv {
namespace {

namespace fs = std::filesystem;

// A fresh desktop recorded from its start, before TAVRIN runs.
class ShellTest : public test::DesktopTest {
  protected:
    // The base class may log events while it builds the desktop; restarting afterwards keeps them
    // out of the rows that the tests compare.
    void SetUp() override {
        DesktopTest::SetUp();
        recorder.Restart();
    }
    // For a test that runs the program several times. The recording must start again with the
    // desktop, or the rows of the earlier run would stand before those of the next.
    void ResetDesktop() {
        DesktopTest::ResetDesktop();
        recorder.Restart();
    }
    void WriteWinIni(const std::string& text) { Write("win.ini", text); }
    void WriteConfig(const std::string& text) { Write("tavrin.ini", text); }

    test::Recorder recorder;
};

// The case's number and its command line in letters and digits.
template <class Case> std::string CommandLineName(const ::testing::TestParamInfo<Case>& info) {
    // Command lines hold blanks, slashes and other characters that a test name cannot, and two of
    // them may come out alike once these are gone, so the index goes in as well.
    return test::IndexedName(info.index, info.param.commandLine);
}

struct LanguageCase {
    const char* commandLine;
    std::vector<std::string> labels;
};

// Google Test finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Without it a failing case would be printed as raw bytes.
void PrintTo(const LanguageCase& c, std::ostream* out) {
    *out << c.commandLine;
}

class ShellLanguageTest : public ShellTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(ShellLanguageTest, StartsMinimizedWithTheRebuiltSystemMenuInEitherLanguage) {
    const LanguageCase& c = GetParam();
    sim::RunResult result = sim::RunProgram(c.commandLine);
    // The script is empty, so the run stops as soon as the program waits for input. scriptEnded
    // therefore means that start-up is over and the program still runs, where returned means that
    // it has ended.
    ASSERT_TRUE(result.scriptEnded) << result.failure;
    sim::Window* w = sim::Find(ResidentWindow);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->title, "TAVRIN");
    EXPECT_EQ(w->className, "Tavrin");
    EXPECT_TRUE(w->iconic);
    // FALSE asks for the menu as the program has changed it; TRUE would put the standard one back.
    EXPECT_TRUE(test::SameSequence(c.labels, sim::MenuLabels(GetSystemMenu(ResidentWindow, FALSE)),
                                   "the system menu's labels"));
    EXPECT_TRUE(recorder.Matches({"showwindow \"TAVRIN\" 6"}));
}

INSTANTIATE_TEST_SUITE_P(
    Languages, ShellLanguageTest,
    ::testing::ValuesIn(std::vector<LanguageCase>{
        {"/E",
         {"&Move", "-", "&Close\tAlt+F4", "-", "Define Menu  (&S)...",
          "Define Curren&t Application...", "&Preferences...", "&Help", "&About TAVRIN..."}},
        {"/J",
         {"\x88\xda\x93\xae(&M)", "-", "\x95\xc2\x82\xb6\x82\xe9(&C)\tAlt+F4", "-",
          "\x83\x81\x83\x6a\x83\x85\x81\x5b\x93\x6f\x98\x5e(&S)...",
          "\x83\x4a\x83\x8c\x83\x93\x83\x67\x83\x41\x83\x76\x83\x8a\x82\xcc\x83\x81\x83\x6a\x83"
          "\x85\x81\x5b\x93\x6f\x98\x5e(&T)...",
          "TAVRIN\x90\xdd\x92\xe8(&P)...", "TAVRIN\x82\xcc\x8e\x67\x97\x70\x95\xfb\x96\x40(&H)",
          "TAVRIN\x82\xc9\x82\xc2\x82\xa2\x82"
          "\xc4(&A)..."}},
    }),
    CommandLineName<LanguageCase>);

TEST_F(ShellTest, StartUpOrderLoadsBeforeTheWindowAndHooksLast) {
    sim::RunResult result = sim::RunProgram("");
    ASSERT_TRUE(result.scriptEnded) << result.failure;
    // Only narrows the log to the six kinds whose order matters here, so other events may come
    // between them. The hook numbers are the Win32 ones: 4 for window procedure calls, 3 for
    // fetched messages and 2 for the keyboard.
    EXPECT_TRUE(
        recorder.Matches({"registerclass Tavrin", "createwindow Tavrin \"TAVRIN\"", "settimer 1 50",
                          "loadlibrary TAVRIN.DLL", "showwindow \"TAVRIN\" 6", "setwindowshook 4",
                          "setwindowshook 3", "setwindowshook 2"},
                         test::Only({"registerclass", "createwindow", "settimer", "loadlibrary",
                                     "showwindow", "setwindowshook"})));
}

TEST_F(ShellTest, CloseShutsDownInOrder) {
    sim::RunResult started = sim::RunProgram("");
    ASSERT_TRUE(started.scriptEnded);
    // From here on only the shut-down is recorded, which lets the comparison below use the whole
    // log.
    recorder.Restart();
    // The label is given without its ampersand but with the tab and the shortcut text. The step is
    // only queued here; it is carried out in Resume, which goes on with the same run.
    sim::ChooseSystemMenu(ResidentWindow, "Close\tAlt+F4");
    sim::RunResult result = sim::Resume();
    ASSERT_TRUE(result.returned) << result.failure;
    EXPECT_EQ(result.exitCode, 0);
    // With WHOLE_LOG nothing is filtered out, so an additional event anywhere in the shut-down
    // fails the test. The hooks go in the order in which they were set, 4, 3, 2, and the library
    // is freed after them.
    EXPECT_TRUE(recorder.Matches({"destroywindow \"TAVRIN\"", "unhookwindowshook 4",
                                  "unhookwindowshook 3", "unhookwindowshook 2", "freeprocinstance",
                                  "freeprocinstance", "freeprocinstance", "killtimer 1",
                                  "freelibrary TAVRIN.DLL", "postquitmessage 0"},
                                 test::WHOLE_LOG));
    // The frame class comes with the library and has to go with it. The simulator keeps class
    // names in capitals, so the key is written that way.
    EXPECT_FALSE(sim::State().classes.count("RIMFRAME"));
}

// A second instance uses the window class that the first one registered.
void RegisterFirstInstanceClass() {
    WNDCLASS wc{};
    wc.lpfnWndProc = WNDPROC;
    // This has to be the name the program registers for itself, as the start-up test shows it. The
    // class is registered, but no window of it is made.
    wc.lpszClassName = "Tavrin";
    RegisterClass(&wc);
}

struct RefusalCase {
    const char* name;
    // Runs on the fresh desktop just before the program starts and takes away what this refusal is
    // about.
    std::function<void()> arrange;
    bool previousInstance;
    const char* commandLine;
    std::string message;
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
    *out << c.name;
}

class ShellRefusalTest : public ShellTest, public ::testing::WithParamInterface<RefusalCase> {};

// A refused start must return by itself with code 0 and show its box and nothing else, not even
// the minimized window.
TEST_P(ShellRefusalTest, RefusalsShowTheirMessageAndEnd) {
    const RefusalCase& c = GetParam();
    c.arrange();
    // The answer is queued before the run because the box waits for it inside RunProgram.
    sim::AnswerMessageBox(IDOK);
    sim::RunResult result = sim::RunProgram(c.commandLine, c.previousInstance);
    ASSERT_TRUE(result.returned) << result.failure;
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(recorder.Matches({c.message}));
    // Setting a hook is not an event the user sees, so the comparison above would not show it; the
    // count looks at the log directly.
    EXPECT_EQ(recorder.Count("setwindowshook"), 0u);
}

// The version follows GetVersion, major number in the low byte and minor in the high one: 0x0003
// is 3.0. The 0x10 in each message is the error icon's flag.
INSTANTIATE_TEST_SUITE_P(
    Refusals, ShellRefusalTest,
    ::testing::ValuesIn(std::vector<RefusalCase>{
        {"second instance", RegisterFirstInstanceClass, true, "/E",
         "msgbox 0x10 TAVRIN: Already exist."},
        {"second instance, Japanese", RegisterFirstInstanceClass, true, "/J",
         "msgbox 0x10 TAVRIN: \x82\xb7\x82\xc5\x82\xc9\x8e\xc0\x8d\x73\x92\x86\x82\xc5\x82\xb7"
         "\x81\x44"},
        {"no companion library", [] { sim::State().libraries.clear(); }, false, "/E",
         "msgbox 0x10 TAVRIN: TAVRIN.DLL not found."},
        {"no timer", [] { sim::State().timersAvailable = false; }, false, "/E",
         "msgbox 0x10 TAVRIN: Too many clocks or timers."},
        {"Windows 3.0", [] { sim::State().version = 0x0003; }, false, "/E",
         "msgbox 0x10 TAVRIN: This Program requires Windows 3.1."},
    }),
    test::ByCaseName());

TEST_F(ShellTest, SecondInstanceReadsNothingAndLeavesTheFirstAlone) {
    // The first instance reads this entry. The file is replaced before the second one starts, so
    // the entry's being there at the end shows that no one read the file again.
    WriteConfig("[AppsList$$]\r\nNotepad*=1K2a\r\n");
    ASSERT_TRUE(sim::RunProgram("/E").scriptEnded);
    HWND first = ResidentWindow;
    ASSERT_NE(sim::FindWindowByTitle("TAVRIN"), nullptr);
    // The second instance runs in the same desktop while the first sits in its loop.
    WriteConfig("[AppsList$$]\r\nOther=0\r\n");
    recorder.Restart();
    sim::AnswerMessageBox(IDOK);
    // Called directly rather than through RunProgram, while the first instance is still in its
    // loop. The second handle, not null, tells the program that another instance came before it.
    int code = TavrinMain(reinterpret_cast<HINSTANCE>(std::uintptr_t{0x40}),
                          reinterpret_cast<HINSTANCE>(std::uintptr_t{0x42}), "/E", 1);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(recorder.Matches({"msgbox 0x10 TAVRIN: Already exist."}));
    // The default filter leaves out class registration, so it is counted apart.
    EXPECT_EQ(recorder.Count("registerclass"), 0u);
    EXPECT_TRUE(IsWindow(first));
    EXPECT_NE(FindValue(&AppTable, "Notepad - X"), nullptr); // the first's tables are unchanged
}

struct CommandLineCase {
    const char* winIni;
    const char* commandLine;
    // 0 is English and 1 Japanese.
    WORD language;
    const char* configFile;
};

void PrintTo(const CommandLineCase& c, std::ostream* out) {
    *out << c.commandLine;
}

class ShellCommandLineTest : public ShellTest,
                             public ::testing::WithParamInterface<CommandLineCase> {};

// Each case sets the country in WIN.INI, which decides the language when the command line gives
// none, and then looks at the two globals that start-up leaves behind.
TEST_P(ShellCommandLineTest, CommandLineChoosesLanguageAndConfigFile) {
    const CommandLineCase& c = GetParam();
    WriteWinIni(c.winIni);
    ASSERT_TRUE(sim::RunProgram(c.commandLine).scriptEnded);
    EXPECT_EQ(LanguageIndex, c.language);
    EXPECT_STREQ(ConfigFile, c.configFile);
}

// Letters without a slash are no options: "JE" gives 0 with country 1 and 1 with an empty WIN.INI.
// Of two language options the last wins. A /P name skips blanks before it, ends at the next blank,
// keeps a slash inside it and is put in capitals; with nothing after /P it is empty.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, ShellCommandLineTest,
    ::testing::Values(
        CommandLineCase{"[intl]\r\niCountry=81\r\n", "/e", 0, "tavrin.ini"},
        CommandLineCase{"[intl]\r\niCountry=1\r\n", "/J /PD:\\cfg\\my.ini", 1, "D:\\CFG\\MY.INI"},
        CommandLineCase{"[intl]\r\niCountry=1\r\n", "/P", 0, ""},
        CommandLineCase{"[intl]\r\niCountry=1\r\n", "/P   ", 0, ""},
        CommandLineCase{"[intl]\r\niCountry=1\r\n", "JE", 0, "tavrin.ini"},
        CommandLineCase{"", "JE", 1, "tavrin.ini"},
        CommandLineCase{"[intl]\r\niCountry=1\r\n", "/J /E", 0, "tavrin.ini"},
        CommandLineCase{"[intl]\r\niCountry=1\r\n", "/P C:\\X.INI /J", 1, "C:\\X.INI"},
        CommandLineCase{"[intl]\r\niCountry=1\r\n", "/PC:\\A/B.INI", 0, "C:\\A/B.INI"},
        CommandLineCase{"[intl]\r\niCountry=1\r\n", "/P \x81\x40X.INI", 0,
                        "@X.INI"}, // bytes, not characters
        CommandLineCase{"[intl]\r\niCountry=1\r\n", "/PA\x82\xa0.INI", 0, "A"},
        CommandLineCase{"[intl]\r\niCountry=1\r\n", "/", 0, "tavrin.ini"}),
    CommandLineName<CommandLineCase>);

TEST_F(ShellTest, ConfigNamesAreHeldWholeOrRefused) {
    // A name as long as the system's file functions take is held whole, wherever it stands in a
    // command line of any length.
    const std::string longest = "C:\\" + std::string(128, 'A') + "\\" + std::string(127, 'B');
    // 3 for the drive and its backslash, 128, 1 for the separator and 127 make 259, the longest
    // name that is accepted.
    ASSERT_EQ(longest.size(), 259u);
    // The /J after the name has to be read too, which shows that a name of full length does not
    // end the reading of the command line.
    ASSERT_TRUE(sim::RunProgram(("/P" + longest + " /J").c_str()).scriptEnded);
    EXPECT_EQ(std::string(ConfigFile), longest);
    EXPECT_EQ(LanguageIndex, 1);
    ResetDesktop();
    // The 300 blanks put the option further along than the longest name could reach.
    ASSERT_TRUE(sim::RunProgram((std::string(300, ' ') + "/Pfar.ini").c_str()).scriptEnded);
    EXPECT_STREQ(ConfigFile, "FAR.INI");

    // A longer one is refused: TAVRIN says so and ends, and reads no file in its place.
    WriteConfig("[AppsList$$]\r\nNotepad*=1K2a\r\n");
    ResetDesktop();
    sim::AnswerMessageBox(IDOK);
    // 260 characters, one more than the limit. /E fixes the language of the message that is
    // compared below.
    sim::RunResult result = sim::RunProgram(("/E /P" + std::string(260, 'A')).c_str());
    ASSERT_TRUE(result.returned) << result.failure;
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(recorder.Matches({"msgbox 0x10 TAVRIN: The configuration file name given with /P "
                                  "is longer than 259 characters. TAVRIN does not start."}));
    EXPECT_EQ(recorder.Count("setwindowshook"), 0u);
    // The default file was written with an entry for this title, so finding it would mean that it
    // was read in place of the refused name.
    EXPECT_EQ(FindValue(&AppTable, "Notepad - X"), nullptr);

    // A later /P names the file in its place, as any later option wins.
    ResetDesktop();
    // The first name is over the limit by itself, yet no box is answered here: the length that
    // counts is that of the last /P.
    ASSERT_TRUE(sim::RunProgram(("/P" + std::string(400, 'A') + " /PX.INI").c_str()).scriptEnded);
    EXPECT_STREQ(ConfigFile, "X.INI");
}

// 7919 is odd, so each run of 256 bytes holds every byte value once, zero included, in a mixed
// order: 13, 252 and so on. The bytes are the same on every run of the test.
std::string BinaryBytes() {
    std::string binary;
    for (int i = 0; i < 4096; ++i)
        binary += static_cast<char>((i * 7919 + 13) % 256);
    return binary;
}

struct UnreadableCase {
    const char* name;
    const char* commandLine;
    // Gets the test as well as the path, since some cases write the file through the fixture and
    // one makes a directory.
    std::function<void(ShellTest&, const fs::path&)> arrange;
    bool reported;
};

void PrintTo(const UnreadableCase& c, std::ostream* out) {
    *out << c.name << " " << c.commandLine;
}

// The using declaration makes the protected WriteConfig public here, so that the lambdas below,
// which are no members, can call it.
class ShellUnreadableTest : public ShellTest, public ::testing::WithParamInterface<UnreadableCase> {
  public:
    using ShellTest::WriteConfig;
};

TEST_P(ShellUnreadableTest, AnUnreadableConfigurationIsReportedAtStart) {
    const UnreadableCase& c = GetParam();
    const fs::path config = windows() / "tavrin.ini";
    c.arrange(*this, config);
    // An answer is queued just for the cases that show a box.
    if (c.reported) sim::AnswerMessageBox(IDOK);
    ASSERT_TRUE(sim::RunProgram(c.commandLine).scriptEnded);
    EXPECT_EQ(recorder.Count("setwindowshook"), 3u); // TAVRIN runs, without menus
    if (!c.reported) {
        EXPECT_TRUE(recorder.Matches({"showwindow \"TAVRIN\" 6"}));
    } else {
        // The box names the file, in the language of the program.
        EXPECT_TRUE(recorder.Matches(
            {"showwindow \"TAVRIN\" 6", test::AnyArgs("msgbox 0x30 TAVRIN: " + config.string())}));
        const test::Lines boxes = recorder.Untimed(test::Only({"msgbox"}));
        // Ends the test unless there is exactly one box, so that boxes[0] below exists.
        ASSERT_EQ(boxes.size(), 1u);
        // The character after the slash tells the language, and with it the words to look for.
        EXPECT_NE(boxes[0].find(c.commandLine[1] == 'E' ? "could not be read" : "\x93\xc7\x82\xdd"),
                  std::string::npos)
            << boxes[0];
    }
    // The file was left as it was.
    EXPECT_EQ(fs::exists(config), std::string(c.name) != "missing");
}

// Keeps letters and digits and adds the language, which tells the two runs of each case apart:
// "UTF-16" with /E becomes UTF16English.
std::string UnreadableName(const ::testing::TestParamInfo<UnreadableCase>& info) {
    std::string name;
    for (const char* c = info.param.name; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    return name + (info.param.commandLine[1] == 'E' ? "English" : "Japanese");
}

const auto NOTHING = [](ShellTest&, const fs::path&) {};
// The cast down holds because these lambdas are used in this suite's cases alone, where the test
// is a ShellUnreadableTest.
const auto TEXT = [](ShellTest& t, const fs::path&) {
    static_cast<ShellUnreadableTest&>(t).WriteConfig("[AppsList$$]\r\nNotepad*=1K2a\r\n");
};
// The path exists but is no file that can be opened and read as text.
const auto DIRECTORY = [](ShellTest&, const fs::path& config) { fs::create_directory(config); };
const auto BINARY = [](ShellTest& t, const fs::path&) {
    static_cast<ShellUnreadableTest&>(t).WriteConfig(BinaryBytes());
};
// The length 8 has to be given, since the text holds zero bytes and would otherwise end after the
// bracket. FF FE is the byte order mark of little-endian UTF-16.
const auto UTF16 = [](ShellTest& t, const fs::path&) {
    static_cast<ShellUnreadableTest&>(t).WriteConfig(std::string("\xFF\xFE[\0A\0]\0", 8));
};

INSTANTIATE_TEST_SUITE_P(Configurations, ShellUnreadableTest,
                         ::testing::ValuesIn(std::vector<UnreadableCase>{
                             {"missing", "/E", NOTHING, false},
                             {"missing", "/J", NOTHING, false},
                             {"text", "/E", TEXT, false},
                             {"text", "/J", TEXT, false},
                             {"directory", "/E", DIRECTORY, true},
                             {"directory", "/J", DIRECTORY, true},
                             {"binary", "/E", BINARY, true},
                             {"binary", "/J", BINARY, true},
                             {"UTF-16", "/E", UTF16, true},
                             {"UTF-16", "/J", UTF16, true},
                         }),
                         UnreadableName);

TEST_F(ShellTest, IconDoesNotOpenAndActivationIsRemembered) {
    sim::Notepad pad = sim::StartNotepad("Notepad - README.TXT");
    ASSERT_TRUE(sim::RunProgram("/E").scriptEnded);
    // 0 is the answer by which a window refuses to be opened from its icon.
    EXPECT_EQ(SendMessage(ResidentWindow, WM_QUERYOPEN, 0, 0), 0);
    // Restoring is tried through the message loop as well, the way a user's command arrives.
    sim::Do("restore the icon", [] { PostMessage(ResidentWindow, WM_SYSCOMMAND, SC_RESTORE, 0); });
    ASSERT_TRUE(sim::Resume().scriptEnded);
    EXPECT_TRUE(IsIconic(ResidentWindow));
    // Going from Notepad to the icon is what makes the program remember Notepad, so the order of
    // these two calls matters.
    SetActiveWindow(pad.frame);
    SetActiveWindow(ResidentWindow);
    EXPECT_EQ(PreviousActiveWindow, pad.frame);
    // The icon's deactivation carries the minimised flag in wParam's high word: it is no
    // activation, and the window it goes to is not remembered.
    sim::Notepad other = sim::StartNotepad("Notepad - OTHER.TXT");
    SetActiveWindow(other.frame);
    EXPECT_EQ(PreviousActiveWindow, pad.frame);
    // A dialog of ours that closes gives the activation back to the icon: the window the user
    // worked in stays the one remembered.
    SetActiveWindow(ResidentWindow);
    // Before this the icon was activated from the second Notepad. When the dialog closes, the
    // activation comes from the dialog, which must not take that window's place.
    sim::ChooseSystemMenu(ResidentWindow, "About TAVRIN...");
    sim::PressEscape(IDD_ABOUT);
    ASSERT_TRUE(sim::Resume().scriptEnded);
    EXPECT_EQ(PreviousActiveWindow, other.frame);
}

TEST_F(ShellTest, SystemMenuCommandsReachTheirTargets) {
    ASSERT_TRUE(sim::RunProgram("/E").scriptEnded);
    // Leaves the start-up's showwindow out of the comparison below.
    recorder.Restart();
    // Help opens no dialog, so it needs no Escape; each of the three others must be closed before
    // the next command can reach the system menu.
    sim::ChooseSystemMenu(ResidentWindow, "Help");
    sim::ChooseSystemMenu(ResidentWindow, "About TAVRIN...");
    sim::PressEscape(IDD_ABOUT);
    sim::ChooseSystemMenu(ResidentWindow, "Preferences...");
    sim::PressEscape(IDD_SETUP);
    sim::ChooseSystemMenu(ResidentWindow, "Define Menu  (S)...");
    sim::PressEscape(IDD_APPLICATIONS);
    ASSERT_TRUE(sim::Resume().scriptEnded);
    EXPECT_TRUE(
        recorder.Matches({"winhelp TAVRIN.HLP 3 0", "dialog 1 open", "dialog 1 end 0",
                          "dialog 13 open", "dialog 13 end 0", "dialog 2 open", "dialog 2 end 0"}));
}

// Help in TAVRIN's language, from the system menu and from the dialogs' Help buttons; with no
// browser to show it, a message names the page to open.
struct HelpCase {
    const char* name;
    const char* commandLine;
    const char* menuLabel; // the system menu entry that opens the help or the dialog
    int dialog;            // the dialog whose Help button is clicked, 0: the entry is Help
    const char* winhelp;
    const char* page;
};
const char* const HELP_LABEL_JA = "TAVRIN\x82\xcc\x8e\x67\x97\x70\x95\xfb\x96\x40(H)";
const char* const PREFERENCES_LABEL_JA = "TAVRIN\x90\xdd\x92\xe8(P)...";
const char* const DEFINE_MENU_LABEL_JA = "\x83\x81\x83\x6a\x83\x85\x81\x5b\x93\x6f\x98\x5e(S)...";
const HelpCase HELP_CASES[] = {
    {"index", "/E", "Help", 0, "winhelp TAVRIN.HLP 3 0", "C:\\TAVRIN\\help\\index.html"},
    {"index, Japanese", "/J", HELP_LABEL_JA, 0, "winhelp ja\\TAVRIN.HLP 3 0",
     "C:\\TAVRIN\\help\\ja\\index.html"},
    {"applications", "/E", "Define Menu  (S)...", IDD_APPLICATIONS, "winhelp TAVRIN.HLP 1 2",
     "C:\\TAVRIN\\help\\applications.html"},
    {"applications, Japanese", "/J", DEFINE_MENU_LABEL_JA, IDD_APPLICATIONS + 1000,
     "winhelp ja\\TAVRIN.HLP 1 2", "C:\\TAVRIN\\help\\ja\\applications.html"},
    {"preferences", "/E", "Preferences...", IDD_SETUP, "winhelp TAVRIN.HLP 1 6",
     "C:\\TAVRIN\\help\\preferences.html"},
    {"preferences, Japanese", "/J", PREFERENCES_LABEL_JA, IDD_SETUP + 1000,
     "winhelp ja\\TAVRIN.HLP 1 6", "C:\\TAVRIN\\help\\ja\\preferences.html"},
};
constexpr int ID_HELP_BUTTON = 8;

class HelpTest : public ShellTest, public ::testing::WithParamInterface<HelpCase> {};

TEST_P(HelpTest, HelpOpensThePagesOfTheLanguageAndNamesThePageWhenNoBrowserCanShowIt) {
    const HelpCase& c = GetParam();
    for (const bool browser : {true, false}) {
        ResetDesktop();
        sim::State().helpBrowser = browser;
        ASSERT_TRUE(sim::RunProgram(c.commandLine).scriptEnded);
        recorder.Restart();
        // In the language the program speaks, as it runs.
        const std::string message = LoadText(STRING_NO_HELP_BROWSER, nullptr, c.page);
        sim::ChooseSystemMenu(ResidentWindow, c.menuLabel);
        if (c.dialog) sim::ClickControl(c.dialog, ID_HELP_BUTTON);
        if (!browser) sim::AnswerMessageBox(message, IDOK);
        if (c.dialog) sim::PressEscape(c.dialog);
        ASSERT_TRUE(sim::Resume().scriptEnded);
        test::Lines expected{c.winhelp};
        if (!browser) expected.push_back("msgbox 0x40 TAVRIN: " + message);
        EXPECT_TRUE(recorder.Matches(expected, test::Only({"winhelp", "msgbox"})))
            << (browser ? "with a browser" : "without one");
        EXPECT_EQ(sim::State().lastHelpPage, c.page);
    }
}

INSTANTIATE_TEST_SUITE_P(Shell, HelpTest, ::testing::ValuesIn(HELP_CASES), test::ByCaseName());

TEST_F(ShellTest, TheNoBrowserMessageNamesThePageInBothLanguages) {
    ASSERT_TRUE(sim::RunProgram("/E").scriptEnded);
    EXPECT_STREQ(LoadText(STRING_NO_HELP_BROWSER, nullptr, "C:\\TAVRIN\\help\\index.html"),
                 "No browser could be started to show the help. Open "
                 "C:\\TAVRIN\\help\\index.html in a browser.");
    LanguageIndex = 1;
    const std::string japanese = LoadText(STRING_NO_HELP_BROWSER, nullptr, "C:\\X.html");
    LanguageIndex = 0;
    EXPECT_NE(japanese.find("C:\\X.html"), std::string::npos);
    EXPECT_NE(japanese.rfind("No browser", 0), 0u);
}

int timerMessages = 0;

TEST_F(ShellTest, TimerTicksEveryFiftyMillisecondsOfVirtualTime) {
    ASSERT_TRUE(sim::RunProgram("/E").scriptEnded);
    // The hook below counts into a global, so it is cleared before the hook is in place.
    timerMessages = 0;
    // Added after start-up, beside the program's own hooks. For this kind of hook lParam points to
    // the message just fetched; a tick is counted and left as it is.
    sim::State().hooks.push_back({WH_GETMESSAGE, [](int, WPARAM, LPARAM lParam) -> LRESULT {
                                      if (reinterpret_cast<MSG*>(lParam)->message == WM_TIMER)
                                          ++timerMessages;
                                      return 0;
                                  }});
    sim::WaitMs(500);
    ASSERT_TRUE(sim::Resume().scriptEnded);
    // 500 ms at one tick in 50 ms give 10, and since the time is virtual the count is exact.
    EXPECT_EQ(timerMessages, 10);
}

} // namespace
} // namespace tv
