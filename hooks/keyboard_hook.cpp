// Placeholder keyboard hook until the hot keys land: passes every key on.
#include "hooks/hooks.h"

namespace tv {

WORD HeldModifiers = 0;

LRESULT KEYHOOKPROC(int code, WPARAM wParam, LPARAM lParam) {
    return DefHookProc(code, wParam, lParam, &KeyboardHookChain);
}

void ResetKeyboardHookState() {
    HeldModifiers = 0;
}

} // namespace tv
