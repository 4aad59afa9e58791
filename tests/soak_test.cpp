// Soak on the simulated desktop: TAVRIN running with its hooks, random commands (key names,
// latched modifiers, characters, quoted text, WAIT, message boxes, bad syntax), some replaced in
// the middle, random hot-key sequences typed at the keyboard, and TAVRIN shut down in the middle
// now and then. After each: no modifier is down, the runner is idle or waits as the command says,
// and the memory in use does not grow. TAVRIN_SOAK_COMMANDS sets the count (docs/proof.md has the
// figures of a long run).
#include "commands/runner.h"
#include "platform/sim/sim.h"
#include "platform/sim/sim_paths.h"
#include "shell/shell.h"
#include "store/config.h"
#include "tests/command_harness.h"
#include "tests/test_support.h"

#include "tests/desktop_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <random>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// From the AddressSanitizer runtime.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace tv {
namespace {

namespace fs = std::filesystem;

constexpr DWORD SUSPENDED = 0x80000000u; // a negative WAIT

// Item hot keys of every kind of command; no pop-up hot key, so no menu waits for the user.
const char* const CONFIG = "[AppsList$$]\r\n"
                           "Notepad*=0\r\n"
                           "\r\n"
                           "[Notepad*]\r\n"
                           "Greeting=<2G>@Dear Sir,@<ENTER>\r\n"
                           "Shifted=<5X><SHIFT>abc<WAIT 2>d\r\n"
                           "Suspend=<3A><CTRL><WAIT -1>x\r\n"
                           "Switch=<1T><ALT><TAB><WAIT 1><TAB>\r\n"
                           "Broken=<2B>ab<FOO>c\r\n"
                           "Ask=<2Y><SHIFT><YESNO Go?>z\r\n";

// A random command and the ticks it may take at most (its waits included).
struct Command {
    std::string text;
    unsigned ticks = 2;
};

Command RandomCommand(std::mt19937& random) {
    static const char* const pieces[] = {"<ENTER>",
                                         "<TAB>",
                                         "<F5>",
                                         "<UP>",
                                         "<ESC>",
                                         "<BS>",
                                         "<SPACE>",
                                         "<DELETE>",
                                         "<HOME>",
                                         "<ALT>",
                                         "<CTRL>",
                                         "<SHIFT>",
                                         "<alt>",
                                         "<Ctrl>",
                                         "a",
                                         "b",
                                         "z",
                                         "1",
                                         ">",
                                         " ",
                                         "<<",
                                         "\"quoted text\"",
                                         "\"\"",
                                         "<MSG hello>",
                                         "<YESNO go on?>",
                                         "<FOO>",
                                         "<>",
                                         "< ENTER>",
                                         "<ENTER",
                                         "\"open",
                                         "<WAIT>",
                                         "<WAIT abc>",
                                         "<ENTER 3>"};
    Command command;
    const int count = 1 + static_cast<int>(random() % 8);
    for (int i = 0; i < count; ++i) {
        const unsigned pick = random() % 40;
        if (pick < std::size(pieces)) {
            command.text += pieces[pick];
        } else if (pick < 38) {
            const int tenths = static_cast<int>(random() % 3);
            command.text += "<WAIT " + std::to_string(tenths) + ">";
            command.ticks += 2 * static_cast<unsigned>(tenths);
        } else {
            command.text += "<WAIT -" + std::to_string(1 + random() % 5) + ">";
        }
    }
    command.ticks += static_cast<unsigned>(command.text.size());
    return command;
}

class SoakTest : public test::DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        Write("tavrin.ini", CONFIG);
    }
    void TearDown() override {
        DesktopTest::TearDown();
        sim::Reset();
    }

    // A fresh desktop: a notepad with the focus, and TAVRIN started with its hooks.
    void Restart() {
        ResetDesktop();
        sim::State().messageBoxAutoAnswer = IDYES;
        // Counted, not recorded: a soak's log would be long.
        sim::State().eventSink = [this](const std::string& e) {
            if (e.rfind("keydown ", 0) == 0) ++keyEvents;
            if (e.rfind("char ", 0) == 0) ++characters; // quoted text (and the hot-key items')
        };
        pad = sim::StartNotepad("Notepad - SOAK.TXT");
        ASSERT_TRUE(sim::RunProgram("/E").scriptEnded);
        SetActiveWindow(pad.frame);
        SetFocus(pad.edit);
    }

    void Play(unsigned ticks) {
        sim::WaitMs(ticks * TICK_MILLISECONDS);
        const sim::RunResult result = sim::Resume();
        ASSERT_TRUE(result.scriptEnded) << result.failure;
    }

    void Start(const std::string& text) {
        sim::Do("start a command", [text] {
            CopyText(CommandBuffer, text.c_str(), sizeof CommandBuffer);
            StartCommand(CommandBuffer);
        });
    }

    // Keys typed at the keyboard: modifiers and keys down and up at random, then every key that
    // is still down released. Item hot keys among them run their items.
    void TypeHotKeys(std::mt19937& random) {
        static const BYTE keys[] = {VK_CONTROL, VK_SHIFT, VK_MENU, 'G', 'X',  'A',
                                    'T',        'B',      'Y',     'Q', VK_F1};
        std::vector<BYTE> down;
        const int count = 2 + static_cast<int>(random() % 6);
        for (int i = 0; i < count; ++i) {
            const BYTE vk = keys[random() % std::size(keys)];
            const auto held = std::find(down.begin(), down.end(), vk);
            const bool up = held != down.end();
            if (up)
                down.erase(held);
            else
                down.push_back(vk);
            sim::Do("type", [vk, up] { sim::InjectKey(vk, up); });
        }
        for (auto vk = down.rbegin(); vk != down.rend(); ++vk)
            sim::Do("release", [key = *vk] { sim::InjectKey(key, true); });
    }

    // No modifier down, and the runner idle or suspended by a negative WAIT.
    ::testing::AssertionResult Settled(const std::string& what) const {
        if (test::AnyModifierDown() || LatchedModifiers != 0)
            return ::testing::AssertionFailure() << "a modifier is down after " << what;
        if (CommandRunning() && WaitTicks < SUSPENDED)
            return ::testing::AssertionFailure() << "the runner still plays after " << what;
        return ::testing::AssertionSuccess();
    }

    sim::Notepad pad;
    long keyEvents = 0, characters = 0;
};

