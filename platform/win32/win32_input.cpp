// Win32 backend: key and mouse synthesis, keyboard mapping, the cursor and mouse capture, and the
// check for windows of higher integrity that Windows keeps synthesized input from.
#include "platform/win32/win32_internal.h"
#include "platform/program.h"
#include "resources/string_ids.h"

namespace tv {

using namespace tv::win32;

namespace {

bool IsExtendedKey(BYTE vk) {
    switch (vk) {
    case 0x21:
    case 0x22:
    case 0x23:
    case 0x24: // PageUp, PageDown, End, Home
    case 0x25:
    case 0x26:
    case 0x27:
    case 0x28: // arrows
    case 0x2D:
    case 0x2E: // Insert, Delete
    case 0x6F: // numeric keypad divide
    case 0x90: // NumLock
    case 0xA3:
    case 0xA5: // right Ctrl, right Alt
        return true;
    default:
        return false;
    }
}

// Keys that our injected presses hold down, so that none stays down when TAVRIN ends.
bool heldByUs[256] = {};

// A press or release of vk, marked as ours, with the scan code and extended flag the key has.
void SendProgramKey(BYTE vk, bool up) {
    ::INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(vk, 0));
    input.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (IsExtendedKey(vk) ? KEYEVENTF_EXTENDEDKEY : 0);
    input.ki.dwExtraInfo = kMarkProgramKey;
    ::SendInput(1, &input, sizeof input);
}

bool IsModifierKey(BYTE vk) {
    return (vk >= VK_SHIFT && vk <= VK_MENU) || (vk >= VK_LSHIFT && vk <= VK_RMENU);
}

// Under Wine, the thread of a window that gets the X input focus (the application's, when the
// focus catcher hides after the menu, or whenever the X focus moves into its window) sets the
// whole key state to what the X server holds down as it reads that change. The X server never
// saw our injected presses, so a Ctrl that a command holds goes up behind our back, at a moment
// that depends on when that thread reads its X events. A held modifier that the system let go
// is pressed again, before every key we send and on a timer while any is held.
UINT_PTR reassertTimer = 0;

void ReassertHeldModifiers() {
    bool anyHeld = false;
    for (int vk = 0; vk < 256; ++vk) {
        if (!heldByUs[vk] || !IsModifierKey(static_cast<BYTE>(vk))) continue;
        anyHeld = true;
        if (::GetAsyncKeyState(vk) & 0x8000) continue;
        TraceMoment("modifier-reasserted", static_cast<unsigned>(vk));
        SendProgramKey(static_cast<BYTE>(vk), false);
    }
    if (!anyHeld && reassertTimer) {
        ::KillTimer(nullptr, reassertTimer);
        reassertTimer = 0;
    }
}

void CALLBACK OnReassertTimer(::HWND, ::UINT, ::UINT_PTR, ::DWORD) {
    ReassertHeldModifiers();
}

void WatchHeldModifiers() {
    if (!reassertTimer) reassertTimer = ::SetTimer(nullptr, 0, 50, &OnReassertTimer);
}

} // namespace

namespace win32 {
bool RunningUnderWine() {
    static const bool wine =
        ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    return wine;
}

void SendKeyRelease(BYTE vk) {
    SendProgramKey(vk, true);
}

void ReleaseInjectedKeys() {
    for (int vk = 0; vk < 256; ++vk) {
        if (!heldByUs[vk]) continue;
        heldByUs[vk] = false;
        SendKeyRelease(static_cast<BYTE>(vk));
    }
}
} // namespace win32

void keybd_event(BYTE vk, BYTE scan, DWORD flags, DWORD extra) {
    (void)extra;
    // Windows 3.1 callers mark a release with 0x8000 (the high bit of the key word); Win32 ones
    // with KEYEVENTF_KEYUP. Both mean the same here.
    const bool up = (flags & (KEYEVENTF_KEYUP | 0x8000)) != 0;
    TraceMoment(up ? "keybd_event-up" : "keybd_event-down", vk);
    if (!up) {
        // A release is always sent, so no key stays down; a press into a window that Windows
        // keeps our input from is dropped (and reported once).
        ::HWND target = ::GetForegroundWindow();
        if (target && InputBlockedByIntegrity(target)) return;
    }
    if (RunningUnderWine()) {
        FinishXFocusHandOver();
        ReassertHeldModifiers();
    }
    ::INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.wScan = scan;
    input.ki.dwFlags =
        (up ? KEYEVENTF_KEYUP : 0) |
        ((flags & KEYEVENTF_EXTENDEDKEY) || IsExtendedKey(vk) ? KEYEVENTF_EXTENDEDKEY : 0);
    input.ki.dwExtraInfo = kMarkProgramKey;
    if (::SendInput(1, &input, sizeof input)) heldByUs[vk] = !up;
    if (!up && IsModifierKey(vk) && RunningUnderWine()) WatchHeldModifiers();
}

