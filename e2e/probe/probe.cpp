// PROBE.EXE: the e2e tests' eyes on the Wine desktop — window titles, the foreground and focus,
// edit box and dialog texts, and TAVRIN's menus through its diagnostics channel. UTF-8 output.
//
// Usage: PROBE.EXE [--wait SECONDS] <command> [arguments]
//   windows                          every top-level window: handle, process, class, state, title
//   find <title>                     the first top-level window whose title fits (* wildcard)
//   count <title>                    how many top-level windows fit
//   foreground                       the foreground window and the focus
//   edit-text <title>                the text of the first edit box inside the window
//   edit-has <title> <text>          succeeds when that text contains the given text
//   set-edit-text <title> <text>     replaces that text
//   dialog-text <title>              the static texts of a dialog box (class #32770)
//   click <title> <id>               clicks the button of that id in a dialog box
//   item-centre <title> <id>         the screen point at the centre of a dialog's control: x y
//   item-text <title> <id>           the text of a dialog's control
//   list-items <title> <id>          the lines of a dialog's list box, one a line
//   line-centre <title> <id> <text>  the screen point at the centre of that list box line: x y
//   checked <title> <id>             succeeds when the dialog's button of that id is checked
//   enabled <title> <id>             succeeds when the dialog's control of that id is enabled
//   post <title> <message> <wparam>  posts a message to the window (numbers)
//   menu-shown                       whether a pop-up menu is on screen
//   rect <title>                     the window's rectangle: left top right bottom
//   move <title> <x> <y>             moves the window's top-left corner (an icon too)
//   key-down <vk>                    succeeds while the key (a number) is down system-wide
//   first-line <title>               the first visible line of the window's edit box
//   tavrin <request>                 asks TAVRIN: sysmenu, popup, hooks, loads (the configuration
//                                    read whole, how often), drop-hooks, hook-times,
//                                    hook-times-reset
//   target <title> <l> <t> <r> <b>   shows a plain window of that title there until it is closed
//   recorder <title> <l> <t> <r> <b> <file> [own-focus]
//                                    the same, with a child that holds the focus and writes each
//                                    input message it receives to the file (with own-focus there
//                                    is no child: the window keeps the focus and writes them)
//                                    as it comes, one a line: "c XX" a character (hex), "L"/"l"
//                                    left button down/up, "R"/"r" right, "m" a move
//   watch <title> <count> <seconds>  watches the window's edit box and the pop-up menus, printing
//                                    "ready", then "menu" when a menu appears, "first" when the
//                                    text first grows and "done" when it has grown by count, each
//                                    with the time in microseconds since 1970 (the clock of the
//                                    X side's tools); "timeout" and 1 when seconds pass first
// With --wait the command is repeated until it succeeds or the seconds have passed.
// Exit code 0: success (found, shown ...), 1: not so, 2: usage.
#include <windows.h>

#include "e2e/wide_text.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// '*' matches any run of characters; everything else matches itself.
bool Fits(const wchar_t* title, const wchar_t* pattern) {
    if (!*pattern) return !*title;
    if (*pattern == L'*') {
        for (const wchar_t* t = title;; ++t) {
            if (Fits(t, pattern + 1)) return true;
            if (!*t) return false;
        }
    }
    return *title == *pattern && Fits(title + 1, pattern + 1);
}

std::wstring TitleOf(HWND window) {
    wchar_t buffer[1024] = L"";
    GetWindowTextW(window, buffer, 1024);
    return buffer;
}

std::wstring TextOf(HWND window) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length))
        return {};
    std::vector<wchar_t> buffer(length + 2, L'\0');
    DWORD_PTR got = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()),
                        SMTO_ABORTIFHUNG, 2000, &got);
    return std::wstring(buffer.data());
}

std::vector<HWND> TopLevelWindows() {
    std::vector<HWND> out;
    EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&out));
    return out;
}

