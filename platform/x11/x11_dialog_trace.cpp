// X11 backend: what the open dialogs show, written to the trace (TAVRIN_TRACE=1) whenever it
// changed, for the e2e tests: they read the controls' texts, checks, rows and focus from it, and
// click a control where it is drawn in the dialog's X window.
#include "platform/x11/x11_internal.h"
#include "platform/xrender/xrender.h"

#include <cstdio>
#include <map>
#include <sstream>
#include <string>

namespace tv::x11 {
namespace {

// Each dialog's last block, so that only a change is written again.
std::map<HWND, std::string>& Written() {
    static std::map<HWND, std::string> written;
    return written;
}

// One block of lines:
//   tavrin-trace dialog-state TEMPLATE window XID "CAPTION"
//   tavrin-trace control TEMPLATE ID X Y WIDTH HEIGHT [ROW-HEIGHT TOP-ROW] : DESCRIPTION
//   tavrin-trace dialog-state TEMPLATE end
// X and Y are pixels of the dialog's X window (its client area); the row height and the first
// row in view are a list box's; the description is the window model's (text, rows, checks, focus).
std::string Block(const xrender::Renderer& renderer, xrender::XWindowId window, HWND dialog) {
    const int id = wm::DialogTemplateId(dialog);
    const wm::Window* d = wm::Find(dialog);
    std::ostringstream out;
    out << "tavrin-trace dialog-state " << id << " window " << window << " \""
        << (d ? d->title : "") << "\"\n";
    // The model's description has the controls in the same order, one a line after its first.
    std::istringstream described(wm::DescribeDialog(dialog));
    std::string line;
    std::getline(described, line);
    const POINT origin = renderer.DialogOrigin(dialog);
    for (const wm::ControlView& control : wm::Controls(dialog)) {
        if (!std::getline(described, line)) line.clear();
        const std::size_t text = line.find_first_not_of(' ');
        const wm::Window* w = wm::Find(control.handle);
        if (!w) continue;
        out << "tavrin-trace control " << id << " " << control.id << " " << w->rect.left - origin.x
            << " " << w->rect.top - origin.y << " " << w->rect.right - w->rect.left << " "
            << w->rect.bottom - w->rect.top;
        if (lstrcmpi(w->className.c_str(), "ListBox") == 0)
            out << " " << w->lineHeight << " " << w->listTop;
        out << " : " << (text == std::string::npos ? "" : line.substr(text)) << "\n";
    }
    out << "tavrin-trace dialog-state " << id << " end\n";
    return out.str();
}

} // namespace

void TraceDialogStates(const xrender::Renderer& renderer) {
    std::map<HWND, std::string>& written = Written();
    std::map<HWND, std::string> open;
    for (xrender::XWindowId window : renderer.DialogWindows()) {
        const HWND dialog = renderer.DialogOfWindow(window);
        if (!dialog || !wm::Find(dialog)) continue;
        std::string block = Block(renderer, window, dialog);
        const auto before = written.find(dialog);
        if (before == written.end() || before->second != block) {
            std::fputs(block.c_str(), stderr);
            std::fflush(stderr);
        }
        open[dialog] = std::move(block);
    }
    written = std::move(open);
}

} // namespace tv::x11