void mouse_event(DWORD flags, DWORD dx, DWORD dy, DWORD buttons, DWORD extra) {
    (void)buttons; // Windows 3.1's button count; Win32 has no use for it
    (void)extra;
    if (RunningUnderWine()) FinishXFocusHandOver(); // a click may go with a latched modifier
    ::INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = static_cast<LONG>(dx);
    input.mi.dy = static_cast<LONG>(dy);
    input.mi.dwFlags = flags & 0x807F; // the Windows 3.1 flags, which keep their values in Win32
    input.mi.dwExtraInfo = kMarkProgramMouse;
    ::SendInput(1, &input, sizeof input);
}

WORD VkKeyScan(char ch) {
    std::wstring wide = WidenBytes(&ch, 1);
    if (wide.empty() || tv::IsDBCSLeadByte(static_cast<unsigned char>(ch))) return 0xFFFF;
    return static_cast<WORD>(::VkKeyScanW(wide[0]));
}

UINT MapVirtualKey(UINT code, UINT mapType) {
    return ::MapVirtualKeyW(code, mapType);
}

BOOL GetCursorPos(POINT* point) {
    ::POINT p;
    TraceMoment("cursor-asked");
    if (!point || !::GetCursorPos(&p)) return FALSE;
    TraceMoment("cursor-read");
    *point = {p.x, p.y};
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    return ::SetCursorPos(x, y);
}
namespace win32 {
::HWND emulatedCapture = nullptr;
}

// Windows 3.1's capture takes the mouse wherever it is; Win32 gives a capture of a thread that
// is not in the foreground only the mouse over its own windows. The mouse adapter brings the
// rest (see win32_hooks.cpp).
HWND SetCapture(HWND window) {
    ::HWND previous = emulatedCapture ? emulatedCapture : ::GetCapture();
    ::HWND w = Native(window);
    ::SetCapture(w);
    emulatedCapture =
        w && ::GetWindowThreadProcessId(w, nullptr) == ::GetCurrentThreadId() ? w : nullptr;
    return Ours(previous);
}

void ReleaseCapture() {
    emulatedCapture = nullptr;
    ::ReleaseCapture();
}

HWND GetCapture() {
    if (emulatedCapture && ::IsWindow(emulatedCapture)) return Ours(emulatedCapture);
    return Ours(::GetCapture());
}

namespace win32 {

namespace {

// The mandatory integrity level of a process; a process we may not even ask counts as above us.
DWORD IntegrityLevel(DWORD pid, bool* known) {
    *known = false;
    ::HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process) return ::GetLastError() == ERROR_ACCESS_DENIED ? 0x7FFFFFFF : 0;
    DWORD level = 0;
    ::HANDLE token;
    if (::OpenProcessToken(process, TOKEN_QUERY, &token)) {
        BYTE buffer[256];
        ::DWORD size = 0;
        if (::GetTokenInformation(token, TokenIntegrityLevel, buffer, sizeof buffer, &size)) {
            auto* label = reinterpret_cast<TOKEN_MANDATORY_LABEL*>(buffer);
            UCHAR count = *::GetSidSubAuthorityCount(label->Label.Sid);
            if (count) {
                level = *::GetSidSubAuthority(label->Label.Sid, count - 1);
                *known = true;
            }
        }
        ::CloseHandle(token);
    } else if (::GetLastError() == ERROR_ACCESS_DENIED) {
        level = 0x7FFFFFFF;
        *known = true;
    }
    ::CloseHandle(process);
    return level;
}

struct IntegrityCache {
    ::DWORD pid = 0;
    bool blocked = false;
} cache;
::HWND lastWarned = nullptr;

} // namespace

bool InputBlockedByIntegrity(::HWND window) {
    ::DWORD pid = 0;
    ::GetWindowThreadProcessId(window, &pid);
    if (!pid || pid == ::GetCurrentProcessId()) return false;
    if (pid != cache.pid) {
        bool knownTheirs = false, knownOurs = false;
        DWORD theirs = IntegrityLevel(pid, &knownTheirs);
        DWORD ours = IntegrityLevel(::GetCurrentProcessId(), &knownOurs);
        cache = {pid, knownTheirs && knownOurs && theirs > ours};
    }
    if (!cache.blocked) return false;
    if (lastWarned != window) {
        lastWarned = window;
        ::MessageBeep(MB_ICONHAND);
        wchar_t title[256] = L"";
        ::GetWindowTextW(window, title, 256);
        char titleText[256];
        Narrow(title, -1, titleText, sizeof titleText);
        char message[256];
        std::wstring text = Widen(LoadText(STRING_HIGHER_PRIVILEGES, message, titleText));
        DeferMessageBox(nullptr, std::move(text), L"TAVRIN", MB_OK | MB_ICONEXCLAMATION);
    }
    return true;
}

} // namespace win32

} // namespace tv
