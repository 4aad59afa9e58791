// tavrinctl apps, menu and match on the worked example and on broken configurations.
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

// The worked example with a Japanese double-click menu, in Shift-JIS.
const std::string EXAMPLE_BOTH_LANGUAGES =
    std::string(tv::test::WORKED_EXAMPLE) +
    "[System$$]\r\n"
    "(\x83\x5f\x83\x75\x83\x8b\x83\x4e\x83\x8a\x83\x62\x83\x4e)=1\r\n"
    "[(\x83\x5f\x83\x75\x83\x8b\x83\x4e\x83\x8a\x83\x62\x83\x4e)]\r\n"
    "\x83\x81\x83\x82=\x95\x5c@x@\r\n";

// Gives each test its own directory holding the two-language example as tavrin.ini, which a test
// may overwrite through Write before it runs the program. The path is passed with --ini, except in
// the tests of the default location, which leave that option out and set the Wine prefix instead.
// TearDown removes the directory with whatever the test added.
class TavrinctlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("tavrinctl-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        ini = (dir / "tavrin.ini").string();
        Write(ini, EXAMPLE_BOTH_LANGUAGES);
    }
    void TearDown() override { fs::remove_all(dir); }
    static void Write(const std::string& path, const std::string& text) {
        // Opening the stream empties an existing file, and binary mode keeps line ends, zero bytes
        // and Shift-JIS as given.
        std::ofstream(path, std::ios::binary) << text;
    }
    fs::path dir;
    std::string ini;
};

TEST_F(TavrinctlTest, WorkedExampleAsTavrinLoadsIt) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
    };
    // Names and titles are compared with case: "notepad*" finds no menu and "notepad - x" no
    // application. An entry without an asterisk fits only the whole title, so "File Manager - C:\"
    // fails while "Notepad*" accepts what follows. A submenu is asked for by its full section
    // name, "Notepad*<Tools>". Text written between @ signs comes back in double quotes, even
    // straight after a Shift-JIS character whose second byte is a backslash.
    const Case cases[] = {
        {{"--lang", "en", "apps"},
         0,
         "Notepad*\t1K2a\nFile Manager\t0M100,50,739,529\n(DoubleClick)\t0K6e\n"},
        {{"--lang", "en", "menu", "Notepad*"},
         0,
         "Time stamp\t<F5>\nGreeting\t<2G>\"Dear Sir,\"<ENTER>\n-1\t\nTools\t<Menu Tools>\n"},
        {{"--lang", "en", "menu", "Notepad*<Tools>"},
         0,
         "File Manager\t<ACTIVE \"File Manager\" WINFILE.EXE>\n"},
        {{"--lang", "en", "menu", "(DoubleClick)"}, 0, "Notepad\t<EXEC NOTEPAD.EXE>\n"},
        {{"--lang", "en", "menu", "Nothing"}, 1, ""},
        {{"--lang", "en", "menu", "notepad*"}, 1, ""},
        {{"--lang", "en", "match", "Notepad - README.TXT"}, 0, "Notepad*\n"},
        {{"--lang", "en", "match", "File Manager"}, 0, "File Manager\n"},
        {{"--lang", "en", "match", "File Manager - C:\\"}, 1, ""},
        {{"--lang", "en", "match", "notepad - x"}, 1, ""},
        // Japanese mode reads its own double-click menu.
        {{"--lang", "ja", "apps"},
         0,
         "Notepad*\t1K2a\nFile Manager\t0M100,50,739,529\n"
         "(\x83\x5f\x83\x75\x83\x8b\x83\x4e\x83\x8a\x83\x62\x83\x4e)\t1\n"},
        {{"--lang", "ja", "menu", "(\x83\x5f\x83\x75\x83\x8b\x83\x4e\x83\x8a\x83\x62\x83\x4e)"},
         0,
         "\x83\x81\x83\x82\t\x95\x5c\"x\"\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--ini", ini};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.args.back());
        tv::test::TavrinctlOutput got = tv::test::RunTavrinctl(args);
        EXPECT_EQ(got.status, c.status);
        EXPECT_EQ(got.out, c.out);
        EXPECT_EQ(got.err, "");
    }
}

