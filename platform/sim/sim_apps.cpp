// Simulated applications: a notepad with an edit box and plain windows that record what they get.
#include "platform/sim/sim_internal.h"

#include <algorithm>

namespace tv::sim {

namespace {

// The messages an application's window records: keys, characters, scrolling and clicks.
bool RecordedByApplications(UINT message) {
    switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_CHAR:
    case WM_SYSCHAR:
    case WM_VSCROLL:
    case WM_HSCROLL:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        return true;
    default:
        return false;
    }
}

// Keeps the message name and the wParam, joined by a space, under the window's handle. The lParam
// is dropped, so two clicks at different points leave the same entry.
void Record(HWND window, UINT message, WPARAM wParam) {
    if (RecordedByApplications(message))
        State().apps.received[window].push_back(std::string(MessageName(message)) + " " +
                                                Hex2(static_cast<unsigned>(wParam)));
}

// The edit box of a notepad is the standard edit control; it records what it receives.
LRESULT EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Record(window, message, wParam);
    if (message == WM_DESTROY)
        if (const Window* w = Find(window))
            State().apps.closedEdits[window] = {w->title, std::min(w->caret, w->title.size())};
    return EditControlProc(window, message, wParam, lParam);
}

LRESULT FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Record(window, message, wParam);
    if (message == WM_SETFOCUS) {
        // Only a notepad's frame has the "edit" entry, set by MakeNotepad, and it hands the focus
        // on to its edit box. Testing with count first keeps operator[] from adding an empty entry
        // to a plain window.
        if (Window* w = Find(window); w && w->props.count("edit"))
            SetFocus(reinterpret_cast<HWND>(w->props["edit"]));
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// Fills a record only; the window exists once NewWindow gets it. A task is taken on each call, so
// a child window must copy its frame's task instead of coming through here.
Window NewTopLevel(const std::string& className, const std::string& title, std::uint32_t style,
                   RECT rect) {
    Window w;
    w.className = className;
    w.title = title;
    w.style = style | WS_VISIBLE;
    w.rect = rect;
    w.normalRect = rect;
    w.task = NextTask(State().apps.nextTask);
    w.visible = true;
    w.appProc = FrameProc;
    return w;
}
} // namespace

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
    // Copied now because the next line moves the frame's record away.
    const TaskId task = frame.task;
    pad.frame = NewWindow(std::move(frame));
    Window edit;
    edit.className = "Edit";
    edit.style =
        WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL;
    // Coordinates are the screen's, not the frame's. With a captionHeight of 20, a frame of 100,
    // 100, 500, 400 gets an edit box of 104, 144, 496, 396.
    int top = rect.top + 4 + 2 * State().captionHeight;
    edit.rect = {rect.left + 4, top, rect.right - 4, rect.bottom - 4};
    edit.parent = pad.frame;
    edit.task = task;
    edit.controlId = 15;
    edit.visible = true;
    edit.appProc = EditProc;
    pad.edit = NewWindow(std::move(edit));
    // This link must be in place before the activation below, since FrameProc follows it when the
    // frame gets the focus.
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
AppsState::ClosedEdit EditRecord(HWND edit) {
    if (const Window* w = Find(edit)) return {w->title, std::min(w->caret, w->title.size())};
    auto it = State().apps.closedEdits.find(edit);
    return it == State().apps.closedEdits.end() ? AppsState::ClosedEdit{} : it->second;
}
} // namespace

std::string EditText(HWND edit) {
    return EditRecord(edit).text;
}

std::size_t EditCaret(HWND edit) {
    return EditRecord(edit).caret;
}

const std::vector<std::string>& Received(HWND window) {
    // A window that recorded nothing gets an empty list here, so the reference is valid for it
    // too.
    return State().apps.received[window];
}

void ForgetReceived() {
    // Lists are emptied but their entries stay, so a reference taken from Received remains usable
    // and shows the emptied list.
    for (auto& [window, list] : State().apps.received)
        list.clear();
}

} // namespace tv::sim

// What the applications of the desktop show the window model.
namespace tv::wm {
using namespace sim;

// A WM_CHAR sent to another application's window is a character leaving the program.
void ObserveSentMessage(const CWPSTRUCT& sent) {
    // Just the low byte is logged: a wParam of 0x0141 is written as 0x41.
    if (sent.message != WM_CHAR) return;
    if (Window* w = Find(sent.hwnd); w && IsApplicationTask(w->task))
        Log("char " + Hex2(static_cast<unsigned>(sent.wParam & 0xFF)));
}

// True means the menu bar keeps the message. Pressing Alt sets altAlone, another key or a mouse
// press clears it, and releasing Alt while it is still set opens the bar.
bool MenuBarTakes(TaskId task, const MSG& msg) {
    if (!IsApplicationTask(task)) return false;
    AppsState::MenuBar& bar = State().apps.menuBars[task];
    const UINT m = msg.message;
    const bool keyDown = m == WM_KEYDOWN || m == WM_SYSKEYDOWN;
    const bool keyUp = m == WM_KEYUP || m == WM_SYSKEYUP;
    const bool press = m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_NCLBUTTONDOWN ||
                       m == WM_NCRBUTTONDOWN;
    // For a mouse message this byte holds no key, so each use of it is tied to keyDown or keyUp.
    const BYTE vk = static_cast<BYTE>(msg.wParam);
    if (bar.active) {
        if (!keyDown && !keyUp && !press) return false;
        if (press || (keyDown && (vk == VK_ESCAPE || vk == VK_MENU))) {
            // The title has to be read before the reset, which drops the window's handle.
            Log("menubar off \"" + TitleOf(bar.active) + "\"");
            bar = AppsState::MenuBar{};
            return !press; // the click itself goes on to the window
        }
        // With the bar open, other keys stop here, their releases included, and never reach the
        // window.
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
        // Cleared before the window is checked, so one press of Alt counts for one release at
        // most.
        bar.altAlone = false;
        // The key usually goes to the edit box, while hasMenuBar is set on its frame.
        const HWND top = TopLevelOf(msg.hwnd);
        if (Window* w = Find(top); w && w->hasMenuBar) {
            bar.active = top;
            Log("menubar on \"" + w->title + "\"");
            return true;
        }
    }
    return false;
}

} // namespace tv::wm
