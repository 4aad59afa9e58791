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

BOOL APPDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL SETUPDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL ABOUTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Defines the application of the given window (the one active before TAVRIN's icon).
void DefineCurrentApplication(HWND window);

} // namespace tv
