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

std::map<std::string, WNDCLASS> classes; // by upper-case name
std::set<OwnWindow*> ownWindows;
OwnWindow* activeOwnWindow = nullptr;

std::string Upper(const char* name) {
    std::string out = name ? name : "";
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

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
bool Activate(::Window client) {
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

LRESULT Send(OwnWindow* window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!window || !window->proc) return 0;
    return window->proc(reinterpret_cast<HWND>(window), message, wParam, lParam);
}

} // namespace

OwnWindow* OwnOf(HWND window) {
    if (!IsOwnWindowHandle(window)) return nullptr;
    OwnWindow* own = reinterpret_cast<OwnWindow*>(window);
    return ownWindows.count(own) ? own : nullptr;
}

} // namespace tv::x11

namespace tv {
using namespace x11;

BOOL RegisterClass(const WNDCLASS* wc) {
    if (!wc || !wc->lpszClassName) return FALSE;
    const std::string name = Upper(wc->lpszClassName);
    if (classes.count(name)) return FALSE;
    classes[name] = *wc;
    return TRUE;
}

HWND CreateWindow(const char* className, const char* title, std::uint32_t style, int x, int y,
                  int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
    auto it = classes.find(Upper(className));
    if (it == classes.end()) return nullptr;
    auto* window = new OwnWindow;
    window->className = it->second.lpszClassName;
    window->title = title ? title : "";
    window->proc = it->second.lpfnWndProc;
    window->style = style;
    if (x == CW_USEDEFAULT) x = y = 0;
    window->rect = {x, y, x + width, y + height};
    window->parent = OwnOf(parent);
    ownWindows.insert(window);
    HWND handle = reinterpret_cast<HWND>(window);
    CREATESTRUCT create{
        param, instance,  menu, parent, height, width, y, x, static_cast<std::int32_t>(style),
        title, className, 0};
    if (Send(window, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1 ||
        Send(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        ownWindows.erase(window);
        delete window;
        return nullptr;
    }
    return handle;
}

BOOL DestroyWindow(HWND handle) {
    OwnWindow* window = OwnOf(handle);
    if (!window) return FALSE;
    for (OwnWindow* other : std::vector<OwnWindow*>(ownWindows.begin(), ownWindows.end()))
        if (ownWindows.count(other) && other->parent == window)
            DestroyWindow(reinterpret_cast<HWND>(other));
    Send(window, WM_DESTROY, 0, 0);
    Send(window, WM_NCDESTROY, 0, 0);
    if (activeOwnWindow == window) activeOwnWindow = nullptr;
    ownWindows.erase(window);
    delete window;
    return TRUE;
}

BOOL ShowWindow(HWND handle, int command) {
    if (OwnWindow* window = OwnOf(handle)) {
        const bool was = window->visible;
        window->visible = command != SW_HIDE;
        window->iconic =
            command == SW_MINIMIZE || command == SW_SHOWMINIMIZED || command == SW_SHOWMINNOACTIVE;
        return was ? TRUE : FALSE;
    }
    const ::Window client = XWindowOf(handle);
    if (client == None) return FALSE;
    const bool was = IsWindowVisible(handle) != 0;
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
    return was ? TRUE : FALSE;
}

void UpdateWindow(HWND) {}

BOOL IsWindow(HWND handle) {
    if (IsOwnWindowHandle(handle)) return OwnOf(handle) ? TRUE : FALSE;
    const ::Window client = XWindowOf(handle);
    if (client == None) return FALSE;
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, client, &attributes) ? TRUE : FALSE;
}

BOOL IsIconic(HWND handle) {
    if (OwnWindow* window = OwnOf(handle)) return window->iconic ? TRUE : FALSE;
    const ::Window client = XWindowOf(handle);
    return client != None && Iconic(client) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND handle) {
    const ::Window client = XWindowOf(handle);
    return client != None && Zoomed(client) ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND handle) {
    if (OwnWindow* window = OwnOf(handle)) return window->visible ? TRUE : FALSE;
    const ::Window client = XWindowOf(handle);
    if (client == None) return FALSE;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, client, &attributes)) return FALSE;
    return attributes.map_state == IsViewable || Iconic(client) ? TRUE : FALSE;
}

HWND GetParent(HWND handle) {
    if (OwnWindow* window = OwnOf(handle)) return reinterpret_cast<HWND>(window->parent);
    return nullptr; // other programs' windows are top-level clients
}

int GetWindowText(HWND handle, char* out, int size) {
    if (!out || size <= 0) return 0;
    out[0] = '\0';
    std::string text;
    if (OwnWindow* window = OwnOf(handle))
        text = window->title;
    else if (const ::Window client = XWindowOf(handle))
        text = CodePageOfUtf8(Utf8TitleOf(client));
    CopyText(out, text.c_str(), static_cast<std::size_t>(size));
    return lstrlen(out);
}

