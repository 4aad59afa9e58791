// The three system-wide hooks and the window placement they feed.
#pragma once

#include "platform/api.h"

namespace tv {

// Chain values that SetWindowsHook returned, handed on with DefHookProc.
extern HHOOK CallWndProcHookChain;
extern HHOOK GetMessageHookChain;
extern HHOOK KeyboardHookChain;

extern WORD HeldModifiers; // bit values: Alt 1, Ctrl 2, Shift 4

LRESULT KEYHOOKPROC(int code, WPARAM wParam, LPARAM lParam);
LRESULT GETMESSAGEPROC(int code, WPARAM wParam, LPARAM lParam);
LRESULT CALLWNDPROC(int code, WPARAM wParam, LPARAM lParam);

// The placement piece of a tick: counts down the noted new windows and places them.
void PlacementTick();

void ResetKeyboardHookState();
void ResetMouseHookState();
void ResetPlacementState();

} // namespace tv
