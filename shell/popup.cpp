// Placeholder pop-up menu until it lands: requests are counted down and show nothing.
#include "shell/popup.h"

namespace tv {

WORD PopupCountdown = 0;
WORD PopupDelayTicks = 2;
WORD UseDoubleClickMenu = 0;
WORD HotKeyPopup = 0;
WORD MenuTracking = 0;
WORD PressDownPending = 0;
DWORD PopupStartTime = 0;
WORD PendingHotKeyItem = 0;
HMENU MenuHandleTable[MENU_LEVELS];
PairList* MenuListTable[MENU_LEVELS];

bool PopupTick() {
    return false;
}
LRESULT OnShowPopup() {
    return 0;
}
void RunItem(unsigned) {}

void ResetPopupState() {
    PopupCountdown = UseDoubleClickMenu = HotKeyPopup = MenuTracking = PressDownPending = 0;
    PopupDelayTicks = 2;
    PopupStartTime = 0;
    PendingHotKeyItem = 0;
    for (int i = 0; i < MENU_LEVELS; ++i)
        MenuHandleTable[i] = nullptr, MenuListTable[i] = nullptr;
}

} // namespace tv
