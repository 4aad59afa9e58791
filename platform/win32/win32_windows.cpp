// Win32 backend: window classes and procedures, windows, activation and focus, messages, timers
// and painting — with the text of messages converted between the program's code page and UTF-16.
#include "platform/win32/win32_internal.h"
#include "platform/win32/win32_messages.h"

#include <map>
#include <vector>

namespace tv {

using namespace tv::win32;

namespace win32 {

// Lets CreateWindow fall back to a plain class when the wanted one is unknown in this process.
// While false, a failed creation simply stays failed.
bool secondInstance = false;

// The process id stays 0 for a handle that names no window, so such a handle is not ours.
bool IsOurProcessWindow(::HWND window) {
    ::DWORD pid = 0;
    ::GetWindowThreadProcessId(window, &pid);
    return pid == ::GetCurrentProcessId();
}

namespace {
// Tells whether a call could block on somebody else's message loop. That includes other threads of
// our own process, and null counts as no.
bool IsOtherThreadWindow(::HWND window) {
    return window && ::GetWindowThreadProcessId(window, nullptr) != ::GetCurrentThreadId();
}
} // namespace

// Returns after at most about half a second for another thread's window. For our own thread there
// is nothing to wait for.
void SyncWithWindowThread(::HWND window) {
    if (!IsOtherThreadWindow(window)) return;
    // The answer to WM_NULL carries no meaning; only the moment it arrives matters.
    DWORD_PTR ignored;
    // Messages that Windows sent the thread are handled in order, so once this one is answered
    // the activation sent before it has been handled too. A hung application is not waited for.
    ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG | SMTO_NORMAL, 500, &ignored);
}

bool BringToForeground(::HWND window) {
    if (!window || !::IsWindow(window)) return false;
    if (::GetForegroundWindow() == window) return true;
    if (::SetForegroundWindow(window)) {
        if (::GetForegroundWindow() == window) return true;
        // Under Wine a window of another thread is the foreground window once its thread has
        // taken the activation it was sent: waiting for that thread is enough, where pushing
        // the window to the top (below) would wait for it as well, and then again.
        SyncWithWindowThread(window);
        if (::GetForegroundWindow() == window) return true;
    }
    // Windows refuses the foreground to a process that did not get the last input; sharing the
    // input state with the foreground thread for a moment lifts the refusal.
    ::HWND current = ::GetForegroundWindow();
    DWORD ours = ::GetCurrentThreadId();
    DWORD theirs = current ? ::GetWindowThreadProcessId(current, nullptr) : 0;
    bool attached = theirs && theirs != ours && ::AttachThreadInput(ours, theirs, TRUE);
    ::BringWindowToTop(window);
    ::SetForegroundWindow(window);
    if (attached) ::AttachThreadInput(ours, theirs, FALSE);
    return ::GetForegroundWindow() == window;
}

// --- Raw messages, so DefWindowProc gets what Windows sent, not our conversion ------------------
namespace {
// One message in both forms: the values the program's procedure was given, and those Windows sent.
// DefWindowProc recognises the message by the first and passes on the second.
struct RawMessage {
    ::HWND window;
    UINT message;
    // The order here is program, raw for each parameter, while RawScope takes both program values
    // first and then both raw ones.
    WPARAM programW, rawW;
    LPARAM programL, rawL;
};
// A stack, because a procedure can cause another message before it returns; the innermost call is
// on top.
std::vector<RawMessage> rawStack;

// Ties an entry to the duration of one procedure call. Scopes end in the reverse order of their
// start, so the destructor removes its own entry.
struct RawScope {
    RawScope(::HWND h, UINT m, WPARAM pw, LPARAM pl, WPARAM rw, LPARAM rl) {
        rawStack.push_back({h, m, pw, rw, pl, rl});
    }
    ~RawScope() { rawStack.pop_back(); }
};

// Looks at the top entry only, since that is the call now running. The outputs are written only on
// a match.
bool FindRaw(::HWND h, UINT m, WPARAM w, LPARAM l, WPARAM* rw, LPARAM* rl) {
    if (rawStack.empty()) return false;
    const RawMessage& top = rawStack.back();
    // All four values must be the same. If the program passes on a different text or another
    // message, the raw values would be wrong for it, and DefWindowProc treats the call as the
    // program's own.
    if (top.window != h || top.message != m || top.programW != w || top.programL != l) return false;
    *rw = top.rawW;
    *rl = top.rawL;
    return true;
}
} // namespace

namespace {
::HWND foreignForeground = nullptr;

// Windows 3.1's desktop never becomes the active window: a click on it leaves active the window
// the user worked in. Win32 and Wine's virtual desktop make the desktop (or the shell's window
// that stands for it) the foreground instead; the last other foreground window stands in.
::HWND lastNotDesktopForeground = nullptr;

bool IsDesktopLike(::HWND window) {
    if (window == ::GetDesktopWindow()) return true;
    wchar_t name[32] = L"";
    ::GetClassNameW(window, name, 32);
    return lstrcmpiW(name, L"Progman") == 0 || lstrcmpiW(name, L"WorkerW") == 0;
}

void NoteNotDesktopForeground(::HWND foreground) {
    if (foreground && !IsDesktopLike(foreground)) lastNotDesktopForeground = foreground;
}
} // namespace

void NoteForeignForeground() {
    ::HWND window = ::GetForegroundWindow();
    NoteNotDesktopForeground(window);
    if (window && !IsOurProcessWindow(window)) foreignForeground = window;
}

::HWND LastForeignForeground() {
    // The remembered window may have been closed since, so its existence is checked at each
    // request.
    return ::IsWindow(foreignForeground) ? foreignForeground : nullptr;
}

// Converted texts and records are locals of this function. They last until the procedure returns,
// and a program that wants them longer must copy them.
LRESULT CallProgramProc(ProgramProc proc, ::HWND window, UINT message, WPARAM wParam,
                        LPARAM lParam) {
    // The calls below go through this lambda, so the raw values are recorded even where nothing
    // was converted.
    auto call = [&](WPARAM w, LPARAM l) -> LRESULT {
        RawScope scope(window, message, w, l, wParam, lParam);
        // With both procedures set, the dialog procedure is the one called.
        if (proc.dialog) {
            BOOL result = proc.dialog(Ours(window), message, w, l);
            // A brush answered for WM_CTLCOLOR* comes back through the BOOL; GDI handles keep
            // their meaning in 32 bits.
            return static_cast<LRESULT>(static_cast<int>(result));
        }
        return proc.window(Ours(window), message, w, l);
    };
    switch (message) {
    case WM_NCCREATE:
    case WM_CREATE: {
        const auto* cs = reinterpret_cast<const ::CREATESTRUCTW*>(lParam);
        if (!cs) return call(wParam, lParam);
        // The name or class can be a small number, an atom or resource id, in place of an address.
        // Reading it as text would fault, so the program gets an empty string.
        std::string name =
            IS_INTRESOURCE(cs->lpszName) ? std::string() : NarrowString(cs->lpszName);
        std::string cls =
            IS_INTRESOURCE(cs->lpszClass) ? std::string() : NarrowString(cs->lpszClass);
        // The program's record has its own layout and byte strings, so it is filled field by field
        // instead of passing on the Win32 one.
        tv::CREATESTRUCT ours{};
        // Handed through untouched, so the program gets back the pointer it gave to CreateWindow.
        ours.lpCreateParams = cs->lpCreateParams;
        ours.hInstance = reinterpret_cast<tv::HINSTANCE>(cs->hInstance);
        ours.hMenu = Ours(cs->hMenu);
        ours.hwndParent = Ours(cs->hwndParent);
        ours.cy = cs->cy;
        ours.cx = cs->cx;
        ours.y = cs->y;
        ours.x = cs->x;
        ours.style = static_cast<std::int32_t>(cs->style);
        // These point into the two strings above, which therefore must not change or end before
        // the call.
        ours.lpszName = name.c_str();
        ours.lpszClass = cls.c_str();
        ours.dwExStyle = cs->dwExStyle;
        return call(wParam, reinterpret_cast<LPARAM>(&ours));
    }
    case WM_ACTIVATE:
        // Activated from another application's window: name it, as Windows 3.1 does.
        if (LOWORD(wParam) != WA_INACTIVE && !lParam)
            return call(wParam, reinterpret_cast<LPARAM>(Ours(LastForeignForeground())));
        return call(wParam, lParam);
    case WM_SETTEXT: {
        if (!lParam) return call(wParam, lParam);
        // The procedure sees bytes. If it passes the message on to DefWindowProc unchanged, the
        // title is set from the original UTF-16, so characters outside the code page survive.
        std::string text = NarrowString(reinterpret_cast<const wchar_t*>(lParam));
        return call(wParam, reinterpret_cast<LPARAM>(text.c_str()));
    }
    case WM_GETTEXT: {
        if (!lParam || wParam == 0) return call(wParam, lParam);
        // Room for two bytes for each unit asked for, as a double-byte code page needs: 10 units
        // give 22 bytes.
        std::vector<char> buffer(wParam * 2 + 2, '\0');
        call(buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
        std::wstring wide = Widen(buffer.data());
        auto* out = reinterpret_cast<wchar_t*>(lParam);
        // One unit stays free for the null. The subtraction cannot wrap, as a size of zero was
        // turned away above.
        std::size_t n = wide.size() < wParam - 1 ? wide.size() : wParam - 1;
        wide.copy(out, n);
        out[n] = L'\0';
        return static_cast<LRESULT>(n);
    }
    default:
        return call(wParam, lParam);
    }
}

} // namespace win32

// --- Classes and window procedures ---------------------------------------------------------------
namespace {

// The program's procedure for each class registered through RegisterClass, by the class atom.
// Those classes share one native procedure, which finds its way back through this map.
std::map<ATOM, WNDPROC_T> classProcedures;

// The native procedure behind the program's classes. It gets from the window to its class atom,
// from there to the program's procedure, and leaves the conversion to CallProgramProc.
LRESULT CALLBACK ProgramWindowProc(::HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ATOM atom = static_cast<ATOM>(::GetClassLongPtrW(window, GCW_ATOM));
    auto found = classProcedures.find(atom);
    // A class without an entry gets the default handling, so a message is answered in any case.
    if (found == classProcedures.end()) return ::DefWindowProcW(window, message, wParam, lParam);
    ProgramProc proc{};
    // The dialog member stays null, which makes CallProgramProc use the window procedure.
    proc.window = found->second;
    // Affects tracing only; the message is delivered the same way either way.
    if (message == WM_TIMER || message == WM_COMMAND || message >= WM_USER + 1000)
        TraceMoment("message", message);
    return CallProgramProc(proc, window, message, wParam, lParam);
}

} // namespace

// Registers the class with ProgramWindowProc and remembers the program's own procedure beside it.
// Missing data or a refusal by Windows gives FALSE and leaves the map as it was.
BOOL RegisterClass(const WNDCLASS* wc) {
    if (!wc || !wc->lpszClassName) return FALSE;
    // Windows copies the names while registering, so these locals may end with the function.
    std::wstring name = Widen(wc->lpszClassName);
    std::wstring menu = wc->lpszMenuName ? Widen(wc->lpszMenuName) : std::wstring();
    ::WNDCLASSW native{};
    native.style = wc->style;
    native.lpfnWndProc = ProgramWindowProc;
    native.cbClsExtra = wc->cbClsExtra;
    native.cbWndExtra = wc->cbWndExtra;
    native.hInstance = Native(wc->hInstance);
    native.hIcon = reinterpret_cast<::HICON>(wc->hIcon);
    native.hCursor = reinterpret_cast<::HCURSOR>(wc->hCursor);
    native.hbrBackground = reinterpret_cast<::HBRUSH>(wc->hbrBackground);
    // An absent or empty menu name becomes null, which means a class without a menu.
    native.lpszMenuName = menu.empty() ? nullptr : menu.c_str();
    native.lpszClassName = name.c_str();
    ATOM atom = ::RegisterClassW(&native);
    if (!atom) return FALSE;
    // The atom exists only after registration. No window of the class can exist yet, so no message
    // can arrive before the entry is there.
    classProcedures[atom] = wc->lpfnWndProc;
    return TRUE;
}

// Windows sends WM_NCCREATE and WM_CREATE before the creation call returns. So the program's
// procedure already runs while its caller has no handle yet.
HWND CreateWindow(const char* className, const char* title, std::uint32_t style, int x, int y,
                  int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
    std::wstring cls = Widen(className);
    // A null title stays null in the call below and is not turned into an empty one.
    std::wstring text = title ? Widen(title) : std::wstring();
    ::HWND window =
        ::CreateWindowExW(0, cls.c_str(), title ? text.c_str() : nullptr, style, x, y, width,
                          height, Native(parent), Native(menu), Native(instance), param);
    ::WNDCLASSEXW known{};
    // GetClassInfoExW needs the structure's size filled in.
    known.cbSize = sizeof known;
    // All three must hold: creation failed, this is a second instance, and the class is unknown. A
    // known class whose window could not be created is not tried again, so a real failure is not
    // hidden.
    if (!window && secondInstance && !::GetClassInfoExW(Native(instance), cls.c_str(), &known)) {
        // Windows 3.1 shares the first instance's classes with the second; Win32 keeps classes
        // per process. A second instance only needs its window as the owner of its message, so
        // it gets a plain window of that class name.
        ::WNDCLASSW plain{};
        // The default procedure is enough here: messages to such a window do not reach the
        // program's procedures, and the class needs no entry in classProcedures.
        plain.lpfnWndProc = ::DefWindowProcW;
        plain.hInstance = Native(instance);
        plain.hIcon = ::LoadIconW(::GetModuleHandleW(nullptr), L"ICON_1");
        plain.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        plain.lpszClassName = cls.c_str();
        ::RegisterClassW(&plain);
        // Same arguments as before. If the class could not be registered, this fails as well and
        // the caller gets the null handle.
        window =
            ::CreateWindowExW(0, cls.c_str(), title ? text.c_str() : nullptr, style, x, y, width,
                              height, Native(parent), Native(menu), Native(instance), param);
    }
    return Ours(window);
}

BOOL DestroyWindow(HWND window) {
    return ::DestroyWindow(Native(window));
}

// Answers whether the window was visible before, as Win32's ShowWindow does, not whether the
// command worked.
BOOL ShowWindow(HWND window, int command) {
    ::HWND w = Native(window);
    if (IsOtherThreadWindow(w)) {
        // Another application's window: never wait for it indefinitely.
        BOOL wasVisible = ::IsWindowVisible(w);
        ::ShowWindowAsync(w, command);
        // The command above only queues the change. This gives the owner a limited time to answer
        // before the caller goes on, and the earlier visibility was read before either.
        SyncWithWindowThread(w);
        return wasVisible;
    }
    return ::ShowWindow(w, command);
}

void UpdateWindow(HWND window) {
    ::UpdateWindow(Native(window));
}
BOOL IsWindow(HWND window) {
    return window && ::IsWindow(Native(window));
}
BOOL IsIconic(HWND window) {
    return ::IsIconic(Native(window));
}
BOOL IsZoomed(HWND window) {
    return ::IsZoomed(Native(window));
}
BOOL IsWindowVisible(HWND window) {
    return ::IsWindowVisible(Native(window));
}

HWND GetParent(HWND window) {
    // Windows 3.1's GetParent: the parent of a child, the owner of a pop-up, nothing for a
    // top-level window without owner — as Win32's.
    return Ours(::GetParent(Native(window)));
}

// With a usable buffer the result is a terminated string in each case, empty if there is no window
// or no title. The return value counts bytes, and a long title is cut at a whole character.
int GetWindowText(HWND window, char* out, int size) {
    if (!out || size <= 0) return 0;
    out[0] = '\0';
    if (!window) return 0;
    // Another application's title is read without sending it a message, so a hung application
    // cannot stop the hooks.
    wchar_t buffer[1024];
    int n = ::GetWindowTextW(Native(window), buffer, 1024);
    return Narrow(buffer, n, out, size);
}

// A null text sets an empty title, since Widen turns it into an empty string.
BOOL SetWindowText(HWND window, const char* text) {
    std::wstring wide = Widen(text);
    ::HWND w = Native(window);
    if (IsOtherThreadWindow(w)) {
        DWORD_PTR result = 0;
        // True only if the window answered within two seconds and its answer was not zero.
        return ::SendMessageTimeoutW(w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()),
                                     SMTO_ABORTIFHUNG, 2000, &result) &&
               result;
    }
    return ::SetWindowTextW(w, wide.c_str());
}

// 256 units hold the longest class name Windows allows. What does not fit the program's buffer in
// bytes is cut.
int GetClassName(HWND window, char* out, int size) {
    wchar_t buffer[256];
    int n = ::GetClassNameW(Native(window), buffer, 256);
    return Narrow(buffer, n, out, size);
}

std::int32_t GetWindowLong(HWND window, int index) {
    return static_cast<std::int32_t>(::GetWindowLongW(Native(window), index));
}

// The rectangle is written only on success, so on FALSE the caller's values are still there.
BOOL GetWindowRect(HWND window, RECT* rect) {
    ::RECT r;
    if (!rect || !::GetWindowRect(Native(window), &r)) return FALSE;
    *rect = {r.left, r.top, r.right, r.bottom};
    return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
    ::RECT r;
    if (!rect || !::GetClientRect(Native(window), &r)) return FALSE;
    *rect = {r.left, r.top, r.right, r.bottom};
    return TRUE;
}

// For another thread's window, TRUE means that the request was accepted; the window may still be
// at its old place when this returns. The flags keep its order and activation as they are, so only
// place and size change, as with MoveWindow.
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    ::HWND w = Native(window);
    if (IsOtherThreadWindow(w)) {
        // Asynchronous for another application's window: a hung one cannot stop us.
        return ::SetWindowPos(w, nullptr, x, y, width, height,
                              SWP_NOZORDER | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS |
                                  (repaint ? 0 : SWP_NOREDRAW));
    }
    return ::MoveWindow(w, x, y, width, height, repaint);
}

BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement) {
    if (!placement) return FALSE;
    ::WINDOWPLACEMENT wp{};
    // Win32 refuses the call if the length is not that of its own structure.
    wp.length = sizeof wp;
    // The program's record is filled only after this succeeds.
    if (!::GetWindowPlacement(Native(window), &wp)) return FALSE;
    placement->flags = wp.flags;
    placement->showCmd = wp.showCmd;
    placement->ptMinPosition = {wp.ptMinPosition.x, wp.ptMinPosition.y};
    placement->ptMaxPosition = {wp.ptMaxPosition.x, wp.ptMaxPosition.y};
    placement->rcNormalPosition = {wp.rcNormalPosition.left, wp.rcNormalPosition.top,
                                   wp.rcNormalPosition.right, wp.rcNormalPosition.bottom};
    return TRUE;
}

// The fields are copied one by one because the two records differ in size and in the width of
// their members.
BOOL SetWindowPlacement(HWND window, const WINDOWPLACEMENT* placement) {
    if (!placement) return FALSE;
    ::WINDOWPLACEMENT wp{};
    wp.length = sizeof wp; // the program fills in Windows 3.1's length (22)
    wp.flags = placement->flags;
    wp.showCmd = placement->showCmd;
    wp.ptMinPosition = {placement->ptMinPosition.x, placement->ptMinPosition.y};
    wp.ptMaxPosition = {placement->ptMaxPosition.x, placement->ptMaxPosition.y};
    wp.rcNormalPosition = {placement->rcNormalPosition.left, placement->rcNormalPosition.top,
                           placement->rcNormalPosition.right, placement->rcNormalPosition.bottom};
    return ::SetWindowPlacement(Native(window), &wp);
}

// --- Activation and focus, system-wide as in Windows 3.1 ----------------------------------------
HWND GetActiveWindow() {
    ::HWND foreground = ::GetForegroundWindow();
    if (foreground && IsDesktopLike(foreground) && ::IsWindow(lastNotDesktopForeground) &&
        ::IsWindowVisible(lastNotDesktopForeground))
        return Ours(lastNotDesktopForeground);
    NoteNotDesktopForeground(foreground);
    if (foreground) return Ours(foreground);
    return Ours(::GetActiveWindow());
}

// Returns the window that was in the foreground before, even if the system refused the change. A
// handle that names no window gives null and changes nothing.
HWND SetActiveWindow(HWND window) {
    ::HWND previous = ::GetForegroundWindow();
    ::HWND w = Native(window);
    if (!w || !::IsWindow(w)) return nullptr;
    if (!BringToForeground(w)) {
        ::OutputDebugStringW(L"TAVRIN: the system refused to activate a window\n");
    }
    // Lets the window handle its activation before the caller goes on, for instance with a message
    // or input that relies on it.
    SyncWithWindowThread(w);
    return Ours(previous);
}

// Win32's own GetFocus knows only the calling thread. So the thread of the foreground window is
// asked for its focus, and our own thread serves as the fallback.
HWND GetFocus() {
    ::HWND foreground = ::GetForegroundWindow();
    if (foreground) {
        ::GUITHREADINFO info{};
        // GetGUIThreadInfo fails without the size.
        info.cbSize = sizeof info;
        DWORD thread = ::GetWindowThreadProcessId(foreground, nullptr);
        // A foreground thread may have no focus window; that also leads to the fallback.
        if (::GetGUIThreadInfo(thread, &info) && info.hwndFocus) return Ours(info.hwndFocus);
    }
    return Ours(::GetFocus());
}

HWND SetFocus(HWND window) {
    ::HWND w = Native(window);
    if (!w || !::IsWindow(w)) return nullptr;
    // Read before the change, through the system-wide version above, so it can be a window of
    // another application.
    HWND previous = tv::GetFocus();
    DWORD ours = ::GetCurrentThreadId();
    DWORD theirs = ::GetWindowThreadProcessId(w, nullptr);
    // Our own window needs no shared input state, and attaching a thread to itself would fail.
    if (theirs == ours) {
        ::SetFocus(w);
        return previous;
    }
    // Focus belongs to a thread's input state; sharing it for a moment lets us set another
    // application's focus as Windows 3.1 lets any task do.
    if (::AttachThreadInput(ours, theirs, TRUE)) {
        ::SetFocus(w);
        ::AttachThreadInput(ours, theirs, FALSE);
    }
    // Reached even if attaching failed; the wait is limited either way.
    SyncWithWindowThread(w);
    return previous;
}

HWND GetDesktopWindow() {
    return Ours(::GetDesktopWindow());
}

HWND WindowFromPoint(POINT point) {
    return Ours(::WindowFromPoint({point.x, point.y}));
}

HWND ChildWindowFromPoint(HWND parent, POINT point) {
    return Ours(::ChildWindowFromPoint(Native(parent), {point.x, point.y}));
}

