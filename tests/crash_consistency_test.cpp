// Crash consistency of the configuration: a writer killed with SIGKILL at random points of 1,000
// writes and batches (the shapes of the dialogs' commands) leaves the old file or the new one,
// one that loads, and no pile of temporary files; a full disk and a read-only directory make a
// write fail and leave the old file.
#include "platform/profile.h"
#include "platform/sim/sim.h"
#include "platform/text.h"
#include "shell/shell.h"
#include "store/config.h"
#include "store/pair_list.h"
#include "store/text_routines.h"
#include "tests/desktop_test.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tv {
namespace {

namespace fs = std::filesystem;

// TAVRIN_CRASH_OPERATIONS and TAVRIN_CRASH_DIRECTORY change the count and the file system
// (docs/proof.md has the figures of longer runs).
int Operations() {
    const char* setting = std::getenv("TAVRIN_CRASH_OPERATIONS");
    return setting ? std::atoi(setting) : 1000;
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Operation i on the configuration, as the dialogs write: a single key, or one command's batch.
// Each depends only on the file it finds, so its result can be computed beforehand.
void Operate(int i) {
    const std::string n = std::to_string(i);
    switch (i % 5) {
    case 0: // an item added to a menu (Menu Definition)
        WriteKey("Notepad*", ("Item " + n).c_str(), ("<2G>\"text " + n + "\"<ENTER>").c_str());
        break;
    case 1: // an application's settings changed
        WriteKey("AppsList$$", "Notepad*", i % 2 ? "1K2a" : "3M10,20,630,460K2a");
        break;
    case 2: { // Copy: the application, its items and its submenu, as one batch
        const std::string copy = "Copy " + n;
        BeginConfigBatch();
        WriteKey("AppsList$$", copy.c_str(), "1");
        for (const char* from : {"Notepad*", "Notepad*<Tools>"}) {
            const std::string to = copy + (std::strchr(from, '<') ? "<Tools>" : "");
            char* keys = ReadKeyList(from);
            int copied = 0;
            for (char* key = keys; key && *key && copied < 25; key += std::strlen(key) + 1) {
                ReplaceChars(key, '~', ' ');
                char definition[ITEM_DEFINITION_SIZE];
                ReadKey(from, key, nullptr, definition, sizeof definition);
                WriteKey(to.c_str(), key, definition);
                ++copied;
            }
            FreeKeyList(keys);
        }
        CommitConfigBatch();
        break;
    }
    case 3: { // Preferences: the three settings as one batch
        BeginConfigBatch();
        WriteKey("System$$", "Press", i % 2 ? "0" : "1");
        WriteKey("System$$", "Desktop", i % 3 ? "0" : "1");
        WriteKey("System$$", "SCursor", std::to_string(1 + i % 3).c_str());
        CommitConfigBatch();
        break;
    }
    case 4: { // Delete: the copy made two operations ago, with its submenu, as one batch
        const std::string copy = "Copy " + std::to_string(i - 2);
        BeginConfigBatch();
        WriteKey("AppsList$$", copy.c_str(), nullptr);
        WriteKey(copy.c_str(), nullptr, nullptr);
        WriteKey((copy + "<Tools>").c_str(), nullptr, nullptr);
        CommitConfigBatch();
        break;
    }
    }
}

class CrashConsistencyTest : public test::DesktopTest {
  protected:
    // A memory file system when there is one: the kills, not the disk, are the subject.
    fs::path TemporaryBase() const override {
        const char* chosen = std::getenv("TAVRIN_CRASH_DIRECTORY");
        return chosen                   ? fs::path(chosen)
               : fs::exists("/dev/shm") ? fs::path("/dev/shm")
                                        : fs::temp_directory_path();
    }
    void SetUp() override {
        DesktopTest::SetUp();
        sim::State().messageBoxAutoAnswer = IDOK;
        SetActiveCodePage(1252);
        LanguageIndex = 0;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(dir, fs::perms::all, ignored);
        DesktopTest::TearDown();
        ResetStoreState();
    }
    void Use(const fs::path& path) {
        CopyText(ConfigFile, path.string().c_str(), sizeof ConfigFile);
        ProfileFlushCache();
    }
    std::size_t Temporaries() const {
        std::size_t count = 0;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().filename().string().find(".~") != std::string::npos) ++count;
        return count;
    }
};

TEST_F(CrashConsistencyTest, AKilledWriterLeavesTheOldFileOrTheNewOne) {
    // Every version the operations make, one after another, computed beforehand on a copy.
    const fs::path scratch = dir / "scratch.ini";
    test::WriteBytes(scratch, test::WORKED_EXAMPLE);
    Use(scratch);
    const int operations = Operations();
    std::vector<std::string> versions = {ReadBytes(scratch)};
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < operations; ++i) {
        Operate(i);
        versions.push_back(ReadBytes(scratch));
    }
    // Kills land anywhere within about four operations, however long one takes here.
    const auto spent = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - begin);
    const unsigned window =
        std::max<unsigned>(100, static_cast<unsigned>(4 * spent.count() / operations));
    fs::remove(scratch);

    const fs::path config = dir / "tavrin.ini";
    test::WriteBytes(config, test::WORKED_EXAMPLE);
    std::mt19937 random(1993);
    std::size_t done = 0; // operations the file holds
    int kills = 0;
    while (done < static_cast<std::size_t>(operations)) {
        ASSERT_LT(kills, 20 * operations) << "no progress";
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Use(config);
            for (int i = static_cast<int>(done); i < operations; ++i)
                Operate(i);
            ::_exit(0);
        }
        ::usleep(static_cast<useconds_t>(random() % window));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (WIFSIGNALED(status)) ++kills;

        // The old file or a newer one, whole.
        const std::string bytes = ReadBytes(config);
        std::size_t found = done;
        while (found < versions.size() && versions[found] != bytes)
            ++found;
        ASSERT_LT(found, versions.size())
            << "after operation " << done << " the file is no version the writes make";
        done = found;
        // At most the killed writer's own temporary file.
        ASSERT_LE(Temporaries(), 1u);
        // And it loads.
        ResetStoreState();
        sim::Reset();
        sim::State().messageBoxAutoAnswer = IDOK;
        Use(config);
        ASSERT_TRUE(ConfigFileReadable());
        ReadSettings();
        ASSERT_NE(ItemListOf("Notepad*"), nullptr);
        ASSERT_NE(ItemListOf("(DoubleClick)"), nullptr);
    }
    // The next write takes the last killed writer's temporary file away.
    Use(config);
    ASSERT_EQ(WriteKey("System$$", "Press", "1"), 1);
    EXPECT_EQ(Temporaries(), 0u);
    EXPECT_GT(kills, 50);
    std::printf("%d kills during %d writes and batches\n", kills, operations);
}

