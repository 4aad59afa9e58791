// Start-up, the system menu, refusals and shut-down of TAVRIN on the simulated desktop.
#include "platform/sim/sim.h"
#include "platform/sim/sim_paths.h"
#include "dialogs/dialogs.h"
#include "shell/shell.h"
#include "store/config.h"
#include "store/pair_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace tv {
namespace {

namespace fs = std::filesystem;

class ShellTest : public ::testing::Test {
  protected:
    void SetUp() override {
        sim::Reset();
        dir = fs::temp_directory_path() /
              ("tavrin-shell-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "windows");
        SimSetWindowsDirectory((dir / "windows").string());
        WriteWinIni("[intl]\r\niCountry=1\r\n");
    }
    void TearDown() override { fs::remove_all(dir); }

    void WriteWinIni(const std::string& text) { Write(dir / "windows" / "win.ini", text); }
    void WriteConfig(const std::string& text) { Write(dir / "windows" / "tavrin.ini", text); }
    static void Write(const fs::path& path, const std::string& text) {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }

    // The events whose first word is one of the given ones, in order.
    static std::vector<std::string> Only(std::initializer_list<std::string> kinds) {
        std::vector<std::string> out;
        for (const std::string& e : sim::State().events) {
            std::string word = e.substr(0, e.find(' '));
            if (std::find(kinds.begin(), kinds.end(), word) != kinds.end()) out.push_back(e);
        }
        return out;
    }

    fs::path dir;
};

TEST_F(ShellTest, StartsMinimizedWithTheRebuiltSystemMenuInEitherLanguage) {
    struct Case {
        const char* commandLine;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {"/E",
         {"&Move", "-", "&Close\tAlt+F4", "-", "Define Menu  (&S)...",
          "Define Curren&t Application...", "&Preferences...", "&Help", "&About TAVRIN..."}},
        {"/J",
         {"&Move", "-", "&Close\tAlt+F4", "-",
          "\x83\x81\x83\x6a\x83\x85\x81\x5b\x93\x6f\x98\x5e(&S)...",
          "\x83\x4a\x83\x8c\x83\x93\x83\x67\x83\x41\x83\x76\x83\x8a\x82\xcc\x83\x81\x83\x6a\x83"
          "\x85\x81\x5b\x93\x6f\x98\x5e(&T)...",
          "TAVRIN\x90\xdd\x92\xe8(&P)...", "TAVRIN\x82\xcc\x8e\x67\x97\x70\x95\xfb\x96\x40(&H)",
          "TAVRIN\x82\xc9\x82\xc2\x82\xa2\x82"
          "\xc4(&A)..."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine);
        sim::Reset();
        SimSetWindowsDirectory((dir / "windows").string());
        sim::RunResult result = sim::RunProgram(c.commandLine);
        ASSERT_TRUE(result.scriptEnded) << result.failure;
        sim::Window* w = sim::Find(ResidentWindow);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->title, "TAVRIN");
        EXPECT_EQ(w->className, "Tavrin");
        EXPECT_TRUE(w->iconic);
        EXPECT_EQ(sim::MenuLabels(GetSystemMenu(ResidentWindow, FALSE)), c.labels);
    }
}

TEST_F(ShellTest, StartUpOrderLoadsBeforeTheWindowAndHooksLast) {
    sim::RunResult result = sim::RunProgram("");
    ASSERT_TRUE(result.scriptEnded) << result.failure;
    std::vector<std::string> expected = {
        "registerclass Tavrin",    "createwindow Tavrin \"TAVRIN\"",
        "settimer 1 50",           "loadlibrary TAVRIN.DLL",
        "showwindow \"TAVRIN\" 6", "setwindowshook 4",
        "setwindowshook 3",        "setwindowshook 2"};
    EXPECT_EQ(Only({"registerclass", "createwindow", "settimer", "loadlibrary", "showwindow",
                    "setwindowshook"}),
              expected);
}

TEST_F(ShellTest, CloseShutsDownInOrder) {
    sim::RunResult started = sim::RunProgram("");
    ASSERT_TRUE(started.scriptEnded);
    size_t mark = sim::State().events.size();
    sim::ChooseSystemMenu(ResidentWindow, "Close\tAlt+F4");
    sim::RunResult result = sim::Resume();
    ASSERT_TRUE(result.returned) << result.failure;
    EXPECT_EQ(result.exitCode, 0);
    std::vector<std::string> expected = {"destroywindow \"TAVRIN\"", "unhookwindowshook 4",
                                         "unhookwindowshook 3",      "unhookwindowshook 2",
                                         "freeprocinstance",         "freeprocinstance",
                                         "freeprocinstance",         "killtimer 1",
                                         "freelibrary TAVRIN.DLL",   "postquitmessage 0"};
    EXPECT_EQ(sim::EventsSince(mark), expected);
    EXPECT_FALSE(sim::State().classes.count("RIMFRAME"));
}

// A second instance uses the window class that the first one registered.
void RegisterFirstInstanceClass() {
    WNDCLASS wc{};
    wc.lpfnWndProc = WNDPROC;
    wc.lpszClassName = "Tavrin";
    RegisterClass(&wc);
}

TEST_F(ShellTest, RefusalsShowTheirMessageAndEnd) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool previousInstance;
        const char* commandLine;
        std::string message;
    };
    const Case cases[] = {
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::Reset();
        SimSetWindowsDirectory((dir / "windows").string());
        c.arrange();
        sim::AnswerMessageBox(IDOK);
        sim::RunResult result = sim::RunProgram(c.commandLine, c.previousInstance);
        ASSERT_TRUE(result.returned) << result.failure;
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(Only({"msgbox"}), std::vector<std::string>{c.message});
        EXPECT_TRUE(Only({"setwindowshook"}).empty());
    }
}