TEST_F(TavrinctlTest, BrokenConfigurationsGiveDefaultsOrMessage20) {
    // A key list that outgrows the largest read buffer: message 20 and no applications at all.
    std::string big = "[AppsList$$]\r\n";
    // The loop is bounded by the file size and gives about 3,700 distinct keys.
    for (int i = 0; big.size() < 70000; ++i)
        big += "Application" + std::to_string(i) + "=0\r\n";
    Write(ini, big);
    tv::test::TavrinctlOutput got = tv::test::RunTavrinctl({"--ini", ini, "--lang", "en", "apps"});
    EXPECT_EQ(got.status, 0);
    // Even the double-click entry is missing here, unlike the broken files below, which still list
    // it with its default.
    EXPECT_EQ(got.out, "");
    EXPECT_EQ(got.err, "TAVRIN: Out Of Memory.\n");

    // The length is given because the data starts with a zero byte; without it the string would
    // come out empty.
    const std::string binary("\x00\xff[AppsList$$\x00]\r\nA=\x01\x02\r\n\x7f\x80=", 26);
    for (const std::string& text :
         {std::string(), std::string("garbage without sections\n"), binary}) {
        Write(ini, text);
        tv::test::TavrinctlOutput broken =
            tv::test::RunTavrinctl({"--ini", ini, "--lang", "en", "apps"});
        EXPECT_EQ(broken.status, 0);
        EXPECT_EQ(broken.out, "(DoubleClick)\t0\n");
    }
}