// The bytes the program has allocated and not freed (ASan keeps its own heap).
std::size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

TEST_F(SoakTest, RandomCommandsAndHotKeysLeaveNothingDown) {
    const char* setting = std::getenv("TAVRIN_SOAK_COMMANDS");
    const int total = setting ? std::atoi(setting) : 100000;
    std::mt19937 random(31337);
    Restart();
    // The hot keys do run their items: Ctrl+G types the greeting.
    for (const auto& [vk, up] :
         {std::pair<BYTE, bool>{VK_CONTROL, false}, {'G', false}, {'G', true}, {VK_CONTROL, true}})
        sim::Do("type", [vk = vk, up = up] { sim::InjectKey(vk, up); });
    Play(40);
    ASSERT_EQ(sim::EditText(pad.edit), "Dear Sir,\r\n");
    std::size_t heapAfterWarmUp = 0;
    int replaced = 0, shutDowns = 0, hotKeySequences = 0, suspended = 0;
    for (int n = 0; n < total; ++n) {
        const unsigned kind = random() % 20;
        std::string what;
        if (kind < 3) {
            TypeHotKeys(random);
            Play(60); // the longest item, its waits included
            ++hotKeySequences;
            what = "a hot-key sequence";
        } else if (kind < 6) {
            const Command first = RandomCommand(random), second = RandomCommand(random);
            Start(first.text);
            Play(static_cast<unsigned>(random() % first.ticks));
            Start(second.text);
            Play(second.ticks);
            ++replaced;
            what = first.text + " replaced by " + second.text;
        } else if (kind < 7) {
            const Command command = RandomCommand(random);
            Start(command.text);
            sim::WaitMs(static_cast<DWORD>(random() % command.ticks) * TICK_MILLISECONDS);
            sim::ChooseSystemMenu(ResidentWindow, "Close\tAlt+F4");
            const sim::RunResult result = sim::Resume();
            ASSERT_TRUE(result.returned) << result.failure;
            ++shutDowns;
            ASSERT_TRUE(Settled("a shut-down during " + command.text));
            Restart();
            continue;
        } else {
            const Command command = RandomCommand(random);
            Start(command.text);
            Play(command.ticks);
            what = command.text;
        }
        if (CommandRunning()) ++suspended;
        ASSERT_TRUE(Settled(what));
        // A fresh desktop now and then: what the simulated desktop keeps (its log, everything
        // the notepad received) goes, and whatever the program did not give back stays.
        if (n % 500 == 499) Restart();
        if (n == total / 5 + 499 - (total / 5) % 500) heapAfterWarmUp = HeapInUse();
    }
    Restart();
    const std::size_t heapAtEnd = HeapInUse();
    std::printf("%d commands and sequences: %d hot-key sequences, %d replaced, %d shut-downs, %d "
                "left suspended; %ld key events, %ld characters sent; heap in use %zu bytes "
                "after the first fifth, %zu at the end\n",
                total, hotKeySequences, replaced, shutDowns, suspended, keyEvents, characters,
                heapAfterWarmUp, heapAtEnd);
    EXPECT_GT(keyEvents, total);
    EXPECT_GT(replaced, 0);
    EXPECT_GT(shutDowns, 0);
    // Both measured on a fresh desktop: a leak of a few bytes a command would show.
    ASSERT_GT(heapAfterWarmUp, 0u);
    EXPECT_LT(heapAtEnd, heapAfterWarmUp + 16 * 1024);
}

} // namespace
} // namespace tv
