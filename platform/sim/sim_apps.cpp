// Simulated applications: a notepad with an edit box and plain windows that record what they get.
#include "platform/sim/sim.h"

#include <algorithm>

namespace tv::sim {

namespace {

// The edit box of a notepad: its text, the caret and the other end of the selection (byte
// offsets; a line break is "\r\n" and the caret never stands between its two bytes).
struct EditBox {
    std::string text;
    std::size_t caret = 0;
    std::size_t anchor = 0;
};

std::map<HWND, std::vector<std::string>> received;
std::map<HWND, EditBox> edits;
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

// --- The edit box's caret movement and editing --------------------------------------------------

std::size_t LineStart(const std::string& text, std::size_t at) {
    std::size_t p = text.rfind('\n', at == 0 ? std::string::npos : at - 1);
    return p == std::string::npos || at == 0 ? 0 : p + 1;
}

std::size_t LineEnd(const std::string& text, std::size_t at) {
    std::size_t p = text.find('\r', at);
    return p == std::string::npos ? text.size() : p;
}

std::size_t Previous(const std::string& text, std::size_t at) {
    if (at == 0) return 0;
    if (at >= 2 && text.compare(at - 2, 2, "\r\n") == 0) return at - 2;
    return at - 1;
}

std::size_t Following(const std::string& text, std::size_t at) {
    if (at >= text.size()) return text.size();
    if (text.compare(at, 2, "\r\n") == 0) return at + 2;
    return at + 1;
}

void ReplaceSelection(EditBox& box, const std::string& with) {
    std::size_t from = std::min(box.caret, box.anchor);
    std::size_t to = std::max(box.caret, box.anchor);
    box.text.replace(from, to - from, with);
    box.caret = box.anchor = from + with.size();
}

void EditKey(EditBox& box, BYTE vk) {
    const bool shift = KeyStateDown(VK_SHIFT);
    const bool ctrl = KeyStateDown(VK_CONTROL);
    const std::string& text = box.text;
    std::size_t caret = box.caret;
    switch (vk) {
    case VK_LEFT:
        caret = Previous(text, caret);
        break;
    case VK_RIGHT:
        caret = Following(text, caret);
        break;
    case VK_HOME:
        caret = ctrl ? 0 : LineStart(text, caret);
        break;
    case VK_END:
        caret = ctrl ? text.size() : LineEnd(text, caret);
        break;
    case VK_UP:
    case VK_DOWN: {
        std::size_t start = LineStart(text, caret);
        std::size_t column = caret - start;
        std::size_t target;
        if (vk == VK_UP) {
            if (start == 0) return;
            target = LineStart(text, start - 2);
        } else {
            std::size_t end = LineEnd(text, caret);
            if (end >= text.size()) return;
            target = end + 2;
        }
        caret = std::min(target + column, LineEnd(text, target));
        break;
    }
    case VK_DELETE:
        if (box.caret == box.anchor) box.anchor = Following(text, box.caret);
        ReplaceSelection(box, "");
        return;
    default:
        return;
    }
    box.caret = caret;
    if (!shift) box.anchor = caret;
}

void EditChar(EditBox& box, unsigned char c) {
    if (c == '\b') {
        if (box.caret == box.anchor) box.anchor = Previous(box.text, box.caret);
        ReplaceSelection(box, "");
    } else if (c == '\r') {
        ReplaceSelection(box, "\r\n");
    } else if (c >= 0x20 || c == '\t') {
        ReplaceSelection(box, std::string(1, static_cast<char>(c)));
    }
}

LRESULT EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Record(window, message, wParam);
    EditBox& box = edits[window];
    switch (message) {
    case WM_CHAR:
        EditChar(box, static_cast<unsigned char>(wParam));
        return 0;
    case WM_KEYDOWN:
        EditKey(box, static_cast<BYTE>(wParam));
        return 0;
    case WM_SETTEXT:
        box.text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        box.caret = box.anchor = 0;
        return 1;
    case WM_GETTEXT:
        CopyText(reinterpret_cast<char*>(lParam), box.text.c_str(), wParam);
        return lstrlen(reinterpret_cast<char*>(lParam));
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(box.text.size());
    case EM_SETSEL: { // Win32 form: start in wParam, end in lParam; -1 as start removes it
        auto start = static_cast<std::intptr_t>(wParam);
        auto end = static_cast<std::intptr_t>(lParam);
        std::size_t size = box.text.size();
        auto clamp = [size](std::intptr_t v) {
            return v < 0 || static_cast<std::size_t>(v) > size ? size : static_cast<std::size_t>(v);
        };
        if (start == -1) {
            box.anchor = box.caret;
        } else {
            box.anchor = clamp(start);
            box.caret = clamp(end);
        }
        return 0;
    }
    case EM_REPLACESEL:
        ReplaceSelection(box, lParam ? reinterpret_cast<const char*>(lParam) : "");
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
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

// Sees every sent message (the desktop installs it at reset, below every program hook): a
// WM_CHAR sent to another application's window is a character leaving the program.
LRESULT SentCharacterObserver(int code, WPARAM, LPARAM lParam) {
    const auto* record = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code >= 0 && record && record->message == WM_CHAR)
        if (Window* w = Find(record->hwnd); w && w->task > 0)
            Log("char " + Hex2(static_cast<unsigned>(record->wParam & 0xFF)));
    return 0;
}

Window NewTopLevel(const std::string& className, const std::string& title, std::uint32_t style,
                   RECT rect) {
    Window w;
    w.className = className;
    w.title = title;
    w.style = style | WS_VISIBLE;
    w.rect = rect;
    w.normalRect = rect;
    w.task = nextTask++;
    w.visible = true;
    w.appProc = FrameProc;
    return w;
}
} // namespace

void ResetApps() {
    received.clear();
    edits.clear();
    nextTask = 1;
    D().hooks.push_back(HookRecord{WH_CALLWNDPROC, SentCharacterObserver});
    ResetSystem();
    ResetCommonDialogs();
}

HWND StartAppWindow(const std::string& className, const std::string& title, std::uint32_t style,
                    RECT rect, bool activate) {
    HWND handle = NewWindow(NewTopLevel(className, title, style, rect));
    if (activate) {
        SetActiveWindow(handle);
        SetFocus(handle);
    }
    return handle;
}

Notepad MakeNotepad(const std::string& title, RECT rect, bool activate) {
    Notepad pad;
    Window frame = NewTopLevel("Notepad", title, WS_OVERLAPPEDWINDOW, rect);
    frame.hasMenuBar = true;
    const int task = frame.task;
    pad.frame = NewWindow(std::move(frame));
    Window edit;
    edit.className = "Edit";
    edit.style = WS_CHILD | WS_VISIBLE | WS_VSCROLL;
    int top = rect.top + 4 + 2 * D().captionHeight;
    edit.rect = {rect.left + 4, top, rect.right - 4, rect.bottom - 4};
    edit.parent = pad.frame;
    edit.task = task;
    edit.controlId = 15;
    edit.visible = true;
    edit.appProc = EditProc;
    pad.edit = NewWindow(std::move(edit));
    edits[pad.edit] = EditBox{};
    Find(pad.frame)->props["edit"] = reinterpret_cast<std::intptr_t>(pad.edit);
    if (activate) {
        SetActiveWindow(pad.frame);
        SetFocus(pad.edit);
    }
    return pad;
}

Notepad StartNotepad(const std::string& title, RECT rect) {
    return MakeNotepad(title, rect, true);
}

std::string EditText(HWND edit) {
    auto it = edits.find(edit);
    return it == edits.end() ? std::string() : it->second.text;
}

std::size_t EditCaret(HWND edit) {
    auto it = edits.find(edit);
    return it == edits.end() ? 0 : it->second.caret;
}

const std::vector<std::string>& Received(HWND window) {
    return received[window];
}

void ForgetReceived() {
    for (auto& [window, list] : received)
        list.clear();
}

} // namespace tv::sim
