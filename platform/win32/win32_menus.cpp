// Win32 backend: menus, the system menu as Windows 3.1 lays it out, and pop-up menu tracking with
// the foreground handling that Win32 requires.
#include "platform/win32/win32_internal.h"

namespace tv {

using namespace tv::win32;

namespace win32 {
bool trackingPopup = false;
::HMENU trackedMenu = nullptr;
} // namespace win32

HMENU GetSystemMenu(HWND window, BOOL revert) {
    ::HMENU menu = ::GetSystemMenu(Native(window), revert);
    if (revert || !menu) return Ours(menu);
    // Windows 3.1's system menu ends with a separator and "Switch To..." (the task list); the
    // program trims the menu by those positions. Win32's ends with Close.
    const int count = ::GetMenuItemCount(menu);
    if (count > 0 && ::GetMenuItemID(menu, count - 1) == SC_CLOSE &&
        ::GetMenuState(menu, SC_TASKLIST, MF_BYCOMMAND) == static_cast<UINT>(-1)) {
        ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        ::AppendMenuW(menu, MF_STRING, SC_TASKLIST, L"&Switch To...\tCtrl+Esc");
    }
    return Ours(menu);
}

HMENU CreatePopupMenu() {
    return Ours(::CreatePopupMenu());
}
BOOL DestroyMenu(HMENU menu) {
    return ::DestroyMenu(Native(menu));
}

BOOL AppendMenu(HMENU menu, UINT flags, std::uintptr_t idOrSubmenu, const char* text) {
    if (flags & MF_SEPARATOR) return ::AppendMenuW(Native(menu), flags, idOrSubmenu, nullptr);
    std::wstring wide = text ? Widen(text) : std::wstring();
    return ::AppendMenuW(Native(menu), flags, idOrSubmenu, text ? wide.c_str() : nullptr);
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
    return ::DeleteMenu(Native(menu), position, flags);
}

int GetMenuItemCount(HMENU menu) {
    return ::GetMenuItemCount(Native(menu));
}

namespace {
// Under Wine the keys the user types follow the X input focus, and only a window's own thread
// moves it, by setting its focus to a different window. The menu's owner takes it when it comes
// to the front for the menu; the application that gets the foreground back often sets no focus
// (its focus is where it was), and when it does, the X focus does not always follow, so it stays
// on the owner, which then gets the keys the user types for the application. A window of ours,
// shown for a moment, takes the X focus from the owner and, as it hides, the X server hands it to
// the Wine desktop, which passes the keys to the foreground window.
class XFocusCatcher {
  public:
    // Call while our thread is in the foreground, before the menu: moves the X focus to the
    // catcher (the menu has the keyboard all the same), and our thread reads the X events of
    // that change while the menu is on screen.
    void Take(int x, int y) {
        if (!window_)
            window_ = ::CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, L"STATIC",
                                        L"TAVRIN focus", WS_POPUP, x, y, 1, 1, nullptr, nullptr,
                                        ::GetModuleHandleW(nullptr), nullptr);
        if (!window_) return;
        ::SetWindowPos(window_, nullptr, x, y, 1, 1, SWP_NOZORDER | SWP_SHOWWINDOW);
        ::SetFocus(window_);
        shown_ = true;
    }
    // Call once another application is in the foreground: the X focus goes to the desktop.
    // The desktop's thread, given the X focus, sets the key state it keeps to what X says is
    // down: a key that a command then latches (Ctrl) would be let go. That matters only to the
    // keys a command sends as key events, not to the characters it sends as messages, so the
    // wait for it is left to the first key event (FinishXFocusHandOver), and a command that
    // begins with text starts at once.
    void Release() {
        if (!shown_) return;
        ::ShowWindow(window_, SW_HIDE);
        shown_ = false;
        ::MSG ignored;
        ::PeekMessageW(&ignored, nullptr, 0, 0, PM_NOREMOVE); // sends our X requests
        desktopBehind_ = true;
    }
    // The desktop's X events are read before the message it is sent, so waiting for it once
    // the X server has had the request to hide puts its key state reset before what follows.
    void CatchUp() {
        if (!desktopBehind_) return;
        desktopBehind_ = false;
        SyncWithWindowThread(::GetDesktopWindow());
        SyncWithWindowThread(::GetDesktopWindow());
        TraceMoment("desktop-caught-up");
    }

