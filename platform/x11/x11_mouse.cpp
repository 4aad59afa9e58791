// X11 backend: the right-click triggers. Button 3 is grabbed on the root synchronously while the
// program's get-message hook is installed, so that every right click is seen before any program
// gets it: the hook is shown the message Windows would retrieve (a client or a title-bar click of
// the top-level client under the pointer, or a click on the desktop), and the click is kept, press
// and release, when the hook asked for TAVRIN's menu, else replayed to whoever would have had it.
#include "platform/x11/x11_internal.h"
#include "platform/program.h"

#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>

namespace tv::x11 {
namespace {

constexpr unsigned RIGHT_BUTTON = 3;
constexpr int DOUBLE_CLICK_DISTANCE = 4; // pixels each way, as Windows' default

struct TriggerState {
    bool grabbed = false;
    // The last press, for double clicks.
    HWND lastWindow = nullptr;
    Time lastTime = 0;
    POINT lastPoint{0, 0};
    bool lastWasDouble = false;
};

TriggerState& Triggers() {
    static TriggerState state;
    return state;
}

// The message of a right press at a screen point: the window it names, its message and wParam
// (the hit test of a non-client click), in the client coordinates of a client click.
struct RightPress {
    HWND window = nullptr;
    UINT message = WM_RBUTTONDOWN;
    WPARAM wParam = 0;
    POINT client{0, 0};
};

RightPress PressAt(POINT at, ::Window topChild) {
    RightPress press;
    if (topChild == None) {
        press.window = HandleOfXWindow(root); // the desktop
        press.client = at;
        return press;
    }
    const HWND window = OtherPrograms().AtPoint(at);
    const ::Window client = XWindowOf(window);
    int x = 0, y = 0;
    ::Window child;
    if (client == None || client == root ||
        !XTranslateCoordinates(display, client, root, 0, 0, &x, &y, &child)) {
        press.window = window;
        press.client = at;
        return press;
    }
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, client, &attributes);
    press.window = window;
    press.client = {at.x - x, at.y - y};
    const bool inside =
        at.x >= x && at.x < x + attributes.width && at.y >= y && at.y < y + attributes.height;
    if (!inside) {
        // The window manager's frame: above the client it is the title bar.
        press.message = WM_NCRBUTTONDOWN;
        press.wParam = at.y < y ? HTCAPTION : HTBORDER;
    }
    return press;
}

} // namespace

void UpdateTriggerGrab() {
    TriggerState& state = Triggers();
    const bool wanted = display && HookInstalled(WH_GETMESSAGE);
    if (wanted == state.grabbed) return;
    if (wanted)
        XGrabButton(display, RIGHT_BUTTON, AnyModifier, root, False,
                    ButtonPressMask | ButtonReleaseMask, GrabModeSync, GrabModeAsync, None, None);
    else
        XUngrabButton(display, RIGHT_BUTTON, AnyModifier, root);
    state.grabbed = wanted;
    XFlush(display);
}

bool HandleTriggerButton(XEvent& event) {
    if (event.type != ButtonPress && event.type != ButtonRelease) return false;
    const XButtonEvent& button = event.xbutton;
    if (button.window != root || button.button != RIGHT_BUTTON) return false;
    lastEventTime = button.time;
    // The release of a kept click ends the grab; nobody else sees it.
    if (event.type == ButtonRelease) return true;
    TriggerState& state = Triggers();
    const POINT at{button.x_root, button.y_root};
    RightPress press = PressAt(at, button.subwindow);
    if (wm::Find(press.window)) {
        // TAVRIN's own icon: its click is its own (its system menu).
        XAllowEvents(display, ReplayPointer, button.time);
        XFlush(display);
        return true;
    }
    // A second press on the same window within the double-click time and distance.
    const bool isDouble = !state.lastWasDouble && press.window == state.lastWindow &&
                          button.time - state.lastTime <= GetDoubleClickTime() &&
                          std::abs(at.x - state.lastPoint.x) <= DOUBLE_CLICK_DISTANCE &&
                          std::abs(at.y - state.lastPoint.y) <= DOUBLE_CLICK_DISTANCE;
    state.lastWindow = press.window;
    state.lastTime = button.time;
    state.lastPoint = at;
    state.lastWasDouble = isDouble;
    if (isDouble)
        press.message = press.message == WM_RBUTTONDOWN ? WM_RBUTTONDBLCLK : WM_NCRBUTTONDBLCLK;
    MSG msg{
        press.window,
        press.message,
        press.wParam,
        MAKELPARAM(
            static_cast<WORD>(press.message == WM_RBUTTONDOWN || press.message == WM_RBUTTONDBLCLK
                                  ? press.client.x
                                  : at.x),
            static_cast<WORD>(press.message == WM_RBUTTONDOWN || press.message == WM_RBUTTONDBLCLK
                                  ? press.client.y
                                  : at.y)),
        Milliseconds(),
        at};
    CallHook(WH_GETMESSAGE, 0, 0, reinterpret_cast<LPARAM>(&msg));
    const bool kept = PopupRequested() != 0;
    XAllowEvents(display, kept ? AsyncPointer : ReplayPointer, button.time);
    XFlush(display);
    if (Tracing())
        std::fprintf(stderr, "tavrin-trace right %s%s at %d,%d %s\n",
                     press.message == WM_NCRBUTTONDOWN || press.message == WM_NCRBUTTONDBLCLK
                         ? "title "
                         : "",
                     isDouble ? "double" : "click", at.x, at.y, kept ? "kept" : "replayed");
    return true;
}

} // namespace tv::x11
