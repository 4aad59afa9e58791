// SENDTIMES.EXE: what one message sent to another program's edit box costs the sender, for
// bench/char-cost.sh. A program of its own, like OBSERVER.EXE: it knows nothing of TAVRIN.
//
// Usage: SENDTIMES.EXE <title> <count>
//   Finds the first top-level window whose title ends with <title> and the first edit box inside
//   it, and sends it, <count> times each, in this order:
//     null      WM_NULL: the cross-process round trip alone (the edit box does nothing)
//     length    WM_GETTEXTLENGTH: a question the box answers without changing
//     char      WM_CHAR 'x': a character typed, drawn and announced to the parent (EN_CHANGE)
//     quiet     WM_CHAR 'x' with the box's drawing off (WM_SETREDRAW FALSE): the same without
//               the drawing
//     first     WM_CHAR 'x' into an emptied box, once per round after a pause of 100 ms (the
//               first character after the user's pause)
//     posted    PostMessage of WM_CHAR 'x', then WM_NULL sent: what the sender waits for when it
//               does not wait for the character
//   and prints one line per kind: "KIND MEDIAN P10 P90 MAX" in microseconds, measured with
//   QueryPerformanceCounter from the call to its return. The box is emptied at the end.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <vector>

namespace {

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

double Frequency() {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart) / 1e6; // ticks per microsecond
}

template <typename Call> double Timed(Call call) {
    static const double perMicrosecond = Frequency();
    LARGE_INTEGER before, after;
    QueryPerformanceCounter(&before);
    call();
    QueryPerformanceCounter(&after);
    return static_cast<double>(after.QuadPart - before.QuadPart) / perMicrosecond;
}

void Report(const char* kind, std::vector<double> times) {
    if (times.empty()) return;
    std::sort(times.begin(), times.end());
    auto rank = [&](double q) { return times[static_cast<std::size_t>(q * (times.size() - 1))]; };
    std::printf("%s %.0f %.0f %.0f %.0f\n", kind, rank(0.5), rank(0.1), rank(0.9), times.back());
    std::fflush(stdout);
}

void Empty(HWND edit) {
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: SENDTIMES.EXE <title> <count>\n");
        return 2;
    }
    Search search{argv[1], nullptr};
    EnumWindows(TitleEnds, reinterpret_cast<LPARAM>(&search));
    HWND edit = nullptr;
    if (search.found) EnumChildWindows(search.found, FirstEdit, reinterpret_cast<LPARAM>(&edit));
    if (!edit) {
        std::fprintf(stderr, "no edit box in a window ending with that title\n");
        return 1;
    }
    const int count = std::max(1, _wtoi(argv[2]));
    std::vector<double> null, length, typed, quiet, first, posted;
    Empty(edit);
    for (int i = 0; i < count; ++i)
        null.push_back(Timed([&] { SendMessageW(edit, WM_NULL, 0, 0); }));
    for (int i = 0; i < count; ++i)
        length.push_back(Timed([&] { SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0); }));
    for (int i = 0; i < count; ++i)
        typed.push_back(Timed([&] { SendMessageW(edit, WM_CHAR, L'x', 1); }));
    Empty(edit);
    SendMessageW(edit, WM_SETREDRAW, FALSE, 0);
    for (int i = 0; i < count; ++i)
        quiet.push_back(Timed([&] { SendMessageW(edit, WM_CHAR, L'x', 1); }));
    SendMessageW(edit, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(edit, nullptr, TRUE);
    for (int i = 0; i < count; ++i) {
        Empty(edit);
        Sleep(100);
        first.push_back(Timed([&] { SendMessageW(edit, WM_CHAR, L'x', 1); }));
    }
    Empty(edit);
    for (int i = 0; i < count; ++i)
        posted.push_back(Timed([&] {
            PostMessageW(edit, WM_CHAR, L'x', 1);
            SendMessageW(edit, WM_NULL, 0, 0);
        }));
    Empty(edit);
    Report("null", null);
    Report("length", length);
    Report("char", typed);
    Report("quiet", quiet);
    Report("first", first);
    Report("posted", posted);
    return 0;
}
