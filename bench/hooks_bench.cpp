// Benchmarks of the input hooks, which run on every input event of the whole system.
#include "hooks/hooks.h"
#include "platform/sim/sim.h"
#include "platform/sim/sim_paths.h"
#include "shell/popup.h"
#include "store/menu_tree.h"
#include "store/config.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using namespace tv;

constexpr int APPLICATIONS = 100;
constexpr int SUBMENUS = 98; // with the top menu, every level a pop-up can have
constexpr int ITEMS_PER_MENU = 10;

// Applications with title patterns of every kind; the two of the benchmark windows come last, so
// a title is tested against all of them. Every menu has ten items with hot keys (Alt+letters).
// Notepad* has two submenus of ten items; Deep* has a tree of 98 submenus whose last one holds the
// hot key the matching benchmark presses (Ctrl+Shift+F12).
std::string Configuration(int applications = APPLICATIONS) {
    std::string apps = "[AppsList$$]\r\n";
    std::string menus;
    char line[32];
    auto add = [](std::string& to, const char* format, auto... values) {
        char text[96];
        std::snprintf(text, sizeof text, format, values...);
        to += text;
    };
    auto items = [&](int count) {
        for (int i = 0; i < count; ++i)
            add(menus, "Item~%d=<1%c>@text %d@<ENTER>\r\n", i, 'A' + i, i);
    };
    static const char* const forms[] = {"App%04d*", "*Document %04d", "*Mid%04d*", "Tool %04d"};
    for (int a = 0; a < applications - 2; ++a) {
        std::snprintf(line, sizeof line, forms[a % 4], a);
        add(apps, "%s=1K2a\r\n", line);
        add(menus, "[%s]\r\n", line);
        items(ITEMS_PER_MENU);
    }
    apps += "Notepad*=1K2a\r\n";
    if (applications > 1) apps += "Deep*=1K2a\r\n";
    menus += "[Notepad*]\r\n";
    items(ITEMS_PER_MENU - 2);
    menus += "A=<Menu A>\r\nB=<Menu B>\r\n[Notepad*<A>]\r\n";
    items(ITEMS_PER_MENU);
    menus += "[Notepad*<B>]\r\n";
    items(ITEMS_PER_MENU);
    menus += "[Deep*]\r\n";
    items(ITEMS_PER_MENU);
    for (int s = 1; s <= SUBMENUS; ++s)
        add(menus, "S%d=<Menu S%d>\r\n", s, s);
    for (int s = 1; s <= SUBMENUS; ++s) {
        add(menus, "[Deep*<S%d>]\r\n", s);
        items(ITEMS_PER_MENU - 1);
        menus += s == SUBMENUS ? "Deep=<6l>@deep@\r\n" : "Last=x\r\n";
    }
    menus += "[(DoubleClick)]\r\n";
    items(ITEMS_PER_MENU);
    return apps + "[System$$]\r\n(DoubleClick)=0K6e\r\n" + menus;
}

// The desktop with the configuration loaded and the hooks' window active.
void Prepare(const char* title, int applications = APPLICATIONS) {
    static const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tavrin-hooks-bench-" + std::to_string(getpid()));
    sim::Reset();
    LookUpsKept = true;
    std::filesystem::create_directories(dir);
    SimSetWindowsDirectory(dir.string());
    std::ofstream(dir / "tavrin.ini", std::ios::binary) << Configuration(applications);
    std::ofstream(dir / "win.ini", std::ios::binary) << "[intl]\r\niCountry=1\r\n";
    ReadSettings();
    sim::StartNotepad(title);
}

constexpr LPARAM KEY_DOWN = 0x001E0001; // a first key-down, scan code 0x1E
constexpr LPARAM KEY_UP = static_cast<LPARAM>(0xC01E0001u);

// A key that is no hot key (a key-down and its key-up), in a window of an application with a menu
// of 28 items, with 1, 100 and 1,000 applications in the table: the title is the one of the last
// key, so the look-up kept from that key answers.
void KeyHookNoMatch(benchmark::State& state) {
    Prepare("Notepad - README.TXT", static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(KEYHOOKPROC(0, 'Z', KEY_DOWN));
        benchmark::DoNotOptimize(KEYHOOKPROC(0, 'Z', KEY_UP));
    }
}
BENCHMARK(KeyHookNoMatch)->Arg(1)->Arg(100)->Arg(1000);

