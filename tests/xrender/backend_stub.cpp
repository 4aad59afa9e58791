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
void ShowModal(const ModalFrame&) {}
void HideModal(const ModalFrame&) {}

} // namespace tv::wm

namespace tv {
BOOL MessageBeep(UINT) {
    return TRUE;
}
} // namespace tv
