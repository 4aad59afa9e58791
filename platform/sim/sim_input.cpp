// The keyboard of the simulated desktop as the system has it: the US layout's keys and scan
// codes, and keybd_event.
#include "platform/sim/sim_internal.h"

#include <cstring>

namespace tv::sim {

void InjectKey(BYTE vk, bool up) {
    InjectKey(vk, static_cast<BYTE>(MapVirtualKey(vk, 0)), up);
}

} // namespace tv::sim

namespace tv {
using namespace sim;

WORD VkKeyScan(char ch) {
    const unsigned char c = static_cast<unsigned char>(ch);
    KeyOfChar k = UsKeyOf(c);
    if (k.vk != 0xFF) return static_cast<WORD>(k.vk | (k.shift ? 0x100 : 0));
    // The control characters that Ctrl with a key makes (high byte 2: Ctrl, 3: Ctrl+Shift). A
    // line feed is Ctrl+Enter, not Ctrl+J.
    if (c == 0x0A) return 0x020D;
    if (c >= 1 && c <= 26) return static_cast<WORD>(0x200 | ('A' + c - 1));
    switch (c) {
    case 0x00:
        return 0x0332; // Ctrl+Shift+2
    case 0x1C:
        return 0x02DC; // Ctrl+backslash
    case 0x1D:
        return 0x02DD; // Ctrl+]
    case 0x1E:
        return 0x0336; // Ctrl+Shift+6
    case 0x1F:
        return 0x03BD; // Ctrl+Shift+-
    case 0x7F:
        return 0x0208; // Ctrl+Backspace
    default:
        return 0xFFFF; // no key of the US layout makes it (bytes 0x80 and above)
    }
}

UINT MapVirtualKey(UINT code, UINT mapType) {
    // As Win32: a code above 0xFF (a VkKeyScan word with its shift state) is no virtual key.
    if (mapType != 0 || code > 0xFF) return 0;
    // Scan codes of the US keyboard for the keys commands use.
    static const struct {
        BYTE vk;
        BYTE scan;
    } table[] = {{VK_BACK, 0x0E},    {VK_TAB, 0x0F},    {VK_RETURN, 0x1C},   {VK_SHIFT, 0x2A},
                 {VK_CONTROL, 0x1D}, {VK_MENU, 0x38},   {VK_PAUSE, 0x45},    {VK_CAPITAL, 0x3A},
                 {VK_ESCAPE, 0x01},  {VK_SPACE, 0x39},  {VK_PRIOR, 0x49},    {VK_NEXT, 0x51},
                 {VK_END, 0x4F},     {VK_HOME, 0x47},   {VK_LEFT, 0x4B},     {VK_UP, 0x48},
                 {VK_RIGHT, 0x4D},   {VK_DOWN, 0x50},   {VK_INSERT, 0x52},   {VK_DELETE, 0x53},
                 {VK_NUMLOCK, 0x45}, {VK_SCROLL, 0x46}, {VK_SNAPSHOT, 0x37}, {0xBA, 0x27},
                 {0xBB, 0x0D},       {0xBC, 0x33},      {0xBD, 0x0C},        {0xBE, 0x34},
                 {0xBF, 0x35},       {0xC0, 0x29},      {0xDB, 0x1A},        {0xDC, 0x2B},
                 {0xDD, 0x1B},       {0xDE, 0x28}};
    for (const auto& row : table)
        if (row.vk == code) return row.scan;
    static const char* rows[] = {"1234567890", "QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    static const BYTE firstScan[] = {0x02, 0x10, 0x1E, 0x2C};
    for (int r = 0; r < 4; ++r)
        if (const char* p = std::strchr(rows[r], static_cast<int>(code)); p && code)
            return firstScan[r] + static_cast<UINT>(p - rows[r]);
    if (code >= VK_F1 && code <= VK_F1 + 9) return 0x3B + (code - VK_F1);
    if (code == VK_F1 + 10) return 0x57;
    if (code == VK_F1 + 11) return 0x58;
    if (code >= VK_F1 + 12 && code <= VK_F20) return 0x64 + (code - (VK_F1 + 12)); // F13-F20
    return 0;
}

void keybd_event(BYTE vk, BYTE scan, DWORD flags, DWORD extra) {
    // Windows 3.1 callers mark a release with 0x8000 (the high bit of the key word), Win32 ones
    // with KEYEVENTF_KEYUP; the scan code given is the one the key message carries.
    bool up = (flags & (KEYEVENTF_KEYUP | 0x8000)) != 0;
    Log(std::string(up ? "keyup " : "keydown ") + Hex2(vk));
    InjectKey(vk, scan, up);
}

} // namespace tv
