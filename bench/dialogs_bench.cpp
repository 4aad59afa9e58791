// Benchmarks of the dialog commands that rewrite many sections, each one configuration batch:
// Item Up on a 200-item menu, Rename of a submenu that holds 50 submenus, and Copy of an
// application with 50 submenus at depth. TAVRIN runs on the simulated desktop with its dialog
// open; each iteration is one command as the dialog receives it. And a dialog opened and closed
// after many earlier ones: a resident program's cost must not grow with the dialogs it showed.
#include "context/program.h"
#include "platform/sim/sim.h"
#include "platform/sim/sim_paths.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int APPLICATIONS_DIALOG = 2;
constexpr int MENU_DIALOG = 3;
constexpr int COPY_DIALOG = 9;
constexpr int RENAME_DIALOG = 10;
constexpr int ID_APPLICATIONS = 103;
constexpr int ID_DEFINE = 110;
constexpr int ID_COPY = 105;
constexpr int ID_DELETE = 102;
constexpr int ID_ITEMS = 101;
constexpr int ID_UP = 103;
constexpr int ID_DOWN = 111;
constexpr int ID_RENAME = 109;

std::string Items(int count, const char* stem) {
    std::string text;
    char line[96];
    for (int i = 0; i < count; ++i) {
        std::snprintf(line, sizeof line, "%s~%03d=<2%c>@Text %d@<ENTER>\r\n", stem, i, 'A' + i % 26,
                      i);
        text += line;
    }
    return text;
}

// A menu section with commands and the given submenus, and the submenus' sections below it,
// fanning out level by level (fanout[0] submenus, each with fanout[1], ...).
std::string Tree(const std::string& section, const int* fanout, int levels) {
    std::string text = "[" + section + "]\r\n" + Items(5, "Cmd");
    if (levels == 0) return text;
    std::string below;
    for (int i = 0; i < fanout[0]; ++i) {
        const std::string name = "Sub" + std::to_string(i);
        text += name + "=<Menu " + name + ">\r\n";
        below += Tree(section + "<" + name + ">", fanout + 1, levels - 1);
    }
    return text + below;
}

// TAVRIN started on the configuration, the script empty.
void Start(const std::string& config) {
    tv::sim::Reset();
    const fs::path dir = fs::temp_directory_path() / "tavrin-dialogs-bench";
    fs::remove_all(dir);
    fs::create_directories(dir);
    tv::SimSetWindowsDirectory(dir.string());
    std::ofstream(dir / "win.ini", std::ios::binary) << "[intl]\r\niCountry=1\r\n";
    std::ofstream(dir / "tavrin.ini", std::ios::binary) << config;
    if (!tv::sim::RunProgram("/E").scriptEnded) std::abort();
}

// Plays the pushed steps, then runs body while the dialog on top waits for the user; the steps
// that close the dialogs are pushed after the ones that body pushed.
void Measure(std::function<void(tv::HWND)> body, std::function<void()> close) {
    tv::sim::Do("measure", [body, close] {
        body(tv::sim::TopDialog());
        close();
    });
    const tv::sim::RunResult result = tv::sim::Resume();
    if (!result.scriptEnded) {
        std::fprintf(stderr, "%s\n", result.failure.c_str());
        std::abort();
    }
}

void Command(tv::HWND dialog, int id) {
    tv::SendMessage(dialog, tv::WM_COMMAND, static_cast<tv::WPARAM>(id), 0);
}

// Stops the benchmark when a command did not do its work (a measurement of nothing).
void Require(bool done, const char* what) {
    if (done) return;
    std::fprintf(stderr, "the command did not %s\n", what);
    std::abort();
}

std::string Row(tv::HWND dialog, int list, int row) {
    char text[256] = "";
    tv::SendDlgItemMessage(dialog, list, tv::LB_GETTEXT, static_cast<tv::WPARAM>(row),
                           reinterpret_cast<tv::LPARAM>(text));
    return text;
}

void CloseMenu() {
    tv::sim::PressEscape(MENU_DIALOG);
    tv::sim::PressEscape(APPLICATIONS_DIALOG);
}

void OpenApplications() {
    tv::sim::Do("Define Menu",
                [] { tv::PostMessage(tv::ResidentWindow, tv::WM_SYSCOMMAND, 100, 0); });
}

void OpenMenu(const char* application) {
    OpenApplications();
    tv::sim::SelectRow(APPLICATIONS_DIALOG, ID_APPLICATIONS, application);
    tv::sim::ClickControl(APPLICATIONS_DIALOG, ID_DEFINE);
}

