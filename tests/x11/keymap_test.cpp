// The X11 backend's keyboard map: virtual keys and character strokes of the US and JP106 layouts,
// and text between the code pages and UTF-8.
// gtest first: Xlib's macros (None, Bool) would rename parts of it.
#include <gtest/gtest.h>

#include "platform/x11/x11_internal.h"
#include "platform/x11/x11_keymap.h"

#include <X11/keysym.h>

namespace tv::x11 {
namespace {

// Evdev keycodes with their first group's plain and shifted keysyms, as the server's XKB maps
// give them for the pc105 US and the jp106 Japanese keyboards.
const std::vector<KeycodeSymbols> COMMON = {
    {9, XK_Escape, XK_Escape},
    {10, XK_1, XK_exclam},
    {23, XK_Tab, XK_ISO_Left_Tab},
    {36, XK_Return, XK_Return},
    {37, XK_Control_L, XK_Control_L},
    {38, XK_a, XK_A},
    {50, XK_Shift_L, XK_Shift_L},
    {54, XK_c, XK_C},
    {64, XK_Alt_L, XK_Meta_L},
    {65, XK_space, XK_space},
    {66, XK_Caps_Lock, XK_Caps_Lock},
    {67, XK_F1, XK_F1},
    {71, XK_F5, XK_F5},
    {87, XK_KP_1, XK_KP_End},
    {104, XK_KP_Enter, XK_KP_Enter},
    {105, XK_Control_R, XK_Control_R},
    {118, XK_Insert, XK_Insert},
    {119, XK_Delete, XK_Delete},
};
std::vector<KeycodeSymbols> Layout(std::vector<KeycodeSymbols> own) {
    std::vector<KeycodeSymbols> all = COMMON;
    all.insert(all.end(), own.begin(), own.end());
    return all;
}
const std::vector<KeycodeSymbols> US = Layout({
    {11, XK_2, XK_at},
    {20, XK_minus, XK_underscore},
    {21, XK_equal, XK_plus},
    {34, XK_bracketleft, XK_braceleft},
    {35, XK_bracketright, XK_braceright},
    {47, XK_semicolon, XK_colon},
    {48, XK_apostrophe, XK_quotedbl},
    {49, XK_grave, XK_asciitilde},
    {51, XK_backslash, XK_bar},
});
const std::vector<KeycodeSymbols> JP106 = Layout({
    {11, XK_2, XK_quotedbl},
    {20, XK_minus, XK_equal},
    {21, XK_asciicircum, XK_asciitilde},
    {34, XK_at, XK_grave},
    {35, XK_bracketleft, XK_braceleft},
    {47, XK_semicolon, XK_plus},
    {48, XK_colon, XK_asterisk},
    {51, XK_bracketright, XK_braceright},
    {97, XK_backslash, XK_underscore},
    {100, XK_Henkan_Mode, XK_Henkan_Mode},
    {102, XK_Muhenkan, XK_Muhenkan},
    {132, XK_backslash, XK_bar},
});

struct VkCase {
    const char* name;
    const std::vector<KeycodeSymbols>* layout;
    unsigned char vk;
    unsigned keycode;
};

TEST(X11KeyMap, VirtualKeysOfTheUsAndJp106Layouts) {
    const VkCase cases[] = {
        {"US A", &US, 'A', 38},
        {"US 1", &US, '1', 10},
        {"US F1", &US, 0x70, 67},
        {"US F5", &US, 0x74, 71},
        {"US Ctrl (left wins)", &US, 0x11, 37},
        {"US Alt", &US, 0x12, 64},
        {"US Shift", &US, 0x10, 50},
        {"US Enter (main key wins)", &US, 0x0D, 36},
        {"US Insert", &US, 0x2D, 118},
        {"US ;", &US, 0xBA, 47},
        {"US =", &US, 0xBB, 21},
        {"US '", &US, 0xDE, 48},
        {"US \\", &US, 0xDC, 51},
        {"US numpad 1", &US, 0x61, 87},
        {"JP ; (VK_OEM_PLUS)", &JP106, 0xBB, 47},
        {"JP : (VK_OEM_1)", &JP106, 0xBA, 48},
        {"JP @", &JP106, 0xC0, 34},
        {"JP ^", &JP106, 0xDE, 21},
        {"JP yen", &JP106, 0xDC, 132},
        {"JP ro", &JP106, 0xE2, 97},
        {"JP ]", &JP106, 0xDD, 51},
        {"JP Henkan", &JP106, 0x1C, 100},
        {"JP A", &JP106, 'A', 38},
        {"JP F1", &JP106, 0x70, 67},
    };
    for (const VkCase& c : cases) {
        SCOPED_TRACE(c.name);
        const KeyMapTable table = BuildKeyMapTable(*c.layout);
        EXPECT_EQ(table.keycodeOfVk[c.vk], c.keycode);
        EXPECT_EQ(table.vkOfKeycode[c.keycode], c.vk);
    }
    EXPECT_FALSE(BuildKeyMapTable(US).japaneseLayout);
    EXPECT_TRUE(BuildKeyMapTable(JP106).japaneseLayout);
}

struct StrokeCase {
    const char* name;
    const std::vector<KeycodeSymbols>* layout;
    char32_t character;
    unsigned keycode; // 0: no key types it
    bool shift;
};

TEST(X11KeyMap, TheKeyThatTypesACharacter) {
    const StrokeCase cases[] = {
        {"US a", &US, U'a', 38, false},
        {"US A", &US, U'A', 38, true},
        {"US @", &US, U'@', 11, true},
        {"US \"", &US, U'"', 48, true},
        {"US :", &US, U':', 47, true},
        {"JP @", &JP106, U'@', 34, false},
        {"JP \"", &JP106, U'"', 11, true},
        {"JP :", &JP106, U':', 48, false},
        {"JP + (shifted ;)", &JP106, U'+', 47, true},
        {"JP \\ (the lower keycode)", &JP106, U'\\', 97, false},
        {"JP _", &JP106, U'_', 97, true},
        {"space", &US, U' ', 65, false},
        {"no key for a kana", &JP106, U'\u3042', 0, false},
        {"no key for an e acute", &US, U'\u00E9', 0, false},
    };
    for (const StrokeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const KeyMapTable table = BuildKeyMapTable(*c.layout);
        auto it = table.strokeOfCharacter.find(static_cast<std::uint32_t>(c.character));
        if (c.keycode == 0) {
            EXPECT_EQ(it, table.strokeOfCharacter.end());
            continue;
        }
        ASSERT_NE(it, table.strokeOfCharacter.end());
        EXPECT_EQ(it->second.keycode, c.keycode);
        EXPECT_EQ(it->second.shift, c.shift);
    }
}

TEST(X11KeyMap, CharactersOfKeysyms) {
    EXPECT_EQ(CharacterOfKeysym(XK_a), U'a');
    EXPECT_EQ(CharacterOfKeysym(XK_eacute), U'\u00E9');
    EXPECT_EQ(CharacterOfKeysym(0x01003042), U'\u3042');
    EXPECT_EQ(CharacterOfKeysym(XK_F1), 0u);
    EXPECT_EQ(CharacterOfKeysym(XK_Return), 0u);
}

struct TextCase {
    const char* name;
    unsigned codePage;
    std::string utf8;
    std::string codePageText; // what the program keeps
    std::string back;         // UTF-8 again
};

TEST(X11Text, TitlesBetweenUtf8AndTheCodePage) {
    const TextCase cases[] = {
        {"ASCII", 1252, "xterm", "xterm", "xterm"},
        {"Latin-1 in 1252", 1252, "caf\xC3\xA9", "caf\xE9", "caf\xC3\xA9"},
        {"the euro sign in 1252", 1252, "\xE2\x82\xAC", "\x80", "\xE2\x82\xAC"},
        {"Japanese in 1252 becomes ?", 1252, "\xE3\x81\x82 - gedit", "? - gedit", "? - gedit"},
        {"Japanese in 932", 932, "\xE3\x81\x82 - gedit", "\x82\xA0 - gedit",
         "\xE3\x81\x82 - gedit"},
        {"half-width katakana in 932", 932, "\xEF\xBD\xB1", "\xB1", "\xEF\xBD\xB1"},
        {"a character 932 lacks", 932, "\xC3\xA9t\xC3\xA9", "?t?", "?t?"},
        {"an emoji in 932", 932,
         "a\xF0\x9F\x98\x80"
         "b",
         "a?b", "a?b"},
        {"broken UTF-8", 1252, "a\xC3(b", "a?(b", "a?(b"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetActiveCodePage(c.codePage);
        const std::string kept = CodePageOfUtf8(c.utf8);
        EXPECT_EQ(kept, c.codePageText);
        EXPECT_EQ(Utf8OfCodePage(kept.c_str()), c.back);
    }
    SetActiveCodePage(1252);
}

} // namespace
} // namespace tv::x11