  private:
    ::HWND window_ = nullptr;
    bool shown_ = false;
    bool desktopBehind_ = false; // hidden, and the desktop not yet waited for
};
XFocusCatcher xFocusCatcher;

// The keys whose press went to the application and that the keyboard holds down now: not the mouse
// buttons, and the modifiers by their sides (VK_LCONTROL ...), not also as the generic keys that
// stand for either side. The keyboard hook's record names the candidates, so that only they are
// asked about (each question is a round trip to the Wine server).
void KeysDownInApplication(bool down[256]) {
    for (int vk = 0; vk < 256; ++vk)
        down[vk] = vk >= VK_BACK && (vk < VK_SHIFT || vk > VK_MENU) &&
                   KeyDownReachedApplication(static_cast<BYTE>(vk)) &&
                   (::GetAsyncKeyState(vk) & 0x8000) != 0;
}
// The application still takes the keys it saw go down as held, and would read what the user
// types next as Ctrl or Alt combinations (Wine keeps each thread's key state as its messages left
// it): it gets the releases of those that went to the menu. Call once it is the foreground.
void ReleaseKeysHeldBefore(const bool heldBefore[256]) {
    for (int vk = 0; vk < 256; ++vk)
        if (heldBefore[vk] && !(::GetAsyncKeyState(vk) & 0x8000))
            SendKeyRelease(static_cast<BYTE>(vk));
}
} // namespace

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                    const RECT* rect) {
    (void)reserved;
    (void)rect;
    TraceMoment("track-asked");
    ::HWND ownerWindow = Native(owner);
    // The window the user worked in, as the program sees it: never the desktop, which a click
    // on it made the foreground window (GetActiveWindow).
    ::HWND previous = Native(GetActiveWindow());
    // Keys held as the menu comes up (Ctrl or Alt of the hot key) went down in the application;
    // while the menu has the keyboard their releases go to the menu instead.
    bool heldBefore[256];
    KeysDownInApplication(heldBefore);
    TraceMoment("keys-read");
    // A menu owned by a window that is not in the foreground never gets the keyboard: make the
    // (minimized) owner the foreground window first.
    if (previous != ownerWindow && !BringToForeground(ownerWindow))
        ::OutputDebugStringW(L"TAVRIN: the system refused the foreground to the menu's owner\n");
    const bool catchXFocus = RunningUnderWine() && previous && previous != ownerWindow;
    TraceMoment("owner-in-front");
    if (catchXFocus) xFocusCatcher.Take(x, y);
    trackingPopup = true;
    trackedMenu = Native(menu);
    TraceMoment("track");
    BOOL result = ::TrackPopupMenu(Native(menu), flags, x, y, 0, ownerWindow, nullptr);
    TraceMoment("tracked", static_cast<unsigned>(result));
    trackingPopup = false;
    trackedMenu = nullptr;
    // Lets the menu's own loop see that it has ended before the next menu is shown.
    ::PostMessageW(ownerWindow, WM_NULL, 0, 0);
    // The chosen command types into the application that was active before the menu: it must be
    // the foreground window again, with its focus back, before the first key is sent.
    if (previous && previous != ownerWindow && ::IsWindow(previous)) {
        // Asked for first: once granted, input goes to the application's queue while its thread
        // takes the activation, and the releases are sent meanwhile, not after.
        const bool granted = ::SetForegroundWindow(previous) != FALSE;
        if (granted) ReleaseKeysHeldBefore(heldBefore);
        const bool back = BringToForeground(previous); // waits for it; pushes when refused
        TraceMoment("foreground-set", back);
        if (!back)
            ::OutputDebugStringW(L"TAVRIN: the system refused to give the foreground back\n");
        else if (!granted)
            ReleaseKeysHeldBefore(heldBefore);
        TraceMoment("releases-sent");
        // Under Wine the X focus is the catcher's, and would stay on our windows, which would
        // then get the keys the user types for the application: hidden, the catcher hands it to
        // the desktop, which passes keys to the foreground window.
        xFocusCatcher.Release();
        TraceMoment("x-focus-released");
        // The application's activation sets its focus anew (to its frame, then to the control
        // that had it): the command asks for the focus, and must not see it half-way.
        SyncWithWindowThread(previous);
        TraceMoment("foreground-back");
    }
    xFocusCatcher.Release();
    return result;
}

namespace win32 {
void FinishXFocusHandOver() {
    xFocusCatcher.CatchUp();
}
} // namespace win32

} // namespace tv
