// Window records of the window model and the window functions of the platform.
#include "platform/wm/wm_internal.h"

#include <algorithm>
#include <cctype>

namespace tv::wm {

Window* Find(HWND handle) {
    auto it = Model().windows.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it == Model().windows.end() || it->second.destroyed) return nullptr;
    return &it->second;
}

ForeignWindows& Foreign() {
    static ForeignWindows none;
    return Model().foreign ? *Model().foreign : none;
}

std::string TitleOf(HWND window) {
    Window* w = Find(window);
    return w ? w->title : std::string();
}

HWND FindWindowByTitle(const std::string& title) {
    for (HWND h : Model().zOrder)
        if (Window* w = Find(h); w && w->title == title) return h;
    return nullptr;
}

std::uintptr_t NewHandle() {
    const std::uintptr_t handle = Model().nextHandle;
    Model().nextHandle += HANDLE_STEP;
    return handle;
}

HWND NewWindow(Window window) {
    HWND handle = reinterpret_cast<HWND>(NewHandle());
    window.handle = handle;
    // The desktop window lies below every top-level window, outside the Z order.
    const bool inZOrder = window.parent == nullptr && window.task != DESKTOP_TASK;
    Model().windows[reinterpret_cast<std::uintptr_t>(handle)] = std::move(window);
    if (inZOrder) Model().zOrder.insert(Model().zOrder.begin(), handle);
    return handle;
}

void DestroyWindowRecord(HWND handle) {
    Window* w = Find(handle);
    if (!w) return;
    w->destroyed = true;
    if (w->systemMenu) DestroyMenu(w->systemMenu);
    Model().zOrder.erase(std::remove(Model().zOrder.begin(), Model().zOrder.end(), handle),
                         Model().zOrder.end());
    Model().timers.erase(std::remove_if(Model().timers.begin(), Model().timers.end(),
                                        [&](const Timer& t) { return t.window == handle; }),
                         Model().timers.end());
    if (Model().focus == handle) Model().focus = nullptr;
    if (Model().capture == handle) Model().capture = nullptr;
    if (Model().active == handle) Model().active = nullptr;
    auto& invalid = Model().invalid;
    invalid.erase(std::remove(invalid.begin(), invalid.end(), handle), invalid.end());
    Model().dialogs.paints.erase(handle);
    for (auto& [task, queue] : Model().queues)
        queue.erase(std::remove_if(queue.begin(), queue.end(),
                                   [&](const QueuedMessage& queued) {
                                       return !queued.input && queued.msg.hwnd == handle;
                                   }),
                    queue.end());
    Model().destroyedWindows.push_back(handle);
}

void FreeDestroyedRecords() {
    ModelState& model = Model();
    if ((model.destroyedWindows.empty() && model.destroyedMenus.empty()) ||
        model.proceduresRunning > 0 || !model.modalStack.empty())
        return;
    for (HWND handle : model.destroyedWindows)
        model.windows.erase(reinterpret_cast<std::uintptr_t>(handle));
    model.destroyedWindows.clear();
    for (HMENU handle : model.destroyedMenus)
        model.menus.erase(reinterpret_cast<std::uintptr_t>(handle));
    model.destroyedMenus.clear();
}

HWND TopLevelOf(HWND window) {
    while (Window* w = Find(window)) {
        if (!w->parent) return window;
        window = w->parent;
    }
    return nullptr;
}

bool IsDescendant(HWND window, HWND ancestor) {
    for (Window* w = Find(window); w && w->parent; w = Find(w->parent))
        if (w->parent == ancestor) return true;
    return false;
}

HWND NextToActivate(HWND after) {
    for (HWND h : Model().zOrder)
        if (Window* w = Find(h);
            h != after && w && w->visible && !w->iconic && w->task != DESKTOP_TASK)
            return h;
    return nullptr;
}

int FrameWidth(const Window& w) {
    if (w.style & WS_THICKFRAME) return 4;
    if (w.style & (WS_BORDER | WS_DLGFRAME)) return 1;
    return 0;
}

void Activate(HWND window) {
    HWND old = Model().active;
    if (old == window) return;
    // The high word of wParam carries the minimised flag of the window told, as in Win32.
    auto activateWord = [](HWND told, WPARAM state) -> WPARAM {
        const Window* w = Find(told);
        return state | (w && w->iconic ? WPARAM{0x10000} : WPARAM{0});
    };
    if (old && Find(old))
        SendMessage(old, WM_ACTIVATE, activateWord(old, 0), reinterpret_cast<LPARAM>(window));
    Model().active = window;
    if (window) {
        auto& z = Model().zOrder;
        z.erase(std::remove(z.begin(), z.end(), window), z.end());
        z.insert(z.begin(), window);
        SendMessage(window, WM_ACTIVATE, activateWord(window, 1), reinterpret_cast<LPARAM>(old));
    }
}

} // namespace tv::wm

namespace tv {
using namespace wm;

BOOL RegisterClass(const WNDCLASS* wc) {
    if (!wc || !wc->lpszClassName) return FALSE;
    std::string name = wc->lpszClassName;
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (Model().classes.count(name)) return FALSE;
    Model().classes[name] = *wc;
    Log(std::string("registerclass ") + wc->lpszClassName);
    return TRUE;
}

HWND CreateWindow(const char* className, const char* title, std::uint32_t style, int x, int y,
                  int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
    std::string name = className ? className : "";
    std::string upper = name;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    auto cls = Model().classes.find(upper);
    if (cls == Model().classes.end()) return nullptr;
    if (x == CW_USEDEFAULT) x = 40, y = 40;
    Window w;
    w.className = name;
    w.title = title ? title : "";
    w.style = style;
    w.rect = {x, y, x + width, y + height};
    w.normalRect = w.rect;
    w.parent = (style & WS_CHILD) ? parent : nullptr;
    w.owner = (style & WS_CHILD) ? nullptr : parent;
    w.task = PROGRAM_TASK;
    w.controlId = (style & WS_CHILD) ? static_cast<int>(reinterpret_cast<std::uintptr_t>(menu)) : 0;
    w.visible = (style & WS_VISIBLE) != 0;
    w.proc = cls->second.lpfnWndProc;
    w.doubleClicks = (cls->second.style & CS_DBLCLKS) != 0;
    HWND handle = NewWindow(std::move(w));
    Log("createwindow " + name + " \"" + (title ? title : "") + "\"");
    CREATESTRUCT cs{
        param, instance,  menu, parent, height, width, y, x, static_cast<std::int32_t>(style),
        title, className, 0};
    if (SendMessage(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    return handle;
}

BOOL DestroyWindow(HWND window) {
    Window* w = Find(window);
    if (!w) return FALSE;
    Log("destroywindow \"" + w->title + "\"");
    std::vector<HWND> children;
    for (auto& [key, other] : Model().windows)
        if (!other.destroyed && other.parent == window) children.push_back(other.handle);
    for (HWND child : children)
        DestroyWindow(child);
    bool wasActive = Model().active == window;
    SendMessage(window, WM_DESTROY, 0, 0);
    DestroyWindowRecord(window);
    if (wasActive) {
        HWND next = NextToActivate(window);
        Activate(next);
        if (next) SetFocus(next);
    }
    return TRUE;
}

BOOL ShowWindow(HWND window, int command) {
    Window* w = Find(window);
    if (!w) return Foreign().Show(window, command);
    bool wasVisible = w->visible;
    switch (command) {
    case SW_HIDE:
        w->visible = false;
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
        if (!w->iconic) w->normalRect = w->zoomed ? w->normalRect : w->rect;
        w->visible = true;
        w->iconic = true;
        if (command == SW_MINIMIZE && Model().active == window) {
            HWND next = NextToActivate(window);
            Activate(next);
            if (next) SetFocus(next);
        } else if (command == SW_SHOWMINIMIZED) {
            Activate(window);
        }
        break;
    case SW_SHOWMAXIMIZED:
        if (!w->iconic && !w->zoomed) w->normalRect = w->rect;
        w->visible = true;
        w->iconic = false;
        w->zoomed = true;
        w->rect = {0, 0, Model().screenWidth, Model().screenHeight};
        Activate(window);
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
        if (w->iconic || w->zoomed) w->rect = w->normalRect;
        w->visible = true;
        w->iconic = false;
        w->zoomed = false;
        Activate(window);
        if (Model().active == window) SetFocus(window);
        break;
    default:
        w->visible = true;
        if (command == SW_SHOW) Activate(window);
        break;
    }
    Log("showwindow \"" + w->title + "\" " + std::to_string(command));
    return wasVisible ? TRUE : FALSE;
}

void UpdateWindow(HWND window) {
    if (Find(window)) SendMessage(window, WM_PAINT, 0, 0);
}

BOOL IsWindow(HWND window) {
    return Find(window) != nullptr || Foreign().IsWindow(window);
}
BOOL IsIconic(HWND window) {
    Window* w = Find(window);
    return w ? w->iconic : Foreign().IsIconic(window);
}
BOOL IsZoomed(HWND window) {
    Window* w = Find(window);
    return w ? w->zoomed : Foreign().IsZoomed(window);
}
BOOL IsWindowVisible(HWND window) {
    Window* w = Find(window);
    return w ? w->visible : Foreign().IsVisible(window);
}
HWND GetParent(HWND window) {
    Window* w = Find(window);
    if (!w) return nullptr;
    return w->parent ? w->parent : w->owner;
}

int GetWindowText(HWND window, char* out, int size) {
    if (!out || size <= 0) return 0;
    Window* w = Find(window);
    CopyText(out, w ? w->title.c_str() : Foreign().Title(window).c_str(),
             static_cast<std::size_t>(size));
    return lstrlen(out);
}

BOOL SetWindowText(HWND window, const char* text) {
    Window* w = Find(window);
    if (!w) return FALSE;
    w->title = text ? text : "";
    return TRUE;
}

int GetClassName(HWND window, char* out, int size) {
    if (!out || size <= 0) return 0;
    Window* w = Find(window);
    CopyText(out, w ? w->className.c_str() : Foreign().ClassName(window).c_str(),
             static_cast<std::size_t>(size));
    return lstrlen(out);
}

std::int32_t GetWindowLong(HWND window, int index) {
    Window* w = Find(window);
    if (index != GWL_STYLE) return 0;
    if (!w) return Foreign().Style(window);
    std::uint32_t style = w->style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
    if (w->visible) style |= WS_VISIBLE;
    if (w->iconic) style |= WS_MINIMIZE;
    if (w->zoomed) style |= WS_MAXIMIZE;
    return static_cast<std::int32_t>(style);
}

BOOL GetWindowRect(HWND window, RECT* rect) {
    Window* w = Find(window);
    if (!rect) return FALSE;
    if (!w) return Foreign().WindowRect(window, rect);
    *rect = w->rect;
    return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
    Window* w = Find(window);
    if (!rect) return FALSE;
    if (!w) return Foreign().ClientRect(window, rect);
    *rect = {0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL) {
    Window* w = Find(window);
    if (!w) return Foreign().Move(window, x, y, width, height);
    w->rect = {x, y, x + width, y + height};
    if (!w->iconic && !w->zoomed) w->normalRect = w->rect;
    Log("movewindow \"" + w->title + "\" " + std::to_string(x) + "," + std::to_string(y) + "," +
        std::to_string(width) + "," + std::to_string(height));
    return TRUE;
}

BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement) {
    Window* w = Find(window);
    if (!placement) return FALSE;
    if (!w) return Foreign().Placement(window, placement);
    placement->flags = 0;
    placement->showCmd = w->iconic   ? SW_SHOWMINIMIZED
                         : w->zoomed ? SW_SHOWMAXIMIZED
                                     : SW_SHOWNORMAL;
    placement->ptMinPosition = {-1, -1};
    placement->ptMaxPosition = {-1, -1};
    placement->rcNormalPosition = (w->iconic || w->zoomed) ? w->normalRect : w->rect;
    return TRUE;
}

BOOL SetWindowPlacement(HWND window, const WINDOWPLACEMENT* placement) {
    Window* w = Find(window);
    if (!placement) return FALSE;
    if (!w) return Foreign().SetPlacement(window, placement);
    w->normalRect = placement->rcNormalPosition;
    const RECT& r = placement->rcNormalPosition;
    Log("setwindowplacement \"" + w->title + "\" " + std::to_string(placement->showCmd) + " " +
        std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
        std::to_string(r.bottom));
    switch (placement->showCmd) {
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        w->iconic = true;
        w->zoomed = false;
        break;
    case SW_SHOWMAXIMIZED:
        w->iconic = false;
        w->zoomed = true;
        w->rect = {0, 0, Model().screenWidth, Model().screenHeight};
        break;
    default:
        w->iconic = false;
        w->zoomed = false;
        w->rect = w->normalRect;
        break;
    }
    return TRUE;
}

HWND GetActiveWindow() {
    return Model().active ? Model().active : Foreign().Active();
}

HWND SetActiveWindow(HWND window) {
    HWND old = GetActiveWindow();
    Window* w = Find(window);
    if (!w) {
        // Another program's window: none of the model's stays active.
        if (!Foreign().IsWindow(window)) return nullptr;
        Activate(nullptr);
        SetFocus(nullptr);
        Foreign().Activate(window);
        return old;
    }
    HWND top = TopLevelOf(window);
    Activate(top);
    if (Model().focus == nullptr || TopLevelOf(Model().focus) != top) SetFocus(top);
    return old;
}

HWND GetFocus() {
    return Model().focus || Model().active ? Model().focus : Foreign().Focus();
}

HWND SetFocus(HWND window) {
    HWND old = Model().focus;
    if (window && !Find(window)) {
        if (!Foreign().IsWindow(window)) return nullptr;
        old = GetFocus();
        Activate(nullptr);
        SetFocus(nullptr);
        Foreign().SetFocus(window);
        return old;
    }
    if (old == window) return old;
    Model().focus = window;
    if (old && Find(old)) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    if (window) SendMessage(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    FocusMoved(old, window);
    return old;
}

HWND GetDesktopWindow() {
    return Model().desktopWindow ? Model().desktopWindow : Foreign().Desktop();
}

namespace {
bool Contains(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}
} // namespace

HWND ChildWindowFromPoint(HWND parent, POINT point) {
    Window* p = Find(parent);
    if (!p) return nullptr;
    POINT screen{point.x + p->rect.left, point.y + p->rect.top};
    for (auto& [key, w] : Model().windows)
        if (!w.destroyed && w.parent == parent && w.visible && Contains(w.rect, screen))
            return w.handle;
    return Contains({0, 0, p->rect.right - p->rect.left, p->rect.bottom - p->rect.top}, point)
               ? parent
               : nullptr;
}

HWND WindowFromPoint(POINT point) {
    if (HWND shown = Foreign().AtPoint(point)) return shown;
    for (HWND h : Model().zOrder) {
        Window* w = Find(h);
        if (!w || !w->visible || !Contains(w->rect, point)) continue;
        // The deepest visible child under the point.
        HWND found = h;
        for (bool deeper = true; deeper;) {
            deeper = false;
            for (auto& [key, child] : Model().windows)
                if (!child.destroyed && child.parent == found && child.visible &&
                    !child.transparent && Contains(child.rect, point)) {
                    found = child.handle;
                    deeper = true;
                    break;
                }
        }
        return found;
    }
    return GetDesktopWindow();
}

BOOL EnumWindows(WNDENUMPROC_T proc, LPARAM param) {
    std::vector<HWND> order = Model().zOrder; // a snapshot: the callback may change the Z order
    for (HWND h : order)
        if (Find(h) && !proc(h, param)) return FALSE;
    return Foreign().Enumerate(proc, param) ? TRUE : FALSE;
}

BOOL EnableWindow(HWND window, BOOL enable) {
    Window* w = Find(window);
    if (!w) return FALSE;
    bool wasDisabled = !w->enabled;
    if (wasDisabled == (enable == 0)) return wasDisabled;
    w->enabled = enable != 0;
    // A disabled window cannot keep the focus.
    if (!enable && Model().focus == window) SetFocus(nullptr);
    SendMessage(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND window) {
    Window* w = Find(window);
    return w ? w->enabled : Foreign().IsWindow(window);
}

LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_QUERYOPEN:
        return 1;
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            SendMessage(window, WM_CLOSE, 0, 0);
            return 0;
        case SC_RESTORE:
        case SC_MAXIMIZE:
            if (IsIconic(window) && !SendMessage(window, WM_QUERYOPEN, 0, 0)) return 0;
            ShowWindow(window, (wParam & 0xFFF0) == SC_RESTORE ? SW_RESTORE : SW_SHOWMAXIMIZED);
            return 0;
        case SC_MINIMIZE:
            ShowWindow(window, SW_MINIMIZE);
            return 0;
        default:
            return 0;
        }
    case WM_GETTEXT:
        return GetWindowText(window, reinterpret_cast<char*>(lParam), static_cast<int>(wParam));
    case WM_SETTEXT:
        return SetWindowText(window, reinterpret_cast<const char*>(lParam));
    default:
        return 0;
    }
}

// A window's client area starts at its top-left corner in the model, as the mouse messages
// report it.
BOOL ClientToScreen(HWND window, POINT* point) {
    Window* w = Find(window);
    if (!point) return FALSE;
    if (!w) return Foreign().ToScreen(window, point);
    point->x += w->rect.left;
    point->y += w->rect.top;
    return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
    Window* w = Find(window);
    if (!point) return FALSE;
    if (!w) return Foreign().ToClient(window, point);
    point->x -= w->rect.left;
    point->y -= w->rect.top;
    return TRUE;
}

} // namespace tv
