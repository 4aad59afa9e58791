// X11 backend: TAVRIN's own windows (records in this process, with their window procedures) and
// other programs' windows (top-level X clients, through the window manager's properties).
#include "platform/x11/x11_chooser.h"
#include "platform/x11/x11_internal.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <set>

namespace tv::x11 {
namespace {

struct FrameExtents {
    long left = 0, right = 0, top = 0, bottom = 0;
};

FrameExtents ExtentsOf(::Window client) {
    FrameExtents extents;
    std::vector<unsigned long> values = CardinalsOf(client, atoms.netFrameExtents, XA_CARDINAL, 4);
    if (values.size() == 4) {
        extents.left = static_cast<long>(values[0]);
        extents.right = static_cast<long>(values[1]);
        extents.top = static_cast<long>(values[2]);
        extents.bottom = static_cast<long>(values[3]);
    }
    return extents;
}

bool HasState(::Window client, Atom state) {
    for (unsigned long atom : CardinalsOf(client, atoms.netWmState, XA_ATOM, 64))
        if (atom == state) return true;
    return false;
}

bool Iconic(::Window client) {
    std::vector<unsigned long> state = CardinalsOf(client, atoms.wmState, atoms.wmState, 2);
    if (!state.empty() && state[0] == IconicState) return true;
    return HasState(client, atoms.netWmStateHidden);
}

bool Zoomed(::Window client) {
    return HasState(client, atoms.netWmStateMaxVert) && HasState(client, atoms.netWmStateMaxHorz);
}

// The frame's rectangle on the screen, right and bottom exclusive, as Windows gives a window's.
bool FrameRect(::Window client, RECT* rect) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, client, &attributes)) return false;
    int x = 0, y = 0;
    ::Window child;
    if (!XTranslateCoordinates(display, client, root, 0, 0, &x, &y, &child)) return false;
    const FrameExtents e = ExtentsOf(client);
    rect->left = static_cast<std::int32_t>(x - e.left);
    rect->top = static_cast<std::int32_t>(y - e.top);
    rect->right = static_cast<std::int32_t>(x + attributes.width + e.right);
    rect->bottom = static_cast<std::int32_t>(y + attributes.height + e.bottom);
    return true;
}

void SendWmMessage(::Window client, Atom type, long a, long b, long c, long d, long e) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = client;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = a;
    event.xclient.data.l[1] = b;
    event.xclient.data.l[2] = c;
    event.xclient.data.l[3] = d;
    event.xclient.data.l[4] = e;
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
}

constexpr long NET_WM_STATE_REMOVE = 0, NET_WM_STATE_ADD = 1;
constexpr long SOURCE_PAGER = 2; // what a tool acting for the user says it is

void SetMaximized(::Window client, bool on) {
    SendWmMessage(client, atoms.netWmState, on ? NET_WM_STATE_ADD : NET_WM_STATE_REMOVE,
                  static_cast<long>(atoms.netWmStateMaxVert),
                  static_cast<long>(atoms.netWmStateMaxHorz), SOURCE_PAGER, 0);
}

// Asks the window manager to activate client and waits (up to half a second) for the focus.
bool ActivateClient(::Window client) {
    SendWmMessage(client, atoms.netActiveWindow, SOURCE_PAGER, static_cast<long>(lastEventTime), 0,
                  0, 0);
    const DWORD start = Milliseconds();
    while (Milliseconds() - start < 500) {
        if (FocusClient() == client) return true;
        usleep(1000);
        DrainXEvents();
    }
    return false;
}

std::vector<::Window> ClientsTopFirst() {
    std::vector<unsigned long> list = CardinalsOf(root, atoms.netClientListStacking, XA_WINDOW);
    if (list.empty()) list = CardinalsOf(root, atoms.netClientList, XA_WINDOW);
    std::vector<::Window> clients(list.rbegin(), list.rend());
    return clients;
}

// --- Other programs' windows, as the window model asks about them -------------------------------

