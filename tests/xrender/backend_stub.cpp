// The window model's backend for the renderer's tests: a record and nothing to wait for (the
// tests open no modal loop).
#include "platform/wm/wm_backend.h"

namespace tv::wm {

ModelState& Model() {
    static ModelState model;
    return model;
}
bool WaitForInput(MSG*, ModalFrame*) {
    throw Failure("the renderer's tests wait for no input");
}
void ObserveSentMessage(const CWPSTRUCT&) {}
bool MenuBarTakes(TaskId, const MSG&) {
    return false;
}
MenuMetrics MeasureMenu(HMENU) {
    return {};
}
DialogMetrics MeasureDialog(const DialogResource&) {
    return {};
}
int MeasureText(HWND, const std::string& text) {
    return FixedTextWidth(text);
}
std::string KeyCharacters(const MSG&) {
    return {};
}
void PutClipboardText(const std::string&) {}
std::string ClipboardText() {
    return {};
}
void PutSelectionText(const std::string&) {}
std::string SelectionText() {
    return {};
}
void ShowModal(const ModalFrame&) {}
void HideModal(const ModalFrame&) {}
void Painted(HWND) {}
void FocusMoved(HWND, HWND) {}

} // namespace tv::wm

namespace tv {
BOOL MessageBeep(UINT) {
    return TRUE;
}
} // namespace tv
