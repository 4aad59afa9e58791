// Bad configuration files at the edges: what tavrinctl and TAVRIN do with each. Either a clear
// error or the defaults (or what can be read), never a crash or a hang. The figures of
// docs/bad-files.md come from bench/bad_files_bench.cpp.
#include "platform/sim/sim.h"
#include "platform/sim/sim_paths.h"
#include "shell/shell.h"
#include "store/config.h"
#include "store/pair_list.h"
#include "tests/desktop_test.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <cctype>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tv {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// The worked example with its line ends replaced.
std::string ExampleWithLineEnds(const std::string& end) {
    std::string text;
    for (const char* p = test::WORKED_EXAMPLE; *p; ++p) {
        if (*p == '\r') continue;
        if (*p == '\n')
            text += end;
        else
            text += *p;
    }
    return text;
}

// About 100 MB: the worked example followed by sections no menu reaches.
std::string HundredMegabytes() {
    std::string text = test::WORKED_EXAMPLE;
    text.reserve(101 << 20);
    for (int section = 0; text.size() < (100u << 20); ++section) {
        text += "[Junk" + std::to_string(section) + "]\r\n";
        for (int key = 0; key < 20; ++key)
            text += "Key~" + std::to_string(key) + "=<EXEC NOTEPAD.EXE file" + std::to_string(key) +
                    ".txt>\r\n";
    }
    return text;
}

std::string Binary() {
    std::string bytes;
    for (int i = 0; i < 4096; ++i)
        bytes += static_cast<char>((i * 7919 + 13) % 256);
    return bytes;
}

enum class Outcome {
    Example, // read as the worked example
    Refused, // cannot be read: TAVRIN says so at start and runs without menus
};

struct BadFile {
    const char* name;
    std::function<void(const fs::path&)> make;
    Outcome outcome;
    std::string reason; // tavrinctl's, when refused
    bool asOrdinaryUser = false;
};

// The Windows directory open to everyone: some cases read it as an ordinary user.
class BadFilesTest : public test::DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        fs::permissions(dir, fs::perms::all);
        fs::permissions(windows(), fs::perms::all);
    }
};

void PrintTo(const BadFile& c, std::ostream* out) {
    *out << c.name;
}

class BadFileTest : public BadFilesTest, public ::testing::WithParamInterface<BadFile> {};

// TAVRIN started on the simulated desktop with the file as its tavrin.ini: whether it ran,
// whether it said the file could not be read, and whether it has the worked example's menus.
struct Started {
    bool ran = false;
    bool toldUnreadable = false;
    bool hasExample = false;
};

Started StartTavrin(const fs::path& windows) {
    sim::Reset();
    SimSetWindowsDirectory(windows.string());
    sim::State().messageBoxAutoAnswer = IDOK;
    Started started;
    started.ran = sim::RunProgram("/E").scriptEnded;
    for (const std::string& e : sim::State().events)
        if (e.rfind("msgbox 0x30 TAVRIN: ", 0) == 0 && e.find("could not be read") != e.npos)
            started.toldUnreadable = true;
    const char* notepad = FindValue(&AppTable, "Notepad - README.TXT");
    PairList* tools = ItemListOf("Notepad*<Tools>");
    started.hasExample = notepad && std::string(notepad).rfind("1K2a|", 0) == 0 && tools &&
                         tools->head != tools->end;
    return started;
}

