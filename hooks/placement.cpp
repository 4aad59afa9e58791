// Placeholder window placement until it lands: notes nothing.
#include "hooks/hooks.h"

namespace tv {

LRESULT CALLWNDPROC(int code, WPARAM wParam, LPARAM lParam) {
    return DefHookProc(code, wParam, lParam, &CallWndProcHookChain);
}

void PlacementTick() {}

void ResetPlacementState() {}

} // namespace tv
