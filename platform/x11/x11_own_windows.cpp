// X11 backend: TAVRIN's own windows are the window model's (platform/wm). This file is the model's
// backend on a real desktop: its record, its clock (a steady clock in milliseconds), its input
// (the X events of TAVRIN's own windows turned into InjectKey and InjectMouse) and its drawing
// (the renderer of platform/xrender).
#include "platform/x11/x11_internal.h"
#include "platform/program.h"
#include "platform/xrender/xrender.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/XTest.h>

#include <poll.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace tv::x11 {
namespace {

struct OwnWindowsState {
    std::unique_ptr<xrender::Renderer> renderer;
    bool keyboardGrabbed = false;
    bool pointerGrabbed = false;
    ::Window grabWindow = 0; // the window TAVRIN's grabs of keyboard and pointer are on
    // TAVRIN's icon: its window, where it is, and what the user did to it.
    ::Window iconWindow = 0;
    HWND iconOf = nullptr;
    POINT iconAt{0, 0};
    bool iconPressed = false;   // button 1 went down on it
    bool iconDragged = false;   // ... and the pointer moved it
    POINT pressAt{0, 0};        // where, on the screen
    bool iconMenuAsked = false; // a click on it: its system menu opens at the next wait
    // The model's mouse capture by a window of TAVRIN's (scroll mode): the pointer grabbed on
    // the root with the scroll cursor.
    bool captureGrabbed = false;
    Cursor scrollCursor = 0;
};

OwnWindowsState& Own() {
    static OwnWindowsState state;
    return state;
}

xrender::Renderer* Renderer() {
    OwnWindowsState& own = Own();
    if (!own.renderer && display) {
        try {
            own.renderer = std::make_unique<xrender::Renderer>(display);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "TAVRIN: %s\n", error.what());
        }
    }
    return own.renderer.get();
}

bool IsRendererWindow(::Window window) {
    xrender::Renderer* renderer = Own().renderer.get();
    if (!renderer || window == 0) return false;
    for (xrender::XWindowId menu : renderer->MenuWindows())
        if (menu == window) return true;
    return renderer->MessageBoxWindow() == window;
}

void ReleaseModalGrabs() {
    OwnWindowsState& own = Own();
    if (own.keyboardGrabbed) XUngrabKeyboard(display, CurrentTime);
    if (own.pointerGrabbed) XUngrabPointer(display, CurrentTime);
    own.keyboardGrabbed = own.pointerGrabbed = false;
    own.grabWindow = 0;
    XFlush(display);
}

