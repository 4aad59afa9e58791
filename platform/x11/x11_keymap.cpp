// The keyboard map of the X server as virtual keys and character strokes (see x11_keymap.h).
#include "platform/x11/x11_keymap.h"

#include <X11/keysym.h>

namespace tv::x11 {
namespace {

struct NamedKey {
    unsigned long keysym;
    unsigned char vk;
};

// Keys whose virtual key is fixed by their keysym.
constexpr NamedKey NAMED_KEYS[] = {
    {XK_BackSpace, 0x08},    {XK_Tab, 0x09},         {XK_ISO_Left_Tab, 0x09}, {XK_Clear, 0x0C},
    {XK_Return, 0x0D},       {XK_KP_Enter, 0x0D},    {XK_Shift_L, 0x10},      {XK_Shift_R, 0x10},
    {XK_Control_L, 0x11},    {XK_Control_R, 0x11},   {XK_Alt_L, 0x12},        {XK_Alt_R, 0x12},
    {XK_Meta_L, 0x12},       {XK_Pause, 0x13},       {XK_Caps_Lock, 0x14},    {XK_Escape, 0x1B},
    {XK_Henkan_Mode, 0x1C},  {XK_Muhenkan, 0x1D},    {XK_space, 0x20},        {XK_Prior, 0x21},
    {XK_Next, 0x22},         {XK_End, 0x23},         {XK_Home, 0x24},         {XK_Left, 0x25},
    {XK_Up, 0x26},           {XK_Right, 0x27},       {XK_Down, 0x28},         {XK_Select, 0x29},
    {XK_Print, 0x2C},        {XK_Execute, 0x2B},     {XK_Insert, 0x2D},       {XK_Delete, 0x2E},
    {XK_Help, 0x2F},         {XK_Super_L, 0x5B},     {XK_Super_R, 0x5C},      {XK_Menu, 0x5D},
    {XK_KP_0, 0x60},         {XK_KP_1, 0x61},        {XK_KP_2, 0x62},         {XK_KP_3, 0x63},
    {XK_KP_4, 0x64},         {XK_KP_5, 0x65},        {XK_KP_6, 0x66},         {XK_KP_7, 0x67},
    {XK_KP_8, 0x68},         {XK_KP_9, 0x69},        {XK_KP_Multiply, 0x6A},  {XK_KP_Add, 0x6B},
    {XK_KP_Separator, 0x6C}, {XK_KP_Subtract, 0x6D}, {XK_KP_Decimal, 0x6E},   {XK_KP_Divide, 0x6F},
    {XK_Num_Lock, 0x90},     {XK_Scroll_Lock, 0x91},
};

// The punctuation keys' virtual keys by the plain character of the key, as Windows names them.
constexpr NamedKey US_PUNCTUATION[] = {
    {XK_semicolon, 0xBA}, {XK_equal, 0xBB},        {XK_comma, 0xBC},      {XK_minus, 0xBD},
    {XK_period, 0xBE},    {XK_slash, 0xBF},        {XK_grave, 0xC0},      {XK_bracketleft, 0xDB},
    {XK_backslash, 0xDC}, {XK_bracketright, 0xDD}, {XK_apostrophe, 0xDE},
};
constexpr NamedKey JP106_PUNCTUATION[] = {
    {XK_colon, 0xBA},        {XK_semicolon, 0xBB},   {XK_comma, 0xBC}, {XK_minus, 0xBD},
    {XK_period, 0xBE},       {XK_slash, 0xBF},       {XK_at, 0xC0},    {XK_bracketleft, 0xDB},
    {XK_bracketright, 0xDD}, {XK_asciicircum, 0xDE},
};

unsigned char VkOfSymbols(const KeycodeSymbols& key, bool japanese) {
    const unsigned long sym = key.plain;
    if (sym >= XK_a && sym <= XK_z) return static_cast<unsigned char>('A' + (sym - XK_a));
    if (sym >= XK_A && sym <= XK_Z) return static_cast<unsigned char>('A' + (sym - XK_A));
    if (sym >= XK_0 && sym <= XK_9) return static_cast<unsigned char>('0' + (sym - XK_0));
    if (sym >= XK_F1 && sym <= XK_F20) return static_cast<unsigned char>(0x70 + (sym - XK_F1));
    for (const NamedKey& named : NAMED_KEYS)
        if (named.keysym == sym) return named.vk;
    if (japanese && sym == XK_backslash) // the yen key (|) and the ro key (_)
        return key.shifted == XK_underscore ? 0xE2 : 0xDC;
    if (japanese) {
        for (const NamedKey& named : JP106_PUNCTUATION)
            if (named.keysym == sym) return named.vk;
    } else {
        for (const NamedKey& named : US_PUNCTUATION)
            if (named.keysym == sym) return named.vk;
    }
    return 0;
}

} // namespace

std::uint32_t CharacterOfKeysym(unsigned long keysym) {
    if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF))
        return static_cast<std::uint32_t>(keysym);
    if ((keysym & 0xFF000000ul) == 0x01000000ul)
        return static_cast<std::uint32_t>(keysym & 0xFFFFFF);
    return 0;
}

KeyMapTable BuildKeyMapTable(const std::vector<KeycodeSymbols>& symbols) {
    KeyMapTable table;
    for (const KeycodeSymbols& key : symbols)
        if (key.plain == XK_colon) table.japaneseLayout = true;
    for (const KeycodeSymbols& key : symbols) {
        if (key.keycode > 255) continue;
        const unsigned char vk = VkOfSymbols(key, table.japaneseLayout);
        table.vkOfKeycode[key.keycode] = vk;
        if (vk && !table.keycodeOfVk[vk])
            table.keycodeOfVk[vk] = static_cast<unsigned char>(key.keycode);
    }
    // Plain strokes first, so that a character on two levels is typed without Shift.
    for (bool shift : {false, true}) {
        for (const KeycodeSymbols& key : symbols) {
            if (key.keycode > 255) continue;
            const std::uint32_t c = CharacterOfKeysym(shift ? key.shifted : key.plain);
            if (c && !table.strokeOfCharacter.count(c))
                table.strokeOfCharacter[c] = {static_cast<unsigned char>(key.keycode), shift};
        }
    }
    return table;
}

} // namespace tv::x11
