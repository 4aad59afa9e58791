// The Windows services TAVRIN uses, declared by us: one set of functions, two backends (sim and
// win32).
//
// The program includes this header and nothing of the OS. Names and meanings follow Windows 3.1:
// the active window and the focus are system-wide, hooks take Win16 arguments (see hooks below).
#pragma once

#include "platform/api_types.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace tv {

// --- Program start and modules ----------------------------------------------------------------
DWORD GetVersion();        // low byte major, high byte minor
DWORD GetCurrentTime();    // milliseconds since the system started, wrapping at 2^32
UINT GetDoubleClickTime(); // milliseconds
int GetSystemMetrics(int index);
void Yield();
HMODULE LoadLibrary(const char* name); // a value below 32 means failure
void FreeLibrary(HMODULE module);
HMODULE GetModuleHandle(const char* name);
FARPROC GetProcAddress(HMODULE module, const char* name);
int GetModuleFileName(HINSTANCE instance, char* out, int size);
UINT GetWindowsDirectory(char* out, UINT size);
FARPROC MakeProcInstance(FARPROC proc, HINSTANCE instance);
void FreeProcInstance(FARPROC proc);
// Below 32 when a handle value is an error code (LoadLibrary, ShellExecute).
inline std::uintptr_t HandleValue(const void* handle) {
    return reinterpret_cast<std::uintptr_t>(handle);
}

// --- Windows ------------------------------------------------------------------------------------
BOOL RegisterClass(const WNDCLASS* wc);
HWND CreateWindow(const char* className, const char* title, std::uint32_t style, int x, int y,
                  int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
BOOL DestroyWindow(HWND window);
BOOL ShowWindow(HWND window, int command);
void UpdateWindow(HWND window);
BOOL IsWindow(HWND window);
BOOL IsIconic(HWND window);
BOOL IsZoomed(HWND window);
BOOL IsWindowVisible(HWND window);
HWND GetParent(HWND window);
int GetWindowText(HWND window, char* out, int size);
BOOL SetWindowText(HWND window, const char* text);
int GetClassName(HWND window, char* out, int size);
std::int32_t GetWindowLong(HWND window, int index);
BOOL GetWindowRect(HWND window, RECT* rect);
BOOL GetClientRect(HWND window, RECT* rect);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement);
BOOL SetWindowPlacement(HWND window, const WINDOWPLACEMENT* placement);
HWND GetActiveWindow();
HWND SetActiveWindow(HWND window);
HWND GetFocus();
HWND SetFocus(HWND window);
HWND GetDesktopWindow();
HWND WindowFromPoint(POINT point);
HWND ChildWindowFromPoint(HWND parent, POINT point);
BOOL ClientToScreen(HWND window, POINT* point);
BOOL ScreenToClient(HWND window, POINT* point);
BOOL EnumWindows(WNDENUMPROC_T proc, LPARAM param);
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// --- Messages and timers ------------------------------------------------------------------------
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL GetMessage(MSG* msg, HWND window, UINT first, UINT last);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
void PostQuitMessage(int exitCode);
UINT SetTimer(HWND window, UINT id, UINT milliseconds, TIMERPROC_T proc); // 0: no timer free
BOOL KillTimer(HWND window, UINT id);

// --- Menus --------------------------------------------------------------------------------------
HMENU GetSystemMenu(HWND window, BOOL revert);
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu);
// MF_POPUP: idOrSubmenu is the submenu's handle; otherwise the item's command id.
BOOL AppendMenu(HMENU menu, UINT flags, std::uintptr_t idOrSubmenu, const char* text);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
int GetMenuItemCount(HMENU menu);
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                    const RECT* rect);

