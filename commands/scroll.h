// Scroll mode: mouse drags turned into scroll messages or arrow keys for the window under them.
#pragma once

#include "platform/api.h"

#include <cstdint>

namespace tv {

// 0 off; 1 armed (capture held, left button up); 2 dragging over the ScrollTarget; 3 dragging
// elsewhere (the tick repeats the last step). While it is not 0 the runner takes no step and the
// input hooks stand aside.
extern WORD ScrollState;

// Bit values of ScrollMode.
constexpr std::int16_t SCROLL_MESSAGES = 1; // scroll messages to the target; clear: arrow keys
constexpr std::int16_t SCROLL_REVERSE = 2;
constexpr std::int16_t SCROLL_VERTICAL = 4;
constexpr std::int16_t SCROLL_HORIZONTAL = 8;

struct ScrollVector {
    std::int16_t x = 0;
    std::int16_t y = 0;
};

extern std::int16_t ScrollMode;
extern std::int16_t ScrollSpeed;     // 1-9
extern HWND ScrollTarget;            // the window under the cursor when the left button went down
extern ScrollVector ScrollLastPoint; // in the resident window's client coordinates
extern ScrollVector ScrollRemainder; // movement not yet used up (speeds 1-4)
extern ScrollVector ScrollStep;      // the last step over the target; only its signs count
extern HCURSOR ScrollCursor;         // the cursor shown in scroll mode
extern HCURSOR SavedCursor;          // the cursor current before it

// Called with the mode and speed whenever a scroll command starts scroll mode; null: nobody
// listens. tavrinctl play prints "scroll MODE SPEED" from it.
extern void (*ScrollStartObserver)(int mode, int speed);

// The six commands of the keyword table; the argument is the speed (none: 5; negative: reversed).
// They always succeed.
int ScrollCommand(const char* argument);    // SCROLL: WM_VSCROLL
int Scroll2Command(const char* argument);   // SCROLL2: Up and Down keys
int HScrollCommand(const char* argument);   // HSCROLL: WM_HSCROLL
int HScroll2Command(const char* argument);  // HSCROLL2: Left and Right keys
int HVScrollCommand(const char* argument);  // HVSCROLL: both scroll messages
int HVScroll2Command(const char* argument); // HVSCROLL2: all four arrow keys

// The window at a point of the resident window's client area: the child window there if there is
// one, else the top-level window.
HWND WindowUnderPoint(int x, int y);
// Sends count times the output for the current ScrollStep, ScrollMode and ScrollTarget, vertical
// part first.
void EmitScrollSteps(int count);

// The auto-repeat piece of a tick: two steps in the last direction while ScrollState is 3.
void ScrollTick();
// The resident window's WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP and WM_RBUTTONUP (lParam: the
// point in its client coordinates, 16 bits each).
void ScrollMouseMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Leaves scroll mode as a right-button release does (nothing when it is off): cursor restored,
// capture released.
void EndScrollMode();

void ResetScrollState();

} // namespace tv
