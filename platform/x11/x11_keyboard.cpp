// X11 backend: the keyboard map, keys sent through XTEST, and a command's text typed as keys or,
// when the keyboard has no key for a character, pasted through TAVRIN's own selection.
#include "platform/x11/x11_internal.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

namespace tv::x11 {
namespace {

KeyMapTable keyMap;
bool keyMapBuilt = false;

// Keys TAVRIN pressed and has not released, and the events it sent that the hook must not see.
bool ownDown[256];
struct SentKey {
    unsigned keycode;
    bool up;
    DWORD time;
};
std::deque<SentKey> sentForRaw, sentForCore;
constexpr DWORD RAW_ECHO_LIMIT_MS = 2000;
constexpr DWORD CORE_ECHO_LIMIT_MS = 200; // only a key that a grab of ours catches comes back

std::string queuedText; // WM_CHAR bytes in the code page, typed at the next flush

bool TakeSent(std::deque<SentKey>& sent, unsigned keycode, bool up, DWORD limit) {
    const DWORD now = Milliseconds();
    while (!sent.empty() && now - sent.front().time > limit)
        sent.pop_front();
    for (auto it = sent.begin(); it != sent.end(); ++it)
        if (it->keycode == keycode && it->up == up) {
            sent.erase(it);
            return true;
        }
    return false;
}

std::vector<unsigned> ModifierKeycodes() {
    std::vector<unsigned> keycodes;
    XModifierKeymap* map = XGetModifierMapping(display);
    if (!map) return keycodes;
    for (int i = 0; i < 8 * map->max_keypermod; ++i)
        if (map->modifiermap[i]) keycodes.push_back(map->modifiermap[i]);
    XFreeModifiermap(map);
    return keycodes;
}

bool KeyIsDown(const char keys[32], unsigned keycode) {
    return keycode < 256 && (keys[keycode / 8] >> (keycode % 8)) & 1;
}

// Before a text: modifiers that are down and not TAVRIN's would turn it into chords.
void ReleaseForeignModifiers() {
    char keys[32];
    XQueryKeymap(display, keys);
    for (unsigned keycode : ModifierKeycodes()) {
        if (!KeyIsDown(keys, keycode) || ownDown[keycode]) continue;
        const unsigned char vk = keyMap.vkOfKeycode[keycode];
        if (vk == 0x14 || vk == 0x90) continue; // Caps Lock and Num Lock are states, not chords
        SendKey(keycode, true);
    }
}

// --- Pasting through the selections ------------------------------------------------------------
constexpr DWORD SAVED_SELECTION_LIMIT_MS = 300; // the user's selections' owners, asked before
constexpr DWORD PASTE_LIMIT_MS = 1000;          // the target's request for the text

// The text pasted whole into the focused program: TAVRIN owns PRIMARY and CLIPBOARD with it and
// sends Shift+Insert, which pastes in xterm (PRIMARY) and in GTK and Qt programs (CLIPBOARD).
// What the user had in each (another program's, or an edit box's of TAVRIN's, which comes from
// the same record) is given back afterwards.
void Paste(const std::string& utf8) {
    if (std::getenv("TAVRIN_TRACE"))
        std::fprintf(stderr, "tavrin-trace paste %zu bytes\n", utf8.size());
    struct Saved {
        bool held = false;
        std::string utf8;
    };
    const Atom selections[2] = {atoms.primary, atoms.clipboard};
    Saved saved[2];
    for (int i = 0; i < 2; ++i)
        saved[i].held = FetchSelection(selections[i], &saved[i].utf8, SAVED_SELECTION_LIMIT_MS);
    for (Atom selection : selections)
        OwnSelection(selection, utf8);
    const unsigned servedBefore = SelectionTextsServed();
    const unsigned shift = keyMap.keycodeOfVk[0x10], insert = keyMap.keycodeOfVk[0x2D];
    if (shift && insert) {
        SendKey(shift, false);
        SendKey(insert, false);
        SendKey(insert, true);
        SendKey(shift, true);
        XFlush(display);
        WaitForXEvent(PASTE_LIMIT_MS,
                      [&](const XEvent&) { return SelectionTextsServed() != servedBefore; });
    }
    for (int i = 0; i < 2; ++i) {
        if (saved[i].held)
            OwnSelection(selections[i], saved[i].utf8);
        else
            DisownSelection(selections[i]);
    }
    XFlush(display);
}

bool Typeable(const std::u32string& text) {
    for (char32_t c : text) {
        if (c == U'\r' || c == U'\n' || c == U'\t') continue;
        if (!keyMap.strokeOfCharacter.count(static_cast<std::uint32_t>(c))) return false;
    }
    return true;
}

void TypeCharacters(const std::u32string& text) {
    const unsigned shift = keyMap.keycodeOfVk[0x10];
    for (char32_t c : text) {
        KeyStroke stroke;
        if (c == U'\r' || c == U'\n')
            stroke.keycode = keyMap.keycodeOfVk[0x0D];
        else if (c == U'\t')
            stroke.keycode = keyMap.keycodeOfVk[0x09];
        else
            stroke = keyMap.strokeOfCharacter[static_cast<std::uint32_t>(c)];
        if (!stroke.keycode) continue;
        const bool pressShift = stroke.shift && shift && !ownDown[shift];
        if (pressShift) SendKey(shift, false);
        SendKey(stroke.keycode, false);
        SendKey(stroke.keycode, true);
        if (pressShift) SendKey(shift, true);
    }
    XFlush(display);
}

} // namespace

const KeyMapTable& KeyMap() {
    if (!keyMapBuilt) RebuildKeyMap();
    return keyMap;
}

void RebuildKeyMap() {
    int minimum = 8, maximum = 255;
    XDisplayKeycodes(display, &minimum, &maximum);
    std::vector<KeycodeSymbols> symbols;
    for (int keycode = minimum; keycode <= maximum && keycode < 256; ++keycode) {
        const KeyCode code = static_cast<KeyCode>(keycode);
        symbols.push_back({static_cast<unsigned>(keycode), XkbKeycodeToKeysym(display, code, 0, 0),
                           XkbKeycodeToKeysym(display, code, 0, 1)});
    }
    keyMap = BuildKeyMapTable(symbols);
    keyMapBuilt = true;
    if (std::getenv("TAVRIN_TRACE"))
        std::fprintf(stderr, "tavrin-trace keymap %s\n", keyMap.japaneseLayout ? "jp106" : "other");
}

void SendKey(unsigned keycode, bool up) {
    if (keycode == 0 || keycode > 255) return;
    if (!up && !ownDown[keycode]) {
        // A key still held (the mnemonic that chose a menu item, whose text begins with that
        // letter) would swallow TAVRIN's press of it on the same device: it is let go first.
        char keys[32];
        XQueryKeymap(display, keys);
        if (KeyIsDown(keys, keycode)) SendKey(keycode, true);
    }
    const DWORD now = Milliseconds();
    sentForRaw.push_back({keycode, up, now});
    sentForCore.push_back({keycode, up, now});
    ownDown[keycode] = !up;
    if (std::getenv("TAVRIN_TRACE"))
        std::fprintf(stderr, "tavrin-trace send %u %s at %u\n", keycode, up ? "up" : "down", now);
    XTestFakeKeyEvent(display, keycode, up ? False : True, 0);
}

bool IsOwnKeyEvent(unsigned keycode, bool up, bool core) {
    return core ? TakeSent(sentForCore, keycode, up, CORE_ECHO_LIMIT_MS)
                : TakeSent(sentForRaw, keycode, up, RAW_ECHO_LIMIT_MS);
}

void ReleaseOwnKeys() {
    if (!display) return;
    for (unsigned keycode = 0; keycode < 256; ++keycode)
        if (ownDown[keycode]) SendKey(keycode, true);
    XSync(display, False);
}

void ReleaseStrandedModifiers() {
    char keys[32];
    XQueryKeymap(display, keys);
    for (unsigned keycode : ModifierKeycodes()) {
        if (!KeyIsDown(keys, keycode)) continue;
        const unsigned char vk = KeyMap().vkOfKeycode[keycode];
        if (vk == 0x14 || vk == 0x90) continue;
        // Through XTEST's device: a key the user holds on a keyboard of its own stays down.
        XTestFakeKeyEvent(display, keycode, False, 0);
    }
    XSync(display, False);
}

void QueueCharacter(unsigned char byte) {
    queuedText += static_cast<char>(byte);
}

void FlushTypedText() {
    if (queuedText.empty() || !display) return;
    const std::u32string characters = CharactersOfCodePage(queuedText);
    queuedText.clear();
    KeyMap();
    ReleaseOwnGrab();
    ReleaseForeignModifiers();
    if (Typeable(characters))
        TypeCharacters(characters);
    else
        Paste(Utf8OfCharacters(characters));
}

} // namespace tv::x11