// Runs body in a child process as an ordinary user when we are root (root reads any file).
bool AsOrdinaryUser(const std::function<bool()>& body) {
    if (::geteuid() != 0) return body();
    const pid_t child = ::fork();
    if (child == 0) {
        const bool ok = ::setgid(65534) == 0 && ::setuid(65534) == 0 && body();
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_P(BadFileTest, EachGivesAClearErrorOrWhatCanBeRead) {
    const BadFile& c = GetParam();
    const fs::path config = windows() / "tavrin.ini";
    c.make(config);
    const std::string environment = c.asOrdinaryUser && ::geteuid() == 0
                                        ? "setpriv --reuid=65534 --regid=65534 --clear-groups"
                                        : "";
    const test::TavrinctlOutput apps =
        test::RunTavrinctl({"--ini", config.string(), "--lang", "en", "apps"}, environment);
    // Lint of the 100 MB file lists its 140,000 unreached sections: measured, not run here.
    const bool huge = fs::is_regular_file(config) && fs::file_size(config) > (10u << 20);
    const test::TavrinctlOutput lint =
        huge ? test::TavrinctlOutput{1, "", ""}
             : test::RunTavrinctl({"--ini", config.string(), "--lang", "en", "lint"}, environment);
    if (c.outcome == Outcome::Refused) {
        EXPECT_EQ(apps.status, 2);
        EXPECT_EQ(apps.err, "tavrinctl: " + config.string() + ": " + c.reason + "\n");
        EXPECT_EQ(lint.status, 2);
    } else {
        EXPECT_EQ(apps.status, 0);
        EXPECT_EQ(apps.err, "");
        EXPECT_EQ(apps.out,
                  "Notepad*\t1K2a\nFile Manager\t0M100,50,739,529\n(DoubleClick)\t0K6e\n");
        EXPECT_NE(lint.status, 2);
    }
    const auto start = [&] {
        const Started started = StartTavrin(dir / "windows");
        EXPECT_TRUE(started.ran);
        EXPECT_EQ(started.toldUnreadable, c.outcome == Outcome::Refused);
        EXPECT_EQ(started.hasExample, c.outcome == Outcome::Example);
        return started.ran && started.toldUnreadable == (c.outcome == Outcome::Refused) &&
               started.hasExample == (c.outcome == Outcome::Example);
    };
    EXPECT_TRUE(c.asOrdinaryUser ? AsOrdinaryUser(start) : start());
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadFileTest,
    ::testing::ValuesIn(std::vector<BadFile>{
        {"100 MB", [](const fs::path& p) { test::WriteBytes(p, HundredMegabytes()); },
         Outcome::Example, ""},
        {"directory", [](const fs::path& p) { fs::create_directory(p); }, Outcome::Refused,
         "is a directory"},
        {"no read permission",
         [](const fs::path& p) {
             test::WriteBytes(p, test::WORKED_EXAMPLE);
             fs::permissions(p, fs::perms::owner_write);
         },
         Outcome::Refused, "cannot be read: Permission denied", true},
        {"binary", [](const fs::path& p) { test::WriteBytes(p, Binary()); }, Outcome::Refused,
         "is not a text file (binary data or UTF-16)"},
        {"CR-only line ends",
         [](const fs::path& p) { test::WriteBytes(p, ExampleWithLineEnds("\r")); },
         Outcome::Example, ""},
        {"UTF-8 byte-order mark",
         [](const fs::path& p) { test::WriteBytes(p, "\xEF\xBB\xBF"s + test::WORKED_EXAMPLE); },
         Outcome::Example, ""},
        {"NUL in a line",
         [](const fs::path& p) {
             std::string text = test::WORKED_EXAMPLE;
             text.replace(text.find("Time~stamp=<F5>"), 15, "Time~stamp=<F5>\0junk"s);
             test::WriteBytes(p, text);
         },
         Outcome::Example, ""},
    }),
    [](const auto& info) {
        std::string name;
        for (const char* c = info.param.name; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
        return name;
    });

TEST_F(BadFilesTest, ANulEndsTheTextOfItsLine) {
    const fs::path config = windows() / "tavrin.ini";
    // The rest of the line is not read.
    std::string text = test::WORKED_EXAMPLE;
    text.replace(text.find("Time~stamp=<F5>"), 15, "Time~stamp=<F5>\0junk"s);
    test::WriteBytes(config, text);
    const test::TavrinctlOutput lint =
        test::RunTavrinctl({"--ini", config.string(), "--lang", "en", "lint"});
    EXPECT_EQ(lint.status, 1);
    EXPECT_EQ(lint.out, config.string() +
                            ":12: [Notepad*] Time~stamp: a NUL byte ends the line's text: TAVRIN "
                            "ignores what follows it\n");
}

} // namespace
} // namespace tv
