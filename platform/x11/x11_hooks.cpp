// X11 backend: the three hooks. Every key is seen through XInput2 raw events without taking it
// from the application; the chords TAVRIN acts on are claimed with synchronous passive grabs on
// the root, kept or handed on as the keyboard hook decides. New top-level clients on
// _NET_CLIENT_LIST stand for the WM_CREATE that the call-window-procedure hook sees.
#include "platform/x11/x11_internal.h"
#include "platform/program.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

#include <syslog.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

namespace tv::x11 {
namespace {

int xinputOpcode = -1;
int xkbEventBase = -1;

// The events of one key as the raw and the core route both bring it: the hook is asked once.
struct KeyDecision {
    Time time = 0;
    unsigned keycode = 0;
    bool up = false;
    bool discard = false;
};
KeyDecision recent[8];
int recentNext = 0;
bool keyDown[256];

struct Grab {
    unsigned keycode;
    unsigned mask;
};
std::vector<Grab> grabs;
std::uint32_t grabbedChange = 0;
bool grabsMade = false;
bool ownGrabActive = false;
unsigned ownGrabKeycode = 0;
std::set<std::pair<WORD, BYTE>> toldTaken;

std::set<::Window> knownClients;
::Window watchedTitle = None;

unsigned ModifierMask(WORD modifiers) {
    return ((modifiers & 1) ? Mod1Mask : 0) | ((modifiers & 2) ? ControlMask : 0) |
           ((modifiers & 4) ? ShiftMask : 0);
}

std::string ChordName(WORD modifiers, unsigned keycode) {
    std::string name;
    if (modifiers & 2) name += "Ctrl+";
    if (modifiers & 1) name += "Alt+";
    if (modifiers & 4) name += "Shift+";
    const KeySym sym = XkbKeycodeToKeysym(display, static_cast<KeyCode>(keycode), 0, 0);
    const char* symbol = sym != NoSymbol ? XKeysymToString(sym) : nullptr;
    std::string key = symbol ? symbol : "?";
    if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'z') key[0] = static_cast<char>(key[0] - 32);
    return name + key;
}

// A hot key another client holds already: said once for each, on standard error and in the
// system log (TAVRIN's native program has no message boxes yet).
void TellTaken(WORD modifiers, BYTE vk, unsigned keycode) {
    if (!toldTaken.insert({modifiers, vk}).second) return;
    const std::string name = ChordName(modifiers, keycode);
    char text[256];
    if (ActiveCodePage() == 932)
        std::snprintf(text, sizeof text,
                      "TAVRIN: \xE3\x83\x9B\xE3\x83\x83\xE3\x83\x88\xE3\x82\xAD\xE3\x83\xBC %s "
                      "\xE3\x81\xAF\xE4\xBB\x96\xE3\x81\xAE\xE3\x83\x97\xE3\x83\xAD\xE3\x82\xB0"
                      "\xE3\x83\xA9\xE3\x83\xA0\xE3\x81\x8C\xE4\xBD\xBF\xE3\x81\xA3\xE3\x81\xA6"
                      "\xE3\x81\x84\xE3\x81\xBE\xE3\x81\x99 (the hot key %s is held by another "
                      "program).",
                      name.c_str(), name.c_str());
    else
        std::snprintf(text, sizeof text,
                      "TAVRIN: the hot key %s is held by another program; TAVRIN cannot use it.",
                      name.c_str());
    std::fprintf(stderr, "%s\n", text);
    syslog(LOG_USER | LOG_WARNING, "%s", text);
}

void UngrabAll() {
    for (const Grab& grab : grabs)
        XUngrabKey(display, static_cast<int>(grab.keycode), grab.mask, root);
    grabs.clear();
}

void WatchTitleOf(::Window client) {
    // TAVRIN's own windows keep the events they asked for: their titles are the model's.
    if (IsOwnXWindow(client)) client = None;
    if (client == watchedTitle) return;
    watchedTitle = client;
    if (client != None) XSelectInput(display, client, PropertyChangeMask);
}

} // namespace

