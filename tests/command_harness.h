// Test support of the command engine: plays commands on the simulated desktop, with or without
// the program, and records what leaves TAVRIN on the virtual clock (tests/sequence.h).
#pragma once

#include "commands/runner.h"
#include "platform/sim/sim.h"
#include "shell/shell.h"
#include "tests/sequence.h"

#include <gtest/gtest.h>

#include <string>

namespace tv::test {

using Events = Lines;

// Copies a definition into the CommandBuffer as the pop-up menu does and starts it from the first
// byte.
inline int Start(const std::string& command) {
    CopyText(CommandBuffer, command.c_str(), sizeof CommandBuffer);
    return StartCommand(CommandBuffer);
}

// One tick without the program: the clock moves on a tick, as the tick timer would see it, and
// the tick tail runs.
inline void PlayTick() {
    sim::State().now += TICK_MILLISECONDS;
    RunnerTickTail();
}

// Plays a command without the program: StartCommand, then one tick at a time until the command
// ends (then the row "MS end") or maxTicks have passed. Every user-visible event, timed.
inline Lines PlayDirect(const std::string& command, unsigned maxTicks = 400) {
    Recorder recorder;
    Start(command);
    for (unsigned tick = 1; CommandRunning() && tick <= maxTicks; ++tick)
        PlayTick();
    if (!CommandRunning()) recorder.Note("end");
    return recorder.Timed();
}

// Expected against actual, row by row (tests/sequence.h).
inline ::testing::AssertionResult SameEvents(const Sequence& expected, const Lines& actual) {
    return SameSequence(expected, actual);
}

inline bool AnyModifierDown() {
    return sim::KeyIsDown(VK_SHIFT) || sim::KeyIsDown(VK_CONTROL) || sim::KeyIsDown(VK_MENU);
}

} // namespace tv::test
