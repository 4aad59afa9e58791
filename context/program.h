// The program context: the state and services that every layer of the program shares — the
// language, the resident window, the string and message services, and the dialogs' editing state.
#pragma once

#include "platform/api.h"
#include "platform/program.h"

#include <cstddef>

namespace tv {

// Private messages of the resident window.
constexpr UINT WM_SHOWPOPUP = WM_USER + 1000; // 2024
constexpr UINT WM_RUNSTEP = WM_USER + 1001;   // 2025
constexpr UINT WM_RUNITEM = WM_USER + 1002;   // 2026
// wParam of a WM_SHOWPOPUP that a hot key posts: show the request now if it is still pending (a
// menu on screen or a dialog's box leaves it to the tick after them). The tick's own WM_SHOWPOPUP
// has wParam 0.
constexpr WPARAM SHOW_POPUP_IF_REQUESTED = 1;

constexpr const char* HELP_FILE = "TAVRIN.HLP";
// The help file of the language: the Japanese pages are in a folder of their own.
constexpr const char* HELP_FILE_JAPANESE = "ja\\TAVRIN.HLP";

extern WORD LanguageIndex; // 0 English, 1 Japanese
extern HINSTANCE ProgramInstance;
extern HWND ResidentWindow;
extern HMODULE CompanionLibrary;
// The window that was active before the resident window was last activated.
extern HWND PreviousActiveWindow;
// True for the resident window and the dialogs and message boxes it owns, at any depth.
bool IsOwnWindow(HWND window);

// LoadText, the string service, is declared with the backends' entry points (platform/program.h).
// A message box of string id (see LoadText) with the caption "TAVRIN".
int ShowMessage(HWND owner, UINT id, UINT type, const char* argument);
// The help in the language of LanguageIndex: the index (HELP_INDEX) or a dialog's context
// (HELP_CONTEXT). When no browser can show it, a message names the page to open.
void ShowHelp(UINT command, DWORD context);
// Runs dialog templateId + 1000 * LanguageIndex modally, with a procedure instance around it.
int OpenDialog(int templateId, HWND owner, DLGPROC_T proc);
// How many of TAVRIN's dialogs are open (they nest).
extern WORD OpenDialogCount;

// --- The configuration dialogs' shared editing state ---------------------------------------------
constexpr std::size_t EDIT_BUFFER_SIZE = 256;
// The application or submenu section the dialogs work on.
extern char CurrentMenuName[EDIT_BUFFER_SIZE];
// The caption and the command of the item being edited.
extern char ItemNameBuffer[EDIT_BUFFER_SIZE];
extern char ItemDefinitionBuffer[EDIT_BUFFER_SIZE];
// 0 while the Menu Definition dialog shows an application's menu; one more per submenu level.
extern WORD MenuNestingDepth;

void ResetProgramContext();

} // namespace tv