TEST_F(TavrinctlTest, ConfigurationsThatCannotBeReadSayWhy) {
    std::string binary;
    // The multiplier is odd, so each run of 256 bytes holds every byte value once, in a fixed
    // order: the 4096 bytes contain each value 16 times, zero included, and are the same on every
    // run.
    for (int i = 0; i < 4096; ++i)
        binary += static_cast<char>((i * 7919 + 13) % 256);
    Write((dir / "binary.ini").string(), binary);
    fs::create_directory(dir / "folder.ini");
    // The name alone has 300 characters, so the path is over the limit wherever the temporary
    // directory is. No such file is created: the length is what gets reported.
    const std::string longPath = (dir / std::string(300, 'x')).string();
    const struct {
        std::string ini;
        std::string reason;
    } cases[] = {
        {(dir / "none.ini").string(), "no such file"},
        {(dir / "folder.ini").string(), "is a directory"},
        {(dir / "binary.ini").string(), "is not a text file (binary data or UTF-16)"},
        {longPath, "the path is longer than the 259 characters that TAVRIN holds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        // All four commands must fail with the same text, so a bad file is reported the same way
        // whichever command asked for it.
        for (const std::vector<std::string>& command : {std::vector<std::string>{"apps"},
                                                        {"menu", "Notepad*"},
                                                        {"play", "x"},
                                                        {"popup", "Notepad - X"}}) {
            std::vector<std::string> args = {"--ini", c.ini, "--lang", "en"};
            args.insert(args.end(), command.begin(), command.end());
            tv::test::TavrinctlOutput got = tv::test::RunTavrinctl(args);
            EXPECT_EQ(got.status, 2);
            EXPECT_EQ(got.out, "");
            EXPECT_EQ(got.err, "tavrinctl: " + c.ini + ": " + c.reason + "\n");
        }
    }
    EXPECT_FALSE(fs::exists(dir / "none.ini")); // reading never creates or rewrites a file
    std::ifstream kept(dir / "binary.ini", std::ios::binary);
    // The refused file must still hold the same bytes.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), binary);

    // A file without read permission, for an ordinary user.
    Write(ini, tv::test::WORKED_EXAMPLE);
    // Write permission alone leaves the file in place but unreadable.
    fs::permissions(ini, fs::perms::owner_write);
    // The other user chosen below must be able to pass through the directory; otherwise the
    // failure could come from the directory and not from the file.
    fs::permissions(dir, fs::perms::all);
    // Root can read a file whatever its permission bits say, so under root the program is started
    // as user 65534 without extra groups. The text goes in the slot for environment assignments,
    // which RunTavrinctl places in front of the program, so a command prefix works there too.
    const std::string asUser =
        ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
    tv::test::TavrinctlOutput secret = tv::test::RunTavrinctl({"--ini", ini, "apps"}, asUser);
    EXPECT_EQ(secret.status, 2);
    EXPECT_EQ(secret.err, "tavrinctl: " + ini + ": cannot be read: Permission denied\n");

    // TAVRIN's own default file may be missing: its first start, with an empty configuration.
    std::string env = "TAVRIN_WINEPREFIX=" + tv::test::ShellQuote((dir / "prefix").string());
    tv::test::TavrinctlOutput first = tv::test::RunTavrinctl({"--lang", "en", "apps"}, env);
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(first.out, "(DoubleClick)\t0\n");
}

TEST_F(TavrinctlTest, DefaultsToTheWinePrefixAndItsLanguage) {
    // The program must find tavrin.ini and win.ini in this directory by itself, as neither --ini
    // nor --lang is given below.
    fs::path windows = dir / "prefix" / "drive_c" / "windows";
    fs::create_directories(windows);
    Write((windows / "tavrin.ini").string(), EXAMPLE_BOTH_LANGUAGES);
    std::string env = "TAVRIN_WINEPREFIX=" + tv::test::ShellQuote((dir / "prefix").string());
    // No WIN.INI: Japanese, as TAVRIN itself would choose.
    tv::test::TavrinctlOutput ja = tv::test::RunTavrinctl({"apps"}, env);
    EXPECT_NE(ja.out.find("(\x83\x5f\x83\x75"), std::string::npos) << ja.out;
    // Only this file is added between the two runs, so the change from the Japanese double-click
    // menu to the English one comes from iCountry.
    Write((windows / "win.ini").string(), "[intl]\r\niCountry=1\r\n");
    tv::test::TavrinctlOutput en = tv::test::RunTavrinctl({"apps"}, env);
    EXPECT_NE(en.out.find("(DoubleClick)\t0K6e"), std::string::npos) << en.out;
}

TEST_F(TavrinctlTest, UsageErrors) {
    // The first list is empty: running without a command is an error, whereas asking for --help
    // below succeeds and prints to standard output.
    for (const std::vector<std::string>& args : {std::vector<std::string>{},
                                                 {"--lang", "fr", "apps"},
                                                 {"menu"},
                                                 {"frobnicate"},
                                                 {"--ini"}}) {
        tv::test::TavrinctlOutput got = tv::test::RunTavrinctl(args);
        EXPECT_EQ(got.status, 2);
        EXPECT_NE(got.err.find("tavrinctl:"), std::string::npos);
    }
    tv::test::TavrinctlOutput help = tv::test::RunTavrinctl({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("match TITLE"), std::string::npos);
}

TEST_F(TavrinctlTest, OptionsStandBeforeOrAfterTheCommand) {
    const std::vector<std::vector<std::string>> commands = {{"apps"},
                                                            {"menu", "Notepad*"},
                                                            {"match", "Notepad - README.TXT"},
                                                            {"popup", "Notepad - README.TXT"},
                                                            {"play", "x"},
                                                            {"lint"}};
    for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE(command[0]);
        std::vector<std::string> before = {"--ini", ini, "--lang", "en"};
        before.insert(before.end(), command.begin(), command.end());
        const tv::test::TavrinctlOutput expected = tv::test::RunTavrinctl(before);
        EXPECT_NE(expected.out, "");
        std::vector<std::string> after = command;
        after.insert(after.end(), {"--ini", ini, "--lang", "en"});
        std::vector<std::string> around = {"--lang", "en", command[0], "--ini", ini};
        around.insert(around.end(), command.begin() + 1, command.end());
        for (const std::vector<std::string>& args : {after, around}) {
            const tv::test::TavrinctlOutput got = tv::test::RunTavrinctl(args);
            EXPECT_EQ(got.out, expected.out);
            EXPECT_EQ(got.err, expected.err);
            EXPECT_EQ(got.status, expected.status);
        }
    }
    // After "--" a text is the command's own, also one that looks like an option.
    const tv::test::TavrinctlOutput title =
        tv::test::RunTavrinctl({"match", "--ini", ini, "--", "--ini"});
    EXPECT_EQ(title.status, 1) << title.err; // no application fits the title "--ini"
    EXPECT_EQ(title.err, "");
    const tv::test::TavrinctlOutput played =
        tv::test::RunTavrinctl({"play", "--ini", ini, "--lang", "en", "--", "--x"});
    EXPECT_EQ(played.status, 0) << played.err;
    EXPECT_NE(played.out.find("keydown 0xbd"), std::string::npos) << played.out; // "-"
}

} // namespace
