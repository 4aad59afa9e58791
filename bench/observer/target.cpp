// TARGET.EXE: a light target for bench/side-by-side.sh (TARGET=light): a plain top-level window
// titled "LightTarget" that draws nothing but its background and notes, in its window
// procedure, when each key and character reaches it. Beside Wine's Notepad, whose edit box
// spends milliseconds on every character, it shows what the way from a tool to a window costs
// by itself. Like OBSERVER.EXE it is a program of its own and knows nothing of the tools.
//
// Usage: TARGET.EXE
//   prints "ready TIME LEFT TOP RIGHT BOTTOM" (the window's rectangle on the screen), then a line
//   for each message as it arrives:
//     keydown VK TIME      WM_KEYDOWN or WM_SYSKEYDOWN
//     char CODE TIME       WM_CHAR
//     activate STATE TIME  WM_ACTIVATE (0: deactivated)
//   TIME is microseconds since 1970 by GetSystemTimePreciseAsFileTime, the clock of xchord and
//   OBSERVER.EXE, read as the window procedure is entered.
#include <windows.h>

#include <cstdio>

namespace {

constexpr long long FILETIME_OF_1970 = 116444736000000000LL; // 100 ns units since 1601

long long PreciseNow() {
    FILETIME now;
    GetSystemTimePreciseAsFileTime(&now);
    const long long ticks = (static_cast<long long>(now.dwHighDateTime) << 32) |
                            static_cast<long long>(now.dwLowDateTime);
    return (ticks - FILETIME_OF_1970) / 10;
}

void Say(const char* what, unsigned long long value, long long at) {
    std::printf("%s %llu %lld\n", what, value, at);
    std::fflush(stdout);
}

LRESULT CALLBACK TargetProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const long long at = PreciseNow();
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        Say("keydown", wParam, at);
        break;
    case WM_CHAR:
        Say("char", wParam, at);
        return 0;
    case WM_ACTIVATE:
        Say("activate", LOWORD(wParam), at);
        break;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int wmain() {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = TargetProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = L"TavrinLightTarget";
    if (!RegisterClassW(&windowClass)) return 1;
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"LightTarget",
                                  WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 320, 420, 220, nullptr,
                                  nullptr, instance, nullptr);
    if (!window) return 1;
    RECT rect;
    GetWindowRect(window, &rect);
    std::printf("ready %lld %ld %ld %ld %ld\n", PreciseNow(), rect.left, rect.top, rect.right,
                rect.bottom);
    std::fflush(stdout);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
