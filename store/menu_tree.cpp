// Walking a menu and its submenus.
#include "store/menu_tree.h"

#include "context/requests.h"
#include "store/config.h"
#include "store/key_table.h"
#include "store/pair_list.h"

#include <cstring>

namespace tv {

// Walks a menu depth first and reports what it meets to a MenuVisitor. WalkMenuTree starts a Walk,
// whose Menu calls itself for each submenu entry: SubmenuSectionName forms the section name from
// the parent's, and SubmenuList turns that name into entries. The levels taken are shared by the
// whole recursion, which bounds its depth.
int IsSubmenuEntry(const char* value) {
    // Most values are commands: the first two bytes decide before any string call.
    return value && value[0] == '<' && value[1] == 'M' &&
           std::strncmp(value, SUBMENU_MARK, SUBMENU_MARK_LENGTH) == 0;
}

int SubmenuSectionName(char* out, const char* menuName, const char* value) {
    const std::size_t nameLength = std::strlen(menuName);
    const char* rest = value + SUBMENU_MARK_LENGTH;
    const std::size_t restLength = std::strlen(rest);
    // The 1 is for the added "<"; >= keeps a byte for the terminator. Menu "A" with "<Menu X>"
    // gives "A<X>".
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
    // The low three bits of the digit's character code: '5' gives 5, '8' gives 0. Without a hot
    // key, *mods stays untouched.
    if (mods) *mods = static_cast<WORD>(digit & 7);
    return row;
}

namespace {

struct Walk {
    MenuVisitor& visitor;
    bool levelTaken[LEVEL_LIMIT] = {};

    int FreeLevel(int level) const {
        for (int candidate = level; candidate < LEVEL_LIMIT; ++candidate)
            if (!levelTaken[candidate]) return candidate;
        return LEVEL_LIMIT;
    }

    // True when the visitor ended the walk.
    bool Menu(int level, const char* menuName, PairList* list) {
        // Never released during the walk, so siblings get different levels and a menu that
        // contains itself still ends. From level 0, a first submenu holding one of its own takes 1
        // and 2; the next sibling takes 3.
        levelTaken[level] = true;
        if (!visitor.Menu(level, list)) return true;
        if (!list || !list->end || list->head == list->end) return false;
        int position = 0;
        for (const Pair* entry = list->head; entry != list->end; entry = entry->next) {
            ++position;
            // Tested before the value, so a "-" key makes a separator even of a submenu entry.
            if (entry->key[0] == '-') {
                visitor.Separator(level);
                continue;
            }
            if (IsSubmenuEntry(entry->value)) {
                // Each recursion needs its own buffer: the nested call reads it as its menuName.
                char submenuName[MENU_NAME_SIZE];
                const int fits = SubmenuSectionName(submenuName, menuName, entry->value);
                const int submenuLevel = FreeLevel(level);
                if (submenuLevel >= LEVEL_LIMIT) return visitor.LevelLimitMet();
                // Unknown to the submenu table, or a name too long to form: an empty menu.
                if (Menu(submenuLevel, submenuName, fits ? SubmenuList(submenuName) : nullptr))
                    return true;
                visitor.SubmenuWalked(level, submenuLevel, *entry);
                continue;
            }
            if (visitor.Item(level, ItemIdOf(level, position), *entry)) return true;
        }
        return false;
    }
};

} // namespace

bool WalkMenuTree(int level, const char* menuName, PairList* list, MenuVisitor& visitor) {
    // Guards the levelTaken index; the visitor is not called, and the result equals that of a
    // completed walk.
    if (level < 0 || level >= LEVEL_LIMIT) return false;
    Walk walk{visitor};
    return walk.Menu(level, menuName, list);
}

} // namespace tv
