// The configuration dialogs reached from the resident window's system menu.
#pragma once

#include "platform/api.h"

namespace tv {

// Dialog resource ids (English; the Japanese template is id + 1000).
constexpr int IDD_ABOUT = 1;
constexpr int IDD_APPLICATIONS = 2;
constexpr int IDD_MENU = 3;
constexpr int IDD_ADD_CURRENT = 4;
constexpr int IDD_ADD_ITEM = 5;
constexpr int IDD_EDIT_ITEM = 6;
constexpr int IDD_COPY_MENU = 9;
constexpr int IDD_RENAME_ITEM = 10;
constexpr int IDD_CREATE_SUBMENU = 11;
constexpr int IDD_SELECT_WINDOW = 12;
constexpr int IDD_SETUP = 13;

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
// Deletes submenu section name with every submenu in it, the innermost first.
void DeleteSubmenuSection(const char* name);

} // namespace tv