class X11Windows final : public wm::ForeignWindows {
  public:
    bool IsWindow(HWND handle) override {
        const ::Window client = XWindowOf(handle);
        XWindowAttributes attributes;
        return client != None && XGetWindowAttributes(display, client, &attributes);
    }

    bool Show(HWND handle, int command) override {
        const ::Window client = XWindowOf(handle);
        if (client == None) return false;
        const bool was = IsVisible(handle);
        switch (command) {
        case SW_HIDE:
            break; // another program's window is never hidden by TAVRIN
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
        case SW_SHOWMINNOACTIVE:
            XIconifyWindow(display, client, DefaultScreen(display));
            break;
        case SW_SHOWMAXIMIZED:
            XMapRaised(display, client);
            SetMaximized(client, true);
            break;
        default: // SW_SHOWNORMAL, SW_RESTORE and the others: shown, neither iconic nor maximised
            if (Iconic(client)) XMapRaised(display, client);
            if (Zoomed(client)) SetMaximized(client, false);
            break;
        }
        XFlush(display);
        return was;
    }

    bool IsIconic(HWND handle) override {
        const ::Window client = XWindowOf(handle);
        return client != None && Iconic(client);
    }

    bool IsZoomed(HWND handle) override {
        const ::Window client = XWindowOf(handle);
        return client != None && Zoomed(client);
    }

    bool IsVisible(HWND handle) override {
        const ::Window client = XWindowOf(handle);
        XWindowAttributes attributes;
        if (client == None || !XGetWindowAttributes(display, client, &attributes)) return false;
        return attributes.map_state == IsViewable || Iconic(client);
    }

    std::string Title(HWND handle) override {
        const ::Window client = XWindowOf(handle);
        return client != None ? CodePageOfUtf8(Utf8TitleOf(client)) : std::string();
    }

    std::string ClassName(HWND handle) override {
        const ::Window client = XWindowOf(handle);
        std::string name;
        XClassHint hint{};
        if (client != None && XGetClassHint(display, client, &hint)) {
            if (hint.res_class) name = hint.res_class;
            if (hint.res_name) XFree(hint.res_name);
            if (hint.res_class) XFree(hint.res_class);
        }
        return CodePageOfUtf8(name);
    }

    std::int32_t Style(HWND handle) override {
        const ::Window client = XWindowOf(handle);
        if (client == None) return 0;
        // A main window (a normal, non-transient client) has the style of an overlapped window; a
        // dialog, a splash screen or a tool window that of a pop-up, which placement leaves alone.
        std::vector<unsigned long> types = CardinalsOf(client, atoms.netWmWindowType, XA_ATOM, 16);
        ::Window transientFor = None;
        const bool transient = XGetTransientForHint(display, client, &transientFor) && transientFor;
        const bool normal =
            (types.empty() || types[0] == atoms.netWmWindowTypeNormal) && !transient;
        std::uint32_t style = normal ? WS_OVERLAPPEDWINDOW : (WS_POPUP | WS_BORDER);
        if (IsVisible(handle)) style |= WS_VISIBLE;
        if (Iconic(client)) style |= WS_MINIMIZE;
        if (Zoomed(client)) style |= WS_MAXIMIZE;
        return static_cast<std::int32_t>(style);
    }

    bool WindowRect(HWND handle, RECT* rect) override {
        const ::Window client = XWindowOf(handle);
        return client != None && FrameRect(client, rect);
    }

    bool ClientRect(HWND handle, RECT* rect) override {
        const ::Window client = XWindowOf(handle);
        XWindowAttributes attributes;
        if (client == None || !XGetWindowAttributes(display, client, &attributes)) return false;
        *rect = {0, 0, attributes.width, attributes.height};
        return true;
    }

