// tavrinctl lint on large files: 10,000, 40,000 and 160,000 applications, each with a small menu,
// their names title patterns of every kind, to show that the time grows with the file and not
// with its square. Timed as the command runs: the file loaded as TAVRIN loads it, then linted.
#include "platform/profile.h"
#include "tools/tavrinctl/ctl.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <unordered_map>

namespace {

// Application i: mostly "Name*" as the dialogs propose it, some exact titles, some "*suffix" and
// "*contains*" patterns. Each has a menu of three items, every tenth one a submenu as well.
std::string GenerateApplications(int applications) {
    std::string list = "[AppsList$$]\r\n";
    std::string menus;
    char name[64];
    for (int i = 0; i < applications; ++i) {
        switch (i % 20) {
        case 0:
            std::snprintf(name, sizeof name, "*Viewer~%d", i);
            break;
        case 1:
            std::snprintf(name, sizeof name, "*Report~%d~-*", i);
            break;
        case 2:
        case 3:
        case 4:
        case 5:
            std::snprintf(name, sizeof name, "Window~%d", i);
            break;
        default:
            std::snprintf(name, sizeof name, "Editor~%d~-*", i);
            break;
        }
        list += std::string(name) + (i % 7 == 0 ? "=1K2a\r\n" : "=1M10,20,630,460\r\n");
        // Its section has the name as TAVRIN holds it: blanks, not the "~" of the key.
        for (char* blank = name; (blank = std::strchr(blank, '~')); ++blank)
            *blank = ' ';
        menus += std::string("[") + name + "]\r\nOpen=<ALT>fo\r\nSave=<2S><CTRL>s\r\n";
        menus += "Greeting=@Dear Sir,@<ENTER>\r\n";
        if (i % 10 == 0)
            menus += std::string("Tools=<Menu Tools>\r\n[") + name +
                     "<Tools>]\r\nFiles=<ACTIVE @File Manager@ WINFILE.EXE>\r\nPad=<EXEC "
                     "NOTEPAD.EXE>\r\n";
    }
    return list +
           "[System$$]\r\n(DoubleClick)=0K6e\r\n[(DoubleClick)]\r\nNotepad=<EXEC "
           "NOTEPAD.EXE>\r\n" +
           menus;
}

struct File {
    std::string path;
    std::size_t bytes = 0;
};

// One file per size, written once per run.
const File& FileOf(int applications) {
    static std::map<int, File> files;
    if (auto found = files.find(applications); found != files.end()) return found->second;
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("tavrin-lint-" + std::to_string(applications) + "-" + std::to_string(::getpid()) + ".ini");
    const std::string text = GenerateApplications(applications);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    static const bool cleanup = [] {
        return std::atexit([] {
                   for (const auto& [count, file] : files)
                       std::filesystem::remove(file.path);
               }) == 0;
    }();
    (void)cleanup;
    return files[applications] = File{path.string(), text.size()};
}

// The load reports "Out Of Memory." on stderr (the application list is past what TAVRIN reads);
// the benchmark's own output stays readable without it.
class QuietStderr {
  public:
    QuietStderr() : saved_(::dup(2)) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 2);
        ::close(null);
    }
    ~QuietStderr() {
        ::dup2(saved_, 2);
        ::close(saved_);
    }

  private:
    int saved_;
};

struct Run {
    tv::ctl::Options options;
    const File& file;
};

Run Prepare(int applications) {
    Run run{{}, FileOf(applications)};
    run.options.ini = run.file.path;
    run.options.language = 0;
    return run;
}

void Report(benchmark::State& state, const File& file, std::size_t findings) {
    state.counters["apps"] = static_cast<double>(state.range(0));
    state.counters["findings"] = static_cast<double>(findings);
    state.counters["fileBytes"] = static_cast<double>(file.bytes);
    state.SetComplexityN(state.range(0));
}

// The linter alone, on the file loaded (and parsed by the profile engine) beforehand.
void LintApplications(benchmark::State& state) {
    const Run run = Prepare(static_cast<int>(state.range(0)));
    std::size_t findings = 0;
    {
        QuietStderr quiet;
        if (tv::ctl::LoadAsTavrin(run.options) != 0) state.SkipWithError("not loaded");
        for (auto _ : state) {
            findings = tv::ctl::LintFindings().size();
            benchmark::DoNotOptimize(findings);
        }
    }
    Report(state, run.file, findings);
}
BENCHMARK(LintApplications)
    ->Arg(10000)
    ->Arg(40000)
    ->Arg(160000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The whole command: a fresh desktop, the file read and loaded as TAVRIN loads it, then linted.
void LintCommandApplications(benchmark::State& state) {
    const Run run = Prepare(static_cast<int>(state.range(0)));
    std::size_t findings = 0;
    {
        QuietStderr quiet;
        for (auto _ : state) {
            tv::ProfileFlushCache();
            if (tv::ctl::LoadAsTavrin(run.options) != 0) {
                state.SkipWithError("not loaded");
                break;
            }
            findings = tv::ctl::LintFindings().size();
            benchmark::DoNotOptimize(findings);
        }
    }
    Report(state, run.file, findings);
}
BENCHMARK(LintCommandApplications)
    ->Arg(10000)
    ->Arg(40000)
    ->Arg(160000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// A control: a table of as many names as the file has lines (about six an application), each
// put in and looked up once, the least a check of names by a table does. Its growth per 4× is
// what the machine's caches make of work that is linear.
void NameTableControl(benchmark::State& state) {
    const int applications = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::unordered_map<std::string, std::size_t> table;
        for (int i = 0; i < applications * 6; ++i)
            table.emplace("EDITOR " + std::to_string(i) + " -", static_cast<std::size_t>(i));
        std::size_t found = 0;
        for (int i = 0; i < applications * 6; ++i)
            found += table.count("EDITOR " + std::to_string(i * 7) + " -");
        benchmark::DoNotOptimize(found);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(NameTableControl)
    ->Arg(10000)
    ->Arg(40000)
    ->Arg(160000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace
