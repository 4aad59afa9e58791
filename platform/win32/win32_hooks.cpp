// Win32 backend: the program's three Windows 3.1 hooks driven from Win32's system-wide sources —
// keyboard from WH_KEYBOARD_LL, get-message from WH_MOUSE_LL, call-window-procedure from the
// creation events of top-level windows — and the watchdog that reinstalls a dropped hook.
#include "platform/win32/win32_internal.h"
#include "platform/program.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace tv {

using namespace tv::win32;

namespace win32 {
int hookContextDepth = 0;
}

namespace {

HOOKPROC_T keyboardProc = nullptr;
HOOKPROC_T getMessageProc = nullptr;
HOOKPROC_T callWndProc = nullptr;

::HHOOK keyboardHook = nullptr;
::HHOOK mouseHook = nullptr;
::HWINEVENTHOOK createHook = nullptr;

// The watchdog's evidence: when each low-level hook last saw an event.
DWORD lastKeyboardEvent = 0;
DWORD lastMouseEvent = 0;
int reinstallCount = 0;

// Keys as the program saw them: for bit 30 of the key word (previous state), and to give the
// program the releases of modifiers that a dropped hook never saw.
bool keyDown[256] = {};
DWORD modifierStuckSince[3] = {};
// Keys by their own codes (VK_LCONTROL, not VK_CONTROL) whose press the low-level hook let reach
// the applications and whose release it has not seen yet.
bool downReachedApplication[256] = {};

void NoteKeyForApplication(DWORD vk, bool up, bool discarded) {
    if (vk > 0xFF) return;
    if (up)
        downReachedApplication[vk] = false;
    else if (!discarded)
        downReachedApplication[vk] = true; // a discarded repeat leaves a passed press as it was
}

BYTE GenericKey(DWORD vk) {
    switch (vk) {
    case VK_LSHIFT:
    case VK_RSHIFT:
        return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL:
        return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU:
        return VK_MENU;
    default:
        return static_cast<BYTE>(vk);
    }
}

// Key events that came while the program's hook was already running (a hook call nested in a
// wait of the outer one): passed on at once, shown to the program afterwards.
struct LateKey {
    BYTE vk;
    LPARAM word;
};
std::vector<LateKey> lateKeys;

LRESULT CallKeyboardProc(BYTE vk, LPARAM word) {
    const bool up = (word >> 31) & 1;
    keyDown[vk] = !up;
    HookContext context;
    return keyboardProc(0, vk, word);
}

void DeliverLateKeys() {
    while (!lateKeys.empty()) {
        LateKey key = lateKeys.front();
        lateKeys.erase(lateKeys.begin());
        CallKeyboardProc(key.vk, key.word);
    }
}

LRESULT CALLBACK KeyboardLowLevel(int code, WPARAM wParam, LPARAM lParam) {
    HookCallTimer timer;
    lastKeyboardEvent = ::GetTickCount();
    NoteForeignForeground();
    if (code != HC_ACTION || !keyboardProc) return ::CallNextHookEx(nullptr, code, wParam, lParam);
    const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    // The keys of our own commands never reach the program: they must not trigger it.
    if ((key->flags & LLKHF_INJECTED) && key->dwExtraInfo == kMarkProgramKey)
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    const BYTE vk = GenericKey(key->vkCode);
    const bool up = (key->flags & LLKHF_UP) != 0;
    TraceMoment(up ? "key-up" : "key-down", vk);
    // The key word of a Windows 3.1 key message: repeat count 1, scan code, extended flag,
    // context (Alt held), previous state, transition.
    DWORD word = 1 | ((key->scanCode & 0xFF) << 16);
    if (key->flags & LLKHF_EXTENDED) word |= 1u << 24;
    if (key->flags & LLKHF_ALTDOWN) word |= 1u << 29;
    if (up || keyDown[vk]) word |= 1u << 30;
    if (up) word |= 1u << 31;
    const auto keyWord = static_cast<LPARAM>(static_cast<std::int32_t>(word));
    timer.kind = trackingPopup ? HookCallKind::KeyInMenu : HookCallKind::Key;
    if (InHookContext()) {
        lateKeys.push_back({vk, keyWord});
        NoteKeyForApplication(key->vkCode, up, false);
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    const bool requested = tv::PopupRequested() != 0;
    LRESULT discard = CallKeyboardProc(vk, keyWord);
    NoteKeyForApplication(key->vkCode, up, discard != 0);
    if (discard && !up && timer.kind == HookCallKind::Key)
        timer.kind = !requested && tv::PopupRequested() ? HookCallKind::HotKeyMenu
                                                        : HookCallKind::ItemHotKey;
    DeliverLateKeys();
    if (discard) return 1;
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// --- Mouse -------------------------------------------------------------------------------------
struct ClickMemory {
    UINT button = 0; // WM_LBUTTONDOWN or WM_RBUTTONDOWN of the last press
    DWORD time = 0;
    ::POINT point{};
    ::HWND window = nullptr;
};
ClickMemory lastPress;
// The release that ends a click which asked for a pop-up menu: in Win32 it would open the
// application's own context menu (Windows 3.1 has none) under ours.
bool swallowRightRelease = false;

bool IsShellDesktop(::HWND window) {
    ::HWND root = ::GetAncestor(window, GA_ROOT);
    wchar_t name[32] = L"";
    ::GetClassNameW(root ? root : window, name, 32);
    return lstrcmpiW(name, L"Progman") == 0 || lstrcmpiW(name, L"WorkerW") == 0;
}

// Client area or which part of the frame, without waiting for a hung application.
int HitTest(::HWND window, ::POINT point, bool mayAsk) {
    if (!window || window == ::GetDesktopWindow()) return HTCLIENT;
    ::RECT client;
    if (::GetClientRect(window, &client)) {
        ::MapWindowPoints(window, nullptr, reinterpret_cast<::POINT*>(&client), 2);
        if (::PtInRect(&client, point)) return HTCLIENT;
    }
    if (mayAsk) {
        DWORD_PTR answer = 0;
        if (::SendMessageTimeoutW(window, WM_NCHITTEST, 0,
                                  static_cast<LPARAM>(static_cast<std::uint32_t>(
                                      (point.x & 0xFFFF) | ((point.y & 0xFFFF) << 16))),
                                  SMTO_ABORTIFHUNG | SMTO_BLOCK, 50, &answer))
            return static_cast<int>(static_cast<short>(answer & 0xFFFF));
    }
    ::TITLEBARINFO title{};
    title.cbSize = sizeof title;
    if (::GetTitleBarInfo(window, &title) && ::PtInRect(&title.rcTitleBar, point)) return HTCAPTION;
    ::MENUBARINFO bar{};
    bar.cbSize = sizeof bar;
    if (::GetMenuBarInfo(window, OBJID_MENU, 0, &bar) && ::PtInRect(&bar.rcBar, point))
        return HTMENU;
    return HTBORDER;
}

bool HasDoubleClicks(::HWND window) {
    if (!window || window == ::GetDesktopWindow()) return true; // as Windows 3.1's desktop
    return (::GetClassLongPtrW(window, GCL_STYLE) & CS_DBLCLKS) != 0;
}

UINT ButtonOfMessage(UINT message) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
    case WM_NCLBUTTONDBLCLK:
        return 1;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONUP:
    case WM_NCRBUTTONDBLCLK:
        return 2;
    default:
        return 0;
    }
}

// Absolute coordinates of a screen point for SendInput: Windows maps 0..65535 onto the desktop
// as pixel = value * size / 65536.
bool AbsolutePoint(::POINT at, LONG* dx, LONG* dy) {
    const int left = ::GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int width = ::GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int height = ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
    if (width <= 0 || height <= 0) return false;
    *dx = static_cast<LONG>(((static_cast<long long>(at.x) - left) * 65536 + width - 1) / width);
    *dy = static_cast<LONG>(((static_cast<long long>(at.y) - top) * 65536 + height - 1) / height);
    return true;
}

// The one injected event that stands for a rewritten message, at the original event's point.
// The point must be given: an event injected from inside the hook is queued before the event
// being hooked, whose own movement has not happened yet. When the cursor is meanwhile somewhere
// else (the program moved it back after its own synthetic events), it is put back there.
void InjectReplacement(UINT message, ::POINT at, bool originalMoved) {
    DWORD flags = 0;
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_NCLBUTTONDBLCLK:
        flags = MOUSEEVENTF_LEFTDOWN;
        break;
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP:
        flags = MOUSEEVENTF_LEFTUP;
        break;
    case WM_RBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_NCRBUTTONDBLCLK:
        flags = MOUSEEVENTF_RIGHTDOWN;
        break;
    case WM_RBUTTONUP:
    case WM_NCRBUTTONUP:
        flags = MOUSEEVENTF_RIGHTUP;
        break;
    default:
        break; // a mouse move: the movement alone
    }
    ::INPUT inputs[2]{};
    int count = 0;
    ::INPUT& event = inputs[count++];
    event.type = INPUT_MOUSE;
    event.mi.dwExtraInfo = kMarkReplacement;
    if (AbsolutePoint(at, &event.mi.dx, &event.mi.dy))
        flags |= MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
    else if (!flags)
        flags = MOUSEEVENTF_MOVE;
    event.mi.dwFlags = flags;
    ::POINT now;
    if (!originalMoved && ::GetCursorPos(&now) && (now.x != at.x || now.y != at.y)) {
        ::INPUT& back = inputs[count++];
        back.type = INPUT_MOUSE;
        back.mi.dwExtraInfo = kMarkReplacement;
        if (AbsolutePoint(now, &back.mi.dx, &back.mi.dy))
            back.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
        else
            count = 1;
    }
    ::SendInput(static_cast<UINT>(count), inputs, sizeof(::INPUT));
}

// The mouse events the program looks at; wheel, middle and extra buttons are none of them.
bool IsProgramMouseEvent(UINT event) {
    switch (event) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        return true;
    default:
        return false;
    }
}

// Builds the message that Windows 3.1 would have queued for this mouse event.
bool BuildMouseMessage(UINT event, const MSLLHOOKSTRUCT& data, MSG* msg) {
    UINT message = event;
    if (!IsProgramMouseEvent(event)) return false;
    ::HWND window = ::WindowFromPoint(data.pt);
    if (window && IsShellDesktop(window)) window = ::GetDesktopWindow();
    if (!window) window = ::GetDesktopWindow();
    const bool press = event == WM_LBUTTONDOWN || event == WM_RBUTTONDOWN;
    int hit = HTCLIENT;
    // While our menu is tracked, the menu has the mouse: messages come in client form.
    if (!trackingPopup) hit = HitTest(window, data.pt, press);
    bool doubleClick = false;
    if (press && trackingPopup) {
        // A menu of ours has the mouse, and its owner's class takes no double clicks: the
        // program sees a second press as a press and measures it against the menu's start.
        lastPress = {};
    } else if (press) {
        const DWORD limit = ::GetDoubleClickTime();
        const int cx = ::GetSystemMetrics(SM_CXDOUBLECLK) / 2;
        const int cy = ::GetSystemMetrics(SM_CYDOUBLECLK) / 2;
        if (lastPress.button == event && lastPress.window == window &&
            data.time - lastPress.time <= limit && std::abs(data.pt.x - lastPress.point.x) <= cx &&
            std::abs(data.pt.y - lastPress.point.y) <= cy &&
            (hit != HTCLIENT || HasDoubleClicks(window))) {
            doubleClick = true;
            lastPress = {}; // a third press starts a new click
        } else {
            lastPress = {event, data.time, data.pt, window};
        }
    }
    if (doubleClick) message = event == WM_LBUTTONDOWN ? WM_LBUTTONDBLCLK : WM_RBUTTONDBLCLK;
    WPARAM keys = 0;
    if (::GetAsyncKeyState(VK_LBUTTON) & 0x8000) keys |= 0x0001;
    if (::GetAsyncKeyState(VK_RBUTTON) & 0x8000) keys |= 0x0002;
    if (::GetAsyncKeyState(VK_SHIFT) & 0x8000) keys |= 0x0004;
    if (::GetAsyncKeyState(VK_CONTROL) & 0x8000) keys |= 0x0008;
    // The key state does not show this event yet: the message does.
    if (event == WM_LBUTTONDOWN) keys |= 0x0001;
    if (event == WM_LBUTTONUP) keys &= ~WPARAM{0x0001};
    if (event == WM_RBUTTONDOWN) keys |= 0x0002;
    if (event == WM_RBUTTONUP) keys &= ~WPARAM{0x0002};
    ::POINT at = data.pt;
    if (hit == HTCLIENT) {
        ::ScreenToClient(window, &at);
        msg->wParam = keys;
    } else {
        message = message - WM_MOUSEMOVE + WM_NCMOUSEMOVE; // 0x200.. -> 0xA0..
        msg->wParam = static_cast<WPARAM>(hit);
    }
    msg->hwnd = Ours(window);
    msg->message = message;
    msg->lParam = MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y));
    msg->time = data.time;
    msg->pt = {data.pt.x, data.pt.y};
    return true;
}

