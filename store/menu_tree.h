// Walking a menu and its submenus: the walk itself, submenu entries, their section names and
// lists, item hot keys. Shared by the pop-up builder and the item hot-key search, which must see
// the same tree and number its items alike.
#pragma once

#include "platform/api_types.h"

#include <cstddef>

namespace tv {

struct Pair;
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

// What a walk of a menu tree shows, in the order of the entries. Each menu of the walk has a
// level of its own: the first the level the walk starts at, each submenu the lowest level at or
// above its parent's that no menu of the walk has yet. An item's ItemId is ItemIdOf(level,
// position), position counting every entry of its menu from 1, separators and submenus too.
class MenuVisitor {
  public:
    // A menu entered, before its entries; false ends the walk.
    virtual bool Menu(int level, PairList* list) = 0;
    virtual void Separator(int level) = 0;
    // A command item with its ItemId (0 past the 99th entry of a menu); true ends the walk.
    virtual bool Item(int level, unsigned id, const Pair& entry) = 0;
    // A submenu entry of the menu at level, after the walk of its menu at submenuLevel.
    virtual void SubmenuWalked(int level, int submenuLevel, const Pair& entry) = 0;
    // A submenu entry met when every level is taken. True ends the walk; false passes over the
    // rest of the menu that holds it, and the walk goes on in that menu's parent.
    virtual bool LevelLimitMet() = 0;

  protected:
    ~MenuVisitor() = default;
};

// Walks the menu menuName, with its entries list, and its submenus depth first, from level.
// True when the visitor ended the walk.
bool WalkMenuTree(int level, const char* menuName, PairList* list, MenuVisitor& visitor);

} // namespace tv
