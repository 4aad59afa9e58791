// A small X client for the native program's e2e tests and benchmark:
//   xclient grab MODIFIERS KEYSYM   holds a passive grab of the chord on the root until killed
//                                   (MODIFIERS: a sum of 1 Alt, 2 Ctrl, 4 Shift); prints "grabbed"
//   xclient down                    prints the modifier keys the server holds down ("none")
//   xclient keys STEP...            sends keys through XTEST, each exactly once: down:KEYSYM,
//                                   up:KEYSYM, sleep:MILLISECONDS (xdotool sends a modifier's
//                                   release twice, which lets go of a modifier TAVRIN holds)
//   xclient keylog TITLE FILE       a window titled TITLE (UTF-8; WM_NAME only) that writes each
//                                   key release the server sees (raw) and each character it
//                                   receives, with microseconds
//   xclient clipboard-manager [multiple|silent]   owns CLIPBOARD_MANAGER and prints "managing";
//                                   asked for SAVE_TARGETS, it takes CLIPBOARD's text
//                                   (UTF8_STRING; multiple: through MULTIPLE, as the desktops'
//                                   managers ask) from its owner, prints "saved TEXT", answers the
//                                   request and then owns CLIPBOARD with that text, as a desktop's
//                                   clipboard manager does; silent: prints "asked", never answers
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

long long Microseconds() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

unsigned MaskOf(int modifiers) {
    return ((modifiers & 1) ? Mod1Mask : 0) | ((modifiers & 2) ? ControlMask : 0) |
           ((modifiers & 4) ? ShiftMask : 0);
}

int Grab(Display* display, int modifiers, const char* keysymName) {
    const KeySym sym = XStringToKeysym(keysymName);
    const KeyCode keycode = XKeysymToKeycode(display, sym);
    if (!keycode) return 2;
    XGrabKey(display, keycode, MaskOf(modifiers), DefaultRootWindow(display), False, GrabModeAsync,
             GrabModeAsync);
    XSync(display, False);
    std::printf("grabbed\n");
    std::fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
    }
}

int Keys(Display* display, int count, char** steps) {
    for (int i = 0; i < count; ++i) {
        const std::string step = steps[i];
        const std::size_t colon = step.find(':');
        if (colon == std::string::npos) return 2;
        const std::string kind = step.substr(0, colon), value = step.substr(colon + 1);
        if (kind == "sleep") {
            XSync(display, False);
            usleep(static_cast<useconds_t>(std::atoi(value.c_str())) * 1000);
            continue;
        }
        const KeyCode keycode = XKeysymToKeycode(display, XStringToKeysym(value.c_str()));
        if (!keycode || (kind != "down" && kind != "up")) return 2;
        XTestFakeKeyEvent(display, keycode, kind == "down" ? True : False, 0);
        XSync(display, False);
    }
    return 0;
}

int Down(Display* display) {
    char keys[32];
    XQueryKeymap(display, keys);
    XModifierKeymap* map = XGetModifierMapping(display);
    std::string names;
    for (int i = 0; i < 8 * map->max_keypermod; ++i) {
        const KeyCode keycode = map->modifiermap[i];
        if (!keycode || !((keys[keycode / 8] >> (keycode % 8)) & 1)) continue;
        const char* name = XKeysymToString(XkbKeycodeToKeysym(display, keycode, 0, 0));
        if (!names.empty()) names += ' ';
        names += name ? name : "?";
    }
    XFreeModifiermap(map);
    std::printf("%s\n", names.empty() ? "none" : names.c_str());
    return 0;
}

int KeyLog(Display* display, const char* title, const char* file) {
    FILE* out = std::fopen(file, "w");
    if (!out) return 2;
    const Window root = DefaultRootWindow(display);
    Window window = XCreateSimpleWindow(display, root, 0, 0, 300, 100, 0, 0, 0xFFFFFF);
    // The title only as WM_NAME, in COMPOUND_TEXT when it is not all ASCII (as xterm sets it),
    // with no _NET_WM_NAME: the oldest way a client names its window.
    char* list[] = {const_cast<char*>(title)};
    XTextProperty name{};
    if (Xutf8TextListToTextProperty(display, list, 1, XStdICCTextStyle, &name) == Success) {
        XSetWMName(display, window, &name);
        XFree(name.value);
    }
    XSelectInput(display, window, KeyPressMask);
    int opcode = 0, event = 0, error = 0, major = 2, minor = 2;
    XQueryExtension(display, "XInputExtension", &opcode, &event, &error);
    XIQueryVersion(display, &major, &minor);
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawKeyRelease);
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
    XISelectEvents(display, root, &mask, 1);
    XMapWindow(display, window);
    XFlush(display);
    for (;;) {
        XEvent e;
        XNextEvent(display, &e);
        const long long now = Microseconds();
        if (e.type == GenericEvent && e.xcookie.extension == opcode &&
            XGetEventData(display, &e.xcookie)) {
            const auto* raw = static_cast<const XIRawEvent*>(e.xcookie.data);
            std::fprintf(out, "release %d %lld\n", raw->detail, now);
            XFreeEventData(display, &e.xcookie);
        } else if (e.type == KeyPress) {
            char text[16] = "";
            KeySym sym = 0;
            const int n = XLookupString(&e.xkey, text, sizeof text - 1, &sym, nullptr);
            text[n > 0 ? n : 0] = '\0';
            std::fprintf(out, "char %s %lld\n", n > 0 ? text : "-", now);
        }
        std::fflush(out);
    }
}