// The mouse over another application's window while our window holds the capture: the message
// goes to the capture, as in Windows 3.1 (over our own windows Win32 does that itself).
bool DeliverToCapture(UINT event, const MSLLHOOKSTRUCT& data) {
    if (!emulatedCapture) return false;
    if (!::IsWindow(emulatedCapture)) {
        emulatedCapture = nullptr;
        return false;
    }
    if (!IsProgramMouseEvent(event)) return false;
    ::HWND under = ::WindowFromPoint(data.pt);
    if (under && ::GetWindowThreadProcessId(under, nullptr) == ::GetCurrentThreadId()) return false;
    WPARAM keys = 0;
    if (::GetAsyncKeyState(VK_LBUTTON) & 0x8000) keys |= 0x0001;
    if (::GetAsyncKeyState(VK_RBUTTON) & 0x8000) keys |= 0x0002;
    if (event == WM_LBUTTONDOWN) keys |= 0x0001;
    if (event == WM_LBUTTONUP) keys &= ~WPARAM{0x0001};
    if (event == WM_RBUTTONDOWN) keys |= 0x0002;
    if (event == WM_RBUTTONUP) keys &= ~WPARAM{0x0002};
    ::POINT at = data.pt;
    ::ScreenToClient(emulatedCapture, &at);
    ::PostMessageW(emulatedCapture, event, keys,
                   MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y)));
    return true;
}

