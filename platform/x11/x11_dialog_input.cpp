// X11 backend: TAVRIN's dialogs take the user's input. A dialog is a top-level window that the
// window manager frames and focuses; its keys (past the keyboard hook, once) and its mouse become
// the window model's input at the model's screen points. The model's active window follows the X
// focus: while the user types into a dialog the keyboard hook sees TAVRIN's dialog active (no hot
// key is taken from it), and once the user clicks another program, that program is active again.
// The window manager's close button is the system menu's Close.
#include "platform/x11/x11_internal.h"
#include "platform/xrender/xrender.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <iterator>
#include <map>

namespace tv::x11 {
namespace {

constexpr long SOURCE_PAGER = 2;      // _NET_ACTIVE_WINDOW: asked for the user, always granted
constexpr DWORD FOCUS_RETRY_MS = 250; // a dialog not focused by then is asked for again
constexpr int FOCUS_ASKS = 8;

// A dialog's window as the X server has it.
struct ShownDialog {
    bool mapped = false;
    bool focusedOnce = false; // it had the X focus: losing it deactivates the dialog
    bool placedOnce = false;  // its place was traced
    DWORD askedAt = 0;
    int asks = 0;
};

struct DialogInputState {
    std::map<::Window, ShownDialog> shown;
    bool placeWanted = false; // a dialog's window was mapped or moved
    bool syncWanted = false;  // the X focus may have moved
    std::string tracedFocus;  // the dialog last traced as focused ("dialog N"), empty: none
    Atom wmProtocols = None, wmDeleteWindow = None, supportingWmCheck = None;
};

DialogInputState& Input() {
    static DialogInputState state;
    if (state.wmProtocols == None && display) {
        state.wmProtocols = XInternAtom(display, "WM_PROTOCOLS", False);
        state.wmDeleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
        state.supportingWmCheck = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    }
    return state;
}

std::string Utf8Quoted(const std::string& codePageText) {
    std::string out = "\"";
    for (char c : Utf8OfCodePage(codePageText.c_str()))
        out += c == '"'    ? std::string("\\\"")
               : c == '\r' ? "\\r"
               : c == '\n' ? "\\n"
                           : std::string(1, c);
    return out + "\"";
}

std::string DialogName(HWND dialog) {
    return "dialog " + std::to_string(wm::DialogTemplateId(dialog));
}

::Window WindowOfDialog(HWND dialog) {
    xrender::Renderer* renderer = ShownRenderer();
    if (!renderer) return None;
    for (xrender::XWindowId window : renderer->DialogWindows())
        if (renderer->DialogOfWindow(window) == dialog) return window;
    return None;
}

// The model's dialog whose modal loop is on top, or null (a box or menu above it, or none).
HWND DialogOnTop() {
    wm::ModalFrame* top = TopModal();
    return top && top->kind == wm::ModalKind::Dialog ? wm::TopDialog() : nullptr;
}

// The window of TAVRIN's that should have the focus: the open box's, else the top dialog's.
::Window WindowOnTop() {
    xrender::Renderer* renderer = ShownRenderer();
    wm::ModalFrame* top = TopModal();
    if (!renderer || !top) return None;
    if (top->kind == wm::ModalKind::MessageBox) return renderer->MessageBoxWindow();
    if (top->kind == wm::ModalKind::Dialog) return WindowOfDialog(wm::TopDialog());
    return None;
}

bool WindowManagerRunning() {
    return !CardinalsOf(root, Input().supportingWmCheck, XA_WINDOW, 1).empty();
}

// The window manager is asked to focus the window (with none, the focus is set once viewable).
void AskFocus(::Window window) {
    if (window == None) return;
    if (WindowManagerRunning()) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = atoms.netActiveWindow;
        event.xclient.format = 32;
        event.xclient.data.l[0] = SOURCE_PAGER;
        event.xclient.data.l[1] = static_cast<long>(lastEventTime);
        XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    } else {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, window, &attributes) &&
            attributes.map_state == IsViewable)
            XSetInputFocus(display, window, RevertToParent, CurrentTime);
    }
    XFlush(display);
    ShownDialog& shown = Input().shown[window];
    shown.askedAt = Milliseconds();
    ++shown.asks;
}

