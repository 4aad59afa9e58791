// tavrinctl popup: the pop-up menu of a window title as built, on good and bad configurations.
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Writes a configuration, runs the built program's popup command on it and compares the printed
// menu, exit status and standard error. Popup does the writing and the running, so each case
// starts from its own configuration and differs only in title, options and language. In the output
// a submenu is a line starting with ">", its items follow indented by two spaces, and a separator
// is "-". Status 1 with no output means that there is no menu to show, and status 2 means bad
// arguments.
class TavrinctlPopupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("tavrinctl-popup-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs tavrinctl on the configuration with the arguments after "popup".
    tv::test::TavrinctlOutput Popup(const std::string& config, const std::vector<std::string>& args,
                                    const char* language = "en") {
        const fs::path ini = dir / "tavrin.ini";
        // Binary mode keeps the CR LF pairs and Shift-JIS bytes as given. The unnamed stream
        // closes at the end of this statement, so the file is complete before the program starts,
        // and a second call in one test replaces it.
        std::ofstream(ini, std::ios::binary) << config;
        // The file and language options go before the command name; the caller's arguments follow
        // it.
        std::vector<std::string> all = {"--ini", ini.string(), "--lang", language, "popup"};
        all.insert(all.end(), args.begin(), args.end());
        return tv::test::RunTavrinctl(all, "TAVRIN_WINEPREFIX=" +
                                               tv::test::ShellQuote((dir / "prefix").string()));
    }

    fs::path dir;
};

TEST_F(TavrinctlPopupTest, PrintsTheMenuOfTheTitleDepthFirst) {
    // With these lengths the section name longApp<longSubmenu> takes 230 + 1 + 30 + 1 = 262
    // characters and does not fit, while longApp<T> takes 233 and does.
    const std::string longApp(230, 'L');
    const std::string longSubmenu(30, 'S');
    struct Case {
        const char* name;
        std::string config;
        std::vector<std::string> args;
        const char* language;
        int status;
        std::string out;
    };
    // Item numbers show the nesting: top-level items count from 1, and the first item of the first
    // submenu is 101. In the last case the submenu that does not fit stays in the menu without
    // items and still uses up its number, so the item under T is 201, not 101. With --double the
    // title need not fit an application: Calculator gives status 1 without it and a menu with it.
    const Case cases[] = {
        {"the worked example",
         tv::test::WORKED_EXAMPLE,
         {"Notepad - README.TXT"},
         "en",
         0,
         "1\tTime stamp\n2\tGreeting\tCtrl+G\n-\n>Tools\n  101\tFile Manager\n"},
        {"the double-click menu",
         tv::test::WORKED_EXAMPLE,
         {"--double", "Calculator"},
         "en",
         0,
         "1\tNotepad\n"},
        {"no application fits", tv::test::WORKED_EXAMPLE, {"Calculator"}, "en", 1, ""},
        {"an empty double-click menu",
         "[AppsList$$]\r\nA=0\r\n[A]\r\nx=y\r\n",
         {"--double", "A"},
         "en",
         1,
         ""},
        {"the Japanese double-click menu",
         "[System$$]\r\n(\x83\x5f\x83\x75\x83\x8b\x83\x4e\x83\x8a\x83\x62\x83\x4e)=0\r\n"
         "[(\x83\x5f\x83\x75\x83\x8b\x83\x4e\x83\x8a\x83\x62\x83\x4e)]\r\n"
         "\x83\x81\x83\x82=<3a>@x@\r\n[(DoubleClick)]\r\nEnglish=x\r\n",
         {"--double", "x"},
         "ja",
         0,
         "1\t\x83\x81\x83\x82\tAlt+Ctrl+F1\n"},
        {"a submenu whose section name does not fit",
         "[AppsList$$]\r\n" + longApp + "=0\r\n[" + longApp + "]\r\nLong=<Menu " + longSubmenu +
             ">\r\nShort=<Menu T>\r\n[" + longApp + "<T>]\r\nt=<2T>x\r\n",
         {longApp},
         "en",
         0,
         ">" + longSubmenu + "\n>T\n  201\tt\tCtrl+T\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const tv::test::TavrinctlOutput result = Popup(c.config, c.args, c.language);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, "");
    }
}

TEST_F(TavrinctlPopupTest, TheSubmenuLimitGoesToStderrAndThePartBuiltIsPrinted) {
    std::string config = "[AppsList$$]\r\nApp=0\r\n[App]\r\nfirst=x\r\n";
    std::string expected = "1\tfirst\n";
    // The 99th submenu is the one refused, so 98 are expected. Building stops there, which is why
    // "after", an ordinary item, is not expected either. The submenus have no sections of their
    // own and print no items.
    for (int i = 1; i <= 99; ++i) {
        config += "S" + std::to_string(i) + "=<Menu S" + std::to_string(i) + ">\r\n";
        if (i < 99) expected += ">S" + std::to_string(i) + "\n";
    }
    config += "after=x\r\n";
    const tv::test::TavrinctlOutput result = Popup(config, {"App"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, expected);
    EXPECT_EQ(result.err, "TAVRIN: Too Many Submenus.\n");
}

TEST_F(TavrinctlPopupTest, UsageErrors) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{}, {"--double"}, {"A", "B"}}) {
        const tv::test::TavrinctlOutput result = Popup(tv::test::WORKED_EXAMPLE, args);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        // The message is shown on failure rather than the arguments, because the first list is
        // empty and has no last element.
        EXPECT_NE(result.err.find("tavrinctl: popup"), std::string::npos) << result.err;
    }
}

} // namespace
