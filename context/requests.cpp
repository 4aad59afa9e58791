// The triggers' requests to the resident window.
#include "context/requests.h"

#include "platform/program.h"

namespace tv {

// Holds the pop-up and hot-key requests as plain program-wide variables; a nonzero PopupCountdown
// is itself the request, and ResetRequests restores the starting values, the delay being 2 and not
// 0.
WORD PopupCountdown = 0;
WORD PopupDelayTicks = 2;
WORD UseDoubleClickMenu = 0;
WORD HotKeyPopup = 0;
WORD MenuTracking = 0;
WORD PressDownPending = 0;
DWORD PopupStartTime = 0;
WORD PendingHotKeyItem = 0;
WORD SubmenuLimitMessagePending = 0;
PairList* HotKeyListTable[MENU_LEVELS];
std::uint32_t HotKeyListNumbers[MENU_LEVELS];

int PopupRequested() {
    return PopupCountdown != 0;
}

void ResetRequests() {
    PopupCountdown = UseDoubleClickMenu = HotKeyPopup = MenuTracking = PressDownPending = 0;
    PopupDelayTicks = 2;
    PopupStartTime = 0;
    PendingHotKeyItem = 0;
    SubmenuLimitMessagePending = 0;
    // The lists are only forgotten here, not destroyed; pointer and number describe a level
    // together, so both are cleared.
    for (int i = 0; i < MENU_LEVELS; ++i) {
        HotKeyListTable[i] = nullptr;
        HotKeyListNumbers[i] = 0;
    }
}

} // namespace tv
