// The pop-up menu: request protocol, per-level menu tables and the flags shared with the hooks.
#pragma once

#include "platform/api.h"

namespace tv {

struct PairList;

constexpr int MENU_LEVELS = 100;

extern WORD PopupCountdown;
extern WORD PopupDelayTicks;
extern WORD UseDoubleClickMenu;
extern WORD HotKeyPopup;
extern WORD MenuTracking;
extern WORD PressDownPending;
extern DWORD PopupStartTime;
extern WORD PendingHotKeyItem;
extern HMENU MenuHandleTable[MENU_LEVELS];
extern PairList* MenuListTable[MENU_LEVELS];

// The PopupCountdown step of a tick; true when it showed the pop-up (the tick then ends).
bool PopupTick();
LRESULT OnShowPopup();
void RunItem(unsigned itemId);
PairList* ActiveAppMenu(char* nameOut);
int BuildPopup(const char* name, PairList* list);
int BuildMenuLevel(int level, const char* name, PairList* list);

void ResetPopupState();

} // namespace tv
