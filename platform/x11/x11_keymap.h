// The keyboard map of the X server as TAVRIN uses it: virtual keys <-> keycodes, and the key that
// types a character. Built from the keysyms of each keycode alone, so that it is tested without a
// server (US and JP106 layouts).
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace tv::x11 {

// The keysyms of one keycode in the first group: plain and with Shift.
struct KeycodeSymbols {
    unsigned keycode;
    unsigned long plain;
    unsigned long shifted;
};

// The key that types a character: its keycode, with or without Shift.
struct KeyStroke {
    unsigned char keycode = 0;
    bool shift = false;
};

struct KeyMapTable {
    unsigned char keycodeOfVk[256] = {};                            // 0: the layout has no such key
    unsigned char vkOfKeycode[256] = {};                            // 0: no virtual key
    std::unordered_map<std::uint32_t, KeyStroke> strokeOfCharacter; // by Unicode code point
    bool japaneseLayout = false; // ':' on a key of its own, as on JP106
};

// Virtual keys follow Windows' meaning: letters, digits, F1-F20 and the named keys by their
// keysym; the punctuation keys (VK_OEM_*) by the layout's plain character, with the JP106 names
// when ':' has a key of its own. Where two keycodes give one virtual key, the lower wins.
KeyMapTable BuildKeyMapTable(const std::vector<KeycodeSymbols>& symbols);

// The Unicode character of a keysym (Latin-1 keysyms are their own code points, others carry
// 0x01000000), 0 when it types none.
std::uint32_t CharacterOfKeysym(unsigned long keysym);

} // namespace tv::x11