// Runs body in a child process as an ordinary user when we are root (root writes anywhere).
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

TEST_F(CrashConsistencyTest, AFullDiskOrAReadOnlyDirectoryFailsTheWriteAndKeepsTheFile) {
    const fs::path config = dir / "tavrin.ini";
    test::WriteBytes(config, test::WORKED_EXAMPLE);
    const auto writesFail = [&] {
        Use(config);
        bool failed = WriteKey("Notepad*", "New", "x") == 0;
        failed = failed && BeginConfigBatch() == 1;
        Operate(2); // a Copy batch
        failed = failed && WriteKey("AppsList$$", "Other", "0") == 1 && CommitConfigBatch() == 0;
        return failed && ReadBytes(config) == test::WORKED_EXAMPLE && Temporaries() == 0;
    };

    // A full disk: writes of more than a few bytes fail (any user, root included).
    struct rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    void (*handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    limited.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool full = writesFail();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, handler);
    EXPECT_TRUE(full);

    // A read-only directory, for an ordinary user.
    fs::permissions(config, fs::perms::all);
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read |
                             fs::perms::others_exec);
    EXPECT_TRUE(AsOrdinaryUser(writesFail));
    fs::permissions(dir, fs::perms::all);
    EXPECT_EQ(ReadBytes(config), test::WORKED_EXAMPLE);
}

} // namespace
} // namespace tv