LRESULT CALLBACK MouseLowLevel(int code, WPARAM wParam, LPARAM lParam) {
    HookCallTimer timer;
    lastMouseEvent = ::GetTickCount();
    NoteForeignForeground();
    if (code != HC_ACTION || !getMessageProc)
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    const auto* data = reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam);
    // Our replacements were already seen by the program in their original form.
    if ((data->flags & LLMHF_INJECTED) && data->dwExtraInfo == kMarkReplacement)
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    if (InHookContext()) return ::CallNextHookEx(nullptr, code, wParam, lParam);
    const UINT event = static_cast<UINT>(wParam);
    timer.kind = trackingPopup             ? HookCallKind::MouseInMenu
                 : event == WM_MOUSEMOVE   ? HookCallKind::MouseMove
                 : event == WM_RBUTTONDOWN ? HookCallKind::RightClick
                                           : HookCallKind::MouseOther;
    if (DeliverToCapture(event, *data)) {
        // The capture has the button; a move still moves the cursor.
        if (event == WM_MOUSEMOVE) return ::CallNextHookEx(nullptr, code, wParam, lParam);
        return 1;
    }
    // Building a message asks the system for the window, its areas and the key state, a dozen
    // round trips under Wine, for every move of the mouse; outside our menus the program lets
    // moves pass as they are.
    if (event == WM_MOUSEMOVE && !tv::MouseMovesWatched())
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    MSG msg{};
    if (!BuildMouseMessage(event, *data, &msg))
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    const UINT built = msg.message;
    const bool wasTracking = trackingPopup;
    {
        HookContext context;
        getMessageProc(0, 0, reinterpret_cast<LPARAM>(&msg));
    }
    const bool rightPress = ButtonOfMessage(built) == 2 && event == WM_RBUTTONDOWN;
    const bool rightRelease = event == WM_RBUTTONUP;
    if (rightPress && !wasTracking && tv::PopupRequested()) swallowRightRelease = true;
    bool swallow = false;
    if (msg.message != built) {
        // The replacement carries the original's movement, so the original goes.
        InjectReplacement(msg.message, data->pt, event == WM_MOUSEMOVE);
        swallow = true;
    }
    if (rightRelease && swallowRightRelease) {
        swallowRightRelease = false;
        swallow = true;
    }
    if (swallow) return 1;
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// --- Creation of top-level windows
// ----------------------------------------------------------------
void CALLBACK WindowCreated(::HWINEVENTHOOK, ::DWORD event, ::HWND window, LONG object, LONG child,
                            ::DWORD, ::DWORD) {
    if (event != EVENT_OBJECT_CREATE || object != OBJID_WINDOW || child != CHILDID_SELF ||
        !window || !callWndProc)
        return;
    if (::GetAncestor(window, GA_PARENT) != ::GetDesktopWindow()) return;
    // The record of the WM_CREATE that Windows 3.1 would have shown the hook.
    CWPSTRUCT record{};
    record.lParam = 0;
    record.wParam = 0;
    record.message = WM_CREATE;
    record.hwnd = Ours(window);
    HookContext context;
    callWndProc(0, 0, reinterpret_cast<LPARAM>(&record));
}

