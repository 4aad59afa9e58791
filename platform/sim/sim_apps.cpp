// Simulated applications: a notepad with an edit box and plain windows that record what they get.
#include "platform/sim/sim.h"

#include <algorithm>

namespace tv::sim {

namespace {

std::map<HWND, std::vector<std::string>> received;
int nextTask = 1;

// The keyboard interface of an application's menu bar, per task: Alt pressed alone and released
// with no other key going down between (as the application retrieves its keys) is a tap of Alt,
// which gives the menu bar the keys that follow until Escape, Alt or a click takes them back.
struct MenuBarState {
    bool altAlone = false; // Alt went down, and no other key since
    HWND active = nullptr; // the window whose menu bar has the keys
};
std::map<int, MenuBarState> menuBars;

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

// The edit box of a notepad is the standard edit control; it records what it receives.
LRESULT EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Record(window, message, wParam);
    return EditControlProc(window, message, wParam, lParam);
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

bool MenuBarTakes(int task, const MSG& msg) {
    if (task <= 0) return false;
    MenuBarState& bar = menuBars[task];
    const UINT m = msg.message;
    const bool keyDown = m == WM_KEYDOWN || m == WM_SYSKEYDOWN;
    const bool keyUp = m == WM_KEYUP || m == WM_SYSKEYUP;
    const bool press = m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_NCLBUTTONDOWN ||
                       m == WM_NCRBUTTONDOWN;
    const BYTE vk = static_cast<BYTE>(msg.wParam);
    if (bar.active) {
        if (!keyDown && !keyUp && !press) return false;
        if (press || (keyDown && (vk == VK_ESCAPE || vk == VK_MENU))) {
            Log("menubar off \"" + TitleOf(bar.active) + "\"");
            bar = MenuBarState{};
            return !press; // the click itself goes on to the window
        }
        return true;
    }
    if (press) {
        bar.altAlone = false;
    } else if (keyDown && vk == VK_MENU) {
        // A repeat keeps what the first press began; Ctrl or Shift held makes no tap of Alt.
        if (!(static_cast<DWORD>(msg.lParam) & (1u << 30)))
            bar.altAlone = !KeyStateDown(VK_CONTROL) && !KeyStateDown(VK_SHIFT);
    } else if (keyDown) {
        bar.altAlone = false;
    } else if (keyUp && vk == VK_MENU && bar.altAlone) {
        bar.altAlone = false;
        const HWND top = TopLevelOf(msg.hwnd);
        if (Window* w = Find(top); w && w->hasMenuBar) {
            bar.active = top;
            Log("menubar on \"" + w->title + "\"");
            return true;
        }
    }
    return false;
}

void ResetApps() {
    received.clear();
    menuBars.clear();
    nextTask = 1;
    ResetCreatedWindows();
    State().hooks.push_back(HookRecord{WH_CALLWNDPROC, SentCharacterObserver});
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
    edit.style =
        WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL;
    int top = rect.top + 4 + 2 * State().captionHeight;
    edit.rect = {rect.left + 4, top, rect.right - 4, rect.bottom - 4};
    edit.parent = pad.frame;
    edit.task = task;
    edit.controlId = 15;
    edit.visible = true;
    edit.appProc = EditProc;
    pad.edit = NewWindow(std::move(edit));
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

namespace {
// A notepad's edit box, also after the notepad closed (tests look at what it got).
const Window* EditRecord(HWND edit) {
    auto it = State().windows.find(reinterpret_cast<std::uintptr_t>(edit));
    return it == State().windows.end() ? nullptr : &it->second;
}
} // namespace

std::string EditText(HWND edit) {
    const Window* w = EditRecord(edit);
    return w ? w->title : std::string();
}

std::size_t EditCaret(HWND edit) {
    const Window* w = EditRecord(edit);
    return w ? std::min(w->caret, w->title.size()) : 0;
}

const std::vector<std::string>& Received(HWND window) {
    return received[window];
}

void ForgetReceived() {
    for (auto& [window, list] : received)
        list.clear();
}

} // namespace tv::sim