    bool Move(HWND handle, int x, int y, int width, int height) override {
        const ::Window client = XWindowOf(handle);
        if (client == None) return false;
        // The rectangle is the frame's, as on Windows: the window manager is given the frame's
        // corner (north-west gravity) and the client's size inside the frame.
        const FrameExtents e = ExtentsOf(client);
        const long clientWidth = std::max(1L, width - e.left - e.right);
        const long clientHeight = std::max(1L, height - e.top - e.bottom);
        constexpr long GRAVITY_NORTH_WEST = 1, X_Y_W_H = 0xF00;
        SendWmMessage(client, atoms.netMoveResizeWindow,
                      GRAVITY_NORTH_WEST | X_Y_W_H | (SOURCE_PAGER << 12), x, y, clientWidth,
                      clientHeight);
        return true;
    }

    bool Placement(HWND handle, WINDOWPLACEMENT* placement) override {
        RECT rect{};
        if (!WindowRect(handle, &rect)) return false;
        placement->flags = 0;
        placement->showCmd = IsIconic(handle)   ? SW_SHOWMINIMIZED
                             : IsZoomed(handle) ? SW_SHOWMAXIMIZED
                                                : SW_SHOWNORMAL;
        placement->ptMinPosition = {-1, -1};
        placement->ptMaxPosition = {-1, -1};
        // The window manager keeps no restored rectangle that others can read: the frame's own.
        placement->rcNormalPosition = rect;
        return true;
    }

    bool SetPlacement(HWND handle, const WINDOWPLACEMENT* placement) override {
        const ::Window client = XWindowOf(handle);
        if (client == None) return false;
        const RECT& r = placement->rcNormalPosition;
        const bool zoomed = Zoomed(client);
        if (zoomed) SetMaximized(client, false);
        Move(handle, r.left, r.top, r.right - r.left, r.bottom - r.top);
        if (zoomed) SetMaximized(client, true);
        return true;
    }

    // TAVRIN's own windows are the model's: a dialog's window stands for the dialog, a menu's or
    // a box's for none (no other program is active meanwhile).
    HWND Active() override { return ProgramWindowOf(FocusClient()); }

    bool Activate(HWND handle) override {
        const ::Window client = ClientOf(XWindowOf(handle));
        if (client == None) return false;
        ActivateClient(client);
        UpdateHotKeyGrabs(false);
        return true;
    }

    HWND Focus() override {
        ::Window focus = None;
        int revert = 0;
        XGetInputFocus(display, &focus, &revert);
        if (focus == None || focus == PointerRoot) return nullptr;
        return ProgramWindowOf(focus);
    }

    bool SetFocus(HWND handle) override {
        const ::Window client = ClientOf(XWindowOf(handle));
        if (client != None && FocusClient() != client) ActivateClient(client);
        return client != None;
    }

    HWND Desktop() override { return HandleOfXWindow(root); }

    HWND AtPoint(POINT point) override {
        if (HWND own = OwnWindowAt(point)) return own;
        for (::Window client : ClientsTopFirst()) {
            // TAVRIN's dialog on top there: the model finds its control.
            if (IsOwnXWindow(client)) {
                if (DialogShownBy(client) && InsideFrame(client, point)) return nullptr;
                continue;
            }
            RECT rect;
            if (!Iconic(client) && FrameRect(client, &rect) && point.x >= rect.left &&
                point.x < rect.right && point.y >= rect.top && point.y < rect.bottom)
                return HandleOfXWindow(client);
        }
        return Desktop();
    }

    bool ToScreen(HWND handle, POINT* point) override {
        return Translate(XWindowOf(handle), root, point);
    }

    bool ToClient(HWND handle, POINT* point) override {
        return Translate(root, XWindowOf(handle), point);
    }

    bool Enumerate(WNDENUMPROC_T proc, LPARAM param) override {
        for (::Window client : ClientsTopFirst())
            if (!IsOwnXWindow(client) && !proc(HandleOfXWindow(client), param)) return false;
        return true;
    }

