// The configuration dialogs reached from the resident window's system menu.
#pragma once

#include "platform/api.h"
// The dialog resource ids (IDD_*; the Japanese template is id + 1000) and their controls' ids,
// generated from the templates, resources/dialogs.txt.
#include "resources/dialog_ids.h"

namespace tv {

// Application Definition (dialog 2) and the name dialogs it opens: Add Current Application
// (dialog 4; result 1 with the new name in CurrentMenuName, or 0) and Copy Application Menu
// (dialog 9; the same).
BOOL APPDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL NEWAPPDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL COPYAPPDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Menu Definition (dialog 3): edits the menu named by CurrentMenuName.
BOOL APPMENUDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Preferences (dialog 13) and About (dialog 1).
BOOL SETUPDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL ABOUTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Defines the application of the given window (the one active before TAVRIN's icon): opens its
// Menu Definition dialog, after asking for a name when no application fits the window's title.
void DefineCurrentApplication(HWND window);

// Copies submenu section source, with every submenu in it, to the new section target: in the
// tables and, inside the caller's configuration batch, in the file.
void CopySubmenuSection(const char* source, const char* target);
// Deletes submenu section name, in the tables and inside the caller's configuration batch in the
// file, then every submenu its items named, unless an item left in the file names it: one
// section two items name goes with the last of them.
void DeleteSubmenuSection(const char* name);

// Rename Menu Item (dialog 10) and Create Sub Menu (dialog 11), opened by the Menu Definition
// dialog: result 1 with the new caption in ItemNameBuffer (Create Sub Menu: and the submenu
// entry in ItemDefinitionBuffer), or 0.
BOOL RENAMEMENUITEMDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL NEWSUBMENUDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Fills a hot-key combo box with the key code table's names in table order and selects row.
void FillHotKeyCombo(HWND combo, int row);
// Moves submenu section source, with every submenu in it, to the section target: in the tables
// and, inside the caller's configuration batch, in the file: the items the file holds, in its
// order. A submenu below that an item elsewhere still names stays, and the moved entry gets a
// copy of it.
void MoveSubmenuSection(const char* source, const char* target);

// Add Menu Item (dialog 5, when ItemNameBuffer is empty) and Edit Menu Item (dialog 6): result 1
// with the item's caption in ItemNameBuffer and its definition in ItemDefinitionBuffer, or 0.
BOOL NEWMENUITEMDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The command box's word breaks: the whole command is one word.
int WORDBREAKPROC(char* text, int position, int length, int action);

// Select Window (dialog 12): leaves the chosen window in WindowChoice, a quoted title pattern, a
// blank and the window's program file; empty when none was chosen. The result is always 0.
BOOL SELECTWINDOWDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The enumeration callback of Select Window: adds each visible titled window to the PairList that
// list addresses, its title with its module's file name. Always goes on.
BOOL ENUMPROC2(HWND window, LPARAM list);
constexpr int WINDOW_CHOICE_SIZE = 2 * 256 + 4;
extern char WindowChoice[WINDOW_CHOICE_SIZE];

} // namespace tv
