// The three system-wide hooks and the window placement they feed.
#pragma once

#include "platform/api.h"
#include "platform/program.h"

namespace tv {

// Chain values that SetWindowsHook returned, handed on with DefHookProc.
extern HHOOK CallWndProcHookChain;
extern HHOOK GetMessageHookChain;
extern HHOOK KeyboardHookChain;

extern WORD HeldModifiers; // MODIFIER_* bits (context/modifiers.h)

LRESULT KEYHOOKPROC(int code, WPARAM wParam, LPARAM lParam);
LRESULT GETMESSAGEPROC(int code, WPARAM wParam, LPARAM lParam);
LRESULT CALLWNDPROC(int code, WPARAM wParam, LPARAM lParam);

// --- Keyboard and mouse triggers ---------------------------------------------------------------
struct Pair;
struct PairList;
// The first entry of the AppTable whose name or title pattern fits title: the pair whose value
// FindValue on the AppTable gives (the same MatchTitle decides). Null when none fits.
const Pair* FindApplication(const char* title);
// The value of the double-click menu's own entry, found by its exact name as the pop-up finds its
// menu (a pattern that happens to fit the name, such as "*", is an application's); null when the
// table has none.
const char* DoubleClickMenuEntry();
// Every key and right click of the system asks the two look-ups above, and their answers change
// only with the title or the tables, so the hooks keep the last answers, with the hot keys of the
// two menus, for as long as the title is the same and StoreChangeCount, the language, the code
// page and the table's pattern switch have not changed. A key that matches nothing then costs one
// read of the title, one comparison and a glance at the hot keys, however large the
// configuration. Off (for the tests that compare the two), every call looks up afresh.
extern bool LookUpsKept;
// Searches a menu and its submenus, depth first, for an item whose hot key is virtualKey with
// exactly modifiers held; on a match sets PendingHotKeyItem to its ItemId and returns non-zero.
// Levels are handed out by the pop-up's rule, so the ItemId is the item's command id in the
// pop-up of the same menu. A search starts at level 0 with all level marks cleared; it ends, as
// the pop-up's build does, at a submenu entry that meets the level limit.
int FindItemHotKey(int level, const char* menuName, PairList* list, WORD modifiers,
                   WPARAM virtualKey);
// HotKeyChords, the list of every chord the hook acts on, is declared in platform/program.h: the
// backends ask for it.
// One mouse event of the given button message at the current cursor position, through USER's
// mouse_event (looked up by name once); nothing when USER has no such entry.
void SendMouseEvent(UINT message);

// --- Window placement ---------------------------------------------------------------------------
// A new main window noted at its WM_CREATE, looked at on the second tick after it.
struct PlacementSlot {
    WORD countdown = 0;    // 0: the slot is free; 2 when filled, counted down once a tick
    HWND window = nullptr; // the new window; null when free
};
constexpr int PLACEMENT_SLOT_COUNT = 5;
extern PlacementSlot PlacementSlots[PLACEMENT_SLOT_COUNT];
extern WORD PlacementCount; // slots in use, 0 to 5

// The index of a free slot, counted as in use; -1 when all five are taken.
int ClaimPlacementSlot();
// The placement piece of a tick: counts down the noted new windows and places them.
void PlacementTick();
// Moves window to the position saved for the application its title belongs to, cascading by one
// caption height past top-level windows already at that corner. Nothing happens when the
// application has no complete position (four numbers).
void PlaceNewWindow(const char* title, HWND window);
// One number of a saved position as PlaceNewWindow reads it: leading blanks and tabs skipped, an
// optional sign, the digits up to the first other character (none: 0), held at -32768 and 32767.
int PositionNumber(const char* text);
// The enumeration callback of the cascade: rectangle (LPARAM) addresses a RECT; stops with the
// window in FoundWindow when its top-left corner is the rectangle's.
BOOL ENUMPROC3(HWND window, LPARAM rectangle);

void ResetKeyboardHookState();
// After a pop-up has closed: releases the left press that press mode gave its menu when no
// release followed (mouse_event), so that a button TAVRIN pressed never stays down.
void ReleaseMenuButton();
void ResetMouseHookState();
void ResetPlacementState();

} // namespace tv
