// Test support of the command engine: plays commands on the simulated desktop and records what
// leaves TAVRIN, each event with its tick, for comparison with expected tables.
#pragma once

#include "commands/runner.h"
#include "platform/sim/sim.h"
#include "shell/shell.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tv::test {

using Events = std::vector<std::string>;

// The events that leave TAVRIN on the command's behalf (the rest of the log is set-up noise),
// and an application's menu bar taking the keys (a tap of Alt).
inline bool IsCommandEvent(const std::string& e) {
    for (const char* prefix : {"keydown ", "keyup ", "char ", "shellexecute ", "exitwindows ",
                               "showwindow ", "msgbox 0x", "menubar "})
        if (e.rfind(prefix, 0) == 0) return true;
    return e == "beep";
}

// Records the command events of the log as "TICK event". The tick is set by the caller (direct
// play) or read from the virtual clock (a running program: 50 ms a tick from a start time).
class Recorder {
  public:
    Recorder() {
        sim::State().eventSink = [this](const std::string& e) {
            if (IsCommandEvent(e)) lines.push_back(std::to_string(Tick()) + " " + e);
        };
    }
    ~Recorder() { sim::State().eventSink = nullptr; }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    void UseClockFrom(DWORD startTime) {
        clock = true;
        start = startTime;
    }
    unsigned Tick() const {
        return clock ? static_cast<unsigned>((sim::State().now - start) / TICK_MILLISECONDS) : tick;
    }
    void Note(const std::string& event) { lines.push_back(std::to_string(Tick()) + " " + event); }

    unsigned tick = 0;
    Events lines;

  private:
    bool clock = false;
    DWORD start = 0;
};

// Copies a definition into the CommandBuffer as the pop-up menu does and starts it from the first
// byte.
inline int Start(const std::string& command) {
    CopyText(CommandBuffer, command.c_str(), sizeof CommandBuffer);
    return StartCommand(CommandBuffer);
}

// Plays a command without the program: StartCommand, then the tick tail once a tick, until the
// command ends (then "TICK end") or maxTicks have passed.
inline Events PlayDirect(const std::string& command, unsigned maxTicks = 400) {
    Recorder recorder;
    recorder.tick = 0;
    Start(command);
    if (!CommandRunning()) recorder.Note("end");
    for (unsigned tick = 1; CommandRunning() && tick <= maxTicks; ++tick) {
        recorder.tick = tick;
        RunnerTickTail();
        if (!CommandRunning()) recorder.Note("end");
    }
    return recorder.lines;
}

// Expected against actual, row by row, as Wine's message-sequence tests report a mismatch.
inline ::testing::AssertionResult SameEvents(const Events& expected, const Events& actual) {
    if (expected == actual) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    failure << "event sequences differ (expected | actual):\n";
    for (std::size_t i = 0; i < std::max(expected.size(), actual.size()); ++i) {
        const std::string e = i < expected.size() ? expected[i] : "(nothing)";
        const std::string a = i < actual.size() ? actual[i] : "(nothing)";
        failure << (e == a ? "    " : "  * ") << i << ": " << e << " | " << a << "\n";
    }
    return failure;
}

inline bool AnyModifierDown() {
    return sim::KeyIsDown(VK_SHIFT) || sim::KeyIsDown(VK_CONTROL) || sim::KeyIsDown(VK_MENU);
}

} // namespace tv::test