// The next event of a type, those of other types dropped.
XEvent NextEvent(Display* display, int type) {
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == type) return event;
    }
}

void Answer(Display* display, const XSelectionRequestEvent& request, Atom property) {
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    reply.property = property;
    XSendEvent(display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    XFlush(display);
}

int ClipboardManager(Display* display, const std::string& how) {
    const bool silent = how == "silent", multiple = how == "multiple";
    const Atom manager = XInternAtom(display, "CLIPBOARD_MANAGER", False);
    const Atom saveTargets = XInternAtom(display, "SAVE_TARGETS", False);
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom targets = XInternAtom(display, "TARGETS", False);
    const Atom kept = XInternAtom(display, "_XCLIENT_KEPT", False);
    const Atom multipleTarget = XInternAtom(display, "MULTIPLE", False);
    const Atom pairs = XInternAtom(display, "_XCLIENT_PAIRS", False);
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, manager, window, CurrentTime);
    if (XGetSelectionOwner(display, manager) != window) return 1;
    std::printf("managing\n");
    std::fflush(stdout);
    std::string text;
    bool owner = false;
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == SelectionClear && event.xselectionclear.selection == clipboard)
            owner = false;
        if (event.type != SelectionRequest) continue;
        const XSelectionRequestEvent request = event.xselectionrequest;
        if (request.selection == manager && request.target == saveTargets) {
            if (silent) {
                std::printf("asked\n");
                std::fflush(stdout);
                continue;
            }
            if (multiple) {
                const Atom pair[] = {utf8, kept};
                XChangeProperty(display, window, pairs, XInternAtom(display, "ATOM_PAIR", False),
                                32, PropModeReplace, reinterpret_cast<const unsigned char*>(pair),
                                2);
                XConvertSelection(display, clipboard, multipleTarget, pairs, window, request.time);
            } else {
                XConvertSelection(display, clipboard, utf8, kept, window, request.time);
            }
            const XSelectionEvent answer = NextEvent(display, SelectionNotify).xselection;
            Atom type = None;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            if (answer.property != None &&
                XGetWindowProperty(display, window, kept, 0, 1 << 16, True, utf8, &type, &format,
                                   &count, &after, &data) == Success &&
                data)
                text.assign(reinterpret_cast<const char*>(data), count);
            if (data) XFree(data);
            std::printf("saved %s\n", text.c_str());
            std::fflush(stdout);
            Answer(display, request, request.property);
            XSetSelectionOwner(display, clipboard, window, CurrentTime);
            owner = XGetSelectionOwner(display, clipboard) == window;
        } else if (owner && request.selection == clipboard &&
                   (request.target == targets || request.target == utf8)) {
            const Atom property = request.property != None ? request.property : request.target;
            if (request.target == targets) {
                const Atom offered[] = {targets, utf8};
                XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(offered), 2);
            } else {
                XChangeProperty(display, request.requestor, property, utf8, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(text.data()),
                                static_cast<int>(text.size()));
            }
            Answer(display, request, property);
        } else {
            Answer(display, request, None);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    Display* display = XOpenDisplay(nullptr);
    if (!display || argc < 2) return 2;
    const std::string mode = argv[1];
    if (mode == "grab" && argc == 4) return Grab(display, std::atoi(argv[2]), argv[3]);
    if (mode == "down") return Down(display);
    if (mode == "keys") return Keys(display, argc - 2, argv + 2);
    if (mode == "keylog" && argc == 4) return KeyLog(display, argv[2], argv[3]);
    if (mode == "clipboard-manager") return ClipboardManager(display, argc == 3 ? argv[2] : "");
    return 2;
}
