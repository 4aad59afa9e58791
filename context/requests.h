// The triggers' requests to the resident window: flags the hooks set and the resident window acts
// on, and the item lists an item hot key was found in. Plain variables: the hooks run between the
// resident window's yields.
#pragma once

#include "platform/api.h"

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

// The ItemId of the entry at a 1-based position of a level, or 0 when the position has none.
inline unsigned ItemIdOf(int level, int position) {
    return position >= 1 && position <= LAST_ITEM_POSITION
               ? static_cast<unsigned>(level * ITEM_ID_LEVEL_FACTOR + position)
               : 0u;
}

extern WORD PopupCountdown;     // 0: no request; a requester sets PopupDelayTicks - 1
extern WORD PopupDelayTicks;    // GetDoubleClickTime() / 50 + 2
extern WORD UseDoubleClickMenu; // 1: the next pop-up shows the double-click menu
extern WORD HotKeyPopup;        // 1: the pending or shown pop-up came from a hot key
extern WORD MenuTracking;       // 1 while a pop-up menu is on screen
extern WORD PressDownPending;   // 1: the next mouse move in press mode becomes a left press
extern DWORD PopupStartTime;    // GetCurrentTime() when the pop-up started showing
extern WORD PendingHotKeyItem;  // ItemId of an item hot key waiting for the modifiers; 0: none
// Set by the item hot-key search when it met the submenu limit; the resident window shows
// message 14 on its next tick (a hook must not open a message box).
extern WORD SubmenuLimitMessagePending;

// The item lists of the item hot-key search that matched PendingHotKeyItem, by level, with the
// item-list numbers they had (a list destroyed since no longer resolves); WM_RUNITEM is resolved
// through them. Kept apart from the pop-up's own tables so that a search made while a menu is on
// screen never disturbs that menu.
extern PairList* HotKeyListTable[MENU_LEVELS];
extern std::uint32_t HotKeyListNumbers[MENU_LEVELS];

void ResetRequests();

} // namespace tv