// The model's screen point of a point of a dialog's window or of the open list's, or false when
// the window is neither (or its dialog takes no input now: a box or another dialog above it).
bool ModelPoint(::Window window, int x, int y, POINT* at) {
    xrender::Renderer* renderer = ShownRenderer();
    if (!renderer) return false;
    if (window == renderer->DroppedListWindow() && window) {
        for (const auto& [key, w] : wm::Model().windows)
            if (!w.destroyed && w.visible && wm::ClassIs(w, "ComboLBox")) {
                *at = {w.rect.left + x, w.rect.top + y};
                return true;
            }
        return false;
    }
    const HWND dialog = renderer->DialogOfWindow(window);
    if (!dialog || dialog != DialogOnTop()) return false;
    const POINT origin = renderer->DialogOrigin(dialog);
    *at = {origin.x + x, origin.y + y};
    return true;
}

UINT ButtonMessage(unsigned button, bool up) {
    switch (button) {
    case 1:
        return up ? WM_LBUTTONUP : WM_LBUTTONDOWN;
    case 2:
        return up ? wm::WM_MBUTTONUP : wm::WM_MBUTTONDOWN; // the edit boxes paste PRIMARY
    case 3:
        return up ? WM_RBUTTONUP : WM_RBUTTONDOWN;
    default:
        return 0;
    }
}

void DialogButton(const XButtonEvent& button) {
    lastEventTime = button.time;
    POINT at{};
    if (!ModelPoint(button.window, button.x, button.y, &at)) {
        // A dialog below a box or another dialog takes no clicks: the one on top is shown.
        if (button.type == ButtonPress && button.button <= 3) {
            MessageBeep(0);
            AskFocus(WindowOnTop());
        }
        return;
    }
    wm::Model().now = Milliseconds();
    if (button.button == 4 || button.button == 5) {
        // The wheel: a turn a press, over the list under the pointer.
        if (button.type == ButtonPress) wm::InjectWheel(at, button.button == 5 ? 1 : -1);
        return;
    }
    if (const UINT message = ButtonMessage(button.button, button.type == ButtonRelease))
        wm::InjectMouse(message, at);
}

void DialogMotion(const XMotionEvent& motion) {
    // Only the last of a run of moves matters.
    XEvent next;
    XMotionEvent last = motion;
    while (XCheckTypedWindowEvent(display, motion.window, MotionNotify, &next))
        last = next.xmotion;
    POINT at{};
    if (!ModelPoint(last.window, last.x, last.y, &at)) return;
    wm::Model().now = Milliseconds();
    wm::InjectMouse(WM_MOUSEMOVE, at);
}

// The characters a key press typed, in the program's code page: control characters only as the
// keys Windows makes them with (Backspace, Tab, Enter, Escape); DEL and the like type nothing.
std::string CodePageCharacters(const std::string& utf8) {
    std::string out;
    for (char c : CodePageOfUtf8(utf8)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 ? byte != 0x7F : (c == '\b' || c == '\t' || c == '\r' || c == 0x1B))
            out += c;
    }
    return out;
}

// What each key press injected typed, until TranslateMessage asks (KeyCharacters): by the time
// and the scan code of its key message.
struct TypedKey {
    DWORD time;
    BYTE vk, scan;
    std::string characters;
};
std::deque<TypedKey> typedKeys;
constexpr std::size_t TYPED_KEYS_KEPT = 64;