// While a tracked menu is open TAVRIN holds the keyboard and the pointer, as the Windows menu
// loop does: its keys and clicks go to the menu, a click outside ends it. A message box holds
// them once it is on screen (the window manager maps it): its keys reach it whatever the window
// manager focuses, and its clicks come as the box's own (owner events).
void UpdateModalGrabs() {
    wm::ModalFrame* frame = TopModal();
    xrender::Renderer* renderer = Own().renderer.get();
    OwnWindowsState& own = Own();
    ::Window target = 0;
    bool wantPointer = false;
    if (frame && renderer && frame->kind == wm::ModalKind::Menu &&
        !renderer->MenuWindows().empty()) {
        target = renderer->MenuWindows().back(); // the first level: the menus' windows top first
        wantPointer = true;
    } else if (frame && renderer && frame->kind == wm::ModalKind::MessageBox) {
        target = renderer->MessageBoxWindow();
        wantPointer = true;
    }
    if (!target) {
        if (own.keyboardGrabbed || own.pointerGrabbed) ReleaseModalGrabs();
        return;
    }
    if (own.grabWindow != target) ReleaseModalGrabs();
    own.grabWindow = target;
    if (!own.keyboardGrabbed) {
        ReleaseOwnGrab(); // the hot key's own grab becomes the menu's
        own.keyboardGrabbed = XGrabKeyboard(display, target, False, GrabModeAsync, GrabModeAsync,
                                            CurrentTime) == GrabSuccess;
        if (own.keyboardGrabbed && Tracing())
            std::fprintf(stderr, "tavrin-trace grabbed %s at %u\n",
                         frame->kind == wm::ModalKind::Menu ? "menu" : "box", Milliseconds());
    }
    if (wantPointer && !own.pointerGrabbed)
        own.pointerGrabbed =
            XGrabPointer(display, target, frame->kind == wm::ModalKind::MessageBox,
                         ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                         GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
    XFlush(display);
}

UINT ButtonMessage(unsigned button, bool up) {
    switch (button) {
    case 1:
        return up ? WM_LBUTTONUP : WM_LBUTTONDOWN;
    case 3:
        return up ? WM_RBUTTONUP : WM_RBUTTONDOWN;
    default:
        return 0;
    }
}

// A click in a message box's window answers it with the button drawn there.
void ClickInMessageBox(const XButtonEvent& click) {
    wm::ModalFrame* frame = TopModal();
    xrender::Renderer* renderer = Own().renderer.get();
    if (!frame || frame->kind != wm::ModalKind::MessageBox || !renderer ||
        click.window != renderer->MessageBoxWindow() || click.button != 1)
        return;
    if (const int answer = renderer->MessageBoxButtonAt(click.x, click.y)) {
        frame->result = answer;
        frame->done = true;
    }
}

// For the tests: what is on screen once the server has it.
void TraceShown(const wm::ModalFrame& frame, const char* what) {
    XSync(display, False);
    const char* kind = frame.kind == wm::ModalKind::Menu         ? "menu"
                       : frame.kind == wm::ModalKind::MessageBox ? "box"
                                                                 : "dialog";
    std::fprintf(stderr, "tavrin-trace %s %s %s at %u\n", what, kind, frame.description.c_str(),
                 Milliseconds());
}

// TAVRIN's window while iconic is an icon on the desktop, as on Windows 3.1: at the bottom left
// of the screen until the user drags it elsewhere.
void SyncIcon() {
    OwnWindowsState& own = Own();
    const HWND resident = ProgramResidentWindow();
    const wm::Window* w = wm::Find(resident);
    const bool wanted = w && w->visible && w->iconic;
    xrender::Renderer* renderer = wanted ? Renderer() : own.renderer.get();
    if (!renderer) return;
    if (wanted && own.iconOf != resident) {
        if (own.iconOf) renderer->HideIcon(own.iconOf);
        own.iconAt = {24, wm::Model().screenHeight - 64};
        own.iconWindow = renderer->ShowIcon(resident, own.iconAt.x, own.iconAt.y);
        own.iconOf = resident;
    } else if (!wanted && own.iconOf) {
        renderer->HideIcon(own.iconOf);
        own.iconOf = nullptr;
        own.iconWindow = 0;
    }
}

// A click on the icon opens its system menu above it: the system's Move and Close and TAVRIN's own
// commands, chosen as WM_SYSCOMMAND; Move lets the icon follow the pointer until the next click.
void OpenIconMenu() {
    OwnWindowsState& own = Own();
    own.iconMenuAsked = false;
    const HWND resident = own.iconOf;
    if (!resident || !wm::Find(resident)) return;
    const HMENU menu = GetSystemMenu(resident, FALSE);
    const wm::MenuMetrics metrics = wm::MeasureMenu(menu);
    int height = 2 * metrics.border;
    if (const wm::Menu* m = wm::FindMenu(menu))
        for (const wm::Menu::Item& item : m->items)
            height += item.flags & MF_SEPARATOR ? metrics.separatorHeight : metrics.itemHeight;
    const std::uintptr_t choice =
        wm::TrackMenu(menu, 0, own.iconAt.x, own.iconAt.y - height, resident);
    if (!choice) return;
    if ((choice & 0xFFF0) == SC_MOVE) {
        // The icon follows the pointer, held, until the next press.
        own.iconPressed = own.iconDragged = true;
        GetCursorPos(&own.pressAt);
        XGrabPointer(display, own.iconWindow, False,
                     ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                     GrabModeAsync, None, None, CurrentTime);
        return;
    }
    SendMessage(resident, WM_SYSCOMMAND, static_cast<WPARAM>(choice), 0);
}

bool HandleIconEvent(XEvent& event) {
    OwnWindowsState& own = Own();
    if (!own.iconWindow) return false;
    switch (event.type) {
    case ButtonPress:
        if (event.xbutton.window != own.iconWindow) return false;
        if (own.iconDragged) { // the end of a move begun from the menu
            own.iconPressed = own.iconDragged = false;
            XUngrabPointer(display, CurrentTime);
            return true;
        }
        if (!wm::Model().modalStack.empty()) {
            // The icon is the owner of the dialog or box open: it takes no clicks meanwhile, as
            // a disabled window's, and the one on top is shown.
            MessageBeep(0);
            FocusWindowOnTop();
            return true;
        }
        if (event.xbutton.button == 1) {
            own.iconPressed = true;
            own.pressAt = {event.xbutton.x_root, event.xbutton.y_root};
        } else if (event.xbutton.button == 3) {
            own.iconMenuAsked = true;
        }
        return true;
    case MotionNotify:
        if (event.xmotion.window != own.iconWindow || !own.iconPressed) return false;
        {
            const POINT at{event.xmotion.x_root, event.xmotion.y_root};
            const int dx = at.x - own.pressAt.x, dy = at.y - own.pressAt.y;
            if (!own.iconDragged && std::abs(dx) < 4 && std::abs(dy) < 4) return true;
            own.iconDragged = true;
            own.iconAt.x += dx;
            own.iconAt.y += dy;
            own.pressAt = at;
            XWindowAttributes attributes{};
            XGetWindowAttributes(display, own.iconWindow, &attributes);
            XMoveWindow(display, own.iconWindow, attributes.x + dx, attributes.y + dy);
            XFlush(display);
        }
        return true;
    case ButtonRelease:
        if (event.xbutton.window != own.iconWindow) return false;
        if (event.xbutton.button == 1 && own.iconPressed) {
            if (!own.iconDragged) own.iconMenuAsked = true;
            own.iconPressed = own.iconDragged = false;
        }
        return true;
    default:
        return false;
    }
}

// While a window of TAVRIN's has the model's capture outside a modal loop (scroll mode), the
// pointer is TAVRIN's: its buttons and moves are the capturing window's mouse messages.
void UpdateCaptureGrab() {
    OwnWindowsState& own = Own();
    const bool wanted = wm::Model().modalStack.empty() && wm::Find(wm::Model().capture);
    if (wanted == own.captureGrabbed) return;
    if (wanted) {
        if (!own.scrollCursor) own.scrollCursor = XCreateFontCursor(display, XC_fleur);
        own.captureGrabbed =
            XGrabPointer(display, root, False,
                         ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                         GrabModeAsync, None, own.scrollCursor, CurrentTime) == GrabSuccess;
        if (Tracing())
            std::fprintf(stderr, "tavrin-trace capture %s at %u\n",
                         own.captureGrabbed ? "grabbed" : "not grabbed", Milliseconds());
    } else {
        XUngrabPointer(display, CurrentTime);
        own.captureGrabbed = false;
        if (Tracing())
            std::fprintf(stderr, "tavrin-trace capture released at %u\n", Milliseconds());
    }
    XFlush(display);
}

} // namespace

