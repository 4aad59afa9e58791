// Timers of the window model: WM_TIMER posted when one is due by the backend's clock.
#include "platform/wm/wm_internal.h"

#include <algorithm>

namespace tv::wm {

// Posts WM_TIMER for every due timer that has none pending; true if any was posted.
bool FireDueTimers() {
    bool fired = false;
    for (Timer& timer : Model().timers) {
        if (timer.pending || static_cast<std::int32_t>(Model().now - timer.due) < 0) continue;
        Window* w = Find(timer.window);
        if (!w) continue;
        timer.pending = true;
        timer.due = Model().now + timer.period;
        PostToTask(w->task, MSG{timer.window, WM_TIMER, timer.id, 0, Model().now, Model().cursor});
        fired = true;
    }
    return fired;
}

} // namespace tv::wm

namespace tv {
using namespace wm;

UINT SetTimer(HWND window, UINT id, UINT milliseconds, TIMERPROC_T) {
    if (!Model().timersAvailable || !Find(window)) return 0;
    KillTimer(window, id);
    Model().timers.push_back(Timer{window, id, milliseconds, Model().now + milliseconds});
    Log("settimer " + std::to_string(id) + " " + std::to_string(milliseconds));
    return id ? id : 1;
}

BOOL KillTimer(HWND window, UINT id) {
    auto& timers = Model().timers;
    auto it = std::remove_if(timers.begin(), timers.end(),
                             [&](const Timer& t) { return t.window == window && t.id == id; });
    bool found = it != timers.end();
    timers.erase(it, timers.end());
    if (found) Log("killtimer " + std::to_string(id));
    return found ? TRUE : FALSE;
}

} // namespace tv