void DialogKey(XKeyEvent& key) {
    const unsigned keycode = key.keycode;
    const bool up = key.type == KeyRelease;
    lastEventTime = key.time;
    if (keycode && IsOwnKeyEvent(keycode, up, true, key.time)) return;
    // The keyboard hook sees every key once (its raw event may have come first); what it keeps
    // is its own, the rest enters the model past the hook.
    if (keycode && OnKey(keycode, up, key.time, false, true)) return;
    // The model gives the key to its focus, which is in the dialog on top: a key reaching a dialog
    // below (the one on top not focused yet) is the top one's, and a key's release always counts.
    const HWND dialog = DialogShownBy(key.window);
    if (!dialog) return;
    const unsigned vk = keycode < 256 ? KeyMap().vkOfKeycode[keycode] : 0;
    const std::string characters = up ? std::string() : CodePageCharacters(TypedText(key));
    if (Tracing() && !characters.empty())
        std::fprintf(stderr, "tavrin-trace typed %s vk 0x%02x in %s at %u\n",
                     Utf8Quoted(characters).c_str(), vk, DialogName(dialog).c_str(),
                     Milliseconds());
    wm::Model().now = Milliseconds();
    if (vk) {
        const BYTE scan = static_cast<BYTE>((keycode - 8) & 0xFF);
        if (!up) {
            typedKeys.push_back({wm::Model().now, static_cast<BYTE>(vk), scan, characters});
            if (typedKeys.size() > TYPED_KEYS_KEPT) typedKeys.pop_front();
        }
        wm::InjectKey(static_cast<BYTE>(vk), scan, up, false);
        return;
    }
    // A key the keyboard map gives no virtual key (a character bound to a spare keycode) or the
    // input method's commit: its characters go to the focus as Windows' input method sends them.
    const HWND focus = wm::Model().focus;
    const wm::Window* target = wm::Find(focus);
    if (!target || !wm::IsDialogWindow(wm::TopLevelOf(focus))) return;
    // In the input's order: as queued input, behind the keys before it.
    for (char c : characters)
        wm::PostToTask(
            target->task,
            MSG{focus, WM_CHAR, static_cast<BYTE>(c), 1, wm::Model().now, wm::Model().cursor},
            true);
}

// The window manager's close button: a dialog's as the system menu's Close (Cancel, unless that
// is disabled), a box's as Escape (a box that Escape does not answer stays).
void CloseAsked(::Window window) {
    xrender::Renderer* renderer = ShownRenderer();
    wm::ModalFrame* top = TopModal();
    if (!renderer) return;
    if (top && top->kind == wm::ModalKind::MessageBox && window == renderer->MessageBoxWindow()) {
        const auto* view = static_cast<const wm::MessageBoxView*>(top->data);
        const int answer = view ? wm::MessageBoxAnswerOfKey(*view, VK_ESCAPE) : 0;
        if (Tracing())
            std::fprintf(stderr, "tavrin-trace close asked box answer %d at %u\n", answer,
                         Milliseconds());
        if (!answer) {
            MessageBeep(0);
            return;
        }
        top->result = answer;
        top->done = true;
        return;
    }
    const HWND dialog = renderer->DialogOfWindow(window);
    if (!dialog) return;
    if (Tracing())
        std::fprintf(stderr, "tavrin-trace close asked %s at %u\n", DialogName(dialog).c_str(),
                     Milliseconds());
    if (dialog != DialogOnTop()) {
        MessageBeep(0);
        AskFocus(WindowOnTop());
        return;
    }
    PostMessage(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
}

// The model's caption is the window manager's title bar (_NET_FRAME_EXTENTS): a dialog's
// rectangle is its frame on screen, and the next dialog is centred with its title bar as Windows
// centres it. An open dialog keeps its client area where it is.
void TakeCaptionHeight(::Window window, HWND dialog) {
    const std::vector<unsigned long> extents =
        CardinalsOf(window, atoms.netFrameExtents, XA_CARDINAL, 4);
    const wm::Window* d = wm::Find(dialog);
    if (extents.size() != 4 || !d) return;
    const int caption = std::max(0, static_cast<int>(extents[2]) - wm::FrameWidth(*d));
    const int change = caption - wm::Model().captionHeight;
    if (change == 0) return;
    wm::Model().captionHeight = caption;
    for (auto& [key, w] : wm::Model().windows)
        if (!w.destroyed && wm::IsDialogWindow(w.handle) && (w.style & WS_CAPTION) == WS_CAPTION) {
            w.rect.top -= change;
            w.normalRect.top -= change;
        }
}

// The model's dialogs where their windows are: the window manager may have placed a window
// elsewhere than asked, and the user may move it. The model moves the dialog and its controls.
void PlaceDialogs() {
    xrender::Renderer* renderer = ShownRenderer();
    if (!renderer) return;
    for (xrender::XWindowId window : renderer->DialogWindows()) {
        if (const HWND dialog = renderer->DialogOfWindow(window);
            wm::Find(dialog) && Input().shown[window].mapped)
            TakeCaptionHeight(window, dialog);
    }
    for (xrender::XWindowId window : renderer->DialogWindows()) {
        const HWND dialog = renderer->DialogOfWindow(window);
        if (!wm::Find(dialog) || !Input().shown[window].mapped) continue;
        int x = 0, y = 0;
        ::Window child;
        if (!XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child)) continue;
        const POINT origin = renderer->DialogOrigin(dialog);
        const int dx = x - origin.x, dy = y - origin.y;
        ShownDialog& shown = Input().shown[window];
        if (Tracing() && (dx || dy || !shown.placedOnce))
            std::fprintf(stderr, "tavrin-trace placed %s client %d,%d at %u\n",
                         DialogName(dialog).c_str(), x, y, Milliseconds());
        shown.placedOnce = true;
        if (dx == 0 && dy == 0) continue;
        // An open list stays where it was: it closes, as a moved Windows dialog's does.
        for (auto& [key, w] : wm::Model().windows)
            if (!w.destroyed && w.parent == dialog && w.droppedList)
                SendMessage(w.handle, CB_SHOWDROPDOWN, FALSE, 0);
        for (auto& [key, w] : wm::Model().windows) {
            if (w.destroyed || (w.handle != dialog && wm::TopLevelOf(w.handle) != dialog)) continue;
            for (RECT* r : {&w.rect, &w.normalRect}) {
                r->left += dx;
                r->right += dx;
                r->top += dy;
                r->bottom += dy;
            }
        }
    }
}

