// Scroll mode: mouse drags turned into scroll messages or arrow keys for the window under them.
#pragma once

#include "platform/api.h"

namespace tv {

extern WORD ScrollState; // 0 off, 1 to 3 while scroll mode is on

// The auto-repeat piece of a tick (acts while ScrollState is 3).
void ScrollTick();
// The resident window's mouse messages while scroll mode is on: WM_MOUSEMOVE, WM_LBUTTONDOWN,
// WM_LBUTTONUP, WM_RBUTTONUP.
void ScrollMouseMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

void ResetScrollState();

} // namespace tv
