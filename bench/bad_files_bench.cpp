// Benchmark of TAVRIN's start-up read of bad configuration files (docs/bad-files.md): the file
// checked, parsed and loaded into the menu tables, the profile cache emptied first.
#include "platform/profile.h"
#include "platform/sim/sim.h"
#include "platform/text.h"
#include "shell/shell.h"
#include "store/config.h"
#include "store/pair_list.h"

#include "tests/worked_example.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

const char* const EXAMPLE = tv::test::WORKED_EXAMPLE;

// 100u << 20 is 104,857,600 bytes. The generators stop at the first whole section or item that
// reaches it, so their files end slightly above this size.
constexpr std::size_t HUNDRED_MB = 100u << 20;

std::string OtherSections(const std::string& end) {
    std::string text = EXAMPLE;
    // The spare megabyte covers that overshoot: a junk section is under 1,000 bytes, so the text
    // never reallocates while it grows.
    text.reserve(HUNDRED_MB + (1 << 20));
    for (int section = 0; text.size() < HUNDRED_MB; ++section) {
        text += "[Junk" + std::to_string(section) + "]" + end;
        for (int key = 0; key < 20; ++key)
            text += "Key~" + std::to_string(key) + "=<EXEC NOTEPAD.EXE file" + std::to_string(key) +
                    ".txt>" + end;
    }
    return text;
}

std::string OneHugeMenu() {
    std::string text = EXAMPLE;
    text.reserve(HUNDRED_MB + (1 << 20));
    text += "[Notepad*]\r\n";
    for (int item = 0; text.size() < HUNDRED_MB; ++item)
        text += "Item~" + std::to_string(item) + "=<2G>@Dear Sir,@<ENTER>\r\n";
    return text;
}

// The seed is fixed, so each run gets the same bytes and timings stay comparable.
std::string Binary(std::size_t size) {
    std::string bytes(size, 0);
    unsigned x = 12345;
    for (char& c : bytes) {
        x = x * 1103515245u + 12345u;
        // Takes the top byte because the low bits of a generator modulo 2^32 repeat after short
        // periods.
        c = static_cast<char>(x >> 24);
    }
    return bytes;
}

// The host path of each case's file, made once.
const std::string& CaseFile(const std::string& name) {
    // The benchmark library may call a benchmark several times while it settles the iteration
    // count; the map spares rewriting 100 MB each time. References into a std::map survive later
    // insertions, so callers may keep the result.
    static std::map<std::string, std::string> paths;
    if (auto found = paths.find(name); found != paths.end()) return found->second;
    const fs::path dir = fs::temp_directory_path() / "tavrin-bench-bad-files";
    fs::create_directories(dir);
    const fs::path path = dir / (name + ".ini");
    std::error_code ignored;
    fs::remove_all(path, ignored);
    // Functions rather than strings, so only the requested case's text is built.
    const std::map<std::string, std::function<std::string()>> makers = {
        {"example", [] { return std::string(EXAMPLE); }},
        {"100MB-other-sections", [] { return OtherSections("\r\n"); }},
        {"100MB-CR-only", [] { return OtherSections("\r"); }},
        {"100MB-one-menu", [] { return OneHugeMenu(); }},
        {"100MB-binary", [] { return Binary(HUNDRED_MB); }},
        {"binary", [] { return Binary(4096); }},
        {"byte-order-mark", [] { return "\xEF\xBB\xBF"s + EXAMPLE; }},
        {"NUL-in-a-line",
         [] {
             std::string text = EXAMPLE;
             // The 15 is the length of the text replaced. The s suffix keeps the NUL and what
             // follows it; a plain literal would end at the NUL. The example must contain this
             // line, or replace throws.
             text.replace(text.find("Time~stamp=<F5>"), 15, "Time~stamp=<F5>\0junk"s);
             return text;
         }},
    };
    // This case has no maker: the .ini path itself becomes a directory, which exists but can't be
    // read as a file.
    if (name == "directory")
        fs::create_directory(path);
    else
        std::ofstream(path, std::ios::binary | std::ios::trunc) << makers.at(name)();
    return paths[name] = path.string();
}

void BM_StartUpRead(benchmark::State& state, const std::string& name) {
    const std::string& path = CaseFile(name);
    bool readable = true;
    int applications = 0;
    for (auto _ : state) {
        state.PauseTiming();
        tv::sim::Reset();
        tv::sim::State().messageBoxAutoAnswer = tv::IDOK; // "Out Of Memory." for a huge menu
        tv::SetActiveCodePage(1252);
        tv::LanguageIndex = 0;
        std::strncpy(tv::ConfigFile, path.c_str(), sizeof tv::ConfigFile - 1);
        // Without this, iterations after the first could be answered from the cache instead of the
        // disk.
        tv::ProfileFlushCache();
        state.ResumeTiming();
        tv::ReadSettings();
        readable = tv::ConfigFileReadable();
    }
    // Counts what the last iteration loaded, outside the timed loop.
    for (const char* key = tv::First(&tv::AppTable); key; key = tv::Next(&tv::AppTable))
        ++applications;
    state.counters["readable"] = readable;
    state.counters["tableEntries"] = applications;
}

// The initializer registers the cases before main runs. Files are made only when a case first
// runs, so filtered-out cases write nothing.
const int registered = [] {
    for (const char* name :
         {"example", "directory", "binary", "byte-order-mark", "NUL-in-a-line",
          "100MB-other-sections", "100MB-CR-only", "100MB-one-menu", "100MB-binary"})
        benchmark::RegisterBenchmark((std::string("BM_StartUpRead/") + name).c_str(),
                                     BM_StartUpRead, std::string(name))
            ->Unit(benchmark::kMillisecond);
    return 0;
}();

} // namespace