// Keys let go while the focus was elsewhere (Alt of the window manager's Alt+Tab, say) are let
// go in the model too when a dialog has the focus again: the model holds no key the keyboard
// does not.
void ReleaseKeysLetGoElsewhere() {
    char keys[32];
    XQueryKeymap(display, keys);
    // A virtual key is down while any of its keys is (both Shift keys are VK_SHIFT).
    bool held[256] = {};
    unsigned keycodeOf[256] = {};
    for (unsigned keycode = 8; keycode < 256; ++keycode) {
        const BYTE vk = KeyMap().vkOfKeycode[keycode];
        if (!vk) continue;
        if ((keys[keycode / 8] >> (keycode % 8)) & 1) held[vk] = true;
        if (!keycodeOf[vk]) keycodeOf[vk] = keycode;
    }
    for (unsigned vk = 1; vk < 256; ++vk) {
        if (held[vk] || !keycodeOf[vk] || !wm::KeyIsDown(static_cast<BYTE>(vk))) continue;
        wm::Model().now = Milliseconds();
        wm::InjectKey(static_cast<BYTE>(vk), static_cast<BYTE>((keycodeOf[vk] - 8) & 0xFF), true,
                      false);
    }
}

// The model's active window and focus follow the X focus: a dialog's window focused is the
// dialog active (a dialog below a box or another dialog sends the focus up to that one);
// another program focused is none of the model's windows active, so that the model answers with
// that program; a menu or a box of TAVRIN's changes nothing.
void SyncActivation() {
    ::Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    DialogInputState& input = Input();
    if (const HWND dialog = DialogShownBy(focus)) {
        input.shown[focus].focusedOnce = true;
        if (dialog != DialogOnTop()) {
            AskFocus(WindowOnTop());
            return;
        }
        if (wm::Model().active != dialog) SetActiveWindow(dialog);
        ReleaseKeysLetGoElsewhere();
        if (input.tracedFocus != DialogName(dialog) && Tracing())
            std::fprintf(stderr, "tavrin-trace focused %s at %u\n", DialogName(dialog).c_str(),
                         Milliseconds());
        input.tracedFocus = DialogName(dialog);
        UpdateHotKeyGrabs(false);
        return;
    }
    if (focus != None && focus != PointerRoot && IsOwnXWindow(focus)) return;
    // The focus on no program's window (the root, the window manager's own while it chooses, as
    // when a box above the dialog ends): the model's active window stays.
    if (focus == None || focus == PointerRoot || ClientOf(focus) == None) return;
    const HWND active = wm::Model().active;
    if (!wm::Find(active)) return;
    // A dialog just shown has not had the focus yet: the window manager is still to give it.
    if (const ::Window window = WindowOfDialog(active);
        window != None && !input.shown[window].focusedOnce)
        return;
    wm::Activate(nullptr);
    SetFocus(nullptr);
    if (Tracing() && !input.tracedFocus.empty())
        std::fprintf(stderr, "tavrin-trace unfocused %s at %u\n", input.tracedFocus.c_str(),
                     Milliseconds());
    input.tracedFocus.clear();
    UpdateHotKeyGrabs(false);
}

} // namespace

