// Simulated application windows created with WM_CREATE, windows with scroll bars, and the
// coordinate and cursor services that scroll mode needs.
#include "platform/sim/sim.h"
#include "resources/resources.h"

namespace tv::sim {

namespace {
// What a created window has received. Records are made afresh when a window is created, so a
// handle reused after a desktop reset never shows an earlier window's messages.
struct CreatedRecord {
    std::vector<std::string> received;
    std::map<std::pair<UINT, int>, int> scrolls; // (message, code) -> count
};
std::map<HWND, CreatedRecord> created;
constexpr int FIRST_CREATED_TASK = 1000; // apart from the tasks of the other simulated applications
int nextCreatedTask = FIRST_CREATED_TASK;

std::string Line(const char* name, WPARAM wParam) {
    return std::string(name) + " " + Hex2(static_cast<unsigned>(wParam & 0xFFFF));
}

LRESULT CreatedProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    CreatedRecord& record = created[window];
    switch (message) {
    case WM_CREATE:
        record.received.push_back("WM_CREATE");
        return 0;
    case WM_SETFOCUS:
        record.received.push_back("WM_SETFOCUS");
        return 0;
    case WM_KILLFOCUS:
        record.received.push_back("WM_KILLFOCUS");
        return 0;
    case WM_VSCROLL:
    case WM_HSCROLL: {
        int code = static_cast<int>(LOWORD(wParam));
        record.received.push_back(Line(message == WM_VSCROLL ? "WM_VSCROLL" : "WM_HSCROLL", code));
        ++record.scrolls[{message, code}];
        Log(std::string(message == WM_VSCROLL ? "vscroll " : "hscroll ") + std::to_string(code));
        return 0;
    }
    case WM_KEYDOWN:
        record.received.push_back(Line("WM_KEYDOWN", wParam));
        return 0;
    case WM_KEYUP:
        record.received.push_back(Line("WM_KEYUP", wParam));
        return 0;
    case WM_CHAR:
        record.received.push_back(Line("WM_CHAR", wParam));
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}
} // namespace

HWND CreateAppWindow(const std::string& className, const std::string& title, std::uint32_t style,
                     RECT rect, HWND parent, int task) {
    Window w;
    w.className = className;
    w.title = title;
    w.style = style;
    w.rect = rect;
    w.normalRect = rect;
    bool child = (style & WS_CHILD) != 0;
    w.parent = child ? parent : nullptr;
    w.owner = child ? nullptr : parent;
    if (child && Find(parent))
        w.task = Find(parent)->task;
    else
        w.task = task ? task : nextCreatedTask++;
    w.visible = (style & WS_VISIBLE) != 0;
    w.iconic = (style & WS_MINIMIZE) != 0;
    w.zoomed = !w.iconic && (style & WS_MAXIMIZE) != 0;
    if (w.zoomed) w.rect = {0, 0, State().screenWidth, State().screenHeight};
    w.appProc = CreatedProc;
    HWND handle = NewWindow(std::move(w));
    created[handle] = CreatedRecord{};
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
    tv::SendMessage(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs));
    return handle;
}

void ResetCreatedWindows() {
    created.clear();
    nextCreatedTask = FIRST_CREATED_TASK;
}

HWND StartScrollWindow(const std::string& title, RECT rect) {
    return CreateAppWindow("ScrollView", title,
                           WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE, rect);
}

int TaskOf(HWND window) {
    Window* w = Find(window);
    return w ? w->task : -1;
}

int ScrollCount(HWND window, UINT message, int code) {
    auto it = created.find(window);
    if (it == created.end()) return 0;
    auto count = it->second.scrolls.find({message, code});
    return count == it->second.scrolls.end() ? 0 : count->second;
}

const std::vector<std::string>& ReceivedByCreated(HWND window) {
    static const std::vector<std::string> none;
    auto it = created.find(window);
    return it == created.end() ? none : it->second.received;
}

} // namespace tv::sim

namespace tv {
using namespace sim;

// A window's client area starts at its top-left corner on this desktop, as the mouse messages
// report it.
BOOL ClientToScreen(HWND window, POINT* point) {
    Window* w = Find(window);
    if (!w || !point) return FALSE;
    point->x += w->rect.left;
    point->y += w->rect.top;
    return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
    Window* w = Find(window);
    if (!w || !point) return FALSE;
    point->x -= w->rect.left;
    point->y -= w->rect.top;
    return TRUE;
}

BOOL DestroyCursor(HCURSOR cursor) {
    std::string name = "resource";
    for (int id = 1; id <= 3; ++id)
        if (cursor && reinterpret_cast<const void*>(ResourceCursor(id)) ==
                          reinterpret_cast<const void*>(cursor))
            name = std::to_string(id);
    Log("destroycursor " + name);
    return cursor != nullptr;
}

} // namespace tv