namespace tv {
using namespace x11;

namespace {
int cursorShown = 0;
} // namespace

WORD VkKeyScan(char ch) {
    const std::u32string characters = CharactersOfCodePage(std::string(1, ch));
    // A lead byte alone (or a byte the code page leaves undefined) is no character of a key.
    if (characters.empty() || (characters[0] == U'?' && ch != '?')) return 0xFFFF;
    const KeyMapTable& map = KeyMap();
    auto it = map.strokeOfCharacter.find(static_cast<std::uint32_t>(characters[0]));
    if (it == map.strokeOfCharacter.end()) return 0xFFFF;
    const unsigned char vk = map.vkOfKeycode[it->second.keycode];
    if (!vk) return 0xFFFF;
    return static_cast<WORD>(vk | (it->second.shift ? 0x100 : 0));
}

UINT MapVirtualKey(UINT code, UINT mapType) {
    const KeyMapTable& map = KeyMap();
    switch (mapType) {
    case 0: { // virtual key to scan code: the keycode less the 8 that X adds
        const unsigned keycode = map.keycodeOfVk[code & 0xFF];
        return keycode >= 8 ? keycode - 8 : 0;
    }
    case 1: // scan code to virtual key
        return (code & 0xFF) + 8 < 256 ? map.vkOfKeycode[(code & 0xFF) + 8] : 0;
    case 2: { // virtual key to its character, capitals for letters
        const unsigned keycode = map.keycodeOfVk[code & 0xFF];
        if (!keycode) return 0;
        const std::uint32_t c =
            CharacterOfKeysym(XkbKeycodeToKeysym(display, static_cast<KeyCode>(keycode), 0, 0));
        return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
    }
    default:
        return 0;
    }
}

void keybd_event(BYTE vk, BYTE, DWORD flags, DWORD) {
    if (!display) return;
    FlushTypedText();
    ReleaseOwnGrab(); // keys sent inside TAVRIN's own grab would come back to TAVRIN
    const unsigned keycode = KeyMap().keycodeOfVk[vk];
    if (!keycode) return; // a key this keyboard does not have (the neutral key among them)
    SendKey(keycode, (flags & KEYEVENTF_KEYUP) != 0);
    XFlush(display);
}

void mouse_event(DWORD flags, DWORD dx, DWORD dy, DWORD, DWORD) {
    if (!display) return;
    if (flags & MOUSEEVENTF_MOVE)
        XTestFakeRelativeMotionEvent(display, static_cast<int>(static_cast<std::int32_t>(dx)),
                                     static_cast<int>(static_cast<std::int32_t>(dy)), 0);
    if (flags & MOUSEEVENTF_LEFTDOWN) XTestFakeButtonEvent(display, 1, True, 0);
    if (flags & MOUSEEVENTF_LEFTUP) XTestFakeButtonEvent(display, 1, False, 0);
    if (flags & MOUSEEVENTF_RIGHTDOWN) XTestFakeButtonEvent(display, 3, True, 0);
    if (flags & MOUSEEVENTF_RIGHTUP) XTestFakeButtonEvent(display, 3, False, 0);
    XFlush(display);
}

BOOL GetCursorPos(POINT* point) {
    if (!point || !display) return FALSE;
    ::Window rootReturn, child;
    int x = 0, y = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    if (!XQueryPointer(display, root, &rootReturn, &child, &x, &y, &wx, &wy, &mask)) return FALSE;
    *point = {x, y};
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    if (!display) return FALSE;
    XWarpPointer(display, None, root, 0, 0, 0, 0, x, y);
    XFlush(display);
    return TRUE;
}

int ShowCursor(BOOL show) {
    cursorShown += show ? 1 : -1;
    return cursorShown;
}

} // namespace tv
