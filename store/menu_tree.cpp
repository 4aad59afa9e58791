// Walking a menu and its submenus.
#include "store/menu_tree.h"

#include "store/config.h"
#include "store/key_table.h"
#include "store/pair_list.h"

#include <cstring>

namespace tv {

int IsSubmenuEntry(const char* value) {
    // Most values are commands: the first two bytes decide before any string call.
    return value && value[0] == '<' && value[1] == 'M' &&
           std::strncmp(value, SUBMENU_MARK, SUBMENU_MARK_LENGTH) == 0;
}

int SubmenuSectionName(char* out, const char* menuName, const char* value) {
    const std::size_t nameLength = std::strlen(menuName);
    const char* rest = value + SUBMENU_MARK_LENGTH;
    const std::size_t restLength = std::strlen(rest);
    if (nameLength + 1 + restLength >= MENU_NAME_SIZE) {
        out[0] = 0;
        return 0;
    }
    std::memcpy(out, menuName, nameLength);
    out[nameLength] = '<';
    std::memcpy(out + nameLength + 1, rest, restLength + 1);
    return 1;
}

PairList* SubmenuList(const char* sectionName) {
    const char* value = FindValue(&SubmenuTable, sectionName);
    return value ? ResolveItemList(value) : nullptr;
}

int ItemHotKeyRow(const char* definition, WORD* mods) {
    char digit = '0';
    int row = 0;
    if (!ParseHotKeyPrefix(definition, &digit, &row) || row <= 0 || row >= KEY_CODE_ROWS) return 0;
    if (mods) *mods = static_cast<WORD>(digit & 7);
    return row;
}

} // namespace tv