namespace {
// Of the coordinates value + k * 65536, the one within 32768 of the middle of [origin, origin +
// extent).
LONG NearestTo(LONG value, int origin, int extent) {
    // The origin of the virtual screen is negative when a monitor lies left of or above the
    // primary one, so the middle is counted from the origin and not from zero.
    const LONG middle = origin + extent / 2;
    // The difference is cut to 16 bits and read as signed, which gives -32768 to 32767. With
    // origin 0 and extent 1920 the middle is 960: 65636 differs by 64676, which reads as -860 and
    // gives 100. A value of 500 stays 500.
    return middle + static_cast<std::int16_t>(static_cast<std::uint16_t>(value - middle));
}
} // namespace

// The program has client coordinates from mouse messages, two 16-bit words as in Windows 3.1.
// Those of a window far off the screen do not fit them: Win32 keeps a minimised window at
// (-32000, -32000), where a point right of x 775 is more than 32767 to the right of its client
// area. The point the program hands back stands for the screen point that its words give modulo
// 65536 nearest the screen, which is where any mouse message was; on a window on the screen
// that is the plain result.
BOOL ClientToScreen(HWND window, POINT* point) {
    if (!point) return FALSE;
    ::POINT p{point->x, point->y};
    // Example with a client area at x -31992 and a mouse at screen x 1000: the client x 32992
    // arrives as the signed word -32544. This call makes that -64536, and NearestTo, with middle
    // 960, brings it back to 1000. The point is written only on success.
    if (!::ClientToScreen(Native(window), &p)) return FALSE;
    *point = {NearestTo(p.x, ::GetSystemMetrics(SM_XVIRTUALSCREEN),
                        ::GetSystemMetrics(SM_CXVIRTUALSCREEN)),
              NearestTo(p.y, ::GetSystemMetrics(SM_YVIRTUALSCREEN),
                        ::GetSystemMetrics(SM_CYVIRTUALSCREEN))};
    return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
    if (!point) return FALSE;
    ::POINT p{point->x, point->y};
    if (!::ScreenToClient(Native(window), &p)) return FALSE;
    *point = {p.x, p.y};
    return TRUE;
}

