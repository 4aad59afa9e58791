// Benchmark of loading a large configuration file into the menu tables.
#include "platform/profile.h"
#include "platform/sim/sim.h"
#include "platform/text.h"
#include "shell/shell.h"
#include "store/config.h"
#include "store/pair_list.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

constexpr int ITEMS_PER_APP = 50;
constexpr int SUBMENUS_PER_APP = 2;
constexpr int ITEMS_PER_SUBMENU = 10;

// applications × 50 items, two of which open submenus of 10 items; one of those nests a third.
std::string GenerateConfig(int applications) {
    std::string apps = "[AppsList$$]\r\n";
    std::string menus;
    char line[160];
    for (int a = 0; a < applications; ++a) {
        char name[16];
        std::snprintf(name, sizeof name, "App%05d*", a);
        apps += std::string(name) + "=1M10,20,630,460K2a\r\n";
        menus += std::string("[") + name + "]\r\n";
        for (int i = 0; i < ITEMS_PER_APP - SUBMENUS_PER_APP; ++i) {
            std::snprintf(line, sizeof line, "Item~%02d=<2%c>@Text %d@<ENTER><ALT>f\r\n", i,
                          'A' + i % 26, i);
            menus += line;
        }
        for (int s = 0; s < SUBMENUS_PER_APP; ++s) {
            std::snprintf(line, sizeof line, "Sub%d=<Menu Sub%d>\r\n", s, s);
            menus += line;
        }
        for (int s = 0; s < SUBMENUS_PER_APP; ++s) {
            menus += std::string("[") + name + "<Sub" + std::to_string(s) + ">]\r\n";
            for (int i = 0; i < ITEMS_PER_SUBMENU - 1; ++i) {
                std::snprintf(line, sizeof line, "Entry~%d=<EXEC NOTEPAD.EXE %d>\r\n", i, i);
                menus += line;
            }
            menus += s == 0 ? "Deeper=<Menu Deeper>\r\n" : "Last=x\r\n";
        }
        menus += std::string("[") + name + "<Sub0><Deeper>]\r\nLeaf=<F5>\r\n";
    }
    return apps +
           "[System$$]\r\n(DoubleClick)=0K6e\r\n[(DoubleClick)]\r\nNotepad=<EXEC NOTEPAD.EXE>\r\n" +
           menus;
}

// A hand-edited file of nested submenus in which every level names the next one twice, in two
// cases (p=<Menu X>, q=<Menu x>): one section of the file, which must be loaded once a level.
std::string GenerateCaseVariantConfig(int levels) {
    std::string text = "[AppsList$$]\r\nA=0\r\n";
    std::string section = "A";
    for (int level = 0; level < levels; ++level) {
        text += "[" + section + "]\r\np=<Menu X>\r\nq=<Menu x>\r\n";
        section += "<X>";
    }
    return text;
}

const std::string& ConfigPath(const std::string& name, const std::string& (*text)(int), int size) {
    static std::map<std::string, std::string> paths;
    const std::string key = name + "-" + std::to_string(size);
    auto found = paths.find(key);
    if (found != paths.end()) return found->second;
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("tavrin-bench-" + key + ".ini");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text(size);
    return paths[key] = path.string();
}

const std::string& ApplicationsText(int applications) {
    static std::string text;
    return text = GenerateConfig(applications);
}
const std::string& CaseVariantText(int levels) {
    static std::string text;
    return text = GenerateCaseVariantConfig(levels);
}

void PrepareFile(const std::string& file) {
    tv::sim::Reset(); // the program runs on the simulated desktop; this also resets the store
    tv::SetActiveCodePage(1252);
    tv::LanguageIndex = 0;
    std::strncpy(tv::ConfigFile, file.c_str(), sizeof tv::ConfigFile - 1);
    // An absolute name is used as it is; anything else would load an empty configuration.
    char host[512];
    tv::ProfileFilePath(tv::ConfigFile, host, sizeof host);
    if (file != host) std::abort();
}

void Prepare(int applications) {
    PrepareFile(ConfigPath("apps", ApplicationsText, applications));
}

void Report(benchmark::State& state, int applications) {
    int items = 0;
    for (const char* key = tv::First(&tv::AppTable); key; key = tv::Next(&tv::AppTable))
        ++items;
    state.counters["apps"] = applications;
    state.counters["tableEntries"] = items;
}

// The file parsed and cached by the profile engine: the cost of the loader itself.
void BM_LoadConfig(benchmark::State& state) {
    const int applications = static_cast<int>(state.range(0));
    Prepare(applications);
    tv::LoadConfig(); // warms the profile cache
    for (auto _ : state) {
        state.PauseTiming();
        Prepare(applications);
        state.ResumeTiming();
        tv::LoadConfig();
    }
    Report(state, applications);
}
BENCHMARK(BM_LoadConfig)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

// With the profile cache emptied first: start-up as the user sees it, parsing included.
void BM_LoadConfigCold(benchmark::State& state) {
    const int applications = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Prepare(applications);
        tv::ProfileFlushCache();
        state.ResumeTiming();
        tv::LoadConfig();
    }
    Report(state, applications);
}
BENCHMARK(BM_LoadConfigCold)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

// Submenu names that differ only in case, level after level: the load grows with the levels.
void BM_LoadCaseVariantSubmenus(benchmark::State& state) {
    const int levels = static_cast<int>(state.range(0));
    const std::string& file = ConfigPath("case-variants", CaseVariantText, levels);
    PrepareFile(file);
    tv::LoadConfig(); // warms the profile cache
    for (auto _ : state) {
        state.PauseTiming();
        PrepareFile(file);
        state.ResumeTiming();
        tv::LoadConfig();
    }
    int submenus = 0;
    for (const char* key = tv::First(&tv::SubmenuTable); key; key = tv::Next(&tv::SubmenuTable))
        ++submenus;
    state.counters["levels"] = levels;
    state.counters["submenuEntries"] = submenus;
}
BENCHMARK(BM_LoadCaseVariantSubmenus)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMicrosecond);

} // namespace