    LRESULT Send(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) override {
        if (XWindowOf(handle) == None) return 0;
        switch (message) {
        case WM_CHAR: // a command's text, typed into the program with the focus
            QueueCharacter(static_cast<unsigned char>(wParam & 0xFF));
            return 0;
        case WM_VSCROLL: // scroll mode: a line of the window under the pointer, by the wheel
        case WM_HSCROLL:
            SendWheel(XWindowOf(handle), message, wParam);
            return 0;
        case WM_GETTEXT:
            return GetWindowText(handle, reinterpret_cast<char*>(lParam), static_cast<int>(wParam));
        case WM_GETTEXTLENGTH: {
            char text[1024];
            return GetWindowText(handle, text, sizeof text);
        }
        case WM_CLOSE: {
            // The window manager's close, as the user's click on the frame's button.
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = XWindowOf(handle);
            event.xclient.message_type = XInternAtom(display, "_NET_CLOSE_WINDOW", False);
            event.xclient.format = 32;
            event.xclient.data.l[0] = static_cast<long>(lastEventTime);
            event.xclient.data.l[1] = SOURCE_PAGER;
            XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask,
                       &event);
            XFlush(display);
            return 0;
        }
        default:
            return 0;
        }
    }

    void HooksChanged(int type) override { OnHooksChanged(type); }

  private:
    static HWND ProgramWindowOf(::Window window) {
        if (!IsOwnXWindow(window)) return HandleOfXWindow(window);
        return DialogShownBy(window);
    }

    static bool InsideFrame(::Window client, POINT point) {
        RECT rect;
        return !Iconic(client) && FrameRect(client, &rect) && point.x >= rect.left &&
               point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
    }

    static bool Translate(::Window from, ::Window to, POINT* point) {
        int x = 0, y = 0;
        ::Window child;
        if (from == None || to == None ||
            !XTranslateCoordinates(display, from, to, point->x, point->y, &x, &y, &child))
            return false;
        point->x = x;
        point->y = y;
        return true;
    }
};

} // namespace

wm::ForeignWindows& OtherPrograms() {
    static X11Windows windows;
    return windows;
}

} // namespace tv::x11

namespace tv {
using namespace x11;

int WindowModuleFileName(HWND handle, char* out, int size) {
    if (!out || size <= 0) return 0;
    out[0] = '\0';
    std::string path;
    if (wm::Find(handle)) {
        char self[PATH_MAX];
        const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        if (n > 0) path.assign(self, static_cast<std::size_t>(n));
    } else if (const ::Window client = XWindowOf(handle)) {
        // Only a program of this machine has a /proc entry that is its own.
        char host[256] = "";
        gethostname(host, sizeof host - 1);
        XTextProperty machine{};
        bool local = true;
        if (XGetWMClientMachine(display, client, &machine) && machine.value) {
            local = std::strcmp(reinterpret_cast<const char*>(machine.value), host) == 0;
            XFree(machine.value);
        }
        std::vector<unsigned long> pid = CardinalsOf(client, atoms.netWmPid, XA_CARDINAL, 1);
        if (local && !pid.empty()) {
            char link[64], target[PATH_MAX];
            std::snprintf(link, sizeof link, "/proc/%lu/exe", pid[0]);
            const ssize_t n = readlink(link, target, sizeof target - 1);
            if (n > 0) path.assign(target, static_cast<std::size_t>(n));
        }
    }
    // Select Window types it after ACTIVE's pattern, for EXEC: a program that is no longer on
    // the disk (its file replaced, "... (deleted)") or that no command can name is not given.
    struct stat info {};
    if (path.empty() || stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
    const std::string text = CodePageOfUtf8(ExecTextOfPath(path));
    if (text.empty() || Utf8OfCodePage(text.c_str()) != ExecTextOfPath(path)) return 0;
    if (static_cast<int>(text.size()) >= size) return 0;
    CopyText(out, text.c_str(), static_cast<std::size_t>(size));
    return lstrlen(out);
}

} // namespace tv
