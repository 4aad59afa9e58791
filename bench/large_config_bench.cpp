// Benchmarks of large configurations: loading and writing at 1, 4 and 16 times 1,000 applications
// of 50 items, to show how the cost grows with the file.
//
// The application list is one section whose key names must fit the 58,010-byte key list, which
// holds about 5,000 names of this length: 16,000 applications cannot be listed at all. So the
// size grows by applications up to 4,000 and then by items: 16 times is 4,000 applications of
// 200 items, whose menus hold 50 entries each, three of them submenus of 50 items.
#include "platform/profile.h"
#include "platform/sim/sim.h"
#include "platform/text.h"
#include "shell/shell.h"
#include "store/config.h"
#include "store/pair_list.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

constexpr int BASE_APPLICATIONS = 1000;
constexpr int BASE_ITEMS = 50;
constexpr int MAX_APPLICATIONS = 4000;
constexpr int MENU_ENTRIES = 50;

struct Shape {
    int applications;
    int itemsPerApplication; // items of the application's menu and its submenus
};

Shape ShapeOf(int scale) {
    const int applications = std::min(BASE_APPLICATIONS * scale, MAX_APPLICATIONS);
    return {applications, BASE_ITEMS * BASE_APPLICATIONS * scale / applications};
}

std::string Item(int i) {
    char line[96];
    std::snprintf(line, sizeof line, "Item~%03d=<2%c>@Text %d@<ENTER><ALT>f\r\n", i, 'A' + i % 26,
                  i);
    return line;
}

// Each application: a menu of 50 entries; items beyond 50 go to submenus of 50 items, opened by
// the last entries of the menu.
std::string GenerateConfig(const Shape& shape) {
    std::string apps = "[AppsList$$]\r\n";
    std::string menus;
    const int submenus = (shape.itemsPerApplication - 1) / MENU_ENTRIES; // 0 for 50 items
    for (int a = 0; a < shape.applications; ++a) {
        char name[16];
        std::snprintf(name, sizeof name, "App%05d*", a);
        apps += std::string(name) + "=1M10,20,630,460K2a\r\n";
        menus += std::string("[") + name + "]\r\n";
        const int ownItems = MENU_ENTRIES - submenus;
        for (int i = 0; i < ownItems; ++i)
            menus += Item(i);
        for (int s = 0; s < submenus; ++s)
            menus += "Sub" + std::to_string(s) + "=<Menu Sub" + std::to_string(s) + ">\r\n";
        int left = shape.itemsPerApplication - ownItems;
        for (int s = 0; s < submenus; ++s) {
            menus += std::string("[") + name + "<Sub" + std::to_string(s) + ">]\r\n";
            const int count = s + 1 == submenus ? left : MENU_ENTRIES;
            for (int i = 0; i < count; ++i)
                menus += Item(i);
            left -= count;
        }
    }
    return apps +
           "[System$$]\r\n(DoubleClick)=0K6e\r\n[(DoubleClick)]\r\nNotepad=<EXEC NOTEPAD.EXE>\r\n" +
           menus;
}

struct File {
    std::string path;
    std::size_t bytes = 0;
};

// One file per scale, written once per run; the writing benchmarks change it in place.
const File& ConfigFileOf(int scale) {
    static std::map<int, File> files;
    auto found = files.find(scale);
    if (found != files.end()) return found->second;
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("tavrin-large-" + std::to_string(scale) + "-" + std::to_string(::getpid()) + ".ini");
    const std::string text = GenerateConfig(ShapeOf(scale));
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    static const bool cleanup = [] {
        return std::atexit([] {
                   for (const auto& [scale, file] : files)
                       std::filesystem::remove(file.path);
               }) == 0;
    }();
    (void)cleanup;
    return files[scale] = File{path.string(), text.size()};
}

void Use(const File& file) {
    tv::sim::Reset(); // the program runs on the simulated desktop; this also resets the store
    tv::SetActiveCodePage(1252);
    tv::LanguageIndex = 0;
    std::strncpy(tv::ConfigFile, file.path.c_str(), sizeof tv::ConfigFile - 1);
    char host[512];
    tv::ProfileFilePath(tv::ConfigFile, host, sizeof host);
    if (file.path != host) std::abort(); // a relative name would load an empty configuration
}

void Report(benchmark::State& state, int scale, const File& file) {
    const Shape shape = ShapeOf(scale);
    state.counters["apps"] = shape.applications;
    state.counters["items"] = static_cast<double>(shape.applications) * shape.itemsPerApplication;
    state.counters["fileBytes"] = static_cast<double>(file.bytes);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.bytes));
    // The growth rate: fitted against the file's size (the "_BigO" and "_RMS" rows).
    state.SetComplexityN(static_cast<std::int64_t>(file.bytes));
}

int CountApplications() {
    int count = 0;
    for (const char* key = tv::First(&tv::AppTable); key; key = tv::Next(&tv::AppTable))
        ++count;
    return count;
}

// Start-up: the file read, parsed and loaded into the tables.
void LargeConfigLoad(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    const File& file = ConfigFileOf(scale);
    for (auto _ : state) {
        state.PauseTiming();
        Use(file);
        tv::ProfileFlushCache();
        state.ResumeTiming();
        tv::LoadConfig();
    }
    // Every application and the double-click menu.
    if (CountApplications() != ShapeOf(scale).applications + 1) state.SkipWithError("not loaded");
    Report(state, scale, file);
}
BENCHMARK(LargeConfigLoad)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The loader alone: the tables built from the file the profile engine has parsed and cached.
void LargeConfigLoadParsed(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    const File& file = ConfigFileOf(scale);
    Use(file);
    tv::LoadConfig(); // parses the file into the engine's cache
    for (auto _ : state) {
        state.PauseTiming();
        tv::ResetStoreState(); // an empty store; the engine keeps the parsed file
        std::strncpy(tv::ConfigFile, file.path.c_str(), sizeof tv::ConfigFile - 1);
        state.ResumeTiming();
        tv::LoadConfig();
    }
    Report(state, scale, file);
}
BENCHMARK(LargeConfigLoadParsed)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// One change from a dialog: an item's definition written. The whole file is replaced atomically
// (written beside it, synced, renamed), so the cost follows the file's size and the disk.
void LargeConfigWriteKey(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    const File& file = ConfigFileOf(scale);
    Use(file);
    tv::LoadConfig();
    int round = 0;
    for (auto _ : state) {
        const std::string value = "@changed " + std::to_string(++round % 2) + "@";
        if (!tv::WriteKey("App00500*", "Item 007", value.c_str())) state.SkipWithError("refused");
    }
    Report(state, scale, file);
}
BENCHMARK(LargeConfigWriteKey)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// One command of a dialog as one change of the file: a menu of 50 items written in a batch (the
// Copy of an application), committed with one replace.
void LargeConfigWriteBatch(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    const File& file = ConfigFileOf(scale);
    Use(file);
    tv::LoadConfig();
    int round = 0;
    for (auto _ : state) {
        const std::string suffix = std::to_string(++round % 2);
        tv::BeginConfigBatch();
        tv::WriteKey("AppsList$$", "Copy*", "1K2b");
        for (int i = 0; i < BASE_ITEMS; ++i)
            tv::WriteKey("Copy*", ("Item " + std::to_string(i)).c_str(),
                         ("@copy " + suffix + "@").c_str());
        if (!tv::CommitConfigBatch()) state.SkipWithError("not written");
    }
    Report(state, scale, file);
}
BENCHMARK(LargeConfigWriteBatch)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace
