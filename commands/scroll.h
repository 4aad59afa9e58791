// Scroll mode: mouse drags turned into scroll messages or arrow keys for the window under them.
#pragma once

#include "platform/api.h"

#include <cstdint>

namespace tv {

extern WORD ScrollState; // 0 off, 1 to 3 while scroll mode is on

// The auto-repeat piece of a tick (acts while ScrollState is 3).
void ScrollTick();
// The resident window's mouse messages while scroll mode is on: WM_MOUSEMOVE, WM_LBUTTONDOWN,
// WM_LBUTTONUP, WM_RBUTTONUP.
void ScrollMouseMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

void ResetScrollState();

// --- PLACEHOLDER until Part 4.3 lands: the six scroll commands of the KeywordTable ---------------
// Each handler sets ScrollMode and ScrollSpeed as Part 4.3's steps 1-4 compute them (the argument
// is the speed; a negative one adds the reverse bit), tells ScrollStartObserver, and ends scroll
// mode at once (ScrollState stays 0), so the rest of the command goes on. Always success.
// Part 4.3 fills these in with the real entry into scroll mode.
extern std::int16_t ScrollMode; // 1 messages (else arrow keys), 2 reverse, 4 vertical, 8 horizontal
extern std::int16_t ScrollSpeed; // 1-9
// Called with the mode and speed when a scroll command starts scroll mode; null: nobody listens.
// tavrinctl play prints "scroll MODE SPEED" from it.
extern void (*ScrollStartObserver)(int mode, int speed);
int ScrollCommand(const char* argument);    // SCROLL: mode 5
int Scroll2Command(const char* argument);   // SCROLL2: mode 4
int HScrollCommand(const char* argument);   // HSCROLL: mode 9
int HScroll2Command(const char* argument);  // HSCROLL2: mode 8
int HVScrollCommand(const char* argument);  // HVSCROLL: mode 13
int HVScroll2Command(const char* argument); // HVSCROLL2: mode 12

} // namespace tv
