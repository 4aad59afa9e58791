// The resident shell: program-wide state of start-up, the resident window and the string services.
#pragma once

#include "platform/api.h"

namespace tv {

// Private messages of the resident window.
constexpr UINT WM_SHOWPOPUP = WM_USER + 1000; // 2024
constexpr UINT WM_RUNSTEP = WM_USER + 1001;   // 2025
constexpr UINT WM_RUNITEM = WM_USER + 1002;   // 2026

constexpr UINT TICK_TIMER_ID = 1;
constexpr UINT TICK_MILLISECONDS = 50;

// System-menu commands of the resident window.
constexpr UINT IDM_DEFINE_MENU = 100;
constexpr UINT IDM_DEFINE_CURRENT = 101;
constexpr UINT IDM_PREFERENCES = 102;
constexpr UINT IDM_HELP = 103;
constexpr UINT IDM_ABOUT = 104;

extern WORD LanguageIndex;          // 0 English, 1 Japanese
extern HINSTANCE ProgramInstance;
extern HWND ResidentWindow;
extern HMODULE CompanionLibrary;
extern HWND PreviousActiveWindow;

// Entry point (WinMain): both backends call it.
int TavrinMain(HINSTANCE instance, HINSTANCE previousInstance, const char* commandLine,
               int showCommand);
LRESULT WNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Loads string id + 1000 * LanguageIndex; with an argument the string is a format with one %s.
// The result goes to out (256 bytes) or, when out is null, to a shared buffer.
const char* LoadText(UINT id, char* out, const char* argument);
int ShowMessage(HWND owner, UINT id, UINT type, const char* argument);
// Runs dialog templateId + 1000 * LanguageIndex modally, with a procedure instance around it.
int OpenDialog(int templateId, HWND owner, DLGPROC_T proc);

// Returns every piece of program state to what it is before start-up (tests run many programs
// in one process).
void ResetProgramState();

} // namespace tv
