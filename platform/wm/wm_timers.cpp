// The virtual clock and timers of the simulated desktop: time moves only while the program
// waits, up to the end of a scripted wait and stopping at every due timer.
#include "platform/sim/sim_internal.h"

#include <algorithm>

namespace tv::sim {

// Posts WM_TIMER for every due timer that has none pending; true if any was posted.
bool FireDueTimers() {
    bool fired = false;
    for (Timer& timer : State().timers) {
        if (timer.pending || static_cast<std::int32_t>(State().now - timer.due) < 0) continue;
        Window* w = Find(timer.window);
        if (!w) continue;
        timer.pending = true;
        timer.due = State().now + timer.period;
        PostToTask(w->task, MSG{timer.window, WM_TIMER, timer.id, 0, State().now, State().cursor});
        fired = true;
    }
    return fired;
}

// Moves the clock towards the end of a wait, stopping at the next due timer.
bool AdvanceClock() {
    if (!State().waiting) return false;
    if (static_cast<std::int32_t>(State().waitUntil - State().now) <= 0) {
        State().waiting = false;
        return false;
    }
    DWORD next = State().waitUntil;
    for (const Timer& timer : State().timers)
        if (!timer.pending && static_cast<std::int32_t>(timer.due - next) < 0 &&
            static_cast<std::int32_t>(timer.due - State().now) > 0)
            next = timer.due;
    State().now = next;
    State().messagesSinceInput = 0;
    return true;
}

} // namespace tv::sim

namespace tv {
using namespace sim;

DWORD GetCurrentTime() {
    return State().now;
}

UINT SetTimer(HWND window, UINT id, UINT milliseconds, TIMERPROC_T) {
    if (!State().timersAvailable || !Find(window)) return 0;
    KillTimer(window, id);
    State().timers.push_back(Timer{window, id, milliseconds, State().now + milliseconds});
    Log("settimer " + std::to_string(id) + " " + std::to_string(milliseconds));
    return id ? id : 1;
}

BOOL KillTimer(HWND window, UINT id) {
    auto& timers = State().timers;
    auto it = std::remove_if(timers.begin(), timers.end(),
                             [&](const Timer& t) { return t.window == window && t.id == id; });
    bool found = it != timers.end();
    timers.erase(it, timers.end());
    if (found) Log("killtimer " + std::to_string(id));
    return found ? TRUE : FALSE;
}

} // namespace tv
