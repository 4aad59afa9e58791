// The mouse of the window model: hit tests, button messages, double clicks, capture, cursor.
#include "platform/wm/wm_internal.h"

#include <algorithm>
#include <cstdlib>

namespace tv::wm {

namespace {

constexpr int DOUBLE_CLICK_DISTANCE = 4;

bool IsPress(UINT message) {
    return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN;
}

// A press becomes a double click when it is the second of a pair.
UINT DoubleClickOf(UINT message, HWND target, POINT at) {
    if (!IsPress(message)) return message;
    MouseState::Press& lastPress = Model().mouse.lastPress;
    const bool isDouble = lastPress.valid && lastPress.button == message &&
                          lastPress.window == target &&
                          Model().now - lastPress.time <= Model().doubleClickTime &&
                          std::abs(at.x - lastPress.point.x) <= DOUBLE_CLICK_DISTANCE &&
                          std::abs(at.y - lastPress.point.y) <= DOUBLE_CLICK_DISTANCE;
    if (isDouble) {
        lastPress.valid = false; // a third press starts a new pair
        return message + 2;      // WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK
    }
    lastPress = {true, message, Model().now, at, target};
    return message;
}

} // namespace

void ForgetLastPress() {
    Model().mouse.lastPress = MouseState::Press{};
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
    const int caption = Model().captionHeight;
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
    Model().cursor = at;
    HWND target = Model().capture ? Model().capture : WindowFromPoint(at);
    Window* w = Find(target);
    if (!w) return;
    // With the capture every message is a client message of the capturing window; the desktop
    // window is all client area.
    int hit = Model().capture || target == Model().desktopWindow ? HTCLIENT : HitTest(target, at);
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
    PostToTask(w->task, MSG{target, message, wParam, lParam, Model().now, at}, true);
}

void InjectWheel(POINT at, int notches) {
    if (notches == 0) return;
    HWND target = WindowFromPoint(at);
    Window* w = Find(target);
    if (!w) return;
    WPARAM keys = 0;
    if (KeyIsDown(VK_SHIFT)) keys |= 0x0004;
    if (KeyIsDown(VK_CONTROL)) keys |= 0x0008;
    const WORD delta = static_cast<WORD>(static_cast<short>(-notches * WHEEL_DELTA));
    PostToTask(w->task,
               MSG{target, WM_MOUSEWHEEL, keys | (static_cast<WPARAM>(delta) << 16),
                   MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y)), Model().now, at},
               true);
}

} // namespace tv::wm

namespace tv {
using namespace wm;

HWND SetCapture(HWND window) {
    HWND old = Model().capture;
    Model().capture = window;
    Log("setcapture");
    return old;
}

void ReleaseCapture() {
    Model().capture = nullptr;
    Log("releasecapture");
}

HWND GetCapture() {
    return Model().capture;
}

} // namespace tv
