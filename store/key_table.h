// The 69-row key code table of hot keys, and the hot-key prefix of item definitions.
#pragma once

namespace tv {

struct KeyCodeRow {
    const char* name; // shown in the hot-key combo boxes and menu labels
    char code;        // the character stored in the configuration file
};

constexpr int KEY_CODE_ROWS = 69;
// Row 0 "(None)" (code zero, never stored); 1-10 digits; 11-36 capitals; 37-48 punctuation;
// 49-68 F1-F20 stored as "a"-"t".
extern const KeyCodeRow KeyCodeTable[KEY_CODE_ROWS];

// The first row whose code character is code; 0 when none has it. A double quote is the "@" row:
// that is how its code character comes back from the file.
int KeyRowOfCode(char code);
// The virtual key of a row: the key of the character (through VkKeyScan, shift state ignored)
// for rows 1-48, VK_F1-VK_F20 for rows 49-68; 0 for row 0, an unknown row, or a character the
// keyboard cannot type.
int VirtualKeyOfRow(int row);
// A definition beginning with "<" and a digit carries a hot key: "<", modifier digit, key code,
// and one more character. Gives 1 with the modifier digit and row; else 0 with '0' and row 0.
// Either output may be null.
int ParseHotKeyPrefix(const char* definition, char* modifierDigit, int* row);
// The command text of a definition: after its four-character hot-key prefix when it has one
// (never past the terminator), else the whole definition.
const char* CommandTextOf(const char* definition);

} // namespace tv