// The first top-level window whose title fits; a class, when given, must match too.
HWND FindTitled(const std::wstring& pattern, const wchar_t* className = nullptr) {
    for (HWND window : TopLevelWindows()) {
        if (className && lstrcmpiW(ClassOf(window).c_str(), className) != 0) continue;
        if (Fits(TitleOf(window).c_str(), pattern.c_str())) return window;
    }
    return nullptr;
}

void Print(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

std::string Hex(HWND window) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%p", static_cast<void*>(window));
    return buffer;
}

HWND FindChildOfClass(HWND parent, const wchar_t* className) {
    struct Search {
        const wchar_t* className;
        HWND found;
    } search{className, nullptr};
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            if (lstrcmpiW(ClassOf(child).c_str(), s->className) == 0) {
                s->found = child;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// --- TAVRIN's diagnostics channel --------------------------------------------------------------
std::string answer;
bool answered = false;

LRESULT CALLBACK ReplyProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COPYDATA) {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (data && data->dwData == 0x54560002) {
            answer.assign(static_cast<const char*>(data->lpData), data->cbData);
            answered = true;
            return TRUE;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool AskTavrin(const std::string& request) {
    HWND helper = FindWindowExW(HWND_MESSAGE, nullptr, L"TavrinBackendHelper", nullptr);
    if (!helper) return false;
    WNDCLASSW wc{};
    wc.lpfnWndProc = ReplyProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"TavrinProbeReply";
    RegisterClassW(&wc);
    HWND reply = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 wc.hInstance, nullptr);
    COPYDATASTRUCT data{};
    data.dwData = 0x54560001;
    data.cbData = static_cast<DWORD>(request.size());
    data.lpData = const_cast<char*>(request.data());
    answered = false;
    DWORD_PTR result = 0;
    SendMessageTimeoutW(helper, WM_COPYDATA, reinterpret_cast<WPARAM>(reply),
                        reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, 5000, &result);
    DestroyWindow(reply);
    if (!answered) return false;
    Print(answer);
    return answer.rfind("error", 0) != 0 && answer != "none\n";
}

// --- Measuring ---------------------------------------------------------------------------------
// A window that does nothing with the mouse: no context menu, no double clicks.
int ShowTarget(const std::wstring& title, int left, int top, int right, int bottom) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_DESTROY) PostQuitMessage(0);
        if (message == WM_CONTEXTMENU) return 0;
        return DefWindowProcW(window, message, wParam, lParam);
    };
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = L"ProbeTarget";
    RegisterClassW(&wc);
    HWND window =
        CreateWindowExW(0, wc.lpszClassName, title.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, left,
                        top, right - left, bottom - top, nullptr, nullptr, wc.hInstance, nullptr);
    if (!window) return 1;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}

// A window that writes down what reaches it, so that a run can compare it with what was sent.
// As in most applications a child (here one that fills the frame) holds the focus, and the
// frame hands it on whenever it is given the focus.
FILE* recording = nullptr;
HWND recordingChild = nullptr;

void Record(const char* line) {
    std::fputs(line, recording);
    std::fflush(recording);
}

