// Simulated application windows created with WM_CREATE, windows with scroll bars, and the
// coordinate and cursor services that scroll mode needs.
#include "platform/sim/sim_internal.h"
#include "resources/resources.h"

namespace tv::sim {

namespace {
// A message with its parameter as the record shows it: "WM_KEYDOWN 0x26".
std::string Line(UINT message, WPARAM wParam) {
    // Only the low 16 bits of wParam are shown.
    return std::string(MessageName(message)) + " " + Hex2(static_cast<unsigned>(wParam & 0xFFFF));
}

LRESULT CreatedProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    CreatedWindowsState::Record& record = State().created.records[window];
    switch (message) {
    case WM_CREATE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        record.received.push_back(MessageName(message));
        return 0;
    case WM_VSCROLL:
    case WM_HSCROLL: {
        // The scroll code is the low word; the high word, where a thumb position travels, is left
        // out of the record and the count.
        int code = static_cast<int>(LOWORD(wParam));
        record.received.push_back(Line(message, static_cast<WPARAM>(code)));
        // Counted for each pair of message and code; ScrollCount reads the same key.
        ++record.scrolls[{message, code}];
        Log(std::string(message == WM_VSCROLL ? "vscroll " : "hscroll ") + std::to_string(code));
        return 0;
    }
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
        record.received.push_back(Line(message, wParam));
        return 0;
    // Other messages get the default handling and leave no trace in the record.
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}
} // namespace

HWND CreateAppWindow(const std::string& className, const std::string& title, std::uint32_t style,
                     RECT rect, HWND parent, std::optional<TaskId> task) {
    Window w;
    w.className = className;
    w.title = title;
    w.style = style;
    w.rect = rect;
    w.normalRect = rect;
    bool child = (style & WS_CHILD) != 0;
    // The same argument is the parent of a child window but the owner of any other.
    w.parent = child ? parent : nullptr;
    w.owner = child ? nullptr : parent;
    // A child joins its parent's task, whatever task was passed. Other windows take the given
    // task, or the next one in turn.
    if (child && Find(parent))
        w.task = Find(parent)->task;
    else
        w.task = task ? *task : NextTask(State().created.nextTask);
    w.visible = (style & WS_VISIBLE) != 0;
    w.iconic = (style & WS_MINIMIZE) != 0;
    // Minimized wins when both styles are set. A maximized window covers the whole screen, while
    // normalRect keeps the rectangle asked for.
    w.zoomed = !w.iconic && (style & WS_MAXIMIZE) != 0;
    if (w.zoomed) w.rect = {0, 0, State().screenWidth, State().screenHeight};
    w.appProc = CreatedProc;
    HWND handle = NewWindow(std::move(w));
    // The empty record is stored before WM_CREATE is sent, so that message is the first the record
    // shows. Storing it later would wipe it out.
    State().created.records[handle] = CreatedWindowsState::Record{};
    // The fields follow the Windows layout, height before width and y before x. A rect of {10, 20,
    // 110, 70} gives 50, 100, 20, 10. The sizes are those asked for, even for a maximized window.
    CREATESTRUCT cs{nullptr,
                    nullptr,
                    nullptr,
                    parent,
                    rect.bottom - rect.top,
                    rect.right - rect.left,
                    rect.top,
                    rect.left,
                    static_cast<std::int32_t>(style),
                    title.c_str(),
                    className.c_str(),
                    0};
    // cs and the texts it points to last only until this function returns, so a window procedure
    // must copy what it wants to keep.
    tv::SendMessage(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs));
    return handle;
}

HWND StartScrollWindow(const std::string& title, RECT rect) {
    return CreateAppWindow("ScrollView", title,
                           WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE, rect);
}

TaskId TaskOf(HWND window) {
    Window* w = Find(window);
    // A window that does not exist counts as the desktop's.
    return w ? w->task : DESKTOP_TASK;
}

int ScrollCount(HWND window, UINT message, int code) {
    const auto& records = State().created.records;
    auto it = records.find(window);
    // find is used rather than [], so asking about an unknown window adds no record.
    if (it == records.end()) return 0;
    auto count = it->second.scrolls.find({message, code});
    return count == it->second.scrolls.end() ? 0 : count->second;
}

const std::vector<std::string>& ReceivedByCreated(HWND window) {
    // Static, because the function returns a reference, which must outlive the call even for an
    // unknown window. For a known one it refers to the live list, which grows with later messages.
    static const std::vector<std::string> none;
    const auto& records = State().created.records;
    auto it = records.find(window);
    return it == records.end() ? none : it->second.received;
}

} // namespace tv::sim