::HHOOK InstallLowLevel(int type) {
    ::HOOKPROC proc = type == WH_KEYBOARD_LL ? KeyboardLowLevel : MouseLowLevel;
    ::HHOOK hook = ::SetWindowsHookExW(type, proc, ::GetModuleHandleW(nullptr), 0);
    if (!hook) ::OutputDebugStringW(L"TAVRIN: a low-level hook could not be installed\n");
    return hook;
}

void Reinstall(const char* why) {
    ++reinstallCount;
    TraceMoment("reinstall");
    char line[128];
    std::snprintf(line, sizeof line, "TAVRIN: reinstalling the input hooks (%s)\n", why);
    ::OutputDebugStringA(line);
    if (keyboardProc) {
        ::HHOOK fresh = InstallLowLevel(WH_KEYBOARD_LL);
        if (keyboardHook) ::UnhookWindowsHookEx(keyboardHook);
        keyboardHook = fresh;
    }
    if (getMessageProc) {
        ::HHOOK fresh = InstallLowLevel(WH_MOUSE_LL);
        if (mouseHook) ::UnhookWindowsHookEx(mouseHook);
        mouseHook = fresh;
    }
    lastKeyboardEvent = lastMouseEvent = ::GetTickCount();
}

} // namespace

HHOOK SetWindowsHook(int type, HOOKPROC_T proc) {
    switch (type) {
    case WH_KEYBOARD:
        keyboardProc = proc;
        if (!keyboardHook) keyboardHook = InstallLowLevel(WH_KEYBOARD_LL);
        break;
    case WH_GETMESSAGE:
        getMessageProc = proc;
        if (!mouseHook) mouseHook = InstallLowLevel(WH_MOUSE_LL);
        break;
    case WH_CALLWNDPROC:
        callWndProc = proc;
        if (!createHook)
            createHook =
                ::SetWinEventHook(EVENT_OBJECT_CREATE, EVENT_OBJECT_CREATE, nullptr, WindowCreated,
                                  0, 0, WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNTHREAD);
        break;
    default:
        return nullptr;
    }
    lastKeyboardEvent = lastMouseEvent = ::GetTickCount();
    return nullptr; // no earlier hook to chain to: DefHookProc ends the chain
}

