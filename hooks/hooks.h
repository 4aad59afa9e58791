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

// --- Keyboard and mouse triggers ---------------------------------------------------------------
struct PairList;
// Searches a menu and its submenus, depth first, for an item whose hot key is virtualKey with
// exactly modifiers held; on a match sets PendingHotKeyItem to its ItemId and returns non-zero.
// Levels are handed out by the pop-up's rule, so the ItemId is the item's command id in the
// pop-up of the same menu. A search starts at level 0 with all level marks cleared.
int FindItemHotKey(int level, const char* menuName, PairList* list, WORD modifiers,
                   WPARAM virtualKey);
// One mouse event of the given button message at the current cursor position, through USER's
// mouse_event (looked up by name once); nothing when USER has no such entry.
void SendMouseEvent(UINT message);

// The placement piece of a tick: counts down the noted new windows and places them.
void PlacementTick();

void ResetKeyboardHookState();
void ResetMouseHookState();
void ResetPlacementState();

} // namespace tv
