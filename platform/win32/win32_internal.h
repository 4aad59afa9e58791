// Shared internals of the Win32 backend: handle casts, text conversion, injection marks, the
// low-level-hook context and the backend's helper window.
#pragma once

#include <windows.h>
#include <shellapi.h>
#include "platform/win32/undef_win32_macros.h"
#include "platform/api.h"

#include <string>

// HWND_MESSAGE names its type unqualified, which means our own HWND inside namespace tv.
inline ::HWND MessageOnlyParent() {
    return HWND_MESSAGE;
}

namespace tv::win32 {

// --- Handles: our opaque types are the Win32 handles themselves -------------------------------
inline ::HWND Native(tv::HWND h) {
    return reinterpret_cast<::HWND>(h);
}
inline ::HMENU Native(tv::HMENU h) {
    return reinterpret_cast<::HMENU>(h);
}
inline ::HDC Native(tv::HDC h) {
    return reinterpret_cast<::HDC>(h);
}
inline ::HINSTANCE Native(tv::HINSTANCE h) {
    return reinterpret_cast<::HINSTANCE>(h);
}
inline ::HGDIOBJ Native(tv::HGDIOBJ h) {
    return reinterpret_cast<::HGDIOBJ>(h);
}
inline tv::HWND Ours(::HWND h) {
    return reinterpret_cast<tv::HWND>(h);
}
inline tv::HMENU Ours(::HMENU h) {
    return reinterpret_cast<tv::HMENU>(h);
}
inline tv::HDC Ours(::HDC h) {
    return reinterpret_cast<tv::HDC>(h);
}

// --- Text: the program speaks its code page (ActiveCodePage), Win32 speaks UTF-16 ---------------
std::wstring Widen(const char* text);
std::wstring WidenBytes(const char* text, int length);
// Converts to the program's code page into out (size bytes, always terminated unless size is
// 0) without splitting a double-byte character; returns the bytes written, terminator excluded.
int Narrow(const wchar_t* text, int length, char* out, int size);
int Narrow(const std::wstring& text, char* out, int size);
std::string NarrowString(const wchar_t* text, int length = -1);
// UTF-8, for the diagnostics channel and logs.
std::string Utf8(const wchar_t* text, int length = -1);

// --- Injected input ---------------------------------------------------------------------------
// dwExtraInfo of events we inject. Keys of the program's own commands and the replacement mouse
// events of the get-message adapter never reach the program's hooks; the program's own mouse
// events (mouse_event) do, as they would in Windows 3.1.
constexpr ULONG_PTR kMarkProgramKey = 0x54415652; // "TAVR"
constexpr ULONG_PTR kMarkReplacement = 0x54415653;
constexpr ULONG_PTR kMarkProgramMouse = 0x54415654;

// The window that holds the mouse capture the way Windows 3.1 has it (system-wide), or none.
extern ::HWND emulatedCapture;

// Sends the release of every key that our injected presses still hold down.
void ReleaseInjectedKeys();
// One key release, marked as ours (the keyboard adapter does not show it to the program).
void SendKeyRelease(BYTE vk);
// After a menu, under Wine: waits until the desktop has taken the X focus from the menu's window
// (and set its key state from the X server's), so that a key event sent next cannot be undone by
// that. Does nothing when nothing is pending.
void FinishXFocusHandOver();

// --- Low-level hook context --------------------------------------------------------------------
// Non-zero while the program's hook procedures run inside a low-level hook or event callback:
// nothing modal may run then (Windows drops a hook that is too slow).
extern int hookContextDepth;
struct HookContext {
    HookContext() { ++hookContextDepth; }
    ~HookContext() { --hookContextDepth; }
    HookContext(const HookContext&) = delete;
    HookContext& operator=(const HookContext&) = delete;
};
inline bool InHookContext() {
    return hookContextDepth > 0;
}

// --- The helper window (message-only) ----------------------------------------------------------
// Shows deferred message boxes, runs the hook watchdog and answers the diagnostics channel.
::HWND HelperWindow();
// Whether the diagnostics channel answers (TAVRIN_DIAGNOSTICS=1 in the environment).
bool DiagnosticsEnabled();
void CreateHelperWindow();
void DestroyHelperWindow();
// Shows a message box later, from the helper window's message handling.
void DeferMessageBox(::HWND owner, std::wstring text, std::wstring caption, UINT type);

// --- Pieces that other backend files share --------------------------------------------------
bool IsOurProcessWindow(::HWND window);
// Waits (bounded) until the thread of another application's window has handled what was sent
// to it before, e.g. the activation that SetForegroundWindow sent.
void SyncWithWindowThread(::HWND window);
// Win32 names the other window of WM_ACTIVATE only within one thread; Windows 3.1 names it
// always. The input hooks note the foreground window of another application before each input,
// so the activation that input causes can name the window it came from.
void NoteForeignForeground();
::HWND LastForeignForeground();
// Makes window the foreground window; true when it is afterwards.
bool BringToForeground(::HWND window);
// True while the last key event of vk (a key's own code: VK_LCONTROL, not VK_CONTROL) that the
// keyboard hook saw was a press it let reach the applications.
bool KeyDownReachedApplication(BYTE vk);
// True while TrackPopupMenu of ours is on screen; the menu being tracked.
extern bool trackingPopup;
extern ::HMENU trackedMenu;
// The previous instance, as WinMain found it (a second instance borrows no class of the first).
extern bool secondInstance;
// How long each call of the input hook adapters takes (diagnostics sessions only). A timer made
// at the start of an adapter records the call when it goes out of scope, as the kind set by then;
// HookCallKind::Count records nothing (our own injected events).
enum class HookCallKind {
    Key,        // a key that is no hot key
    HotKeyMenu, // a key-down that asked for a pop-up
    ItemHotKey, // a key-down discarded as an item hot key
    KeyInMenu,  // a key while a pop-up is on screen
    MouseMove,
    RightClick, // a right-button press, where the triggers look at the window's application
    MouseOther,
    MouseInMenu, // any mouse event while a pop-up is on screen
    Count
};
class HookCallTimer {
  public:
    HookCallTimer();
    ~HookCallTimer();
    HookCallTimer(const HookCallTimer&) = delete;
    HookCallTimer& operator=(const HookCallTimer&) = delete;
    HookCallKind kind = HookCallKind::Count;

  private:
    long long start_ = 0;
};
// One line per kind: count, median, 99th and 99.9th percentile and maximum, in microseconds.
std::string HookTimesReport();
void ResetHookTimes();
// Notes a moment (diagnostics sessions only): what happened, with a number, at the system time.
void TraceMoment(const char* what, unsigned long long value = 0);
// The moments noted since the last report, one a line ("microseconds what value"); empties it.
std::string TraceReport();
// Hooks: installed state, for the diagnostics channel and the watchdog.
void HookWatchdogTick();
std::string HookDiagnostics();
std::string MenuDiagnostics(::HMENU menu);
// The help document of WinHelp.
std::wstring HelpDirectory();
extern std::wstring lastHelpPage; // the page WinHelp opened last, for the diagnostics channel
// Warns (beep and one message per target) that a window of higher integrity cannot be typed
// into; true when input to window would be dropped by Windows.
bool InputBlockedByIntegrity(::HWND window);
// True in a Wine process, whose input follows the X server in ways Windows' does not.
bool RunningUnderWine();

} // namespace tv::win32
