// Scroll mode: the six scroll commands, the resident window's mouse handling while it lasts, and
// the auto-repeat of the tick.
//
// Decisions of our own (docs/scroll-and-placement.md): an SCursor other than 1, 2 or 3 shows
// cursor 1; a speed beyond the 16-bit range keeps its sign; a scroll command while scroll mode
// is already on changes mode and speed only; the arrow cursor is restored when no cursor was
// current before.
#include "commands/scroll.h"

#include "commands/runner.h"
#include "context/program.h"
#include "store/config.h"
#include "platform/text.h"

namespace tv {

WORD ScrollState = 0;
std::int16_t ScrollMode = 0;
std::int16_t ScrollSpeed = 5;
HWND ScrollTarget = nullptr;
ScrollVector ScrollLastPoint;
ScrollVector ScrollRemainder;
ScrollVector ScrollStep;
HCURSOR ScrollCursor = nullptr;
HCURSOR SavedCursor = nullptr;
void (*ScrollStartObserver)(int mode, int speed) = nullptr;

namespace {
constexpr std::int16_t DEFAULT_SPEED = 5;

// The speed argument as a signed decimal number: leading white space, an optional sign, the
// digits up to the first non-digit (none: 0). Beyond the 16-bit range the number is held at its
// limit, so "99999" stays positive.
int SpeedNumber(const char* text) {
    return static_cast<int>(
        ScanSignedNumber(text, {-32767, 32767, Overflow::Saturate, Blanks::WhiteSpace}));
}

int EnterScrollMode(std::int16_t mode, const char* argument) {
    ScrollMode = mode;
    int speed = argument ? SpeedNumber(argument) : DEFAULT_SPEED;
    if (speed < 0) {
        ScrollMode = static_cast<std::int16_t>(ScrollMode | SCROLL_REVERSE);
        speed = -speed;
    }
    if (speed < 1 || speed > 9) speed = DEFAULT_SPEED;
    ScrollSpeed = static_cast<std::int16_t>(speed);
    if (ScrollStartObserver) ScrollStartObserver(ScrollMode, ScrollSpeed);
    // Already on (the runner holds every step meanwhile, so only a command started from outside
    // can get here): keep the cursor saved at the start, or it could never be restored.
    if (ScrollState != 0) return 1;

    // SCursor names cursor 1, 2 or 3; any other value (a hand-edited file) shows the default.
    int cursor = SCursor >= 1 && SCursor <= SCROLL_CURSOR_COUNT ? SCursor : 1;
    ScrollCursor = LoadCursorById(ProgramInstance, cursor);
    SetCapture(ResidentWindow);
    SavedCursor = SetCursor(ScrollCursor);
    ShowCursor(TRUE);
    ScrollState = 1;
    return 1;
}

std::int16_t Word(int value) {
    return static_cast<std::int16_t>(value);
}

int Magnitude(std::int16_t value) {
    return value < 0 ? -value : value;
}

// Speeds 1-4: the accumulated movement in whole divisors gives the step; what is left below one
// divisor stays for later movements.
void Divide(std::int16_t& remainder, std::int16_t& step, int divisor) {
    step = Word(remainder / divisor);
    if (step != 0) remainder = Word(remainder % divisor);
}

void SendScroll(UINT message, int code, int count) {
    for (int i = 0; i < count; ++i)
        SendMessage(ScrollTarget, message, static_cast<WPARAM>(code), 0);
}

void PressArrow(int vk, int count) {
    for (int i = 0; i < count; ++i)
        PressKey(vk);
}

void Emit(bool messages, UINT message, int code, int vk, int count) {
    if (messages)
        SendScroll(message, code, count);
    else
        PressArrow(vk, count);
}

void LeftButtonDown(int x, int y) {
    if (ScrollState != 1) return;
    ScrollState = 2;
    ScrollTarget = WindowUnderPoint(x, y);
    SetFocus(ScrollTarget); // so that the arrow keys reach it
    ScrollLastPoint = {Word(x), Word(y)};
    ScrollRemainder = {};
}

void MouseMove(int x, int y) {
    if (ScrollState != 2 && ScrollState != 3) return;
    if (WindowUnderPoint(x, y) != ScrollTarget) {
        ScrollLastPoint = {Word(x), Word(y)};
        ScrollState = 3;
        return;
    }
    ScrollState = 2;
    ScrollStep = {Word(x - ScrollLastPoint.x), Word(y - ScrollLastPoint.y)};
    ScrollLastPoint = {Word(x), Word(y)};
    ScrollRemainder = {Word(ScrollRemainder.x + ScrollStep.x),
                       Word(ScrollRemainder.y + ScrollStep.y)};
    if (ScrollSpeed < 5) {
        int divisor = (6 - ScrollSpeed) * 8;
        Divide(ScrollRemainder.y, ScrollStep.y, divisor);
        Divide(ScrollRemainder.x, ScrollStep.x, divisor);
    }
    int count = ScrollSpeed <= 5 ? 1 : ScrollSpeed - 4;
    if ((ScrollMode & SCROLL_VERTICAL) && (ScrollMode & SCROLL_HORIZONTAL)) {
        // One axis at a time; on a tie the vertical step wins.
        if (Magnitude(ScrollStep.x) > Magnitude(ScrollStep.y))
            ScrollStep.y = 0;
        else
            ScrollStep.x = 0;
    }
    if (ScrollMode & SCROLL_REVERSE) ScrollStep = {Word(-ScrollStep.x), Word(-ScrollStep.y)};
    EmitScrollSteps(count);
}
} // namespace

int ScrollCommand(const char* argument) {
    return EnterScrollMode(SCROLL_MESSAGES | SCROLL_VERTICAL, argument);
}
int Scroll2Command(const char* argument) {
    return EnterScrollMode(SCROLL_VERTICAL, argument);
}
int HScrollCommand(const char* argument) {
    return EnterScrollMode(SCROLL_MESSAGES | SCROLL_HORIZONTAL, argument);
}
int HScroll2Command(const char* argument) {
    return EnterScrollMode(SCROLL_HORIZONTAL, argument);
}
int HVScrollCommand(const char* argument) {
    return EnterScrollMode(SCROLL_MESSAGES | SCROLL_VERTICAL | SCROLL_HORIZONTAL, argument);
}
int HVScroll2Command(const char* argument) {
    return EnterScrollMode(SCROLL_VERTICAL | SCROLL_HORIZONTAL, argument);
}

HWND WindowUnderPoint(int x, int y) {
    POINT point{x, y};
    ClientToScreen(ResidentWindow, &point);
    HWND window = WindowFromPoint(point);
    POINT inWindow = point;
    ScreenToClient(window, &inWindow);
    HWND child = ChildWindowFromPoint(window, inWindow);
    return child ? child : window;
}

void EmitScrollSteps(int count) {
    bool messages = (ScrollMode & SCROLL_MESSAGES) != 0;
    // Scroll messages move the content with the mouse (up scrolls towards the end); arrow keys
    // follow the mouse.
    if (ScrollMode & SCROLL_VERTICAL) {
        if (ScrollStep.y < 0)
            Emit(messages, WM_VSCROLL, SB_LINEDOWN, VK_UP, count);
        else if (ScrollStep.y > 0)
            Emit(messages, WM_VSCROLL, SB_LINEUP, VK_DOWN, count);
    }
    if (ScrollMode & SCROLL_HORIZONTAL) {
        if (ScrollStep.x < 0)
            Emit(messages, WM_HSCROLL, SB_LINERIGHT, VK_LEFT, count);
        else if (ScrollStep.x > 0)
            Emit(messages, WM_HSCROLL, SB_LINELEFT, VK_RIGHT, count);
    }
}

void ScrollTick() {
    if (ScrollState == 3) EmitScrollSteps(2);
}

void ScrollMouseMessage(HWND, UINT message, WPARAM, LPARAM lParam) {
    // The point is two signed 16-bit words: it may lie left of or above the client area.
    int x = static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(lParam)));
    int y = static_cast<std::int16_t>(HIWORD(static_cast<std::uintptr_t>(lParam)));
    switch (message) {
    case WM_LBUTTONDOWN:
        LeftButtonDown(x, y);
        break;
    case WM_MOUSEMOVE:
        MouseMove(x, y);
        break;
    case WM_LBUTTONUP:
        if (ScrollState != 0) ScrollState = 1; // armed again: the next press may choose anew
        break;
    case WM_RBUTTONUP:
        EndScrollMode();
        break;
    default:
        break;
    }
}

void EndScrollMode() {
    if (ScrollState == 0) return;
    ScrollState = 0;
    ShowCursor(FALSE);
    // With no cursor current before, the arrow: an empty cursor would leave none on screen.
    SetCursor(SavedCursor ? SavedCursor : LoadCursorById(nullptr, IDC_ARROW));
    ReleaseCapture();
    DestroyCursor(ScrollCursor);
    ScrollCursor = SavedCursor = nullptr;
}

void ResetScrollState() {
    ScrollState = 0;
    ScrollMode = 0;
    ScrollSpeed = DEFAULT_SPEED;
    ScrollTarget = nullptr;
    ScrollLastPoint = ScrollRemainder = ScrollStep = {};
    ScrollCursor = SavedCursor = nullptr;
    ScrollStartObserver = nullptr;
}

} // namespace tv
