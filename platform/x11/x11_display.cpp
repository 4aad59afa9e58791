// X11 backend: the connection, X errors, window handles, properties and text conversion.
#include "platform/x11/x11_internal.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <fcntl.h>

#include <cstdio>
#include <cstring>
#include <map>

namespace tv::x11 {

Display* display = nullptr;
::Window root = None;
::Window helperWindow = None;
Time lastEventTime = CurrentTime;
Atoms atoms{};

namespace {

// The errors of recent requests by serial; a grab asks for its own.
std::map<unsigned long, int> errorsBySerial;
unsigned long lastErrorSerial = 0;

int OnXError(Display*, XErrorEvent* error) {
    lastErrorSerial = error->serial;
    errorsBySerial[error->serial] = error->error_code;
    if (errorsBySerial.size() > 4096) errorsBySerial.erase(errorsBySerial.begin());
    return 0;
}

int OnXIoError(Display*) {
    // The server is gone: nothing can be released through it any more.
    std::fprintf(stderr, "TAVRIN: the connection to the X server was lost.\n");
    std::_Exit(1);
}

Atom Intern(const char* name) {
    return XInternAtom(display, name, False);
}

} // namespace

unsigned long ErrorMark() {
    return NextRequest(display);
}

bool ErrorsSince(unsigned long mark) {
    XSync(display, False);
    return lastErrorSerial >= mark && lastErrorSerial != 0;
}

int LastErrorCodeFor(unsigned long serial) {
    auto it = errorsBySerial.find(serial);
    return it == errorsBySerial.end() ? 0 : it->second;
}

bool OpenDisplay() {
    display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "TAVRIN: cannot open the X display \"%s\".\n", XDisplayName(nullptr));
        return false;
    }
    fcntl(ConnectionNumber(display), F_SETFD, FD_CLOEXEC); // not inherited by started programs
    XSetErrorHandler(OnXError);
    XSetIOErrorHandler(OnXIoError);
    root = DefaultRootWindow(display);
    atoms.netActiveWindow = Intern("_NET_ACTIVE_WINDOW");
    atoms.netClientList = Intern("_NET_CLIENT_LIST");
    atoms.netClientListStacking = Intern("_NET_CLIENT_LIST_STACKING");
    atoms.netWmName = Intern("_NET_WM_NAME");
    atoms.netWmState = Intern("_NET_WM_STATE");
    atoms.netWmStateHidden = Intern("_NET_WM_STATE_HIDDEN");
    atoms.netWmStateMaxVert = Intern("_NET_WM_STATE_MAXIMIZED_VERT");
    atoms.netWmStateMaxHorz = Intern("_NET_WM_STATE_MAXIMIZED_HORZ");
    atoms.netFrameExtents = Intern("_NET_FRAME_EXTENTS");
    atoms.netMoveResizeWindow = Intern("_NET_MOVERESIZE_WINDOW");
    atoms.netWmPid = Intern("_NET_WM_PID");
    atoms.netWmWindowType = Intern("_NET_WM_WINDOW_TYPE");
    atoms.netWmWindowTypeNormal = Intern("_NET_WM_WINDOW_TYPE_NORMAL");
    atoms.wmState = Intern("WM_STATE");
    atoms.wmChangeState = Intern("WM_CHANGE_STATE");
    atoms.wmName = XA_WM_NAME;
    atoms.wmClass = XA_WM_CLASS;
    atoms.wmClientMachine = XA_WM_CLIENT_MACHINE;
    atoms.wmTransientFor = XA_WM_TRANSIENT_FOR;
    atoms.utf8String = Intern("UTF8_STRING");
    atoms.targets = Intern("TARGETS");
    atoms.text = Intern("TEXT");
    atoms.compoundText = Intern("COMPOUND_TEXT");
    atoms.multiple = Intern("MULTIPLE");
    atoms.atomPair = Intern("ATOM_PAIR");
    atoms.clipboard = Intern("CLIPBOARD");
    atoms.primary = XA_PRIMARY;
    atoms.tavrinPaste = Intern("_TAVRIN_SAVED_SELECTION");
    char name[64];
    std::snprintf(name, sizeof name, "_TAVRIN_RESIDENT_S%d", DefaultScreen(display));
    atoms.instance = Intern(name);

    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.event_mask = PropertyChangeMask;
    helperWindow = XCreateWindow(display, root, -10, -10, 1, 1, 0, CopyFromParent, InputOnly,
                                 CopyFromParent, CWOverrideRedirect | CWEventMask, &attributes);
    XStoreName(display, helperWindow, "TAVRIN");
    XSelectInput(display, root, PropertyChangeMask);
    return true;
}

