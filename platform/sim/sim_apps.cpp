// Simulated applications: a notepad with an edit box and plain windows that record what they get.
#include "platform/sim/sim.h"

namespace tv::sim {

namespace {
std::map<HWND, std::vector<std::string>> received;
std::map<HWND, std::string> editTexts;
int nextTask = 1;

const char* NameOf(UINT message) {
    switch (message) {
    case WM_KEYDOWN:
        return "WM_KEYDOWN";
    case WM_KEYUP:
        return "WM_KEYUP";
    case WM_SYSKEYDOWN:
        return "WM_SYSKEYDOWN";
    case WM_SYSKEYUP:
        return "WM_SYSKEYUP";
    case WM_CHAR:
        return "WM_CHAR";
    case WM_SYSCHAR:
        return "WM_SYSCHAR";
    case WM_VSCROLL:
        return "WM_VSCROLL";
    case WM_HSCROLL:
        return "WM_HSCROLL";
    case WM_RBUTTONDOWN:
        return "WM_RBUTTONDOWN";
    case WM_RBUTTONUP:
        return "WM_RBUTTONUP";
    case WM_LBUTTONDOWN:
        return "WM_LBUTTONDOWN";
    case WM_LBUTTONUP:
        return "WM_LBUTTONUP";
    default:
        return nullptr;
    }
}

void Record(HWND window, UINT message, WPARAM wParam) {
    if (const char* name = NameOf(message))
        received[window].push_back(std::string(name) + " " + Hex2(static_cast<unsigned>(wParam)));
}

LRESULT EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Record(window, message, wParam);
    if (message == WM_CHAR) {
        std::string& text = editTexts[window];
        unsigned char c = static_cast<unsigned char>(wParam);
        if (c == '\b') {
            if (!text.empty()) text.pop_back();
        } else if (c == '\r') {
            text += "\r\n";
        } else if (c >= 0x20 || c == '\t') {
            text += static_cast<char>(c);
        }
        return 0;
    }
    if (message == WM_SETTEXT) {
        editTexts[window] = lParam ? reinterpret_cast<const char*>(lParam) : "";
        return 1;
    }
    if (message == WM_GETTEXT) {
        CopyText(reinterpret_cast<char*>(lParam), editTexts[window].c_str(), wParam);
        return lstrlen(reinterpret_cast<char*>(lParam));
    }
    return DefWindowProc(window, message, wParam, lParam);
}

LRESULT FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Record(window, message, wParam);
    if (message == WM_SETFOCUS) {
        if (Window* w = Find(window); w && w->props.count("edit"))
            SetFocus(reinterpret_cast<HWND>(w->props["edit"]));
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}
} // namespace

void ResetApps() {
    received.clear();
    editTexts.clear();
    nextTask = 1;
}

HWND StartAppWindow(const std::string& className, const std::string& title, std::uint32_t style,
                    RECT rect, bool activate) {
    Window w;
    w.className = className;
    w.title = title;
    w.style = style | WS_VISIBLE;
    w.rect = rect;
    w.normalRect = rect;
    w.task = nextTask++;
    w.visible = true;
    w.appProc = FrameProc;
    HWND handle = NewWindow(std::move(w));
    if (activate) {
        SetActiveWindow(handle);
        SetFocus(handle);
    }
    return handle;
}

Notepad StartNotepad(const std::string& title, RECT rect) {
    Notepad pad;
    pad.frame = StartAppWindow("Notepad", title, WS_OVERLAPPEDWINDOW, rect, false);
    Window* frame = Find(pad.frame);
    frame->hasMenuBar = true;
    Window edit;
    edit.className = "Edit";
    edit.style = WS_CHILD | WS_VISIBLE | WS_VSCROLL;
    int top = rect.top + 4 + 2 * D().captionHeight;
    edit.rect = {rect.left + 4, top, rect.right - 4, rect.bottom - 4};
    edit.parent = pad.frame;
    edit.task = frame->task;
    edit.controlId = 15;
    edit.visible = true;
    edit.appProc = EditProc;
    pad.edit = NewWindow(std::move(edit));
    Find(pad.frame)->props["edit"] = reinterpret_cast<std::intptr_t>(pad.edit);
    SetActiveWindow(pad.frame);
    SetFocus(pad.edit);
    return pad;
}

std::string EditText(HWND edit) {
    auto it = editTexts.find(edit);
    return it == editTexts.end() ? std::string() : it->second;
}

const std::vector<std::string>& Received(HWND window) {
    return received[window];
}

} // namespace tv::sim
