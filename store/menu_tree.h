// Walking a menu and its submenus: submenu entries, their section names and lists, item hot keys.
// Shared by the pop-up builder and the item hot-key search, which must see the same tree.
#pragma once

#include "platform/api_types.h"

#include <cstddef>

namespace tv {

struct PairList;

constexpr std::size_t MENU_NAME_SIZE = 256;
constexpr const char SUBMENU_MARK[] = "<Menu ";
constexpr std::size_t SUBMENU_MARK_LENGTH = sizeof SUBMENU_MARK - 1;

// 1 when value is a submenu entry ("<Menu " NAME ">").
int IsSubmenuEntry(const char* value);
// The submenu's section name: menuName, "<", and the entry's text after "<Menu ", into out
// (MENU_NAME_SIZE bytes). 0 when it does not fit: the loader never reads such a section, and the
// submenu counts as an empty menu.
int SubmenuSectionName(char* out, const char* menuName, const char* value);
// The item list of a submenu section, or null (an empty menu).
PairList* SubmenuList(const char* sectionName);
// The key code row of a definition's hot-key prefix, or 0 when it has none (row 0, "(None)", or
// a code character outside the table, counts as none); the modifier set (digit AND 7) to *mods.
int ItemHotKeyRow(const char* definition, WORD* mods);

} // namespace tv
