// The mouse of the simulated desktop: hit tests, button messages, double clicks, capture, cursor.
#include "platform/sim/sim_internal.h"

#include <algorithm>
#include <cstdlib>

namespace tv::sim {

namespace {

constexpr int DOUBLE_CLICK_DISTANCE = 4;

bool IsPress(UINT message) {
    return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN;
}

// A press becomes a double click when it is the second of a pair.
UINT DoubleClickOf(UINT message, HWND target, POINT at) {
    if (!IsPress(message)) return message;
    MouseState::Press& lastPress = State().mouse.lastPress;
    const bool isDouble = lastPress.valid && lastPress.button == message &&
                          lastPress.window == target &&
                          State().now - lastPress.time <= State().doubleClickTime &&
                          std::abs(at.x - lastPress.point.x) <= DOUBLE_CLICK_DISTANCE &&
                          std::abs(at.y - lastPress.point.y) <= DOUBLE_CLICK_DISTANCE;
    if (isDouble) {
        lastPress.valid = false; // a third press starts a new pair
        return message + 2;      // WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK
    }
    lastPress = {true, message, State().now, at, target};
    return message;
}

bool SamePoint(POINT a, POINT b) {
    return a.x == b.x && a.y == b.y;
}

// A button step at a point: the mouse goes there first, as a real one would.
std::string PointText(POINT p) {
    return std::to_string(p.x) + "," + std::to_string(p.y);
}

// The scripted user's input is logged as "user ..." lines, so that a recorded sequence shows
// what the program did in answer to what.
void UserMove(POINT at) {
    Log("user move " + PointText(at));
    InjectMouse(WM_MOUSEMOVE, at);
}

void UserButton(const char* name, UINT message, POINT at) {
    Log(std::string("user ") + name + " " + PointText(at));
    InjectMouse(message, at);
}

void ButtonStep(const char* name, UINT message, POINT at) {
    Do(std::string(name) + " at " + PointText(at), [name, message, at] {
        if (!SamePoint(State().cursor, at)) UserMove(at);
        UserButton(name, message, at);
    });
}

void ButtonStepHere(const char* name, UINT message) {
    Do(std::string(name) + " at the cursor",
       [name, message] { UserButton(name, message, State().cursor); });
}

void KeyStep(BYTE vk, bool up) {
    Do(std::string(up ? "key up " : "key down ") + Hex2(vk), [vk, up] {
        Log(std::string(up ? "user keyup " : "user keydown ") + Hex2(vk));
        InjectKey(vk, up);
    });
}

} // namespace

void ForgetLastPress() {
    State().mouse.lastPress = MouseState::Press{};
}

int HitTest(HWND window, POINT p) {
    Window* w = Find(window);
    if (!w) return HTNOWHERE;
    const RECT& r = w->rect;
    if (p.x < r.left || p.x >= r.right || p.y < r.top || p.y >= r.bottom) return HTNOWHERE;
    if (w->iconic) return HTCAPTION;
    const int border = FrameWidth(*w);
    if (p.x < r.left + border || p.x >= r.right - border || p.y < r.top + border ||
        p.y >= r.bottom - border)
        return HTBORDER;
    int y = r.top + border;
    const int caption = State().captionHeight;
    if ((w->style & WS_CAPTION) == WS_CAPTION) {
        if (p.y < y + caption) {
            if ((w->style & WS_SYSMENU) && p.x < r.left + border + caption) return HTSYSMENU;
            int right = r.right - border;
            if (w->style & WS_MAXIMIZEBOX) {
                if (p.x >= right - caption) return HTMAXBUTTON;
                right -= caption;
            }
            if ((w->style & WS_MINIMIZEBOX) && p.x >= right - caption) return HTMINBUTTON;
            return HTCAPTION;
        }
        y += caption;
    }
    if (w->hasMenuBar) {
        if (p.y < y + caption) return HTMENU;
    }
    const bool vertical = (w->style & WS_VSCROLL) != 0;
    const bool horizontal = (w->style & WS_HSCROLL) != 0;
    if (vertical && p.x >= r.right - border - SCROLL_BAR_SIZE) return HTVSCROLL;
    if (horizontal && p.y >= r.bottom - border - SCROLL_BAR_SIZE) return HTHSCROLL;
    return HTCLIENT;
}

void InjectMouse(UINT message, POINT at) {
    State().cursor = at;
    HWND target = State().capture ? State().capture : WindowFromPoint(at);
    Window* w = Find(target);
    if (!w) return;
    // With the capture every message is a client message of the capturing window; the desktop
    // window is all client area.
    int hit = State().capture || target == State().desktopWindow ? HTCLIENT : HitTest(target, at);
    if (hit == HTNOWHERE) hit = HTCLIENT;
    message = DoubleClickOf(message, target, at);
    // Client double clicks only reach windows whose class asks for them; the non-client area
    // always has them.
    if (hit == HTCLIENT && !w->doubleClicks &&
        (message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK))
        message -= 2;
    WPARAM wParam = 0;
    LPARAM lParam;
    if (hit != HTCLIENT) {
        message = message - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
        wParam = static_cast<WPARAM>(hit);
        lParam = MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y));
    } else {
        lParam = MAKELPARAM(static_cast<WORD>(at.x - w->rect.left),
                            static_cast<WORD>(at.y - w->rect.top));
        if (KeyIsDown(VK_SHIFT)) wParam |= 0x0004;
        if (KeyIsDown(VK_CONTROL)) wParam |= 0x0008;
    }
    PostToTask(w->task, MSG{target, message, wParam, lParam, State().now, at}, true);
}

