// The base fixture of the tests on the simulated desktop: a fresh desktop, a temporary directory
// of the test's own with the Windows directory in it, and a win.ini there.
#pragma once

#include "platform/sim/sim.h"
#include "platform/sim/sim_paths.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace tv::test {

inline constexpr const char* US_WIN_INI = "[intl]\r\niCountry=1\r\n";

class DesktopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        sim::Reset();
        dir = TemporaryBase() / ("tavrin-" + std::to_string(::getpid()) + "-" + CurrentTestName());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(windows());
        SimSetWindowsDirectory(windows().string());
        Write("win.ini", US_WIN_INI);
    }
    void TearDown() override {
        sim::State().eventSink = nullptr;
        std::filesystem::remove_all(dir);
    }

    // Where the test's directory is made; a fixture may choose another file system.
    virtual std::filesystem::path TemporaryBase() const {
        return std::filesystem::temp_directory_path();
    }
    std::filesystem::path windows() const { return dir / "windows"; }

    // A file of the Windows directory, written or read whole, bytes as they are.
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(windows() / name, std::ios::binary) << text;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(windows() / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // A fresh desktop again, the Windows directory and its files kept; startTime is the clock's
    // (for tests of the clock's wrap).
    void ResetDesktop(DWORD startTime = 1000000) const {
        sim::Reset(startTime);
        SimSetWindowsDirectory(windows().string());
    }
    void ResetAt(DWORD startTime) const { ResetDesktop(startTime); }

    std::filesystem::path dir;

  private:
    // The test's name, parameterised ones included, short and fit for a directory, and a number
    // that keeps it apart from every other test of the run.
    static std::string CurrentTestName() {
        static unsigned tests = 0;
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        if (name.size() > 40) name.erase(0, name.size() - 40);
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return std::to_string(++tests) + "-" + name;
    }
};

// The same for a table of cases, each case its own test.
template <class Case>
class DesktopTestWithParam : public DesktopTest, public ::testing::WithParamInterface<Case> {};

} // namespace tv::test