void BM_ItemUpOf200Items(benchmark::State& state) {
    Start("[AppsList$$]\r\nApp*=0\r\n[App*]\r\n" + Items(200, "Item"));
    OpenMenu("App*");
    tv::sim::SelectRow(MENU_DIALOG, ID_ITEMS, 199);
    Measure(
        [&state](tv::HWND dialog) {
            // Up and down in turn: the menu is the same every other command.
            bool up = true;
            for (auto _ : state) {
                Command(dialog, up ? ID_UP : ID_DOWN);
                up = !up;
            }
            Require(Row(dialog, ID_ITEMS, 199) == (up ? "Item 199" : "Item 198"), "move the row");
        },
        CloseMenu);
}
BENCHMARK(BM_ItemUpOf200Items)->Unit(benchmark::kMillisecond);

void BM_RenameOfASubmenuHolding50Submenus(benchmark::State& state) {
    // Tools holds 10 submenus of 4 submenus each: 50 submenus, 51 sections moved.
    const int fanout[] = {10, 4};
    Start("[AppsList$$]\r\nApp*=0\r\n[App*]\r\nTools=<Menu Tools>\r\n" +
          Tree("App*<Tools>", fanout, 2));
    OpenMenu("App*");
    Measure(
        [&state](tv::HWND dialog) {
            bool toUtilities = true;
            for (auto _ : state) {
                // The only row; the Rename dialog is answered by the script.
                tv::SendDlgItemMessage(dialog, ID_ITEMS, tv::LB_SETCURSEL, 0, 0);
                tv::sim::ReplaceText(RENAME_DIALOG, 101, toUtilities ? "Utilities" : "Tools");
                tv::sim::PressEnter(RENAME_DIALOG);
                Command(dialog, ID_RENAME);
                toUtilities = !toUtilities;
            }
            Require(Row(dialog, ID_ITEMS, 0) == (toUtilities ? "Tools" : "Utilities"), "rename");
        },
        CloseMenu);
}
BENCHMARK(BM_RenameOfASubmenuHolding50Submenus)->Unit(benchmark::kMillisecond);

void BM_CopyOfAnApplicationWith50Submenus(benchmark::State& state) {
    // 5 submenus of 3 submenus of 2 submenus each: 50 submenus at three depths, 51 sections.
    const int fanout[] = {5, 3, 2};
    Start("[AppsList$$]\r\nApp*=1K2a\r\n" + Tree("App*", fanout, 3));
    OpenApplications();
    Measure(
        [&state](tv::HWND dialog) {
            for (auto _ : state) {
                tv::sim::TypeInto(COPY_DIALOG, 101, "Copy*");
                tv::sim::PressEnter(COPY_DIALOG);
                tv::SendDlgItemMessage(dialog, ID_APPLICATIONS, tv::LB_SETCURSEL, 1, 0); // App*
                Command(dialog, ID_COPY);
                // The copy goes again, unmeasured, so each Copy starts from the same file.
                state.PauseTiming();
                tv::sim::AnswerMessageBox("Delete Copy* OK?", tv::IDYES);
                const tv::LRESULT copy = tv::SendDlgItemMessage(
                    dialog, ID_APPLICATIONS, tv::LB_FINDSTRINGEXACT, static_cast<tv::WPARAM>(-1),
                    reinterpret_cast<tv::LPARAM>("Copy*"));
                Require(copy != tv::LB_ERR, "copy");
                tv::SendDlgItemMessage(dialog, ID_APPLICATIONS, tv::LB_SETCURSEL,
                                       static_cast<tv::WPARAM>(copy), 0);
                Command(dialog, ID_DELETE);
                state.ResumeTiming();
            }
        },
        [] { tv::sim::PressEscape(APPLICATIONS_DIALOG); });
}
BENCHMARK(BM_CopyOfAnApplicationWith50Submenus)->Unit(benchmark::kMillisecond);

void BM_OpenAndCloseAfterEarlierDialogs(benchmark::State& state) {
    Start("[AppsList$$]\r\nApp*=0\r\n[App*]\r\n" + Items(5, "Item"));
    const auto openAndClose = [] {
        OpenApplications();
        tv::sim::PressEscape(APPLICATIONS_DIALOG);
        const tv::sim::RunResult result = tv::sim::Resume();
        Require(result.scriptEnded, "open and close");
    };
    for (int earlier = 0; earlier < state.range(0); ++earlier)
        openAndClose();
    for (auto _ : state)
        openAndClose();
}
BENCHMARK(BM_OpenAndCloseAfterEarlierDialogs)
    ->Arg(0)
    ->Arg(500)
    ->Arg(2000)
    ->Unit(benchmark::kMicrosecond);

} // namespace