// --- Scripted input ----------------------------------------------------------------------------

void MouseMove(POINT at) {
    Do("move the mouse to " + PointText(at), [at] { UserMove(at); });
}
void MouseMoveToItem(const std::string& label) {
    Do("move the mouse to \"" + label + "\"", [label] { UserMove(MenuItemPoint(label)); });
}
void RightDown(POINT at) {
    ButtonStep("rightdown", WM_RBUTTONDOWN, at);
}
void RightDown() {
    ButtonStepHere("rightdown", WM_RBUTTONDOWN);
}
void RightUp(POINT at) {
    ButtonStep("rightup", WM_RBUTTONUP, at);
}
void RightUp() {
    ButtonStepHere("rightup", WM_RBUTTONUP);
}
void LeftDown(POINT at) {
    ButtonStep("leftdown", WM_LBUTTONDOWN, at);
}
void LeftDown() {
    ButtonStepHere("leftdown", WM_LBUTTONDOWN);
}
void LeftUp(POINT at) {
    ButtonStep("leftup", WM_LBUTTONUP, at);
}
void LeftUp() {
    ButtonStepHere("leftup", WM_LBUTTONUP);
}

void KeyDown(BYTE vk) {
    KeyStep(vk, false);
}
void KeyUp(BYTE vk) {
    KeyStep(vk, true);
}
void KeyPress(BYTE vk) {
    KeyDown(vk);
    KeyUp(vk);
}

} // namespace tv::sim

namespace tv {
using namespace sim;

void mouse_event(DWORD flags, DWORD dx, DWORD dy, DWORD buttons, DWORD extra) {
    static const struct {
        DWORD flag;
        UINT message;
        const char* name;
    } table[] = {{MOUSEEVENTF_MOVE, WM_MOUSEMOVE, "move"},
                 {MOUSEEVENTF_LEFTDOWN, WM_LBUTTONDOWN, "leftdown"},
                 {MOUSEEVENTF_LEFTUP, WM_LBUTTONUP, "leftup"},
                 {MOUSEEVENTF_RIGHTDOWN, WM_RBUTTONDOWN, "rightdown"},
                 {MOUSEEVENTF_RIGHTUP, WM_RBUTTONUP, "rightup"}};
    // A move is relative (mickeys taken as pixels), kept on the screen.
    if (flags & MOUSEEVENTF_MOVE) {
        POINT& c = State().cursor;
        c.x = std::clamp(c.x + static_cast<std::int32_t>(dx), 0, State().screenWidth - 1);
        c.y = std::clamp(c.y + static_cast<std::int32_t>(dy), 0, State().screenHeight - 1);
    }
    for (const auto& row : table)
        if (flags & row.flag) {
            Log(std::string("mouse_event ") + row.name + " " + std::to_string(State().cursor.x) +
                "," + std::to_string(State().cursor.y));
            InjectMouse(row.message, State().cursor);
        }
}

BOOL GetCursorPos(POINT* point) {
    if (!point) return FALSE;
    *point = State().cursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    State().cursor = {x, y};
    Log("setcursorpos " + std::to_string(x) + "," + std::to_string(y));
    return TRUE;
}

int ShowCursor(BOOL show) {
    State().cursorShowCount += show ? 1 : -1;
    Log(std::string("showcursor ") + (show ? "1" : "0"));
    return State().cursorShowCount;
}

HWND SetCapture(HWND window) {
    HWND old = State().capture;
    State().capture = window;
    Log("setcapture");
    return old;
}

void ReleaseCapture() {
    State().capture = nullptr;
    Log("releasecapture");
}

HWND GetCapture() {
    return State().capture;
}

} // namespace tv
