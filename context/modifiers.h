// The modifier keys as bits of one word: the keys the user holds (HeldModifiers) and the keys a
// running command holds down (LatchedModifiers) use the same bits, so the two can be compared.
#pragma once

#include "platform/api_types.h"

#include <cstdint>

namespace tv {

constexpr WORD MODIFIER_ALT = 1;
constexpr WORD MODIFIER_CTRL = 2;
constexpr WORD MODIFIER_SHIFT = 4;
// All three: the modifier set of a ModifierDigit is its character code AND these.
constexpr WORD MODIFIER_BITS = MODIFIER_ALT | MODIFIER_CTRL | MODIFIER_SHIFT;

struct ModifierKey {
    WORD bit;
    int vk;
};

// Every modifier key, in the order a command releases the ones it holds.
inline constexpr ModifierKey MODIFIER_KEYS[] = {
    {MODIFIER_ALT, VK_MENU}, {MODIFIER_CTRL, VK_CONTROL}, {MODIFIER_SHIFT, VK_SHIFT}};

// The bit of virtual key vk (a key code or a hook's wParam), or 0 when it is no modifier.
constexpr WORD ModifierBitOf(std::uintptr_t vk) {
    for (const ModifierKey& key : MODIFIER_KEYS)
        if (static_cast<std::uintptr_t>(key.vk) == vk) return key.bit;
    return 0;
}

} // namespace tv