wm::ModalFrame* TopModal() {
    auto& stack = wm::Model().modalStack;
    return stack.empty() ? nullptr : stack.back();
}

xrender::Renderer* ShownRenderer() {
    return Own().renderer.get();
}

bool IsOwnXWindow(::Window window) {
    xrender::Renderer* renderer = Own().renderer.get();
    if (window == None) return false;
    if (window == Own().iconWindow) return true;
    if (!renderer) return false;
    if (IsRendererWindow(window) || renderer->DialogOfWindow(window) ||
        window == renderer->DroppedListWindow())
        return true;
    return false;
}

void SendWheel(::Window target, UINT message, WPARAM code) {
    // Windows' scroll codes as X's wheel buttons: 4 up, 5 down, 6 left, 7 right.
    unsigned button = 0;
    if (message == WM_VSCROLL && code == SB_LINEUP) button = 4;
    if (message == WM_VSCROLL && code == SB_LINEDOWN) button = 5;
    if (message == WM_HSCROLL && code == SB_LINELEFT) button = 6;
    if (message == WM_HSCROLL && code == SB_LINERIGHT) button = 7;
    if (!button || target == None) return;
    // The wheel turns over the window under the pointer, which is the target; TAVRIN's grab is let
    // go meanwhile, so that the wheel reaches it and not TAVRIN.
    OwnWindowsState& own = Own();
    const bool regrab = own.captureGrabbed;
    if (regrab) XUngrabPointer(display, CurrentTime);
    XTestFakeButtonEvent(display, button, True, 0);
    XTestFakeButtonEvent(display, button, False, 0);
    XSync(display, False);
    // The target's own grab of the wheel's press may still hold the pointer: the next wait for
    // input takes it again once it is free.
    if (regrab)
        own.captureGrabbed =
            XGrabPointer(display, root, False,
                         ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                         GrabModeAsync, None, own.scrollCursor, CurrentTime) == GrabSuccess;
    if (Tracing())
        std::fprintf(stderr, "tavrin-trace wheel %u on %lu at %u\n", button, target,
                     Milliseconds());
}

