// The system-wide message filter: right-click triggers, and press-and-drag while a menu is open.
#include "hooks/hooks.h"

#include "commands/runner.h"
#include "commands/scroll.h"
#include "context/program.h"
#include "context/requests.h"
#include "platform/program.h"
#include "store/config.h"
#include "store/pair_list.h"

namespace tv {

namespace {

using MouseEventProc = void (*)(DWORD flags, DWORD dx, DWORD dy, DWORD buttons, DWORD extra);
MouseEventProc MouseEventEntry = nullptr; // USER's mouse_event, found on first use

// Press mode gave the menu a left press that no release has followed yet. A quick right click
// leaves the menu open with it, and a menu closed then (by a key, or a choice by keys) would
// leave the left button down for whatever window has the mouse next: ReleaseMenuButton lets it go.
bool LeftPressOpen = false;

// A right button released this long after the menu appeared chooses; sooner, it was a click
// that opened the menu and leaves it up.
constexpr DWORD PRESS_RELEASE_MS = 350;
// Parent chains are short; the bound only guards against a broken one.
constexpr int MAX_PARENT_DEPTH = 64;

constexpr int FLAG_CLIENT_AREA = 1;  // a right click in the window shows the menu
constexpr int FLAG_NO_TITLE_BAR = 2; // ... on the title bar does not
constexpr int FLAG_NO_MENU_BAR = 4;  // ... on the menu bar does not

void RequestPopup() {
    PopupCountdown = static_cast<WORD>(PopupDelayTicks - 1);
}

HWND TopWindow(HWND window) {
    for (int depth = 0; window && depth < MAX_PARENT_DEPTH; ++depth) {
        HWND parent = GetParent(window);
        if (!parent) break;
        window = parent;
    }
    return window;
}

// The switches of the application that window belongs to, or of the double-click menu when it
// belongs to none; -1 when neither has an entry.
int FlagsOf(HWND window) {
    char title[256];
    GetWindowText(window, title, sizeof title);
    const Pair* application = FindApplication(title);
    const char* value = application ? application->value : DoubleClickMenuEntry();
    if (!value) return -1;
    const char digit = value[0];
    return digit >= '0' && digit <= '9' ? digit - '0' : 0;
}

bool IsTriggerMessage(UINT message) {
    return message == WM_NCRBUTTONDOWN || message == WM_NCRBUTTONDBLCLK ||
           message == WM_RBUTTONDOWN || message == WM_RBUTTONDBLCLK;
}

void ApplyTriggerTable(const MSG& msg, HWND top) {
    const bool isDouble = msg.message == WM_NCRBUTTONDBLCLK || msg.message == WM_RBUTTONDBLCLK;
    if (msg.message == WM_NCRBUTTONDOWN || msg.message == WM_NCRBUTTONDBLCLK) {
        if (!top || top != GetActiveWindow()) return;
        const int flags = FlagsOf(top);
        if (flags < 0) return;
        const int hit = static_cast<int>(static_cast<std::int16_t>(msg.wParam & 0xFFFF));
        if (hit == HTCAPTION && (flags & FLAG_NO_TITLE_BAR)) return;
        if (hit == HTMENU && (flags & FLAG_NO_MENU_BAR)) return;
    } else if (top && top == GetDesktopWindow()) {
        if (!Desktop) return;
    } else {
        if (!top || top != GetActiveWindow()) return;
        const int flags = FlagsOf(top);
        if (flags < 0 || !(flags & FLAG_CLIENT_AREA)) return;
    }
    if (isDouble) UseDoubleClickMenu = 1;
    RequestPopup();
}

// The second right click of a double click while the first one's menu is open: the current menu
// is closed by button events at the screen corner, away from it, and the double-click menu
// follows once it has closed.
void DoubleClickSwitch(bool press) {
    UseDoubleClickMenu = 1;
    RequestPopup();
    // The synthetic press below must not count as yet another double click.
    PopupStartTime -= GetDoubleClickTime();
    POINT saved{0, 0};
    GetCursorPos(&saved);
    SetCursorPos(0, 0);
    if (press) SendMouseEvent(WM_RBUTTONDOWN);
    SendMouseEvent(WM_RBUTTONUP);
    SetCursorPos(saved.x, saved.y);
    ShowCursor(FALSE);
    ShowCursor(TRUE);
}

// A right press while a menu is on screen is the second click of a double click when it came
// within one double-click time after the pop-up started, or before it: under load the first
// click's menu can appear after the user's second press, whose time is then older than the menu.
// A press from longer before than that is another click's.
bool IsSecondClick(const MSG& msg) {
    const DWORD since = msg.time - PopupStartTime;
    const DWORD before = PopupStartTime - msg.time;
    return since <= GetDoubleClickTime() || before <= GetDoubleClickTime();
}

// Press mode: the menu is tracked with the left button, which the held right button drives.
void ApplyPressTable(MSG& msg) {
    const DWORD since = msg.time - PopupStartTime; // a message from before the pop-up: huge
    switch (msg.message) {
    case WM_MOUSEMOVE:
        if (PressDownPending) {
            PressDownPending = 0;
            msg.message = WM_LBUTTONDOWN;
            LeftPressOpen = true;
        }
        break;
    case WM_LBUTTONUP: // the user's own release lets the button go as well
        LeftPressOpen = false;
        break;
    case WM_RBUTTONDOWN:
        if (IsSecondClick(msg)) DoubleClickSwitch(true);
        PressDownPending = 1;
        msg.message = WM_RBUTTONUP;
        break;
    case WM_RBUTTONUP:
        msg.message = since > PRESS_RELEASE_MS ? WM_LBUTTONUP : WM_MOUSEMOVE;
        if (msg.message == WM_LBUTTONUP) LeftPressOpen = false;
        break;
    default:
        break;
    }
}

// Plain mode: the menu is tracked with the right button and works by clicks.
void ApplyPlainTable(const MSG& msg) {
    if (msg.message == WM_RBUTTONDOWN && IsSecondClick(msg)) DoubleClickSwitch(false);
}

DWORD MouseEventFlag(UINT message) {
    switch (message) {
    case WM_MOUSEMOVE:
        return MOUSEEVENTF_MOVE;
    case WM_LBUTTONDOWN:
        return MOUSEEVENTF_LEFTDOWN;
    case WM_LBUTTONUP:
        return MOUSEEVENTF_LEFTUP;
    case WM_RBUTTONDOWN:
        return MOUSEEVENTF_RIGHTDOWN;
    case WM_RBUTTONUP:
        return MOUSEEVENTF_RIGHTUP;
    default:
        return 0;
    }
}

} // namespace

void SendMouseEvent(UINT message) {
    if (!MouseEventEntry)
        MouseEventEntry = reinterpret_cast<MouseEventProc>(
            GetProcAddress(GetModuleHandle("USER"), "Mouse_Event"));
    if (!MouseEventEntry) return;
    MouseEventEntry(MouseEventFlag(message), 0, 0, 2, 0);
}

LRESULT GETMESSAGEPROC(int code, WPARAM wParam, LPARAM lParam) {
    if (code >= 0 && ScrollState == 0 && lParam) {
        MSG& msg = *reinterpret_cast<MSG*>(lParam);
        if (MenuTracking) {
            if (Press)
                ApplyPressTable(msg);
            else
                ApplyPlainTable(msg);
        } else if (IsTriggerMessage(msg.message)) {
            // Only the four trigger messages need the top window: every other message of the
            // system passes at the cost of one comparison.
            HWND top = TopWindow(msg.hwnd);
            if (!IsIconic(top) && !CommandBlocksTriggers()) ApplyTriggerTable(msg, top);
        }
    }
    return DefHookProc(code, wParam, lParam, &GetMessageHookChain);
}

// What GETMESSAGEPROC does with a WM_MOUSEMOVE: something only through the Press table.
int MouseMovesWatched() {
    return MenuTracking && ScrollState == 0 ? 1 : 0;
}

void ReleaseMenuButton() {
    if (!LeftPressOpen) return;
    LeftPressOpen = false;
    SendMouseEvent(WM_LBUTTONUP);
}

void ResetMouseHookState() {
    MouseEventEntry = nullptr;
    LeftPressOpen = false;
}

} // namespace tv