BOOL UnhookWindowsHook(int type, HOOKPROC_T proc) {
    (void)proc;
    switch (type) {
    case WH_KEYBOARD:
        if (keyboardHook) ::UnhookWindowsHookEx(keyboardHook);
        keyboardHook = nullptr;
        keyboardProc = nullptr;
        return TRUE;
    case WH_GETMESSAGE:
        if (mouseHook) ::UnhookWindowsHookEx(mouseHook);
        mouseHook = nullptr;
        getMessageProc = nullptr;
        return TRUE;
    case WH_CALLWNDPROC:
        if (createHook) ::UnhookWinEvent(createHook);
        createHook = nullptr;
        callWndProc = nullptr;
        return TRUE;
    default:
        return FALSE;
    }
}

// The adapters hand every event on themselves; there is nothing further to chain.
LRESULT DefHookProc(int, WPARAM, LPARAM, HHOOK*) {
    return 0;
}

namespace win32 {
bool KeyDownReachedApplication(BYTE vk) {
    return downReachedApplication[vk];
}

// Windows removes a low-level hook that once took too long, without a word; the program would
// then see no keys, and modifiers it saw going down would stay down for it.
void HookWatchdogTick() {
    if (!keyboardProc && !getMessageProc) return;
    const DWORD now = ::GetTickCount();
    bool missed = false;
    ::LASTINPUTINFO input{};
    input.cbSize = sizeof input;
    if (::GetLastInputInfo(&input)) {
        const DWORD seen = static_cast<int>(lastKeyboardEvent - lastMouseEvent) > 0
                               ? lastKeyboardEvent
                               : lastMouseEvent;
        // Input newer than anything our hooks saw, and old enough that they should have.
        if (static_cast<int>(input.dwTime - seen) > 0 && now - input.dwTime > 1000) missed = true;
    }
    // A modifier the program holds down that the keyboard has long released.
    static const BYTE modifiers[3] = {VK_SHIFT, VK_CONTROL, VK_MENU};
    bool stuck[3] = {};
    for (int i = 0; i < 3; ++i) {
        const bool held = keyDown[modifiers[i]] && !(::GetAsyncKeyState(modifiers[i]) & 0x8000);
        if (!held) {
            modifierStuckSince[i] = 0;
        } else if (!modifierStuckSince[i]) {
            modifierStuckSince[i] = now;
        } else if (now - modifierStuckSince[i] > 1500) {
            stuck[i] = true;
            missed = true;
        }
    }
    if (!missed) return;
    Reinstall(stuck[0] || stuck[1] || stuck[2] ? "a modifier release was missed"
                                               : "input went unseen");
    // Give the program the releases it missed, so its modifier state is the keyboard's again.
    if (keyboardProc) {
        for (int i = 0; i < 3; ++i) {
            if (!stuck[i]) continue;
            modifierStuckSince[i] = 0;
            const UINT scan = ::MapVirtualKeyW(modifiers[i], 0);
            CallKeyboardProc(modifiers[i], static_cast<LPARAM>(static_cast<std::int32_t>(
                                               1u | (scan << 16) | (1u << 30) | (1u << 31))));
        }
    }
}

std::string HookDiagnostics() {
    char line[160];
    std::snprintf(line, sizeof line, "keyboard=%d mouse=%d create=%d reinstalls=%d",
                  keyboardHook ? 1 : 0, mouseHook ? 1 : 0, createHook ? 1 : 0, reinstallCount);
    return line;
}

// For the e2e tests: lose the low-level hooks the way Windows drops a slow one.
void DropHooksForTest() {
    TraceMoment("drop-hooks");
    if (keyboardHook) ::UnhookWindowsHookEx(keyboardHook);
    if (mouseHook) ::UnhookWindowsHookEx(mouseHook);
    keyboardHook = mouseHook = nullptr;
    // The watchdog only knows that input goes unseen; make the handles look alive to it.
    keyboardHook = reinterpret_cast<::HHOOK>(std::uintptr_t{1});
    mouseHook = reinterpret_cast<::HHOOK>(std::uintptr_t{1});
}

} // namespace win32

} // namespace tv