HWND DialogShownBy(::Window window) {
    xrender::Renderer* renderer = ShownRenderer();
    return renderer && window != None ? renderer->DialogOfWindow(window) : nullptr;
}

bool HandleDialogEvent(XEvent& event) {
    xrender::Renderer* renderer = ShownRenderer();
    if (!renderer) return false;
    DialogInputState& input = Input();
    switch (event.type) {
    case MapNotify:
        if (!DialogShownBy(event.xmap.window)) return false;
        input.shown[event.xmap.window].mapped = true;
        input.placeWanted = true;
        AskFocus(event.xmap.window);
        return true;
    case UnmapNotify:
    case DestroyNotify: {
        const ::Window window =
            event.type == UnmapNotify ? event.xunmap.window : event.xdestroywindow.window;
        if (input.shown.erase(window)) ForgetInputContext(window);
        input.syncWanted = true;
        return false;
    }
    case ConfigureNotify:
        if (!DialogShownBy(event.xconfigure.window)) return false;
        input.placeWanted = true;
        return true;
    case FocusIn:
    case FocusOut:
        if (!IsOwnXWindow(event.xfocus.window)) return false;
        input.syncWanted = true;
        if (DialogShownBy(event.xfocus.window) && event.xfocus.detail != NotifyPointer)
            InputContextFocus(event.xfocus.window, event.type == FocusIn);
        return true;
    case ClientMessage:
        if (event.xclient.message_type != input.wmProtocols ||
            static_cast<Atom>(event.xclient.data.l[0]) != input.wmDeleteWindow ||
            !IsOwnXWindow(event.xclient.window))
            return false;
        lastEventTime = static_cast<Time>(event.xclient.data.l[1]);
        CloseAsked(event.xclient.window);
        return true;
    case KeyPress:
    case KeyRelease:
        if (!DialogShownBy(event.xkey.window)) return false;
        DialogKey(event.xkey);
        return true;
    case ButtonPress:
    case ButtonRelease:
        if (!DialogShownBy(event.xbutton.window) &&
            (event.xbutton.window != renderer->DroppedListWindow() || !event.xbutton.window))
            return false;
        DialogButton(event.xbutton);
        return true;
    case MotionNotify:
        if (!DialogShownBy(event.xmotion.window) &&
            (event.xmotion.window != renderer->DroppedListWindow() || !event.xmotion.window))
            return false;
        DialogMotion(event.xmotion);
        return true;
    default:
        return false;
    }
}

void DialogHiding(const wm::ModalFrame& frame) {
    if (frame.kind != wm::ModalKind::Dialog || !frame.data) return;
    const ::Window window = WindowOfDialog(static_cast<const wm::OpenDialog*>(frame.data)->window);
    if (window == None) return;
    ForgetInputContext(window);
    Input().shown.erase(window);
}

void NoteFocusChange() {
    Input().syncWanted = true;
}

void ModalEnded() {
    Input().syncWanted = true;
    // The dialog below a box or a dialog that ended has the focus again.
    FocusWindowOnTop();
}

void FocusWindowOnTop() {
    const ::Window window = WindowOnTop();
    if (window == None || !Input().shown[window].mapped) return;
    ::Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    if (focus != window) AskFocus(window);
}

