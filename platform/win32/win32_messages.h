// Win32 backend: calling the program's window and dialog procedures, and sending messages, with
// the texts of text-carrying messages converted between the program's code page and UTF-16.
#pragma once

#include "platform/win32/win32_internal.h"

namespace tv::win32 {

// One of the program's procedures: a window procedure or a dialog procedure.
struct ProgramProc {
    tv::WNDPROC_T window = nullptr;
    tv::DLGPROC_T dialog = nullptr;
};

// Calls proc for a message that Windows delivered, converting what the program reads as bytes.
LRESULT CallProgramProc(ProgramProc proc, ::HWND window, UINT message, WPARAM wParam,
                        LPARAM lParam);

// Sends a message the program sends, converting its texts; another application's window is
// never waited for longer than a few seconds.
LRESULT SendConverted(::HWND window, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace tv::win32