// The same looked up afresh for every key, as for a key after the title or the tables changed:
// the title is tested against every pattern, then the two menus are walked.
void KeyHookNoMatchFresh(benchmark::State& state) {
    Prepare("Notepad - README.TXT", static_cast<int>(state.range(0)));
    LookUpsKept = false;
    for (auto _ : state) {
        benchmark::DoNotOptimize(KEYHOOKPROC(0, 'Z', KEY_DOWN));
        benchmark::DoNotOptimize(KEYHOOKPROC(0, 'Z', KEY_UP));
    }
    LookUpsKept = true;
}
BENCHMARK(KeyHookNoMatchFresh)->Arg(1)->Arg(100)->Arg(1000);

// The same in a window of no application: only the double-click menu is searched.
void KeyHookNoMatchNoApplication(benchmark::State& state) {
    Prepare("Calculator");
    for (auto _ : state) {
        benchmark::DoNotOptimize(KEYHOOKPROC(0, 'Z', KEY_DOWN));
        benchmark::DoNotOptimize(KEYHOOKPROC(0, 'Z', KEY_UP));
    }
}
BENCHMARK(KeyHookNoMatchNoApplication);

// A key that is no hot key in the application with the 98 submenus: the whole tree is searched.
void KeyHookNoMatchIn98Submenus(benchmark::State& state) {
    Prepare("Deep - X");
    for (auto _ : state) {
        benchmark::DoNotOptimize(KEYHOOKPROC(0, 'Z', KEY_DOWN));
        benchmark::DoNotOptimize(KEYHOOKPROC(0, 'Z', KEY_UP));
    }
}
BENCHMARK(KeyHookNoMatchIn98Submenus);

// An item hot key in the last of the 98 submenus.
void KeyHookMatchIn98Submenus(benchmark::State& state) {
    Prepare("Deep - X");
    KEYHOOKPROC(0, VK_CONTROL, KEY_DOWN);
    KEYHOOKPROC(0, VK_SHIFT, KEY_DOWN);
    for (auto _ : state)
        benchmark::DoNotOptimize(KEYHOOKPROC(0, VK_F1 + 11, KEY_DOWN));
    if (PendingHotKeyItem != 98 * 100 + ITEMS_PER_MENU) state.SkipWithError("no match");
}
BENCHMARK(KeyHookMatchIn98Submenus);

// The whole pop-up of the application with 98 submenus (99 menus, 1,079 entries) built as
// WM_SHOWPOPUP builds it, hot-key labels included, and destroyed again.
void BuildPopup98Submenus(benchmark::State& state) {
    Prepare("Deep - X");
    char name[MENU_NAME_SIZE];
    PairList* list = ActiveAppMenu(name);
    if (!list) state.SkipWithError("no menu");
    for (auto _ : state) {
        benchmark::DoNotOptimize(BuildPopup(name, list));
        DestroyPopupMenus();
    }
}
BENCHMARK(BuildPopup98Submenus)->Unit(benchmark::kMicrosecond);

// A mouse move, the most frequent message of all.
void GetMessageHookMouseMove(benchmark::State& state) {
    Prepare("Notepad - README.TXT");
    HWND window = GetActiveWindow();
    MSG msg{window, WM_MOUSEMOVE, 0, 0x00640064, 1000, {100, 100}};
    for (auto _ : state) {
        msg.message = WM_MOUSEMOVE;
        benchmark::DoNotOptimize(GETMESSAGEPROC(0, 0, reinterpret_cast<LPARAM>(&msg)));
    }
}
BENCHMARK(GetMessageHookMouseMove);

// A right click in the client area: the title is tested against every pattern.
void GetMessageHookRightClick(benchmark::State& state) {
    Prepare("Notepad - README.TXT");
    HWND window = GetActiveWindow();
    MSG msg{window, WM_RBUTTONDOWN, 0, 0x00640064, 1000, {100, 100}};
    for (auto _ : state) {
        msg.message = WM_RBUTTONDOWN;
        benchmark::DoNotOptimize(GETMESSAGEPROC(0, 0, reinterpret_cast<LPARAM>(&msg)));
    }
    PopupCountdown = 0;
}
BENCHMARK(GetMessageHookRightClick);

} // namespace
