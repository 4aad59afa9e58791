// Placeholder scroll mode until the scroll commands land: never on.
#include "commands/scroll.h"

namespace tv {

WORD ScrollState = 0;

void ScrollTick() {}
void ScrollMouseMessage(HWND, UINT, WPARAM, LPARAM) {}
void ResetScrollState() {
    ScrollState = 0;
}

} // namespace tv
