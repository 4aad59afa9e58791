// The pop-up menu: the request countdown, the per-level menu tables, building and running items.
#pragma once

#include "context/requests.h"
#include "platform/api.h"

namespace tv {

struct PairList;

// The menus and item lists of the pop-up being shown (or last shown), by level. WM_COMMAND is
// resolved through MenuListTable; it keeps its entries after the menu has closed.
extern HMENU MenuHandleTable[MENU_LEVELS];
extern PairList* MenuListTable[MENU_LEVELS];

// --- The resident window's handlers ------------------------------------------------------------
// The PopupCountdown step of a tick; true when it showed the pop-up (the tick then ends).
bool PopupTick();
// True from the build of a pop-up until its menus are destroyed.
bool PopupShowing();
// WM_SHOWPOPUP: builds the requested menu, tracks it at the cursor and destroys it.
LRESULT OnShowPopup();
// WM_SHOWPOPUP with SHOW_POPUP_IF_REQUESTED, which a hot key posts: takes up the pending request
// at once, as its tick would. Nothing while a pop-up is in progress (the tick after it shows the
// request) or when no request is pending any more.
LRESULT ShowRequestedPopup();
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
// Destroys every menu of the pop-up in MenuHandleTable exactly once and empties the slots.
void DestroyPopupMenus();

void ResetPopupState();

} // namespace tv