void CloseDisplay() {
    if (!display) return;
    XCloseDisplay(display);
    display = nullptr;
}

// --- Handles ------------------------------------------------------------------------------------

bool IsOwnWindowHandle(HWND window) {
    return window && (reinterpret_cast<std::uintptr_t>(window) & 1) == 0;
}

::Window XWindowOf(HWND window) {
    const std::uintptr_t value = reinterpret_cast<std::uintptr_t>(window);
    return (value & 1) ? static_cast<::Window>(value >> 1) : None;
}

HWND HandleOfXWindow(::Window window) {
    if (window == None) return nullptr;
    return reinterpret_cast<HWND>((static_cast<std::uintptr_t>(window) << 1) | 1);
}

// --- Properties ---------------------------------------------------------------------------------

std::vector<unsigned long> CardinalsOf(::Window window, Atom property, Atom type, long limit) {
    std::vector<unsigned long> values;
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, limit, False, type, &actualType, &format,
                           &count, &after, &data) == Success &&
        data && format == 32) {
        const unsigned long* items = reinterpret_cast<const unsigned long*>(data);
        values.assign(items, items + count);
    }
    if (data) XFree(data);
    return values;
}

namespace {
bool HasWmState(::Window window) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool has =
        XGetWindowProperty(display, window, atoms.wmState, 0, 0, False, AnyPropertyType, &type,
                           &format, &count, &after, &data) == Success &&
        type != None;
    if (data) XFree(data);
    return has;
}

::Window ClientBelow(::Window window, int depth) {
    if (HasWmState(window)) return window;
    if (depth > 4) return None;
    ::Window rootReturn, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &rootReturn, &parent, &children, &count)) return None;
    ::Window found = None;
    for (unsigned i = count; i-- > 0 && found == None;)
        found = ClientBelow(children[i], depth + 1);
    if (children) XFree(children);
    return found;
}
} // namespace

::Window ClientOf(::Window window) {
    // Up to the child of the root (the frame), looking for the client on the way; then down.
    ::Window current = window;
    for (int depth = 0; current != None && current != root && depth < 64; ++depth) {
        if (HasWmState(current)) return current;
        ::Window rootReturn, parent = None, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, current, &rootReturn, &parent, &children, &count)) return None;
        if (children) XFree(children);
        if (parent == root || parent == None) return ClientBelow(current, 0);
        current = parent;
    }
    return None;
}

::Window FocusClient() {
    ::Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    ::Window client = (focus == None || focus == PointerRoot) ? None : ClientOf(focus);
    if (client != None) return client;
    // The window manager's word, while the focus is in between (it lags the focus briefly).
    std::vector<unsigned long> active = CardinalsOf(root, atoms.netActiveWindow, XA_WINDOW, 1);
    return active.empty() ? None : static_cast<::Window>(active[0]);
}

std::string Utf8TitleOf(::Window window) {
    std::string title;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, atoms.netWmName, 0, 1024, False, atoms.utf8String,
                           &type, &format, &count, &after, &data) == Success &&
        data && type == atoms.utf8String && format == 8) {
        title.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
        return title;
    }
    if (data) XFree(data);
    XTextProperty property{};
    if (XGetTextProperty(display, window, &property, XA_WM_NAME) && property.value) {
        char** list = nullptr;
        int items = 0;
        if (Xutf8TextPropertyToTextList(display, &property, &list, &items) >= Success && list) {
            if (items > 0 && list[0]) title = list[0];
            XFreeStringList(list);
        }
        XFree(property.value);
    }
    return title;
}

} // namespace tv::x11