int SyncDialogs() {
    if (!ShownRenderer()) return -1;
    DialogInputState& input = Input();
    if (input.placeWanted) {
        input.placeWanted = false;
        PlaceDialogs();
    }
    if (input.syncWanted) {
        input.syncWanted = false;
        SyncActivation();
    }
    // A dialog mapped but never focused is asked again (a window manager may refuse at first).
    int wait = -1;
    const DWORD now = Milliseconds();
    for (auto& [window, shown] : input.shown) {
        if (!shown.mapped || shown.focusedOnce || shown.asks >= FOCUS_ASKS ||
            window != WindowOnTop())
            continue;
        const DWORD since = now - shown.askedAt;
        if (since >= FOCUS_RETRY_MS) {
            AskFocus(window);
            wait = static_cast<int>(FOCUS_RETRY_MS);
        } else if (wait < 0 || static_cast<int>(FOCUS_RETRY_MS - since) < wait) {
            wait = static_cast<int>(FOCUS_RETRY_MS - since);
        }
    }
    return wait;
}

void TraceDialogs() {
    std::fprintf(stderr, "tavrin-trace dialogs begin at %u\n", Milliseconds());
    const HWND active = GetActiveWindow(), focus = GetFocus();
    std::fprintf(stderr, "tavrin-trace dialogs active %s focus %d\n",
                 wm::Find(active) ? Utf8Quoted(wm::TitleOf(active)).c_str() : "(another program)",
                 wm::Find(focus) ? GetDlgCtrlID(focus) : 0);
    xrender::Renderer* renderer = ShownRenderer();
    for (const auto* frame : wm::Model().modalStack) {
        if (frame->kind != wm::ModalKind::Dialog || !frame->data) continue;
        const HWND dialog = static_cast<const wm::OpenDialog*>(frame->data)->window;
        const wm::Window* d = wm::Find(dialog);
        if (!d) continue;
        const POINT origin = renderer ? renderer->DialogOrigin(dialog) : POINT{0, 0};
        std::fprintf(stderr, "tavrin-trace dialogs %s %s client %d,%d%s\n",
                     DialogName(dialog).c_str(), Utf8Quoted(d->title).c_str(), origin.x, origin.y,
                     d->enabled ? "" : " disabled");
        for (const wm::ControlView& c : wm::Controls(dialog)) {
            const wm::Window* w = wm::Find(c.handle);
            std::string state;
            if (c.focused) state += " focus";
            if (!c.visible) state += " hidden";
            if (!c.enabled) state += " disabled";
            if (c.checked) state += " checked";
            if (!c.rows.empty() || wm::ClassIs(*w, "ListBox") || wm::ClassIs(*w, "ComboBox"))
                state += " rows " + std::to_string(c.rows.size()) + " selection " +
                         std::to_string(c.selection);
            std::fprintf(stderr, "tavrin-trace dialogs control %d %s at %d,%d,%d,%d%s text %s\n",
                         c.id, c.className.c_str(), w->rect.left, w->rect.top, w->rect.right,
                         w->rect.bottom, state.c_str(), Utf8Quoted(c.text).c_str());
            // A list box's rows in view, where the renderer draws them (inside its border).
            if (!wm::ClassIs(*w, "ListBox")) continue;
            const int rowHeight = std::max(1, w->lineHeight);
            for (int row = w->listTop, y = w->rect.top + 1;
                 row < wm::RowCount(*w) && y + rowHeight <= w->rect.bottom - 1;
                 ++row, y += rowHeight)
                std::fprintf(stderr, "tavrin-trace dialogs row %d %d at %d,%d,%d,%d text %s\n",
                             c.id, row, w->rect.left + 1, y, w->rect.right - 1, y + rowHeight,
                             Utf8Quoted(w->listItems[static_cast<std::size_t>(row)]).c_str());
        }
    }
    std::fprintf(stderr, "tavrin-trace dialogs end\n");
}

} // namespace tv::x11

namespace tv::wm {
using namespace x11;

std::string KeyCharacters(const MSG& keyDown) {
    const BYTE vk = static_cast<BYTE>(keyDown.wParam);
    const BYTE scan = static_cast<BYTE>((static_cast<DWORD>(keyDown.lParam) >> 16) & 0xFF);
    for (auto it = typedKeys.rbegin(); it != typedKeys.rend(); ++it)
        if (it->time == keyDown.time && it->vk == vk && it->scan == scan) {
            std::string characters = std::move(it->characters);
            typedKeys.erase(std::next(it).base());
            return characters;
        }
    // A key of a menu's or a box's (or a message the program made): the US keyboard's.
    return UsCharactersOfKey(vk, KeyStateDown(VK_SHIFT));
}

} // namespace tv::wm