BOOL SetWindowText(HWND handle, const char* text) {
    if (OwnWindow* window = OwnOf(handle)) {
        window->title = text ? text : "";
        return TRUE;
    }
    return FALSE; // other programs own their titles
}

int GetClassName(HWND handle, char* out, int size) {
    if (!out || size <= 0) return 0;
    out[0] = '\0';
    std::string name;
    if (OwnWindow* window = OwnOf(handle)) {
        name = window->className;
    } else if (const ::Window client = XWindowOf(handle)) {
        XClassHint hint{};
        if (XGetClassHint(display, client, &hint)) {
            if (hint.res_class) name = hint.res_class;
            if (hint.res_name) XFree(hint.res_name);
            if (hint.res_class) XFree(hint.res_class);
        }
    }
    CopyText(out, CodePageOfUtf8(name).c_str(), static_cast<std::size_t>(size));
    return lstrlen(out);
}

std::int32_t GetWindowLong(HWND handle, int index) {
    if (index != GWL_STYLE) return 0;
    if (OwnWindow* window = OwnOf(handle))
        return static_cast<std::int32_t>(window->style | (window->visible ? WS_VISIBLE : 0));
    const ::Window client = XWindowOf(handle);
    if (client == None) return 0;
    // A main window (a normal, non-transient client) has the style of an overlapped window; a
    // dialog, a splash screen or a tool window that of a pop-up, which placement leaves alone.
    std::vector<unsigned long> types = CardinalsOf(client, atoms.netWmWindowType, XA_ATOM, 16);
    ::Window transientFor = None;
    const bool transient = XGetTransientForHint(display, client, &transientFor) && transientFor;
    const bool normal = (types.empty() || types[0] == atoms.netWmWindowTypeNormal) && !transient;
    std::uint32_t style = normal ? WS_OVERLAPPEDWINDOW : (WS_POPUP | WS_BORDER);
    if (IsWindowVisible(handle)) style |= WS_VISIBLE;
    if (Iconic(client)) style |= WS_MINIMIZE;
    if (Zoomed(client)) style |= WS_MAXIMIZE;
    return static_cast<std::int32_t>(style);
}

BOOL GetWindowRect(HWND handle, RECT* rect) {
    if (!rect) return FALSE;
    if (OwnWindow* window = OwnOf(handle)) {
        *rect = window->rect;
        return TRUE;
    }
    const ::Window client = XWindowOf(handle);
    return client != None && FrameRect(client, rect) ? TRUE : FALSE;
}

BOOL GetClientRect(HWND handle, RECT* rect) {
    if (!rect) return FALSE;
    if (OwnWindow* window = OwnOf(handle)) {
        *rect = {0, 0, window->rect.right - window->rect.left,
                 window->rect.bottom - window->rect.top};
        return TRUE;
    }
    const ::Window client = XWindowOf(handle);
    XWindowAttributes attributes;
    if (client == None || !XGetWindowAttributes(display, client, &attributes)) return FALSE;
    *rect = {0, 0, attributes.width, attributes.height};
    return TRUE;
}

BOOL MoveWindow(HWND handle, int x, int y, int width, int height, BOOL) {
    if (OwnWindow* window = OwnOf(handle)) {
        window->rect = {x, y, x + width, y + height};
        return TRUE;
    }
    const ::Window client = XWindowOf(handle);
    if (client == None) return FALSE;
    // The rectangle is the frame's, as on Windows: the window manager is given the frame's
    // corner (north-west gravity) and the client's size inside the frame.
    const FrameExtents e = ExtentsOf(client);
    const long clientWidth = std::max(1L, width - e.left - e.right);
    const long clientHeight = std::max(1L, height - e.top - e.bottom);
    constexpr long GRAVITY_NORTH_WEST = 1, X_Y_W_H = 0xF00;
    SendWmMessage(client, atoms.netMoveResizeWindow,
                  GRAVITY_NORTH_WEST | X_Y_W_H | (SOURCE_PAGER << 12), x, y, clientWidth,
                  clientHeight);
    return TRUE;
}

BOOL GetWindowPlacement(HWND handle, WINDOWPLACEMENT* placement) {
    if (!placement) return FALSE;
    RECT rect{};
    if (!GetWindowRect(handle, &rect)) return FALSE;
    placement->flags = 0;
    placement->showCmd = IsIconic(handle)   ? SW_SHOWMINIMIZED
                         : IsZoomed(handle) ? SW_SHOWMAXIMIZED
                                            : SW_SHOWNORMAL;
    placement->ptMinPosition = {-1, -1};
    placement->ptMaxPosition = {-1, -1};
    // The window manager keeps no restored rectangle that others can read: the frame's own.
    placement->rcNormalPosition = rect;
    return TRUE;
}