bool OnKey(unsigned keycode, bool up, Time time, bool repeat, bool core) {
    if (time) lastEventTime = time;
    if (IsOwnKeyEvent(keycode, up, core)) {
        if (Tracing())
            std::fprintf(stderr, "tavrin-trace key %u %s %s own time %lu at %u\n", keycode,
                         up ? "up" : "down", core ? "core" : "raw",
                         static_cast<unsigned long>(time), Milliseconds());
        if (core && !up) XAllowEvents(display, ReplayKeyboard, time);
        return false;
    }
    bool discard = false;
    bool seen = false;
    for (const KeyDecision& decision : recent)
        if (decision.time == time && decision.keycode == keycode && decision.up == up && time) {
            discard = decision.discard;
            seen = true;
        }
    if (!seen) {
        CallKeyboardHook(keycode, up, repeat, &discard);
        recent[recentNext] = {time, keycode, up, discard};
        recentNext = (recentNext + 1) % 8;
    }
    if (Tracing())
        std::fprintf(stderr, "tavrin-trace key %u %s %s%s%s time %lu at %u\n", keycode,
                     up ? "up" : "down", core ? "core" : "raw", seen ? " seen" : "",
                     discard ? " kept" : "", static_cast<unsigned long>(time), Milliseconds());
    if (core && !up) {
        // The keyboard is frozen until TAVRIN says: kept (the grab stays until the key is let go)
        // or handed on to the application as if nobody had grabbed it.
        XAllowEvents(display, discard ? AsyncKeyboard : ReplayKeyboard, time);
        if (discard) {
            ownGrabActive = true;
            ownGrabKeycode = keycode;
        }
        XFlush(display);
    }
    if (core && up && keycode == ownGrabKeycode) ownGrabActive = false;
    return discard;
}

namespace {} // namespace

bool Tracing() {
    static const bool on = [] {
        const char* value = std::getenv("TAVRIN_TRACE");
        return value && *value && *value != '0';
    }();
    return on;
}

bool HookInstalled(int type) {
    return wm::HasHook(type);
}

LRESULT CallHook(int type, int code, WPARAM wParam, LPARAM lParam) {
    return wm::CallHooks(type, code, wParam, lParam);
}

// The program installed or removed a hook (the model's SetWindowsHook, UnhookWindowsHook).
void OnHooksChanged(int type) {
    if (!display) return;
    if (type == WH_CALLWNDPROC && HookInstalled(type)) NoteClientList(false);
    if (type == WH_GETMESSAGE) UpdateTriggerGrab();
    if (type != WH_KEYBOARD) return;
    if (HookInstalled(WH_KEYBOARD)) {
        UpdateHotKeyGrabs(true);
        // Tools and tests wait for this name: TAVRIN takes keys from now on.
        XStoreName(display, helperWindow, "TAVRIN resident");
        XFlush(display);
    } else {
        UngrabAll();
        ReleaseOwnGrab();
        grabsMade = false;
    }
}

void CallKeyboardHook(unsigned keycode, bool up, bool repeat, bool* discard) {
    const bool wasDown = keycode < 256 && keyDown[keycode];
    if (keycode < 256) keyDown[keycode] = !up;
    const unsigned vk = keycode < 256 ? KeyMap().vkOfKeycode[keycode] : 0;
    *discard = false;
    if (!vk || !HookInstalled(WH_KEYBOARD)) return;
    // The key word of Windows: repeat count 1, scan code, previous state, transition.
    DWORD word = 1 | (((keycode - 8) & 0xFF) << 16);
    if (wasDown || repeat) word |= 0x40000000u;
    if (up) word |= 0xC0000000u;
    *discard =
        CallHook(WH_KEYBOARD, 0, vk, static_cast<LPARAM>(static_cast<std::int32_t>(word))) != 0;
}

bool StartInputWatch() {
    int event = 0, error = 0;
    if (!XQueryExtension(display, "XInputExtension", &xinputOpcode, &event, &error)) return false;
    int major = 2, minor = 2;
    if (XIQueryVersion(display, &major, &minor) != Success) return false;
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawKeyRelease);
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
    XISelectEvents(display, root, &mask, 1);
    int opcode = 0, xkbError = 0, xkbMajor = XkbMajorVersion, xkbMinor = XkbMinorVersion;
    if (XkbQueryExtension(display, &opcode, &xkbEventBase, &xkbError, &xkbMajor, &xkbMinor))
        XkbSelectEvents(display, XkbUseCoreKbd, XkbMapNotifyMask | XkbNewKeyboardNotifyMask,
                        XkbMapNotifyMask | XkbNewKeyboardNotifyMask);
    else
        xkbEventBase = -1;
    XFlush(display);
    return true;
}

void ReleaseOwnGrab() {
    if (!ownGrabActive || !display) return;
    XUngrabKeyboard(display, CurrentTime);
    XFlush(display);
    ownGrabActive = false;
}

