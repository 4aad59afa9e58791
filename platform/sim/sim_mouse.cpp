// The mouse of the simulated desktop: hit tests, button messages, double clicks, capture, cursor.
#include "platform/sim/sim.h"

#include <cstdlib>

namespace tv::sim {

namespace {
DWORD lastRightClickTime = 0;
POINT lastRightClickPoint{-100, -100};
HWND lastRightClickWindow = nullptr;
bool lastRightClickValid = false;

int BorderOf(const Window& w) {
    if (w.style & WS_THICKFRAME) return 4;
    if (w.style & (WS_BORDER | WS_DLGFRAME)) return 1;
    return 0;
}
} // namespace

void ResetMouse() {
    lastRightClickValid = false;
    lastRightClickWindow = nullptr;
}

int HitTest(HWND window, POINT p) {
    Window* w = Find(window);
    if (!w) return HTNOWHERE;
    const RECT& r = w->rect;
    if (p.x < r.left || p.x >= r.right || p.y < r.top || p.y >= r.bottom) return HTNOWHERE;
    if (w->iconic) return HTCAPTION;
    int border = BorderOf(*w);
    if (p.x < r.left + border || p.x >= r.right - border || p.y < r.top + border ||
        p.y >= r.bottom - border)
        return HTBORDER;
    int y = r.top + border;
    if ((w->style & WS_CAPTION) == WS_CAPTION) {
        if (p.y < y + D().captionHeight) {
            if ((w->style & WS_SYSMENU) && p.x < r.left + border + D().captionHeight)
                return HTSYSMENU;
            return HTCAPTION;
        }
        y += D().captionHeight;
    }
    if (w->hasMenuBar) {
        if (p.y < y + D().captionHeight) return HTMENU;
    }
    return HTCLIENT;
}

void InjectMouse(UINT message, POINT at) {
    D().cursor = at;
    HWND target = D().capture ? D().capture : WindowFromPoint(at);
    Window* w = Find(target);
    if (!w) return;
    // The top-level window decides whether the point is in a non-client area.
    HWND top = target;
    while (Window* tw = Find(top)) {
        if (!tw->parent) break;
        top = tw->parent;
    }
    int hit = D().capture ? HTCLIENT : HitTest(target, at);
    if (target == D().desktopWindow) hit = HTCLIENT;
    bool right = message == WM_RBUTTONDOWN;
    if (right) {
        bool isDouble = lastRightClickValid && lastRightClickWindow == target &&
                        D().now - lastRightClickTime <= D().doubleClickTime &&
                        std::abs(at.x - lastRightClickPoint.x) <= 4 &&
                        std::abs(at.y - lastRightClickPoint.y) <= 4;
        if (isDouble) {
            message = WM_RBUTTONDBLCLK;
            lastRightClickValid = false;
        } else {
            lastRightClickValid = true;
            lastRightClickTime = D().now;
            lastRightClickPoint = at;
            lastRightClickWindow = target;
        }
    }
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
    PostToTask(w->task, MSG{target, message, wParam, lParam, D().now, at}, true);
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
    for (const auto& row : table)
        if (flags & row.flag) {
            Log(std::string("mouse_event ") + row.name + " " + std::to_string(D().cursor.x) + "," +
                std::to_string(D().cursor.y));
            InjectMouse(row.message, D().cursor);
        }
}

BOOL GetCursorPos(POINT* point) {
    if (!point) return FALSE;
    *point = D().cursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    D().cursor = {x, y};
    Log("setcursorpos " + std::to_string(x) + "," + std::to_string(y));
    return TRUE;
}

int ShowCursor(BOOL show) {
    D().cursorShowCount += show ? 1 : -1;
    Log(std::string("showcursor ") + (show ? "1" : "0"));
    return D().cursorShowCount;
}

HWND SetCapture(HWND window) {
    HWND old = D().capture;
    D().capture = window;
    Log("setcapture");
    return old;
}

void ReleaseCapture() {
    D().capture = nullptr;
    Log("releasecapture");
}

HWND GetCapture() {
    return D().capture;
}

} // namespace tv