TEST_F(ShellTest, SecondInstanceReadsNothingAndLeavesTheFirstAlone) {
    WriteConfig("[AppsList$$]\r\nNotepad*=1K2a\r\n");
    ASSERT_TRUE(sim::RunProgram("/E").scriptEnded);
    HWND first = ResidentWindow;
    ASSERT_NE(sim::FindWindowByTitle("TAVRIN"), nullptr);
    // The second instance runs in the same desktop while the first sits in its loop.
    WriteConfig("[AppsList$$]\r\nOther=0\r\n");
    size_t mark = sim::State().events.size();
    sim::AnswerMessageBox(IDOK);
    int code = TavrinMain(reinterpret_cast<HINSTANCE>(std::uintptr_t{0x40}),
                          reinterpret_cast<HINSTANCE>(std::uintptr_t{0x42}), "/E", 1);
    EXPECT_EQ(code, 0);
    std::vector<std::string> events = sim::EventsSince(mark);
    EXPECT_EQ(std::count(events.begin(), events.end(), "msgbox 0x10 TAVRIN: Already exist."), 1);
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const std::string& e) { return e.rfind("registerclass", 0) == 0; }),
              0);
    EXPECT_TRUE(IsWindow(first));
    EXPECT_NE(FindValue(&AppTable, "Notepad - X"), nullptr); // the first's tables are unchanged
}