BOOL SetWindowPlacement(HWND handle, const WINDOWPLACEMENT* placement) {
    if (!placement) return FALSE;
    const RECT& r = placement->rcNormalPosition;
    const bool zoomed = IsZoomed(handle) != 0;
    if (const ::Window client = XWindowOf(handle); client != None && zoomed)
        SetMaximized(client, false);
    MoveWindow(handle, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    if (const ::Window client = XWindowOf(handle); client != None && zoomed)
        SetMaximized(client, true);
    return TRUE;
}

HWND GetActiveWindow() {
    if (activeOwnWindow) return reinterpret_cast<HWND>(activeOwnWindow);
    return HandleOfXWindow(FocusClient());
}

HWND SetActiveWindow(HWND handle) {
    HWND previous = GetActiveWindow();
    if (OwnWindow* window = OwnOf(handle)) {
        activeOwnWindow = window;
        return previous;
    }
    const ::Window client = ClientOf(XWindowOf(handle));
    if (client == None) return nullptr;
    activeOwnWindow = nullptr;
    Activate(client);
    UpdateHotKeyGrabs(false);
    return previous;
}

HWND GetFocus() {
    if (activeOwnWindow) return reinterpret_cast<HWND>(activeOwnWindow);
    ::Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    if (focus == None || focus == PointerRoot) return nullptr;
    return HandleOfXWindow(focus);
}

HWND SetFocus(HWND handle) {
    HWND previous = GetFocus();
    if (OwnOf(handle)) {
        activeOwnWindow = OwnOf(handle);
        return previous;
    }
    const ::Window window = XWindowOf(handle);
    if (window == None) return nullptr;
    activeOwnWindow = nullptr;
    const ::Window client = ClientOf(window);
    if (client != None && FocusClient() != client) Activate(client);
    return previous;
}

HWND GetDesktopWindow() {
    return HandleOfXWindow(root);
}

HWND WindowFromPoint(POINT point) {
    for (::Window client : ClientsTopFirst()) {
        RECT rect;
        if (!Iconic(client) && FrameRect(client, &rect) && point.x >= rect.left &&
            point.x < rect.right && point.y >= rect.top && point.y < rect.bottom)
            return HandleOfXWindow(client);
    }
    return GetDesktopWindow();
}

HWND ChildWindowFromPoint(HWND parent, POINT) {
    return parent;
}

BOOL ClientToScreen(HWND handle, POINT* point) {
    if (!point) return FALSE;
    if (OwnWindow* window = OwnOf(handle)) {
        point->x += window->rect.left;
        point->y += window->rect.top;
        return TRUE;
    }
    const ::Window client = XWindowOf(handle);
    int x = 0, y = 0;
    ::Window child;
    if (client == None ||
        !XTranslateCoordinates(display, client, root, point->x, point->y, &x, &y, &child))
        return FALSE;
    point->x = x;
    point->y = y;
    return TRUE;
}

BOOL ScreenToClient(HWND handle, POINT* point) {
    if (!point) return FALSE;
    if (OwnWindow* window = OwnOf(handle)) {
        point->x -= window->rect.left;
        point->y -= window->rect.top;
        return TRUE;
    }
    const ::Window client = XWindowOf(handle);
    int x = 0, y = 0;
    ::Window child;
    if (client == None ||
        !XTranslateCoordinates(display, root, client, point->x, point->y, &x, &y, &child))
        return FALSE;
    point->x = x;
    point->y = y;
    return TRUE;
}

BOOL EnumWindows(WNDENUMPROC_T proc, LPARAM param) {
    if (!proc) return FALSE;
    // The top-level clients from the top of the stack down, then TAVRIN's own top-level windows.
    for (::Window client : ClientsTopFirst())
        if (!proc(HandleOfXWindow(client), param)) return TRUE;
    for (OwnWindow* window : std::vector<OwnWindow*>(ownWindows.begin(), ownWindows.end()))
        if (ownWindows.count(window) && !window->parent &&
            !proc(reinterpret_cast<HWND>(window), param))
            return TRUE;
    return TRUE;
}

BOOL EnableWindow(HWND handle, BOOL enable) {
    OwnWindow* window = OwnOf(handle);
    if (!window) return FALSE;
    const bool wasDisabled = !window->enabled;
    window->enabled = enable != 0;
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND handle) {
    if (OwnWindow* window = OwnOf(handle)) return window->enabled ? TRUE : FALSE;
    return IsWindow(handle);
}

LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE) PostMessage(window, WM_CLOSE, 0, 0);
        return 0;
    case WM_NCCREATE:
    case WM_QUERYOPEN:
        return 1;
    default:
        return 0;
    }
}

LRESULT SendMessage(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    if (OwnWindow* window = OwnOf(handle)) return Send(window, message, wParam, lParam);
    if (XWindowOf(handle) == None) return 0;
    switch (message) {
    case WM_CHAR: // a command's text, typed into the program with the focus
        QueueCharacter(static_cast<unsigned char>(wParam & 0xFF));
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
        XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XFlush(display);
        return 0;
    }
    default:
        return 0;
    }
}

int WindowModuleFileName(HWND handle, char* out, int size) {
    if (!out || size <= 0) return 0;
    out[0] = '\0';
    std::string path;
    if (OwnOf(handle)) {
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
