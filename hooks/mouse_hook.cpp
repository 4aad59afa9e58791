// Placeholder get-message hook until the mouse triggers land: observes nothing.
#include "hooks/hooks.h"

namespace tv {

LRESULT GETMESSAGEPROC(int code, WPARAM wParam, LPARAM lParam) {
    return DefHookProc(code, wParam, lParam, &GetMessageHookChain);
}

void ResetMouseHookState() {}

} // namespace tv
