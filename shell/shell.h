// The resident shell: the resident window with its tick, system menu and entry point.
#pragma once

#include "context/program.h"
#include "platform/program.h"

namespace tv {

constexpr UINT TICK_TIMER_ID = 1;
constexpr UINT TICK_MILLISECONDS = 50;

// System-menu commands of the resident window.
constexpr UINT IDM_DEFINE_MENU = 100;
constexpr UINT IDM_DEFINE_CURRENT = 101;
constexpr UINT IDM_PREFERENCES = 102;
constexpr UINT IDM_HELP = 103;
constexpr UINT IDM_ABOUT = 104;

LRESULT WNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace tv
