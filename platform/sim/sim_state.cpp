// The one record of the simulated desktop, and the reset that replaces it.
#include "platform/sim/sim_internal.h"
#include "platform/program.h"

namespace tv::sim {

// Holds the one desktop record, built on the first call of State(), and swaps in a default one on
// Reset, which then makes the desktop window and registers the controls through that same record.
DesktopState::DesktopState() = default;
DesktopState::~DesktopState() = default;
DesktopState::DesktopState(DesktopState&&) noexcept = default;
DesktopState& DesktopState::operator=(DesktopState&&) noexcept = default;

DesktopState& State() {
    static DesktopState desktop;
    return desktop;
}

void Reset(DWORD startTime) {
    DesktopState& desktop = State();
    // Replaced as a whole, so settings a test made earlier go too; the root window below takes the
    // default screen size.
    desktop = DesktopState{};
    desktop.now = startTime;
    Window root;
    root.className = "#32769";
    root.style = WS_VISIBLE;
    root.rect = {0, 0, desktop.screenWidth, desktop.screenHeight};
    root.visible = true;
    root.task = DESKTOP_TASK;
    desktop.desktopWindow = NewWindow(root);
    desktop.cursor = {desktop.screenWidth / 2, desktop.screenHeight / 2};
    RegisterStandardControls();
    ResetProgramState();
}

} // namespace tv::sim