namespace {
// Carries two values through the single parameter that Win32 hands to its callback. It lives in
// EnumWindows' frame, which is enough because the enumeration ends before that function returns.
struct EnumContext {
    WNDENUMPROC_T proc;
    LPARAM param;
};
BOOL CALLBACK EnumThunk(::HWND window, LPARAM param) {
    auto* context = reinterpret_cast<EnumContext*>(param);
    // Zero from the program stops the enumeration; any other value goes on to the next window.
    return context->proc(Ours(window), context->param) ? TRUE : FALSE;
}
} // namespace

// TRUE also when the program's procedure stopped the enumeration early; only a missing procedure
// gives FALSE.
BOOL EnumWindows(WNDENUMPROC_T proc, LPARAM param) {
    if (!proc) return FALSE;
    EnumContext context{proc, param};
    ::EnumWindows(EnumThunk, reinterpret_cast<LPARAM>(&context));
    return TRUE;
}

// The answer is the earlier state, nonzero if the window was disabled before, and not a sign of
// success.
BOOL EnableWindow(HWND window, BOOL enable) {
    return ::EnableWindow(Native(window), enable);
}

BOOL IsWindowEnabled(HWND window) {
    return ::IsWindowEnabled(Native(window));
}

// Three ways to the native default: the original values for a message now being delivered, a
// conversion here for a text the program passes itself, and the values as given for the rest.
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ::HWND w = Native(window);
    WPARAM rw;
    LPARAM rl;
    // Some converted values must not reach Windows: for WM_NCCREATE the program holds a record of
    // another layout, which Windows would misread.
    if (FindRaw(w, message, wParam, lParam, &rw, &rl)) return ::DefWindowProcW(w, message, rw, rl);
    // Reached for a text that does not belong to the delivery now running, so it is in the
    // program's code page.
    if (message == WM_SETTEXT && lParam) {
        std::wstring wide = Widen(reinterpret_cast<const char*>(lParam));
        return ::DefWindowProcW(w, message, wParam, reinterpret_cast<LPARAM>(wide.c_str()));
    }
    if (message == WM_GETTEXT && lParam && wParam) {
        // Win32 writes UTF-16, so it gets a buffer of its own; Narrow then fills the program's
        // buffer, at most wParam - 1 bytes and a null.
        std::vector<wchar_t> buffer(wParam + 1, L'\0');
        LRESULT n = ::DefWindowProcW(w, message, wParam, reinterpret_cast<LPARAM>(buffer.data()));
        return Narrow(buffer.data(), static_cast<int>(n), reinterpret_cast<char*>(lParam),
                      static_cast<int>(wParam));
    }
    return ::DefWindowProcW(w, message, wParam, lParam);
}

// --- Messages
// --------------------------------------------------------------------------------------
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_CHAR) return SendConverted(Native(window), message, wParam, lParam);
    TraceMoment("send-char", wParam);
    const LRESULT result = SendConverted(Native(window), message, wParam, lParam);
    TraceMoment("char-taken", wParam); // the window's procedure has returned
    return result;
}

// The values are posted as given. The message is handled after this returns, when a text converted
// here would already be gone.
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return ::PostMessageW(Native(window), message, wParam, lParam);
}

namespace {
::MSG lastRetrieved{};
::MSG ToNative(const MSG* msg) {
    ::MSG native = lastRetrieved;
    // The copy starts from the message last retrieved, so a field not set below keeps what Windows
    // gave it. What the program's record holds replaces the rest, including any changes the
    // program made.
    native.hwnd = Native(msg->hwnd);
    native.message = msg->message;
    native.wParam = msg->wParam;
    native.lParam = msg->lParam;
    native.time = msg->time;
    native.pt = {msg->pt.x, msg->pt.y};
    return native;
}
} // namespace

// The result is zero only when the loop should end, at WM_QUIT or after an error, so a loop that
// tests for nonzero works.
BOOL GetMessage(MSG* msg, HWND window, UINT first, UINT last) {
    ::MSG native{};
    BOOL result = ::GetMessageW(&native, Native(window), first, last);
    if (result == -1) { // an invalid window: end the loop rather than spin
        // The message is changed as well as the result, so the program also sees WM_QUIT in its
        // record.
        native.message = WM_QUIT;
        result = 0;
    }
    // Kept for ToNative, which TranslateMessage and DispatchMessage use to rebuild the native
    // message.
    lastRetrieved = native;
    if (msg) {
        msg->hwnd = Ours(native.hwnd);
        msg->message = native.message;
        msg->wParam = native.wParam;
        msg->lParam = native.lParam;
        msg->time = native.time;
        msg->pt = {native.pt.x, native.pt.y};
    }
    return result;
}

