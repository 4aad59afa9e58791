// The virtual clock of the simulated desktop: time moves only while the program waits, up to the
// end of a scripted wait and stopping at every due timer.
#include "platform/sim/sim_internal.h"

namespace tv::sim {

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

} // namespace tv