LRESULT CALLBACK RecorderChildProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    char line[16];
    switch (message) {
    case WM_CHAR:
        std::snprintf(line, sizeof line, "c %02X\n", static_cast<unsigned>(wParam));
        Record(line);
        return 0;
    case WM_LBUTTONDOWN:
        Record("L\n");
        break;
    case WM_LBUTTONUP:
        Record("l\n");
        break;
    case WM_RBUTTONDOWN:
        Record("R\n");
        break;
    case WM_RBUTTONUP:
        Record("r\n");
        break;
    case WM_MOUSEMOVE:
        Record("m\n");
        break;
    case WM_CONTEXTMENU:
        return 0;
    case WM_DESTROY:
        if (!GetParent(window)) PostQuitMessage(0); // the recording window itself
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK RecorderFrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETFOCUS:
        if (recordingChild) SetFocus(recordingChild);
        return 0;
    case WM_SIZE:
        if (recordingChild) MoveWindow(recordingChild, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

int ShowRecorder(const std::wstring& title, int left, int top, int right, int bottom,
                 const std::wstring& file, bool ownFocus) {
    recording = _wfopen(file.c_str(), L"wb");
    if (!recording) return 1;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW wc{};
    wc.lpfnWndProc = RecorderFrameProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = L"ProbeRecorder";
    RegisterClassW(&wc);
    wc.lpfnWndProc = RecorderChildProc;
    wc.lpszClassName = L"ProbeRecorderPane";
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(0, ownFocus ? L"ProbeRecorderPane" : L"ProbeRecorder",
                                  title.c_str(), WS_OVERLAPPEDWINDOW, left, top, right - left,
                                  bottom - top, nullptr, nullptr, instance, nullptr);
    if (!window) return 1;
    RECT client;
    GetClientRect(window, &client);
    if (!ownFocus)
        recordingChild =
            CreateWindowExW(0, L"ProbeRecorderPane", L"", WS_CHILD | WS_VISIBLE, 0, 0, client.right,
                            client.bottom, window, nullptr, instance, nullptr);
    ShowWindow(window, SW_SHOW);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    std::fclose(recording);
    return 0;
}

// Microseconds since 1970 by the system clock, which Wine and the X side share.
long long NowMicroseconds() {
    FILETIME now;
    GetSystemTimePreciseAsFileTime(&now);
    const long long ticks = (static_cast<long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    return (ticks - 116444736000000000LL) / 10;
}

bool MenuOnScreen() {
    for (HWND menu = FindWindowExW(nullptr, nullptr, L"#32768", nullptr); menu;
         menu = FindWindowExW(nullptr, menu, L"#32768", nullptr))
        if (IsWindowVisible(menu)) return true;
    return false;
}

// Polls about once a millisecond; each line is flushed at once, for a reader on a pipe.
int Watch(const std::wstring& title, long count, double seconds) {
    HWND window = FindTitled(title);
    HWND edit = window ? FindChildOfClass(window, L"Edit") : nullptr;
    if (!edit) return 1;
    auto length = [&] {
        DWORD_PTR n = 0;
        SendMessageTimeoutW(edit, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &n);
        return static_cast<long>(n);
    };
    auto say = [](const char* what, long long at) {
        std::printf("%s %lld\n", what, at);
        std::fflush(stdout);
    };
    const long start = length();
    say("ready", NowMicroseconds());
    const long long deadline = NowMicroseconds() + static_cast<long long>(seconds * 1e6);
    bool menu = false, first = false;
    int status = 1;
    for (;;) {
        const long long now = NowMicroseconds();
        if (!menu && MenuOnScreen()) {
            menu = true;
            say("menu", now);
        }
        const long n = length();
        if (!first && n != start) {
            first = true;
            say("first", now);
        }
        if (n - start >= count) {
            say("done", now);
            status = 0;
            break;
        }
        if (now > deadline) {
            std::printf("timeout length=%ld\n", n - start);
            break;
        }
        Sleep(1);
    }
    return status;
}

// --- Commands ------------------------------------------------------------------------------------
int Run(const std::vector<std::string>& args) {
    if (args.empty()) return 2;
    const std::string& command = args[0];
    auto arg = [&](std::size_t i) { return i < args.size() ? args[i] : std::string(); };
    if (command == "windows") {
        for (HWND window : TopLevelWindows()) {
            DWORD pid = 0;
            GetWindowThreadProcessId(window, &pid);
            Print(Hex(window) + "\t" + std::to_string(pid) + "\t" + Utf8(ClassOf(window)) + "\t" +
                  (IsWindowVisible(window) ? "visible" : "hidden") +
                  (IsIconic(window) ? ",iconic" : "") + "\t" + Utf8(TitleOf(window)) + "\n");
        }
        return 0;
    }
    if (command == "find") {
        HWND window = FindTitled(Wide(arg(1)));
        if (!window) return 1;
        Print(Hex(window) + "\t" + Utf8(ClassOf(window)) + "\t" + Utf8(TitleOf(window)) + "\n");
        return 0;
    }
    if (command == "count") {
        int n = 0;
        std::wstring pattern = Wide(arg(1));
        for (HWND window : TopLevelWindows())
            if (IsWindowVisible(window) && Fits(TitleOf(window).c_str(), pattern.c_str())) ++n;
        Print(std::to_string(n) + "\n");
        return 0;
    }
    if (command == "foreground") {
        HWND window = GetForegroundWindow();
        if (!window) return 1;
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info);
        Print("foreground\t" + Hex(window) + "\t" + Utf8(ClassOf(window)) + "\t" +
              Utf8(TitleOf(window)) + "\n");
        Print("focus\t" + Hex(info.hwndFocus) + "\t" +
              (info.hwndFocus ? Utf8(ClassOf(info.hwndFocus)) : std::string()) + "\n");
        return 0;
    }
    if (command == "edit-text" || command == "set-edit-text" || command == "edit-has") {
        HWND window = FindTitled(Wide(arg(1)));
        if (!window) return 1;
        HWND edit = lstrcmpiW(ClassOf(window).c_str(), L"Edit") == 0
                        ? window
                        : FindChildOfClass(window, L"Edit");
        if (!edit) return 1;
        if (command == "set-edit-text") {
            std::wstring text = Wide(arg(2));
            DWORD_PTR ignored;
            SendMessageTimeoutW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                                SMTO_ABORTIFHUNG, 2000, &ignored);
            return 0;
        }
        std::string text = Utf8(TextOf(edit));
        if (command == "edit-has") return text.find(arg(2)) != std::string::npos ? 0 : 1;
        Print(text + "\n");
        return 0;
    }
    if (command == "dialog-text") {
        HWND window = FindTitled(Wide(arg(1)), L"#32770");
        if (!window) return 1;
        struct Texts {
            std::string out;
        } texts;
        EnumChildWindows(
            window,
            [](HWND child, LPARAM param) -> BOOL {
                if (lstrcmpiW(ClassOf(child).c_str(), L"Static") == 0) {
                    std::wstring text = TextOf(child);
                    if (!text.empty()) reinterpret_cast<Texts*>(param)->out += Utf8(text) + "\n";
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&texts));
        Print(texts.out);
        return texts.out.empty() ? 1 : 0;
    }
    if (command == "click") {
        HWND window = FindTitled(Wide(arg(1)), L"#32770");
        if (!window) return 1;
        HWND button = GetDlgItem(window, std::atoi(arg(2).c_str()));
        if (!button) return 1;
        PostMessageW(button, BM_CLICK, 0, 0);
        return 0;
    }
    if (command == "item-centre" || command == "item-text" || command == "list-items" ||
        command == "line-centre" || command == "checked" || command == "enabled") {
        HWND window = FindTitled(Wide(arg(1)), L"#32770");
        if (!window) return 1;
        HWND control = GetDlgItem(window, std::atoi(arg(2).c_str()));
        if (!control) return 1;
        if (command == "checked")
            return SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED ? 0 : 1;
        if (command == "enabled") return IsWindowEnabled(control) ? 0 : 1;
        if (command == "item-text") {
            Print(Utf8(TextOf(control)) + "\n");
            return 0;
        }
        if (command == "line-centre") {
            std::wstring text = Wide(arg(3));
            const LRESULT line = SendMessageW(control, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                              reinterpret_cast<LPARAM>(text.c_str()));
            RECT r;
            if (line == LB_ERR ||
                SendMessageW(control, LB_GETITEMRECT, line, reinterpret_cast<LPARAM>(&r)) == LB_ERR)
                return 1;
            POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
            ClientToScreen(control, &centre);
            Print(std::to_string(centre.x) + " " + std::to_string(centre.y) + "\n");
            return 0;
        }
        if (command == "list-items") {
            const LRESULT count = SendMessageW(control, LB_GETCOUNT, 0, 0);
            for (LRESULT i = 0; i < count; ++i) {
                std::vector<wchar_t> line(SendMessageW(control, LB_GETTEXTLEN, i, 0) + 2, L'\0');
                SendMessageW(control, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line.data()));
                Print(Utf8(line.data()) + "\n");
            }
            return 0;
        }
        RECT r;
        GetWindowRect(control, &r);
        Print(std::to_string((r.left + r.right) / 2) + " " +
              std::to_string((r.top + r.bottom) / 2) + "\n");
        return 0;
    }
    if (command == "post") {
        HWND window = FindTitled(Wide(arg(1)));
        if (!window) return 1;
        PostMessageW(window, static_cast<UINT>(std::strtoul(arg(2).c_str(), nullptr, 0)),
                     static_cast<WPARAM>(std::strtoull(arg(3).c_str(), nullptr, 0)), 0);
        return 0;
    }
    if (command == "menu-shown") {
        for (HWND window : TopLevelWindows()) {
            if (ClassOf(window) == L"#32768" && IsWindowVisible(window)) {
                Print("shown\n");
                return 0;
            }
        }
        return 1;
    }
    if (command == "rect") {
        HWND window = FindTitled(Wide(arg(1)));
        RECT r;
        if (!window || !GetWindowRect(window, &r)) return 1;
        Print(std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) +
              " " + std::to_string(r.bottom) + "\n");
        return 0;
    }
    if (command == "move") {
        HWND window = FindTitled(Wide(arg(1)));
        if (!window) return 1;
        const int x = std::atoi(arg(2).c_str()), y = std::atoi(arg(3).c_str());
        return SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE)
                   ? 0
                   : 1;
    }
    if (command == "first-line") {
        HWND window = FindTitled(Wide(arg(1)));
        if (!window) return 1;
        HWND edit = FindChildOfClass(window, L"Edit");
        DWORD_PTR line = 0;
        if (!edit ||
            !SendMessageTimeoutW(edit, EM_GETFIRSTVISIBLELINE, 0, 0, SMTO_ABORTIFHUNG, 2000, &line))
            return 1;
        Print(std::to_string(line) + "\n");
        return 0;
    }
    if (command == "key-down") {
        int vk = static_cast<int>(std::strtol(arg(1).c_str(), nullptr, 0));
        return (GetAsyncKeyState(vk) & 0x8000) ? 0 : 1;
    }
    if (command == "tavrin") return AskTavrin(arg(1)) ? 0 : 1;
    if (command == "target")
        return ShowTarget(Wide(arg(1)), std::atoi(arg(2).c_str()), std::atoi(arg(3).c_str()),
                          std::atoi(arg(4).c_str()), std::atoi(arg(5).c_str()));
    if (command == "recorder")
        return ShowRecorder(Wide(arg(1)), std::atoi(arg(2).c_str()), std::atoi(arg(3).c_str()),
                            std::atoi(arg(4).c_str()), std::atoi(arg(5).c_str()), Wide(arg(6)),
                            arg(7) == "own-focus");
    if (command == "watch")
        return Watch(Wide(arg(1)), std::atol(arg(2).c_str()), std::atof(arg(3).c_str()));
    return 2;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    _setmode(_fileno(stdout), _O_BINARY);
    std::vector<std::string> args;
    double waitSeconds = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = Utf8(argv[i]);
        if (a == "--wait" && i + 1 < argc) {
            waitSeconds = std::atof(Utf8(argv[++i]).c_str());
            continue;
        }
        args.push_back(a);
    }
    if (args.empty()) {
        std::fprintf(stderr, "usage: PROBE.EXE [--wait SECONDS] <command> [arguments]\n");
        return 2;
    }
    const DWORD deadline = GetTickCount() + static_cast<DWORD>(waitSeconds * 1000);
    for (;;) {
        int code = Run(args);
        std::fflush(stdout);
        if (code != 1 || static_cast<int>(deadline - GetTickCount()) <= 0) return code;
        Sleep(100);
    }
}