BOOL TranslateMessage(const MSG* msg) {
    ::MSG native = ToNative(msg);
    return ::TranslateMessage(&native);
}

LRESULT DispatchMessage(const MSG* msg) {
    ::MSG native = ToNative(msg);
    return ::DispatchMessageW(&native);
}

void PostQuitMessage(int exitCode) {
    ::PostQuitMessage(exitCode);
}

namespace {
// The key needs both parts, since two windows may use the same timer id. Timers without a window
// are listed under null and the id that Windows chose.
std::map<std::pair<::HWND, UINT_PTR>, TIMERPROC_T> timerProcedures;
// One native callback for the timers that have a procedure; it finds the program's by window and
// id.
void CALLBACK TimerThunk(::HWND window, UINT message, UINT_PTR id, ::DWORD time) {
    // A timer message can still be waiting when its timer is stopped. It then finds no entry and
    // nothing is called.
    auto found = timerProcedures.find({window, id});
    if (found != timerProcedures.end())
        found->second(Ours(window), message, static_cast<UINT>(id), time);
}
} // namespace

UINT SetTimer(HWND window, UINT id, UINT milliseconds, TIMERPROC_T proc) {
    // Without a procedure Windows gets null and the timer arrives as an ordinary WM_TIMER message.
    UINT_PTR result = ::SetTimer(Native(window), id, milliseconds, proc ? TimerThunk : nullptr);
    if (!result) return 0;
    // For a window the program's own id comes back with the message. Without a window Windows
    // picks the id, and only the result tells which.
    if (proc) timerProcedures[{Native(window), window ? id : result}] = proc;
    return static_cast<UINT>(result);
}

// The entry goes first, so the procedure is not called again even if a message of this timer is
// still waiting. For a timer without a window, id must be the value that SetTimer returned.
BOOL KillTimer(HWND window, UINT id) {
    timerProcedures.erase({Native(window), id});
    return ::KillTimer(Native(window), id);
}

// --- Painting
// ---------------------------------------------------------------------------------------
namespace {
// The native records between BeginPaint and EndPaint. Win32 wants its own record back at the end,
// and the program holds only some of its fields. Several can be open at once, when painting one
// window causes another to paint.
std::vector<::PAINTSTRUCT> paintStack;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
    ::PAINTSTRUCT native{};
    ::HDC dc = ::BeginPaint(Native(window), &native);
    // Stored even if the program gave no record, so that EndPaint can close this painting too.
    paintStack.push_back(native);
    if (paint) {
        paint->hdc = Ours(dc);
        paint->fErase = native.fErase;
        paint->rcPaint = {native.rcPaint.left, native.rcPaint.top, native.rcPaint.right,
                          native.rcPaint.bottom};
    }
    return Ours(dc);
}

// Finds the native record by its device context, newest first. A null record closes the newest
// painting, and a context that matches none leaves everything as it is.
void EndPaint(HWND window, const PAINTSTRUCT* paint) {
    for (auto it = paintStack.rbegin(); it != paintStack.rend(); ++it) {
        if (!paint || it->hdc == Native(paint->hdc)) {
            ::EndPaint(Native(window), &*it);
            // A reverse iterator's base is the element after the one it shows, so it is moved on
            // by one to erase the right entry.
            paintStack.erase(std::next(it).base());
            return;
        }
    }
}

HGDIOBJ GetStockObject(int object) {
    return reinterpret_cast<HGDIOBJ>(::GetStockObject(object));
}

// Returns the object selected before. The caller has to select it again before deleting its own,
// since GDI does not free an object in use.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    return reinterpret_cast<HGDIOBJ>(::SelectObject(Native(dc), Native(object)));
}

// Returns the earlier colour, which lets the caller restore it, as SetTextColor below does for the
// text.
DWORD SetBkColor(HDC dc, DWORD color) {
    return ::SetBkColor(Native(dc), color);
}
DWORD SetTextColor(HDC dc, DWORD color) {
    return ::SetTextColor(Native(dc), color);
}

} // namespace tv
