// The pop-up menu: request protocol, per-level menu tables and the flags shared with the hooks.
#pragma once

#include "platform/api.h"

#include <cstddef>
#include <cstdint>

namespace tv {

struct PairList;

// Menu levels of one pop-up: the top menu is 0, each submenu takes the lowest free level at or
// above its parent's. Level 99 is never handed out: at most 99 menus make up one pop-up.
constexpr int MENU_LEVELS = 100;
constexpr int LEVEL_LIMIT = 99;
// An ItemId is level * 100 + position; positions 1 to 99 of a menu have one.
constexpr int ITEM_ID_LEVEL_FACTOR = 100;
constexpr int LAST_ITEM_POSITION = 99;

// --- State shared with the hooks (plain variables: the hooks run between our yields) ----------
extern WORD PopupCountdown;     // 0: no request; a requester sets PopupDelayTicks - 1
extern WORD PopupDelayTicks;    // GetDoubleClickTime() / 50 + 2
extern WORD UseDoubleClickMenu; // 1: the next pop-up shows the double-click menu
extern WORD HotKeyPopup;        // 1: the pending or shown pop-up came from a hot key
extern WORD MenuTracking;       // 1 while a pop-up menu is on screen
extern WORD PressDownPending;   // 1: the next mouse move in press mode becomes a left press
extern DWORD PopupStartTime;    // GetCurrentTime() when the pop-up started showing
extern WORD PendingHotKeyItem;  // ItemId of an item hot key waiting for the modifiers; 0: none
// The menus and item lists of the pop-up being shown (or last shown), by level. WM_COMMAND is
// resolved through MenuListTable; it keeps its entries after the menu has closed.
extern HMENU MenuHandleTable[MENU_LEVELS];
extern PairList* MenuListTable[MENU_LEVELS];
// The item lists of the item hot-key search that matched PendingHotKeyItem, numbered by the same
// level rule; WM_RUNITEM is resolved through them. Kept apart from the pop-up's tables so that a
// search made while a menu is on screen never disturbs that menu.
extern PairList* HotKeyListTable[MENU_LEVELS];
// Set by the item hot-key search when it met the submenu limit; the resident window shows
// message 14 on its next tick (a hook must not open a message box).
extern WORD SubmenuLimitMessagePending;

// --- The resident window's handlers ------------------------------------------------------------
// The PopupCountdown step of a tick; true when it showed the pop-up (the tick then ends).
bool PopupTick();
// WM_SHOWPOPUP: builds the requested menu, tracks it at the cursor and destroys it.
LRESULT OnShowPopup();
// WM_COMMAND of a pop-up: runs the item through MenuListTable.
void RunItem(unsigned itemId);
// WM_RUNITEM: runs the pending item hot key through HotKeyListTable. A message whose item is no
// longer the pending one (already run, or replaced by a later hot key) is dropped.
void RunHotKeyItem(unsigned itemId);

// --- Building ----------------------------------------------------------------------------------
// The active window's application's item list, its name copied into nameOut (256 bytes); null
// when the title fits no application.
PairList* ActiveAppMenu(char* nameOut);
// The item list a request shows now: the double-click menu's when UseDoubleClickMenu is set,
// else the active application's; its name goes to nameOut (256 bytes). Null: no menu.
PairList* RequestedMenu(char* nameOut);
// Builds the whole pop-up from level 0; 0 when the submenu limit cut it short (after message 14).
int BuildPopup(const char* name, PairList* list);
int BuildMenuLevel(int level, const char* name, PairList* list);
// Destroys every menu of the pop-up in MenuHandleTable exactly once and empties the slots.
void DestroyPopupMenus();

// --- Shared with the item hot-key search -------------------------------------------------------
constexpr std::size_t MENU_NAME_SIZE = 256;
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
// Keeps the lists of a search that matched (used[level]: the search visited that level).
void SetHotKeyLists(PairList* const* lists, const bool* used);
// The ItemId of the entry at a 1-based position of a level, or 0 when the position has none.
inline unsigned ItemIdOf(int level, int position) {
    return position >= 1 && position <= LAST_ITEM_POSITION
               ? static_cast<unsigned>(level * ITEM_ID_LEVEL_FACTOR + position)
               : 0u;
}

void ResetPopupState();

} // namespace tv
