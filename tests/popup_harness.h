// Test support of the pop-up menu and its triggers: TAVRIN started on the simulated desktop with
// a configuration, the log recorded with the time of each event, and comparison row by row.
#pragma once

#include "platform/sim/sim.h"
#include "platform/sim/sim_paths.h"
#include "shell/shell.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <unistd.h>
#include <vector>

namespace tv::test {

using Lines = std::vector<std::string>;

// Expected against actual, row by row, as Wine's message-sequence tests report a mismatch.
inline ::testing::AssertionResult SameLines(const Lines& expected, const Lines& actual) {
    if (expected == actual) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    failure << "sequences differ (expected | actual):\n";
    for (std::size_t i = 0; i < std::max(expected.size(), actual.size()); ++i) {
        const std::string e = i < expected.size() ? expected[i] : "(nothing)";
        const std::string a = i < actual.size() ? actual[i] : "(nothing)";
        failure << (e == a ? "    " : "  * ") << i << ": " << e << " | " << a << "\n";
    }
    return failure;
}

class PopupScenario : public ::testing::Test {
  protected:
    void SetUp() override {
        sim::Reset();
        dir = std::filesystem::temp_directory_path() /
              ("tavrin-popup-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "windows");
        SimSetWindowsDirectory((dir / "windows").string());
        Write("win.ini", "[intl]\r\niCountry=1\r\n");
    }
    void TearDown() override {
        sim::State().eventSink = nullptr;
        std::filesystem::remove_all(dir);
    }

    void Write(const std::string& name, const std::string& text) {
        std::ofstream out(dir / "windows" / name, std::ios::binary);
        out << text;
    }

    // Reset with the clock at startTime, for tests of the clock's wrap.
    void ResetAt(DWORD startTime) {
        sim::Reset(startTime);
        SimSetWindowsDirectory((dir / "windows").string());
    }

    // Starts TAVRIN on the configuration; from here on every event is recorded with the time
    // since this moment, in milliseconds.
    ::testing::AssertionResult Start(const std::string& config, const char* commandLine = "/E") {
        Write("tavrin.ini", config);
        sim::RunResult result = sim::RunProgram(commandLine);
        if (!result.scriptEnded)
            return ::testing::AssertionFailure() << "start-up: " << result.failure;
        start = sim::State().now;
        timed.clear();
        sim::State().eventSink = [this](const std::string& e) {
            timed.push_back({sim::State().now - start, e});
        };
        return ::testing::AssertionSuccess();
    }

    // Plays the steps pushed since; the script must end with the program in its message loop.
    ::testing::AssertionResult Play() {
        sim::RunResult result = sim::Resume();
        if (result.scriptEnded) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << (result.failure.empty() ? "the program ended" : result.failure);
    }

    static bool HasPrefix(const std::string& e, std::initializer_list<const char*> prefixes) {
        for (const char* prefix : prefixes)
            if (e.rfind(prefix, 0) == 0) return true;
        return false;
    }

    // The recorded events that start with one of the prefixes, as "MS event".
    Lines Timed(std::initializer_list<const char*> prefixes) const {
        Lines out;
        for (const auto& [ms, e] : timed)
            if (HasPrefix(e, prefixes)) out.push_back(std::to_string(ms) + " " + e);
        return out;
    }
    // The same without the times.
    Lines Events(std::initializer_list<const char*> prefixes) const {
        Lines out;
        for (const auto& [ms, e] : timed)
            if (HasPrefix(e, prefixes)) out.push_back(e);
        return out;
    }
    std::size_t Count(const std::string& prefix) const {
        return static_cast<std::size_t>(
            std::count_if(timed.begin(), timed.end(),
                          [&](const auto& t) { return t.second.rfind(prefix, 0) == 0; }));
    }

    std::filesystem::path dir;
    DWORD start = 0;
    std::vector<std::pair<DWORD, std::string>> timed;
};

} // namespace tv::test