TEST_F(ShellTest, CommandLineChoosesLanguageAndConfigFile) {
    struct Case {
        const char* winIni;
        const char* commandLine;
        WORD language;
        const char* configFile;
    };
    const Case cases[] = {
        {"[intl]\r\niCountry=81\r\n", "/e", 0, "tavrin.ini"},
        {"[intl]\r\niCountry=1\r\n", "/J /PD:\\cfg\\my.ini", 1, "D:\\CFG\\MY.INI"},
        {"[intl]\r\niCountry=1\r\n", "/P", 0, ""},
        {"[intl]\r\niCountry=1\r\n", "/P   ", 0, ""},
        {"[intl]\r\niCountry=1\r\n", "JE", 0, "tavrin.ini"},
        {"", "JE", 1, "tavrin.ini"},
        {"[intl]\r\niCountry=1\r\n", "/J /E", 0, "tavrin.ini"},
        {"[intl]\r\niCountry=1\r\n", "/P C:\\X.INI /J", 1, "C:\\X.INI"},
        {"[intl]\r\niCountry=1\r\n", "/PC:\\A/B.INI", 0, "C:\\A/B.INI"},
        {"[intl]\r\niCountry=1\r\n", "/P \x81\x40X.INI", 0, "@X.INI"}, // bytes, not characters
        {"[intl]\r\niCountry=1\r\n", "/PA\x82\xa0.INI", 0, "A"},
        {"[intl]\r\niCountry=1\r\n", "/", 0, "tavrin.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine);
        sim::Reset();
        SimSetWindowsDirectory((dir / "windows").string());
        WriteWinIni(c.winIni);
        ASSERT_TRUE(sim::RunProgram(c.commandLine).scriptEnded);
        EXPECT_EQ(LanguageIndex, c.language);
        EXPECT_STREQ(ConfigFile, c.configFile);
    }
}

TEST_F(ShellTest, ConfigNamesAreHeldWholeOrRefused) {
    // A name as long as the system's file functions take is held whole, wherever it stands in a
    // command line of any length.
    const std::string longest = "C:\\" + std::string(128, 'A') + "\\" + std::string(127, 'B');
    ASSERT_EQ(longest.size(), 259u);
    ASSERT_TRUE(sim::RunProgram(("/P" + longest + " /J").c_str()).scriptEnded);
    EXPECT_EQ(std::string(ConfigFile), longest);
    EXPECT_EQ(LanguageIndex, 1);
    sim::Reset();
    SimSetWindowsDirectory((dir / "windows").string());
    ASSERT_TRUE(sim::RunProgram((std::string(300, ' ') + "/Pfar.ini").c_str()).scriptEnded);
    EXPECT_STREQ(ConfigFile, "FAR.INI");

    // A longer one is refused: TAVRIN says so and ends, and reads no file in its place.
    WriteConfig("[AppsList$$]\r\nNotepad*=1K2a\r\n");
    sim::Reset();
    SimSetWindowsDirectory((dir / "windows").string());
    sim::AnswerMessageBox(IDOK);
    sim::RunResult result = sim::RunProgram(("/E /P" + std::string(260, 'A')).c_str());
    ASSERT_TRUE(result.returned) << result.failure;
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(Only({"msgbox"}), std::vector<std::string>{
                                    "msgbox 0x10 TAVRIN: The configuration file name given with /P "
                                    "is longer than 259 characters. TAVRIN does not start."});
    EXPECT_TRUE(Only({"setwindowshook"}).empty());
    EXPECT_EQ(FindValue(&AppTable, "Notepad - X"), nullptr);

    // A later /P names the file in its place, as any later option wins.
    sim::Reset();
    SimSetWindowsDirectory((dir / "windows").string());
    ASSERT_TRUE(sim::RunProgram(("/P" + std::string(400, 'A') + " /PX.INI").c_str()).scriptEnded);
    EXPECT_STREQ(ConfigFile, "X.INI");
}

TEST_F(ShellTest, AnUnreadableConfigurationIsReportedAtStart) {
    std::string binary;
    for (int i = 0; i < 4096; ++i)
        binary += static_cast<char>((i * 7919 + 13) % 256);
    const fs::path config = dir / "windows" / "tavrin.ini";
    const struct {
        const char* name;
        std::function<void()> arrange;
        bool reported;
    } cases[] = {
        {"missing", [] {}, false},
        {"text", [&] { WriteConfig("[AppsList$$]\r\nNotepad*=1K2a\r\n"); }, false},
        {"directory", [&] { fs::create_directory(config); }, true},
        {"binary", [&] { WriteConfig(binary); }, true},
        {"UTF-16", [&] { WriteConfig(std::string("\xFF\xFE[\0A\0]\0", 8)); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(config);
        c.arrange();
        sim::Reset();
        SimSetWindowsDirectory((dir / "windows").string());
        for (const char* line : {"/E", "/J"}) {
            sim::Reset();
            SimSetWindowsDirectory((dir / "windows").string());
            if (c.reported) sim::AnswerMessageBox(IDOK);
            ASSERT_TRUE(sim::RunProgram(line).scriptEnded);
            const std::vector<std::string> boxes = Only({"msgbox"});
            EXPECT_EQ(Only({"setwindowshook"}).size(), 3u); // TAVRIN runs, without menus
            if (!c.reported) {
                EXPECT_TRUE(boxes.empty());
                continue;
            }
            ASSERT_EQ(boxes.size(), 1u);
            // The box names the file, in the language of the program.
            const std::string start = "msgbox 0x30 TAVRIN: " + config.string() + " ";
            EXPECT_EQ(boxes[0].substr(0, start.size()), start);
            EXPECT_NE(boxes[0].find(line[1] == 'E' ? "could not be read" : "\x93\xc7\x82\xdd"),
                      std::string::npos)
                << boxes[0];
        }
    }
    // The file was left as it was.
    EXPECT_TRUE(fs::is_regular_file(config));
}

TEST_F(ShellTest, IconDoesNotOpenAndActivationIsRemembered) {
    sim::Notepad pad = sim::StartNotepad("Notepad - README.TXT");
    ASSERT_TRUE(sim::RunProgram("/E").scriptEnded);
    EXPECT_EQ(SendMessage(ResidentWindow, WM_QUERYOPEN, 0, 0), 0);
    sim::Do("restore the icon", [] { PostMessage(ResidentWindow, WM_SYSCOMMAND, SC_RESTORE, 0); });
    ASSERT_TRUE(sim::Resume().scriptEnded);
    EXPECT_TRUE(IsIconic(ResidentWindow));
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
    sim::ChooseSystemMenu(ResidentWindow, "About TAVRIN...");
    sim::PressEscape(IDD_ABOUT);
    ASSERT_TRUE(sim::Resume().scriptEnded);
    EXPECT_EQ(PreviousActiveWindow, other.frame);
}

TEST_F(ShellTest, SystemMenuCommandsReachTheirTargets) {
    ASSERT_TRUE(sim::RunProgram("/E").scriptEnded);
    size_t mark = sim::State().events.size();
    sim::ChooseSystemMenu(ResidentWindow, "Help");
    sim::ChooseSystemMenu(ResidentWindow, "About TAVRIN...");
    sim::PressEscape(IDD_ABOUT);
    sim::ChooseSystemMenu(ResidentWindow, "Preferences...");
    sim::PressEscape(IDD_SETUP);
    sim::ChooseSystemMenu(ResidentWindow, "Define Menu  (S)...");
    sim::PressEscape(IDD_APPLICATIONS);
    ASSERT_TRUE(sim::Resume().scriptEnded);
    std::vector<std::string> expected = {
        "winhelp TAVRIN.HLP 3 0", "dialog 1 open", "dialog 1 end 0", "dialog 13 open",
        "dialog 13 end 0",        "dialog 2 open", "dialog 2 end 0"};
    std::vector<std::string> got;
    for (const std::string& e : sim::EventsSince(mark))
        if (e.rfind("winhelp", 0) == 0 || e.rfind("dialog ", 0) == 0) got.push_back(e);
    EXPECT_EQ(got, expected);
}

int timerMessages = 0;

TEST_F(ShellTest, TimerTicksEveryFiftyMillisecondsOfVirtualTime) {
    ASSERT_TRUE(sim::RunProgram("/E").scriptEnded);
    timerMessages = 0;
    sim::State().hooks.push_back({WH_GETMESSAGE, [](int, WPARAM, LPARAM lParam) -> LRESULT {
                                      if (reinterpret_cast<MSG*>(lParam)->message == WM_TIMER)
                                          ++timerMessages;
                                      return 0;
                                  }});
    sim::WaitMs(500);
    ASSERT_TRUE(sim::Resume().scriptEnded);
    EXPECT_EQ(timerMessages, 10);
}

} // namespace
} // namespace tv
