// Test support of the pop-up menu and its triggers: TAVRIN started on the simulated desktop with
// a configuration, and everything it does from then on recorded with the time of each event.
#pragma once

#include "platform/sim/sim.h"
#include "platform/sim/sim_paths.h"
#include "shell/shell.h"
#include "tests/desktop_test.h"
#include "tests/sequence.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tv::test {

// Plain lines (the messages a window received, the keys of a section) compared row by row.
inline ::testing::AssertionResult SameLines(const Lines& expected, const Lines& actual) {
    return SameSequence(expected, actual, "the lines given");
}

class PopupScenario : public DesktopTest {
  protected:
    // Starts TAVRIN on the configuration; from here on every event is recorded with the time
    // since this moment, in milliseconds.
    ::testing::AssertionResult Start(const std::string& config, const char* commandLine = "/E") {
        Write("tavrin.ini", config);
        sim::RunResult result = sim::RunProgram(commandLine);
        if (!result.scriptEnded)
            return ::testing::AssertionFailure() << "start-up: " << result.failure;
        recorder.Restart();
        start = recorder.start;
        return ::testing::AssertionSuccess();
    }

    // Plays the steps pushed since; the script must end with the program in its message loop.
    ::testing::AssertionResult Play() {
        sim::RunResult result = sim::Resume();
        if (result.scriptEnded) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << (result.failure.empty() ? "the program ended" : result.failure);
    }

    // The recording against the expected rows, every user-visible event unless a filter says
    // otherwise; timed rows start with the milliseconds since Start.
    ::testing::AssertionResult Saw(const Sequence& expected,
                                   const Filter& filter = USER_VISIBLE) const {
        return recorder.Matches(expected, filter);
    }
    ::testing::AssertionResult SawTimed(const Sequence& expected,
                                        const Filter& filter = USER_VISIBLE) const {
        return recorder.MatchesTimed(expected, filter);
    }

    Recorder recorder;
    DWORD start = 0;
};

} // namespace tv::test