void UpdateHotKeyGrabs(bool force) {
    if (!display || !HookInstalled(WH_KEYBOARD)) return;
    char title[256];
    GetWindowText(GetActiveWindow(), title, sizeof title);
    WatchTitleOf(FocusClient());
    const HotKeyChordList& list = HotKeyChords(title);
    if (!force && grabsMade && list.changeCount == grabbedChange) return;
    grabbedChange = list.changeCount;
    grabsMade = true;
    UngrabAll();
    const unsigned numLock = XkbKeysymToModifiers(display, XK_Num_Lock);
    const unsigned variants[] = {0, LockMask, numLock, LockMask | numLock};
    struct Attempt {
        unsigned long serial;
        WORD modifiers;
        BYTE vk;
        unsigned keycode;
    };
    std::vector<Attempt> attempts;
    for (int i = 0; i < list.count; ++i) {
        const HotKeyChord& chord = list.chords[i];
        const unsigned keycode = KeyMap().keycodeOfVk[chord.virtualKey];
        if (!keycode) continue;
        const unsigned mask = ModifierMask(chord.modifiers);
        for (unsigned variant : variants) {
            attempts.push_back({ErrorMark(), chord.modifiers, chord.virtualKey, keycode});
            XGrabKey(display, static_cast<int>(keycode), mask | variant, root, False, GrabModeAsync,
                     GrabModeSync);
            grabs.push_back({keycode, mask | variant});
        }
    }
    XSync(display, False);
    if (Tracing())
        std::fprintf(stderr, "tavrin-trace grabs %d chords for \"%s\"\n", list.count, title);
    for (const Attempt& attempt : attempts)
        if (LastErrorCodeFor(attempt.serial) == BadAccess)
            TellTaken(attempt.modifiers, attempt.vk, attempt.keycode);
}

void NoteClientList(bool report) {
    std::vector<unsigned long> list = CardinalsOf(root, atoms.netClientList, XA_WINDOW);
    std::set<::Window> now(list.begin(), list.end());
    if (report && HookInstalled(WH_CALLWNDPROC)) {
        for (unsigned long client : list) {
            if (knownClients.count(client)) continue;
            CWPSTRUCT record{0, 0, WM_CREATE, HandleOfXWindow(client)};
            CallHook(WH_CALLWNDPROC, 0, 0, reinterpret_cast<LPARAM>(&record));
        }
    }
    knownClients = std::move(now);
}

void HandleXEvent(XEvent& event) {
    if (FilteredByInputMethod(event)) return;
    if (HandleSelectionEvent(event)) return;
    if (HandleOwnWindowEvent(event)) return;
    if (HandleTriggerButton(event)) return;
    switch (event.type) {
    case GenericEvent:
        if (event.xcookie.extension == xinputOpcode && XGetEventData(display, &event.xcookie)) {
            if (event.xcookie.evtype == XI_RawKeyPress ||
                event.xcookie.evtype == XI_RawKeyRelease) {
                const auto* raw = static_cast<const XIRawEvent*>(event.xcookie.data);
                OnKey(static_cast<unsigned>(raw->detail), event.xcookie.evtype == XI_RawKeyRelease,
                      raw->time, (raw->flags & XIKeyRepeat) != 0, false);
            }
            XFreeEventData(display, &event.xcookie);
        }
        return;
    case KeyPress:
    case KeyRelease:
        OnKey(event.xkey.keycode, event.type == KeyRelease, event.xkey.time, false, true);
        return;
    case PropertyNotify:
        lastEventTime = event.xproperty.time;
        if (event.xproperty.window == root) {
            if (event.xproperty.atom == atoms.netClientList) NoteClientList(true);
            if (event.xproperty.atom == atoms.netActiveWindow) {
                NoteFocusChange();
                UpdateHotKeyGrabs(false);
            }
        } else if (event.xproperty.window == watchedTitle &&
                   (event.xproperty.atom == atoms.netWmName ||
                    event.xproperty.atom == XA_WM_NAME)) {
            UpdateHotKeyGrabs(false);
        }
        return;
    case MappingNotify:
        XRefreshKeyboardMapping(&event.xmapping);
        RebuildKeyMap();
        UpdateHotKeyGrabs(true);
        return;
    default:
        if (xkbEventBase >= 0 && event.type == xkbEventBase) {
            RebuildKeyMap();
            UpdateHotKeyGrabs(true);
        }
        return;
    }
}

} // namespace tv::x11