bool HandleOwnWindowEvent(XEvent& event) {
    if (HandleIconEvent(event)) return true;
    if (HandleDialogEvent(event)) return true;
    xrender::Renderer* renderer = Own().renderer.get();
    if (!renderer) return false;
    OwnWindowsState& own = Own();
    switch (event.type) {
    case Expose:
        if (event.xexpose.count == 0) return renderer->Redraw(event.xexpose.window);
        return IsRendererWindow(event.xexpose.window);
    case KeyPress:
    case KeyRelease: {
        // Keys go to TAVRIN's window while it holds the keyboard for a menu or a box.
        if (!own.keyboardGrabbed) return false;
        // The keyboard hook sees it first, as it sees every key (once for its raw and its core
        // event); what it keeps is its own (the pop-up menu's keys, which it hands to the resident
        // window), what it passes on enters the model for the open menu or box, past the hook.
        const unsigned keycode = event.xkey.keycode;
        const bool up = event.type == KeyRelease;
        if (IsOwnKeyEvent(keycode, up, true)) return true;
        if (OnKey(keycode, up, event.xkey.time, false, true)) return true;
        const unsigned vk = keycode < 256 ? KeyMap().vkOfKeycode[keycode] : 0;
        if (vk) {
            wm::Model().now = Milliseconds();
            wm::InjectKey(static_cast<BYTE>(vk), static_cast<BYTE>((keycode - 8) & 0xFF), up,
                          false);
        }
        return true;
    }
    case ButtonPress:
    case ButtonRelease: {
        lastEventTime = event.xbutton.time;
        if ((own.pointerGrabbed && TopModal() && TopModal()->kind == wm::ModalKind::Menu) ||
            own.captureGrabbed) {
            if (const UINT message =
                    ButtonMessage(event.xbutton.button, event.type == ButtonRelease)) {
                wm::Model().now = Milliseconds();
                wm::InjectMouse(message, POINT{event.xbutton.x_root, event.xbutton.y_root});
            }
            return true;
        }
        if (IsRendererWindow(event.xbutton.window)) {
            if (event.type == ButtonRelease) ClickInMessageBox(event.xbutton);
            return true;
        }
        return false;
    }
    case MotionNotify:
        if (!own.captureGrabbed &&
            (!own.pointerGrabbed || !TopModal() || TopModal()->kind != wm::ModalKind::Menu))
            return false;
        wm::Model().now = Milliseconds();
        wm::InjectMouse(WM_MOUSEMOVE, POINT{event.xmotion.x_root, event.xmotion.y_root});
        return true;
    default:
        return false;
    }
}

HWND OwnWindowAt(POINT point) {
    // Besides the icon, TAVRIN's own windows on screen are its modal loops', which hold the
    // pointer.
    OwnWindowsState& own = Own();
    XWindowAttributes attributes{};
    if (!own.iconWindow || !XGetWindowAttributes(display, own.iconWindow, &attributes))
        return nullptr;
    const bool inside = point.x >= attributes.x && point.x < attributes.x + attributes.width &&
                        point.y >= attributes.y && point.y < attributes.y + attributes.height;
    return inside ? own.iconOf : nullptr;
}

void CloseOwnWindows() {
    if (display) ReleaseModalGrabs();
    if (display) CloseInputMethod();
    Own().renderer.reset();
}

void StartOwnWindows() {
    wm::ModelState& model = wm::Model();
    model.foreign = &OtherPrograms();
    model.keepEvents = false;
    model.screenWidth = DisplayWidth(display, DefaultScreen(display));
    model.screenHeight = DisplayHeight(display, DefaultScreen(display));
    model.doubleClickTime = GetDoubleClickTime();
    model.now = Milliseconds();
    wm::RegisterStandardControls();
    OpenInputMethod();
    if (Tracing())
        model.eventSink = [](const std::string& line) {
            std::fprintf(stderr, "tavrin-trace wm %s at %u\n", line.c_str(), Milliseconds());
        };
}

} // namespace tv::x11

