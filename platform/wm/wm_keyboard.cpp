// The keyboard of the window model: a US layout, key state, the keyboard hook, characters.
#include "platform/wm/wm_internal.h"

#include <array>
#include <cstring>

namespace tv::wm {

KeyOfChar UsKeyOf(unsigned char c) {
    if (c >= 'a' && c <= 'z') return {static_cast<BYTE>(c - 'a' + 'A'), false};
    if (c >= 'A' && c <= 'Z') return {c, true};
    if (c >= '0' && c <= '9') return {c, false};
    static const char* shiftedDigits = ")!@#$%^&*(";
    if (const char* p = std::strchr(shiftedDigits, c); p && c)
        return {static_cast<BYTE>('0' + (p - shiftedDigits)), true};
    switch (c) {
    case ' ':
        return {VK_SPACE, false};
    case '\t':
        return {VK_TAB, false};
    case '\r':
        return {VK_RETURN, false};
    case '\b':
        return {VK_BACK, false};
    case 0x1B:
        return {VK_ESCAPE, false};
    case ';':
        return {0xBA, false};
    case ':':
        return {0xBA, true};
    case '=':
        return {0xBB, false};
    case '+':
        return {0xBB, true};
    case ',':
        return {0xBC, false};
    case '<':
        return {0xBC, true};
    case '-':
        return {0xBD, false};
    case '_':
        return {0xBD, true};
    case '.':
        return {0xBE, false};
    case '>':
        return {0xBE, true};
    case '/':
        return {0xBF, false};
    case '?':
        return {0xBF, true};
    case '`':
        return {0xC0, false};
    case '~':
        return {0xC0, true};
    case '[':
        return {0xDB, false};
    case '{':
        return {0xDB, true};
    case '\\':
        return {0xDC, false};
    case '|':
        return {0xDC, true};
    case ']':
        return {0xDD, false};
    case '}':
        return {0xDD, true};
    case '\'':
        return {0xDE, false};
    case '"':
        return {0xDE, true};
    default:
        return {0xFF, false};
    }
}

namespace {

// The character a key makes on the US keyboard with the shift state, or 0.
char CharOfKey(BYTE vk, bool shift) {
    for (int c = 0x20; c < 0x7F; ++c) {
        KeyOfChar k = UsKeyOf(static_cast<unsigned char>(c));
        if (k.vk == vk && k.shift == shift) return static_cast<char>(c);
    }
    switch (vk) { // keys whose character does not change with Shift
    case VK_SPACE:
        return ' ';
    case VK_RETURN:
        return '\r';
    case VK_TAB:
        return '\t';
    case VK_BACK:
        return '\b';
    case VK_ESCAPE:
        return 0x1B;
    default:
        return 0;
    }
}

// The focus window, else the active one. When no window of the model has either (on a real
// desktop another program's window is active), an open modal loop of the program takes the keys,
// as it holds the keyboard there: the tracked menu's window, else a window of the program (a
// message box's keys are its loop's, whichever window they name).
HWND KeyboardTarget() {
    HWND target = Model().focus ? Model().focus : Model().active;
    if (Find(target) || Model().modalStack.empty()) return target;
    if (Find(Model().capture)) return Model().capture;
    for (HWND h : Model().zOrder)
        if (Window* w = Find(h); w && w->task == PROGRAM_TASK) return h;
    return nullptr;
}

bool IsKeyMessage(UINT message) {
    return message >= WM_KEYDOWN && message <= WM_SYSKEYUP && message != WM_CHAR &&
           message != WM_SYSCHAR;
}

} // namespace

std::string UsCharactersOfKey(BYTE vk, bool shift) {
    const char c = CharOfKey(vk, shift);
    return c ? std::string(1, c) : std::string();
}

bool KeyIsDown(BYTE vk) {
    return Model().keyboard.physicalDown[vk];
}

bool KeyStateDown(BYTE vk) {
    return Model().keyboard.messageDown[vk];
}

void InjectKey(BYTE vk, BYTE scan, bool up, bool throughHook) {
    auto& physicalDown = Model().keyboard.physicalDown;
    bool wasDown = physicalDown[vk];
    physicalDown[vk] = !up;
    bool alt = physicalDown[VK_MENU];
    bool ctrl = physicalDown[VK_CONTROL];
    HWND target = KeyboardTarget();
    Window* w = Find(target);
    if (!w) return;
    bool system = (alt && !ctrl) || vk == VK_MENU || (vk == 0x79 /* F10 */);
    UINT message = up ? (system ? WM_SYSKEYUP : WM_KEYUP) : (system ? WM_SYSKEYDOWN : WM_KEYDOWN);
    DWORD lParam = 1 | (static_cast<DWORD>(scan) << 16);
    if (alt) lParam |= 1u << 29;
    if (wasDown) lParam |= 1u << 30;
    if (up) lParam |= 1u << 31;
    // A key the backend's hook saw already is input all the same: the key state follows it.
    PostToTask(w->task,
               MSG{target, message, vk, static_cast<LPARAM>(lParam), Model().now, Model().cursor},
               true, !throughHook);
}

bool FilterInputMessage(MSG& msg, bool hookSawIt) {
    if (IsKeyMessage(msg.message)) {
        if (!hookSawIt && HasHook(WH_KEYBOARD) &&
            CallHooks(WH_KEYBOARD, 0, msg.wParam,
                      static_cast<LPARAM>(static_cast<DWORD>(msg.lParam))))
            return false;
        Model().keyboard.messageDown[msg.wParam & 0xFF] =
            msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
    }
    return true;
}

} // namespace tv::wm

namespace tv {
using namespace wm;

BOOL TranslateMessage(const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    std::string typed = KeyCharacters(*msg);
    if (typed.empty()) return FALSE;
    if (KeyStateDown(VK_CONTROL)) {
        // With Ctrl a letter is its control character and Enter a line feed; nothing else types.
        char& c = typed[0];
        if (typed.size() != 1) return FALSE;
        if (c == '\r')
            c = '\n';
        else if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 1);
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 1);
        else
            return FALSE;
    }
    Window* w = Find(msg->hwnd);
    if (!w) return FALSE;
    // A double-byte character is two messages, its lead byte first.
    UINT charMessage = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    std::vector<MSG> characters;
    for (char c : typed)
        characters.push_back(MSG{msg->hwnd, charMessage, static_cast<BYTE>(c), msg->lParam,
                                 Model().now, Model().cursor});
    PostBeforeInput(w->task, characters);
    return TRUE;
}

} // namespace tv
