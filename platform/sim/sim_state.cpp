// The one record of the simulated desktop, the reset that replaces it, and what the desktop gives
// the window model: its record, the menus' measures and the (absent) drawing.
#include "platform/sim/sim_internal.h"
#include "platform/program.h"

namespace tv::sim {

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

namespace tv::wm {

ModelState& Model() {
    return sim::State();
}

// The geometry of the simulated desktop's menus (sim.h), or what a test set.
MenuMetrics MeasureMenu(HMENU) {
    return sim::State().menuMetrics;
}

// The dialogs' fixed geometry (sim.h): 2 pixels a dialog unit, rows 16 pixels high, 8 a byte;
// a test may set other measures of the face (State().dialogMetrics).
DialogMetrics MeasureDialog(const DialogResource&) {
    return sim::State().dialogMetrics;
}
int MeasureText(HWND, const std::string& text) {
    return FixedTextWidth(text);
}

// The simulated keyboard is a US one.
std::string KeyCharacters(const MSG& keyDown) {
    return UsCharactersOfKey(static_cast<BYTE>(keyDown.wParam), KeyStateDown(VK_SHIFT));
}

// The clipboard is the desktop's record's (a test may set it or read it).
void PutClipboardText(const std::string& text) {
    sim::State().clipboard = text;
}
std::string ClipboardText() {
    return sim::State().clipboard;
}
// So is the PRIMARY selection.
void PutSelectionText(const std::string& text) {
    sim::State().primarySelection = text;
}
std::string SelectionText() {
    return sim::State().primarySelection;
}

// Nothing is drawn: tests read the frames' descriptions (DescribeScreen) and the log, and the
// controls' colours (LastPaint).
void ShowModal(const ModalFrame&) {}
void HideModal(const ModalFrame&) {}
void Painted(HWND) {}
void FocusMoved(HWND, HWND) {}

} // namespace tv::wm