// --- Message boxes, strings, resources, painting ------------------------------------------------
int MessageBox(HWND owner, const char* text, const char* caption, UINT type);
BOOL MessageBeep(UINT type);
int LoadString(HINSTANCE instance, UINT id, char* out, int size);
HICON LoadIcon(HINSTANCE instance, const char* name);
HCURSOR LoadCursor(HINSTANCE instance, const char* name); // name: a resource name
HCURSOR LoadCursorById(HINSTANCE instance, int id);       // resource id, or IDC_* with no instance
HCURSOR SetCursor(HCURSOR cursor);
BOOL DestroyCursor(HCURSOR cursor); // a cursor loaded from resources: nothing to free
HGDIOBJ GetStockObject(int object);
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
void EndPaint(HWND window, const PAINTSTRUCT* paint);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
DWORD SetBkColor(HDC dc, DWORD color);
DWORD SetTextColor(HDC dc, DWORD color);
// The help (platform/help_pages.h): FALSE when the page could not be shown (no browser).
BOOL WinHelp(HWND window, const char* helpFile, UINT command, DWORD data);
// Ours, beside WinHelp: the full name of the page that the last WinHelp call showed or tried to
// show, into out (size bytes, cut to fit); its length, 0 when there was none.
int LastHelpPage(char* out, int size);

// --- Hooks (Win16 arguments) --------------------------------------------------------------------
// WH_KEYBOARD: wParam the generic virtual key, lParam bit 31 the transition (1 = going up);
// return non-zero to discard the key. WH_GETMESSAGE: lParam points to the MSG about to be
// retrieved, which the hook may rewrite. WH_CALLWNDPROC: lParam points to a CWPSTRUCT.
HHOOK SetWindowsHook(int type, HOOKPROC_T proc); // returns the chain value
BOOL UnhookWindowsHook(int type, HOOKPROC_T proc);
LRESULT DefHookProc(int code, WPARAM wParam, LPARAM lParam, HHOOK* chain);

// --- Input --------------------------------------------------------------------------------------
WORD VkKeyScan(char ch); // low byte key, high byte shift state; -1: none
UINT MapVirtualKey(UINT code, UINT mapType);
void keybd_event(BYTE vk, BYTE scan, DWORD flags, DWORD extra);
void mouse_event(DWORD flags, DWORD dx, DWORD dy, DWORD buttons, DWORD extra);
BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);
int ShowCursor(BOOL show);
HWND SetCapture(HWND window);
void ReleaseCapture();
HWND GetCapture();

// --- Programs and the system --------------------------------------------------------------------
HINSTANCE ShellExecute(HWND owner, const char* operation, const char* file, const char* params,
                       const char* directory, int show);    // below 32: error
int OpenFile(const char* name, OFSTRUCT* info, UINT style); // HFILE_ERROR when not found
// The short (8.3) form of an existing file's full path, as the file system names it; a file
// system that keeps no short names gives the path unchanged. The length, or 0 (out empty) when
// the file cannot be found or its short form does not fit size bytes.
int GetShortPathName(const char* longPath, char* out, int size);
BOOL ExitWindows(DWORD code, UINT reserved);

// --- Dialogs and controls -----------------------------------------------------------------------
int DialogBox(HINSTANCE instance, int templateId, HWND owner, DLGPROC_T proc);
BOOL EndDialog(HWND dialog, int result);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND control);
BOOL SetDlgItemText(HWND dialog, int id, const char* text);
UINT GetDlgItemText(HWND dialog, int id, char* out, int size);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);

// --- Common dialogs and other programs' windows -------------------------------------------------
// The open-file dialog, modal over its owner: TRUE with the chosen file's full path in lpstrFile
// (and its name in lpstrFileTitle); FALSE on Cancel, or when the path does not fit the buffer.
// The path is written as EXEC can start it (Win32: the short form of a name the code page cannot
// hold; X11: a name with a blank through /usr/bin/env, quoted); a file that EXEC could not start
// by any name is not chosen.
BOOL GetOpenFileName(OPENFILENAME* ofn);
// The file of the program that made window: what Windows 3.1 gives as the module file name of
// the window's instance (GetWindowWord GWW_HINSTANCE), for other programs' windows too. The
// length, or 0 with an empty text when it cannot be known. Written as EXEC can start it, as
// GetOpenFileName writes its path.
int WindowModuleFileName(HWND window, char* out, int size);

} // namespace tv
