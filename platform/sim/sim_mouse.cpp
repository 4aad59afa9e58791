// The mouse of the simulated desktop as the system has it: the scripted user's mouse and key
// steps, mouse_event, the cursor's position.
#include "platform/sim/sim_internal.h"

#include <algorithm>

namespace tv::sim {

namespace {

bool SamePoint(POINT a, POINT b) {
    return a.x == b.x && a.y == b.y;
}

// A button step at a point: the mouse goes there first, as a real one would.
std::string PointText(POINT p) {
    return std::to_string(p.x) + "," + std::to_string(p.y);
}

// The scripted user's input is logged as "user ..." lines, so that a recorded sequence shows
// what the program did in answer to what.
void UserMove(POINT at) {
    Log("user move " + PointText(at));
    InjectMouse(WM_MOUSEMOVE, at);
}

void UserButton(const char* name, UINT message, POINT at) {
    Log(std::string("user ") + name + " " + PointText(at));
    InjectMouse(message, at);
}

void ButtonStep(const char* name, UINT message, POINT at) {
    // The step keeps the name pointer, not a copy of the text, so name must outlive the queue; the
    // callers pass string literals.
    Do(std::string(name) + " at " + PointText(at), [name, message, at] {
        // Compared when the step runs, not when it is queued, so moves made in between count and a
        // needless move is left out.
        if (!SamePoint(State().cursor, at)) UserMove(at);
        UserButton(name, message, at);
    });
}

void ButtonStepHere(const char* name, UINT message) {
    // The cursor is read inside the step, so the button acts wherever the steps before it left the
    // mouse.
    Do(std::string(name) + " at the cursor",
       [name, message] { UserButton(name, message, State().cursor); });
}

void KeyStep(BYTE vk, bool up) {
    Do(std::string(up ? "key up " : "key down ") + Hex2(vk), [vk, up] {
        Log(std::string(up ? "user keyup " : "user keydown ") + Hex2(vk));
        InjectKey(vk, up);
    });
}

} // namespace

// --- Scripted input ----------------------------------------------------------------------------

void MouseMove(POINT at) {
    Do("move the mouse to " + PointText(at), [at] { UserMove(at); });
}
void MouseMoveToItem(const std::string& label) {
    // The label is looked up when the step runs, so the menu need not be open when the step is
    // queued.
    Do("move the mouse to \"" + label + "\"", [label] { UserMove(MenuItemPoint(label)); });
}
void RightDown(POINT at) {
    ButtonStep("rightdown", WM_RBUTTONDOWN, at);
}
void RightDown() {
    ButtonStepHere("rightdown", WM_RBUTTONDOWN);
}
void RightUp(POINT at) {
    ButtonStep("rightup", WM_RBUTTONUP, at);
}
void RightUp() {
    ButtonStepHere("rightup", WM_RBUTTONUP);
}
void LeftDown(POINT at) {
    ButtonStep("leftdown", WM_LBUTTONDOWN, at);
}
void LeftDown() {
    ButtonStepHere("leftdown", WM_LBUTTONDOWN);
}
void LeftUp(POINT at) {
    ButtonStep("leftup", WM_LBUTTONUP, at);
}
void LeftUp() {
    ButtonStepHere("leftup", WM_LBUTTONUP);
}

void KeyDown(BYTE vk) {
    KeyStep(vk, false);
}
void KeyUp(BYTE vk) {
    KeyStep(vk, true);
}
void KeyPress(BYTE vk) {
    // Two separate steps: the program's waiting messages are handled after the key goes down,
    // before it comes up.
    KeyDown(vk);
    KeyUp(vk);
}

} // namespace tv::sim

namespace tv {
using namespace sim;

void mouse_event(DWORD flags, DWORD dx, DWORD dy, DWORD buttons, DWORD extra) {
    static const struct {
        DWORD flag;
        UINT message;
        const char* name;
    } table[] = {{MOUSEEVENTF_MOVE, WM_MOUSEMOVE, "move"},
                 {MOUSEEVENTF_LEFTDOWN, WM_LBUTTONDOWN, "leftdown"},
                 {MOUSEEVENTF_LEFTUP, WM_LBUTTONUP, "leftup"},
                 {MOUSEEVENTF_RIGHTDOWN, WM_RBUTTONDOWN, "rightdown"},
                 {MOUSEEVENTF_RIGHTUP, WM_RBUTTONUP, "rightup"}};
    // A move is relative (mickeys taken as pixels), kept on the screen.
    if (flags & MOUSEEVENTF_MOVE) {
        POINT& c = State().cursor;
        // dx is unsigned but holds a signed distance: 0xFFFFFFFB is -5, which takes x from 3 to 0
        // because of the clamp.
        c.x = std::clamp(c.x + static_cast<std::int32_t>(dx), 0, State().screenWidth - 1);
        c.y = std::clamp(c.y + static_cast<std::int32_t>(dy), 0, State().screenHeight - 1);
    }
    // One call may carry several flags. The move row comes first, so a move with a press reports
    // the move before the button, both at the new point.
    for (const auto& row : table)
        if (flags & row.flag) {
            Log(std::string("mouse_event ") + row.name + " " + std::to_string(State().cursor.x) +
                "," + std::to_string(State().cursor.y));
            InjectMouse(row.message, State().cursor);
        }
}

BOOL GetCursorPos(POINT* point) {
    if (!point) return FALSE;
    *point = State().cursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    State().cursor = {x, y};
    Log("setcursorpos " + std::to_string(x) + "," + std::to_string(y));
    return TRUE;
}

int ShowCursor(BOOL show) {
    // The count may go below zero; each hide then needs its own show to make up for it.
    State().cursorShowCount += show ? 1 : -1;
    Log(std::string("showcursor ") + (show ? "1" : "0"));
    return State().cursorShowCount;
}

} // namespace tv
