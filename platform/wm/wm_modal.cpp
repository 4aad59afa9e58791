// Modal loops of the window model: message boxes, tracked menus and dialogs run one each, fed by
// the backend's wait for input.
#include "platform/wm/wm_internal.h"

namespace tv::wm {

std::string KindName(ModalKind kind) {
    switch (kind) {
    case ModalKind::MessageBox:
        return "a message box";
    case ModalKind::Menu:
        return "a menu";
    case ModalKind::Dialog:
        return "a dialog";
    case ModalKind::OpenFile:
        return "the open-file dialog";
    default:
        return "nothing modal";
    }
}

std::string DescribeScreen() {
    std::string out;
    for (auto it = Model().modalStack.rbegin(); it != Model().modalStack.rend(); ++it)
        out += "  open: " + KindName((*it)->kind) + ": " +
               ((*it)->describe ? (*it)->describe() : (*it)->description) + "\n";
    for (HWND h : Model().zOrder)
        if (Window* w = Find(h); w && w->visible)
            out += "  window \"" + w->title + "\" (" + w->className + ")" +
                   (h == Model().active ? " active" : "") + (w->iconic ? " iconic" : "") + "\n";
    return out;
}

int RunModal(ModalFrame& frame, const std::function<bool(MSG&)>& filter) {
    Model().modalStack.push_back(&frame);
    struct Pop {
        ModalFrame& frame;
        ~Pop() {
            Model().modalStack.pop_back();
            HideModal(frame);
        }
    } pop{frame};
    ShowModal(frame);
    MSG msg;
    while (WaitForInput(&msg, &frame)) {
        if (filter && filter(msg)) continue;
        tv::TranslateMessage(&msg);
        tv::DispatchMessage(&msg);
    }
    return frame.result;
}

} // namespace tv::wm
