// OBSERVER.EXE: an outside observer of what a tool types into a window, for bench/side-by-side.sh.
// It is a program of its own: it knows nothing of TAVRIN (no diagnostics channel, none of its
// code), and sees only what any other Windows program could see.
//
// Usage: OBSERVER.EXE <title> <count> <seconds>
//   Finds the first top-level window whose title ends with <title> and the first edit box inside
//   it, prints "ready TIME X Y" (X Y: the screen point where the box's client area begins), and
//   then polls the edit box's text and the visible pop-up menus, about once a millisecond, until
//   the text has grown by <count> characters or <seconds> have passed. Each observation is a line:
//     menu  SEEN BEFORE                 a pop-up menu (class #32768) became visible
//     first SEEN BEFORE                 the text first changed
//     done  SEEN BEFORE                 the text had grown by count
//     timeout LENGTH                    (exit code 1)
//   SEEN is the moment the poll that saw it returned, BEFORE the moment the poll before it
//   returned, which had not seen it: the change came between the two. Both are microseconds
//   since 1970 by GetSystemTimePreciseAsFileTime, the clock the X side reads too (Wine takes it
//   from the same system clock).
#include <windows.h>
#include <mmsystem.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

namespace {

constexpr long long FILETIME_OF_1970 = 116444736000000000LL; // 100 ns units since 1601

long long Microseconds(const FILETIME& time) {
    const long long ticks = (static_cast<long long>(time.dwHighDateTime) << 32) |
                            static_cast<long long>(time.dwLowDateTime);
    return (ticks - FILETIME_OF_1970) / 10;
}

long long PreciseNow() {
    FILETIME now;
    GetSystemTimePreciseAsFileTime(&now);
    return Microseconds(now);
}

struct Search {
    const wchar_t* ending;
    HWND found;
};

BOOL CALLBACK TitleEnds(HWND window, LPARAM state) {
    auto* search = reinterpret_cast<Search*>(state);
    wchar_t title[256] = L"";
    GetWindowTextW(window, title, 256);
    const std::size_t length = std::wcslen(title), ending = std::wcslen(search->ending);
    if (length >= ending && std::wcscmp(title + length - ending, search->ending) == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK FirstEdit(HWND window, LPARAM found) {
    wchar_t name[32] = L"";
    GetClassNameW(window, name, 32);
    if (_wcsicmp(name, L"Edit") != 0) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

bool MenuVisible() {
    for (HWND menu = FindWindowExW(nullptr, nullptr, L"#32768", nullptr); menu;
         menu = FindWindowExW(nullptr, menu, L"#32768", nullptr))
        if (IsWindowVisible(menu)) return true;
    return false;
}

// The edit box's length in characters, asked as any program may ask another's window.
long TextLength(HWND edit) {
    DWORD_PTR length = 0;
    SendMessageTimeoutW(edit, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length);
    return static_cast<long>(length);
}

void Say(const char* what, long long seen, long long before) {
    std::printf("%s %lld %lld\n", what, seen, before);
    std::fflush(stdout);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: OBSERVER.EXE <title> <count> <seconds>\n");
        return 2;
    }
    Search search{argv[1], nullptr};
    EnumWindows(TitleEnds, reinterpret_cast<LPARAM>(&search));
    HWND edit = nullptr;
    if (search.found) EnumChildWindows(search.found, FirstEdit, reinterpret_cast<LPARAM>(&edit));
    if (!edit) {
        std::fprintf(stderr, "no edit box in a window whose title ends with that\n");
        return 1;
    }
    const long count = std::wcstol(argv[2], nullptr, 10);
    const double seconds = std::wcstod(argv[3], nullptr);
    // Sleep(1) sleeps one millisecond, not a scheduler quantum.
    timeBeginPeriod(1);
    const long start = TextLength(edit);
    long long previous = PreciseNow();
    // Where the edit box's text begins on the screen, for a watcher of its pixels.
    POINT origin{0, 0};
    ClientToScreen(edit, &origin);
    std::printf("ready %lld %ld %ld\n", previous, origin.x, origin.y);
    std::fflush(stdout);
    const long long deadline = previous + static_cast<long long>(seconds * 1e6);
    bool menu = false, first = false;
    for (;;) {
        const bool menuNow = !menu && MenuVisible();
        const long length = TextLength(edit);
        const long long seen = PreciseNow();
        if (menuNow) {
            menu = true;
            Say("menu", seen, previous);
        }
        if (!first && length != start) {
            first = true;
            Say("first", seen, previous);
        }
        if (length - start >= count) {
            Say("done", seen, previous);
            return 0;
        }
        if (seen > deadline) {
            std::printf("timeout %ld\n", length - start);
            return 1;
        }
        previous = seen;
        Sleep(1);
    }
}