// --- The window model's backend ------------------------------------------------------------------
namespace tv::wm {
using namespace x11;

ModelState& Model() {
    static ModelState model;
    return model;
}

bool WaitForInput(MSG* msg, ModalFrame* frame) {
    for (;;) {
        if (frame && frame->done) return false;
        SyncIcon();
        if (!frame && Own().iconMenuAsked) OpenIconMenu();
        Model().now = Milliseconds();
        FlushTypedText();
        if (TakeEndRequest()) {
            // SIGTERM and the like close TAVRIN as Close on its menu does: what a command holds
            // is released on the way out. An open menu or box ends first.
            if (frame) {
                frame->done = true;
                frame->result = 0;
            }
            if (HWND resident = ProgramResidentWindow())
                PostMessage(resident, WM_CLOSE, 0, 0);
            else
                PostQuitMessage(0);
            continue;
        }
        if (RetrieveMessage(PROGRAM_TASK, msg)) return true;
        if (Model().quitPosted && !frame) {
            *msg = MSG{nullptr, WM_QUIT,     static_cast<WPARAM>(Model().quitCode),
                       0,       Model().now, Model().cursor};
            return true;
        }
        DrainXEvents();
        UpdateModalGrabs();
        UpdateCaptureGrab();
        int dialogsWait = SyncDialogs();
        if (xrender::Renderer* renderer = Own().renderer.get()) {
            const int blink = renderer->BlinkCaret(Milliseconds());
            if (blink >= 0 && (dialogsWait < 0 || blink < dialogsWait)) dialogsWait = blink;
        }
        if (TakeTraceRequest()) TraceDialogs();
        if (frame && frame->done) return false;
        if (!Model().queues[PROGRAM_TASK].empty() || !Model().invalid.empty()) continue;
        if (FireDueTimers()) {
            UpdateHotKeyGrabs(false);
            continue;
        }
        Model().messagesSinceInput = 0;
        // Sleep until an X event, a signal or the next timer.
        int timeout = -1;
        for (const Timer& timer : Model().timers) {
            if (timer.pending) continue;
            const std::int32_t left = static_cast<std::int32_t>(timer.due - Milliseconds());
            const int wait = left < 0 ? 0 : left;
            if (timeout < 0 || wait < timeout) timeout = wait;
        }
        // A menu or box waits for its window on screen before it can take the keyboard.
        if (frame && frame->kind != ModalKind::Dialog && !Own().keyboardGrabbed &&
            (timeout < 0 || timeout > 20))
            timeout = 20;
        if (dialogsWait >= 0 && (timeout < 0 || timeout > dialogsWait)) timeout = dialogsWait;
        XFlush(display);
        if (XPending(display)) continue;
        pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {SignalPipeReadEnd(), POLLIN, 0}};
        poll(fds, fds[1].fd >= 0 ? 2 : 1, timeout);
    }
}

void ObserveSentMessage(const CWPSTRUCT&) {}

bool MenuBarTakes(TaskId, const MSG&) {
    return false;
}

MenuMetrics MeasureMenu(HMENU menu) {
    if (xrender::Renderer* renderer = Renderer()) return renderer->MeasureMenu(menu);
    return MenuMetrics{160, 3, 18, 9};
}

DialogMetrics MeasureDialog(const DialogResource& dialog) {
    if (xrender::Renderer* renderer = Renderer()) return renderer->MeasureDialog(dialog);
    return DialogMetrics{};
}

int MeasureText(HWND control, const std::string& text) {
    if (xrender::Renderer* renderer = Renderer()) return renderer->MeasureText(control, text);
    return FixedTextWidth(text);
}

void Painted(HWND window) {
    if (xrender::Renderer* renderer = Own().renderer.get()) renderer->Painted(window);
}

void FocusMoved(HWND from, HWND to) {
    if (xrender::Renderer* renderer = Own().renderer.get()) renderer->FocusMoved(from, to);
}

void ShowModal(const ModalFrame& frame) {
    if (xrender::Renderer* renderer = Renderer()) renderer->ShowModal(frame);
    XFlush(display);
    if (Tracing()) TraceShown(frame, "shown");
    UpdateModalGrabs(); // before the user's next key can reach another program
}

void HideModal(const ModalFrame& frame) {
    DialogHiding(frame);
    if (xrender::Renderer* renderer = Own().renderer.get()) renderer->HideModal(frame);
    if (Tracing()) TraceShown(frame, "hidden");
    // The grabs follow what is still open (an outer menu after a box, or nothing).
    UpdateModalGrabs();
    ModalEnded();
}

} // namespace tv::wm
