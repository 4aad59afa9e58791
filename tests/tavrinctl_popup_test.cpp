// tavrinctl popup: the pop-up menu of a window title as built, on good and bad configurations.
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

struct Output {
    int status = -1;
    std::string out;
    std::string err;
};

std::string Quote(const std::string& arg) {
    std::string q = "'";
    for (char c : arg)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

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
    Output Popup(const std::string& config, const std::vector<std::string>& args,
                 const char* language = "en") {
        const fs::path ini = dir / "tavrin.ini";
        std::ofstream(ini, std::ios::binary) << config;
        const fs::path errFile = dir / "stderr";
        std::string command = "TAVRIN_WINEPREFIX=" + Quote((dir / "prefix").string()) + " " +
                              Quote(TAVRINCTL_PATH) + " --ini " + Quote(ini.string()) + " --lang " +
                              language + " popup";
        for (const std::string& a : args)
            command += " " + Quote(a);
        command += " 2>" + Quote(errFile.string());
        Output result;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) return result;
        std::array<char, 4096> buffer;
        std::size_t n;
        while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
            result.out.append(buffer.data(), n);
        const int status = ::pclose(pipe);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream err(errFile, std::ios::binary);
        result.err.assign(std::istreambuf_iterator<char>(err), {});
        return result;
    }

    fs::path dir;
};

const char* WORKED_EXAMPLE = "[AppsList$$]\r\n"
                             "Notepad*=1K2a\r\n"
                             "File~Manager=0M100,50,739,529\r\n"
                             "\r\n"
                             "[System$$]\r\n"
                             "Press=1\r\n"
                             "SCursor=1\r\n"
                             "Desktop=1\r\n"
                             "(DoubleClick)=0K6e\r\n"
                             "\r\n"
                             "[Notepad*]\r\n"
                             "Time~stamp=<F5>\r\n"
                             "Greeting=<2G>@Dear Sir,@<ENTER>\r\n"
                             "-1=\r\n"
                             "Tools=<Menu Tools>\r\n"
                             "\r\n"
                             "[Notepad*<Tools>]\r\n"
                             "File~Manager=<ACTIVE @File Manager@ WINFILE.EXE>\r\n"
                             "\r\n"
                             "[(DoubleClick)]\r\n"
                             "Notepad=<EXEC NOTEPAD.EXE>\r\n";

TEST_F(TavrinctlPopupTest, PrintsTheMenuOfTheTitleDepthFirst) {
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
    const Case cases[] = {
        {"the worked example",
         WORKED_EXAMPLE,
         {"Notepad - README.TXT"},
         "en",
         0,
         "1\tTime stamp\n2\tGreeting\tCtrl+G\n-\n>Tools\n  101\tFile Manager\n"},
        {"the double-click menu",
         WORKED_EXAMPLE,
         {"--double", "Calculator"},
         "en",
         0,
         "1\tNotepad\n"},
        {"no application fits", WORKED_EXAMPLE, {"Calculator"}, "en", 1, ""},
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
        const Output result = Popup(c.config, c.args, c.language);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, "");
    }
}

TEST_F(TavrinctlPopupTest, TheSubmenuLimitGoesToStderrAndThePartBuiltIsPrinted) {
    std::string config = "[AppsList$$]\r\nApp=0\r\n[App]\r\nfirst=x\r\n";
    std::string expected = "1\tfirst\n";
    for (int i = 1; i <= 99; ++i) {
        config += "S" + std::to_string(i) + "=<Menu S" + std::to_string(i) + ">\r\n";
        if (i < 99) expected += ">S" + std::to_string(i) + "\n";
    }
    config += "after=x\r\n";
    const Output result = Popup(config, {"App"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, expected);
    EXPECT_EQ(result.err, "TAVRIN: Too Many Submenus.\n");
}

TEST_F(TavrinctlPopupTest, UsageErrors) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{}, {"--double"}, {"A", "B"}}) {
        const Output result = Popup(WORKED_EXAMPLE, args);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find("tavrinctl: popup"), std::string::npos) << result.err;
    }
}

} // namespace
