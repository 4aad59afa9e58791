// Benchmark of batched profile writes against the same writes one at a time, on a file of 200
// sections: a Copy of an application (500 new keys in new sections), and batches of growing
// size that change keys all over the file.
#include "platform/profile.h"
#include "platform/text.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int APPLICATIONS = 20;
constexpr int SECTIONS_PER_APP = 10; // the application's own menu and nine submenus
constexpr int KEYS_PER_SECTION = 15;

std::string SectionName(int app, int section) {
    std::string name = "App" + std::to_string(app) + "*";
    if (section > 0) name += "<Sub" + std::to_string(section) + ">";
    return name;
}

// 20 applications of 10 sections with 15 items each, and the application list: 201 sections.
std::string GenerateFile() {
    std::string text = "[AppsList$$]\r\n";
    for (int a = 0; a < APPLICATIONS; ++a)
        text += "App" + std::to_string(a) + "*=1K2a\r\n";
    char line[128];
    for (int a = 0; a < APPLICATIONS; ++a) {
        for (int s = 0; s < SECTIONS_PER_APP; ++s) {
            text += "\r\n[" + SectionName(a, s) + "]\r\n";
            for (int k = 0; k < KEYS_PER_SECTION; ++k) {
                std::snprintf(line, sizeof line, "Item~%02d=<2%c>@Text %d@<ENTER><ALT>f\r\n", k,
                              'A' + k % 26, k);
                text += line;
            }
        }
    }
    return text;
}

const std::string& FilePath() {
    static const std::string path =
        (std::filesystem::temp_directory_path() / "tavrin-batch-bench.ini").string();
    return path;
}

// The file as generated, read once into the engine's cache (as it is in the running program).
void Restore() {
    static const std::string text = GenerateFile();
    std::ofstream(FilePath(), std::ios::binary | std::ios::trunc) << text;
    char value[64];
    tv::GetPrivateProfileString("AppsList$$", "App0*", "", value, sizeof value, FilePath().c_str());
}

struct Write {
    std::string section, key, value;
};

// What Copy of an application with all its submenus writes: its key in the application list and
// 499 items in ten new sections.
std::vector<Write> CopyWrites() {
    std::vector<Write> writes = {{"AppsList$$", "Copy*", "1"}};
    for (int s = 0; writes.size() < 500; s = (s + 1) % SECTIONS_PER_APP) {
        const std::string section = "Copy*" + SectionName(0, s).substr(5);
        for (int k = 0; k < 50 && writes.size() < 500; ++k)
            writes.push_back({section, "Item~" + std::to_string(k), "<EXEC NOTEPAD.EXE>"});
    }
    return writes;
}

// count writes spread over every section: new values for existing keys and new keys.
std::vector<Write> SpreadWrites(int count) {
    std::vector<Write> writes;
    for (int i = 0; i < count; ++i) {
        const int section = i % (APPLICATIONS * SECTIONS_PER_APP);
        const int key = i / (APPLICATIONS * SECTIONS_PER_APP);
        writes.push_back({SectionName(section / SECTIONS_PER_APP, section % SECTIONS_PER_APP),
                          "Item~" + std::to_string(key < 10 ? key : key + 100),
                          "changed " + std::to_string(i)});
    }
    return writes;
}

void Apply(const std::vector<Write>& writes) {
    for (const Write& write : writes) {
        if (!tv::WritePrivateProfileString(write.section.c_str(), write.key.c_str(),
                                           write.value.c_str(), FilePath().c_str()))
            std::abort();
    }
}

void ApplyBatch(const std::vector<Write>& writes) {
    if (!tv::ProfileBeginBatch(FilePath().c_str())) std::abort();
    Apply(writes);
    if (!tv::ProfileCommitBatch()) std::abort();
}

void BM_CopyAsOneBatch(benchmark::State& state) {
    tv::SetActiveCodePage(1252);
    const std::vector<Write> writes = CopyWrites();
    for (auto _ : state) {
        state.PauseTiming();
        Restore();
        state.ResumeTiming();
        ApplyBatch(writes);
    }
    state.counters["writes"] = static_cast<double>(writes.size());
}
BENCHMARK(BM_CopyAsOneBatch)->Unit(benchmark::kMillisecond);

// The same Copy as 500 single writes, each a whole replace of the file.
void BM_CopyAsSingleWrites(benchmark::State& state) {
    tv::SetActiveCodePage(1252);
    const std::vector<Write> writes = CopyWrites();
    for (auto _ : state) {
        state.PauseTiming();
        Restore();
        state.ResumeTiming();
        Apply(writes);
    }
    state.counters["writes"] = static_cast<double>(writes.size());
}
BENCHMARK(BM_CopyAsSingleWrites)->Unit(benchmark::kMillisecond)->Iterations(3);

// Batches of 250 to 2,000 writes all over the file: the time grows with the writes, not with
// writes times lines.
void BM_SpreadBatch(benchmark::State& state) {
    tv::SetActiveCodePage(1252);
    const std::vector<Write> writes = SpreadWrites(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        Restore();
        state.ResumeTiming();
        ApplyBatch(writes);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SpreadBatch)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// A read after every write of a batch parses the pending text each time: what a caller pays for
// interleaving them.
void BM_BatchWithReadAfterEachWrite(benchmark::State& state) {
    tv::SetActiveCodePage(1252);
    const std::vector<Write> writes = SpreadWrites(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        Restore();
        state.ResumeTiming();
        if (!tv::ProfileBeginBatch(FilePath().c_str())) std::abort();
        char value[64];
        for (const Write& write : writes) {
            tv::WritePrivateProfileString(write.section.c_str(), write.key.c_str(),
                                          write.value.c_str(), FilePath().c_str());
            tv::GetPrivateProfileString(write.section.c_str(), write.key.c_str(), "", value,
                                        sizeof value, FilePath().c_str());
        }
        if (!tv::ProfileCommitBatch()) std::abort();
    }
}
BENCHMARK(BM_BatchWithReadAfterEachWrite)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace
