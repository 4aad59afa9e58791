// Services the files of the simulated desktop share among themselves; tests use sim.h.
#pragma once

#include "platform/sim/sim.h"
#include "platform/wm/wm_internal.h"

namespace tv::sim {

// --- The virtual clock (sim_clock.cpp) ----------------------------------------------------------
// Moves the clock towards the end of a scripted wait, stopping at the next due timer; false when
// no wait is going on.
bool AdvanceClock();

} // namespace tv::sim
