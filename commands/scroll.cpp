// Placeholder scroll mode until Part 4.3 lands: the scroll commands compute their mode and speed,
// report them, and end scroll mode at once; the tick and mouse pieces do nothing.
#include "commands/scroll.h"

namespace tv {

WORD ScrollState = 0;
std::int16_t ScrollMode = 0;
std::int16_t ScrollSpeed = 0;
void (*ScrollStartObserver)(int mode, int speed) = nullptr;

namespace {
// Part 4.3, steps 1-4 of entering scroll mode; the rest (cursor, capture, ScrollState) is 4.3's.
int EnterScrollMode(std::int16_t mode, const char* argument) {
    ScrollMode = mode;
    std::int16_t speed = 5;
    if (argument) { // signed decimal, taken as 16 bits
        const unsigned char* p = reinterpret_cast<const unsigned char*>(argument);
        while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
            ++p;
        bool negative = false;
        if (*p == '+' || *p == '-') negative = *p++ == '-';
        unsigned value = 0;
        while (*p >= '0' && *p <= '9')
            value = value * 10u + static_cast<unsigned>(*p++ - '0');
        speed = static_cast<std::int16_t>(negative ? 0u - value : value);
    }
    if (speed < 0) {
        ScrollMode = static_cast<std::int16_t>(ScrollMode + 2);
        speed = static_cast<std::int16_t>(-speed);
    }
    if (speed < 1 || speed > 9) speed = 5;
    ScrollSpeed = speed;
    if (ScrollStartObserver) ScrollStartObserver(ScrollMode, ScrollSpeed);
    return 1; // PLACEHOLDER: scroll mode ends at once
}
} // namespace

int ScrollCommand(const char* argument) {
    return EnterScrollMode(5, argument);
}
int Scroll2Command(const char* argument) {
    return EnterScrollMode(4, argument);
}
int HScrollCommand(const char* argument) {
    return EnterScrollMode(9, argument);
}
int HScroll2Command(const char* argument) {
    return EnterScrollMode(8, argument);
}
int HVScrollCommand(const char* argument) {
    return EnterScrollMode(13, argument);
}
int HVScroll2Command(const char* argument) {
    return EnterScrollMode(12, argument);
}

void ScrollTick() {}
void ScrollMouseMessage(HWND, UINT, WPARAM, LPARAM) {}
void ResetScrollState() {
    ScrollState = 0;
    ScrollMode = 0;
    ScrollSpeed = 0;
    ScrollStartObserver = nullptr;
}

} // namespace tv
