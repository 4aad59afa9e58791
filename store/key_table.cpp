// The key code table and the hot-key prefix parser.
#include "store/key_table.h"

#include "platform/api.h"

namespace tv {

// Translates hot keys between the forms the program uses: a code character in an item definition,
// a row of this table and a virtual key. ParseHotKeyPrefix takes the code from the definition and
// finds its row through KeyRowOfCode; VirtualKeyOfRow turns a row into a key, and CommandTextOf
// steps over the prefix. Row 0 stands for no key throughout.
const KeyCodeRow KeyCodeTable[KEY_CODE_ROWS] = {
    {"(None)", 0}, {"0", '0'},   {"1", '1'},   {"2", '2'},   {"3", '3'},   {"4", '4'},
    {"5", '5'},    {"6", '6'},   {"7", '7'},   {"8", '8'},   {"9", '9'},   {"A", 'A'},
    {"B", 'B'},    {"C", 'C'},   {"D", 'D'},   {"E", 'E'},   {"F", 'F'},   {"G", 'G'},
    {"H", 'H'},    {"I", 'I'},   {"J", 'J'},   {"K", 'K'},   {"L", 'L'},   {"M", 'M'},
    {"N", 'N'},    {"O", 'O'},   {"P", 'P'},   {"Q", 'Q'},   {"R", 'R'},   {"S", 'S'},
    {"T", 'T'},    {"U", 'U'},   {"V", 'V'},   {"W", 'W'},   {"X", 'X'},   {"Y", 'Y'},
    {"Z", 'Z'},    {"-", '-'},   {"^", '^'},   {"\\", '\\'}, {"@", '@'},   {"[", '['},
    {"]", ']'},    {":", ':'},   {";", ';'},   {"<", '<'},   {">", '>'},   {"/", '/'},
    {"_", '_'},    {"F1", 'a'},  {"F2", 'b'},  {"F3", 'c'},  {"F4", 'd'},  {"F5", 'e'},
    {"F6", 'f'},   {"F7", 'g'},  {"F8", 'h'},  {"F9", 'i'},  {"F10", 'j'}, {"F11", 'k'},
    {"F12", 'l'},  {"F13", 'm'}, {"F14", 'n'}, {"F15", 'o'}, {"F16", 'p'}, {"F17", 'q'},
    {"F18", 'r'},  {"F19", 's'}, {"F20", 't'},
};

namespace {
// Row of "F1"; the function keys must stay last and consecutive, since VirtualKeyOfRow computes
// their keys by offset: row 53, "F5", gives VK_F1 + 4.
constexpr int FIRST_FUNCTION_KEY_ROW = 49;
}

int KeyRowOfCode(char code) {
    // Reading a value turns every "@" of the file into a double quote, so a hot key on the "@" row
    // comes back with a double quote for its code character. No row has that character.
    if (code == '"') code = '@';
    for (int row = 0; row < KEY_CODE_ROWS; ++row) {
        // Case matters: 'A' is the letter in row 11, 'a' is F1 in row 49.
        if (KeyCodeTable[row].code == code) return row;
    }
    return 0;
}

int VirtualKeyOfRow(int row) {
    if (row <= 0 || row >= KEY_CODE_ROWS) return 0;
    if (row >= FIRST_FUNCTION_KEY_ROW) return VK_F1 + (row - FIRST_FUNCTION_KEY_ROW);
    // The high byte holds the shift state, dropped below.
    const WORD scan = VkKeyScan(KeyCodeTable[row].code);
    if (scan == 0xFFFF) return 0;
    return scan & 0xFF;
}

int ParseHotKeyPrefix(const char* definition, char* modifierDigit, int* row) {
    if (modifierDigit) *modifierDigit = '0';
    if (row) *row = 0;
    if (!definition || definition[0] != '<') return 0;
    // A text ending after "<" fails here, so the third byte is read only when it exists.
    if (definition[1] < '0' || definition[1] > '9') return 0;
    if (modifierDigit) *modifierDigit = definition[1];
    if (row) *row = KeyRowOfCode(definition[2]);
    return 1;
}

const char* CommandTextOf(const char* definition) {
    if (!definition) return nullptr;
    if (!ParseHotKeyPrefix(definition, nullptr, nullptr)) return definition;
    const char* p = definition;
    // Stops at the terminator when the prefix is cut short, giving an empty command.
    for (int i = 0; i < 4 && *p; ++i)
        ++p;
    return p;
}

} // namespace tv
