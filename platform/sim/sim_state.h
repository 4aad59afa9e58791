// The record of the simulated desktop: everything it knows, in one value that Reset replaces.
//
// The core's own fields (windows, queues, clock, hooks, script, log, system properties) sit at the
// top; each other sim file keeps its part in a sub-record of its own. Tests read and set fields
// here (State().events, State().messageBoxAutoAnswer...).
#pragma once

#include "platform/api.h"

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tv::sim {

// --- Tasks and handles --------------------------------------------------------------------------
// A task owns windows and a message queue: the program under test, or a simulated application.
enum class TaskId : int {};
constexpr TaskId DESKTOP_TASK{-1};         // the desktop window's: no queue, never activated
constexpr TaskId PROGRAM_TASK{0};          // the program under test
constexpr TaskId FIRST_APP_TASK{1};        // notepads and other started applications
constexpr TaskId FIRST_CREATED_TASK{1000}; // windows made with CreateAppWindow, apart from those
inline bool IsApplicationTask(TaskId task) {
    return static_cast<int>(task) > static_cast<int>(PROGRAM_TASK);
}
// The task after this one, for handing out tasks in order.
inline TaskId NextTask(TaskId& counter) {
    const TaskId task = counter;
    counter = TaskId{static_cast<int>(counter) + 1};
    return task;
}

// Handles of windows, menus, libraries and device contexts come from one counter, in steps of two.
constexpr std::uintptr_t FIRST_HANDLE = 0x100;
constexpr std::uintptr_t HANDLE_STEP = 2;
// A program that posts or paints this many messages without the script moving on is stuck.
constexpr unsigned MESSAGE_STORM_LIMIT = 200000;

// --- Windows ------------------------------------------------------------------------------------
using AppProc = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

struct Window {
    HWND handle = nullptr;
    std::string className;
    std::string title;
    std::uint32_t style = 0;
    RECT rect{};       // screen coordinates, right/bottom exclusive
    RECT normalRect{}; // the restored rectangle while iconic or zoomed
    HWND parent = nullptr;
    HWND owner = nullptr;
    TaskId task = PROGRAM_TASK;
    int controlId = 0;
    bool visible = false;
    bool iconic = false;
    bool zoomed = false;
    bool enabled = true;
    bool destroyed = false;
    bool hasMenuBar = false;
    bool doubleClicks = true; // client double clicks: the class asks for them (CS_DBLCLKS)
    WNDPROC_T proc = nullptr; // the program's window procedure
    AppProc appProc;          // a simulated application's procedure
    HMENU systemMenu = nullptr;
    std::map<std::string, std::intptr_t> props; // free per-window data of simulated controls
    // State of the standard controls (list box, combo box, button, edit, static).
    std::vector<std::string> listItems;
    int listSelection = -1;
    int listTop = 0; // list boxes: the first row in view
    int checked = 0;
    bool pressed = false;   // buttons: held down by the mouse or the space bar
    int textLimit = 0;      // edit boxes: 0 until EM_LIMITTEXT sets one (then the default holds)
    std::size_t caret = 0;  // edit boxes: byte offsets of the caret and of the selection's
    std::size_t anchor = 0; // other end (equal: nothing selected)
    unsigned char pendingLead = 0; // edit boxes: a lead byte typed, waiting for its trail byte
    EDITWORDBREAKPROC_T wordBreak = nullptr;
    bool formatLines = false;   // EM_FMTLINES: the text is handed out with soft breaks "\r\r\n"
    bool transparent = false;   // lets the mouse through to what lies below (statics, frames)
    HWND droppedList = nullptr; // a drop-down combo box: its open list
    HICON icon = nullptr;       // icon statics: the picture shown
};

enum class ModalKind { None, MessageBox, Menu, Dialog, OpenFile };

// One open modal loop: a message box, a tracked menu or a dialog.
struct ModalFrame {
    ModalKind kind = ModalKind::None;
    std::string description; // what the user sees, for failure reports
    bool done = false;
    int result = 0;
    void* data = nullptr;                  // the loop's own record (menu state, dialog window...)
    std::function<std::string()> describe; // when set, the current description (dialogs)
};

// One step of the scripted user.
struct Action {
    std::string description;
    ModalKind needs = ModalKind::None; // a step that answers a modal loop names its kind
    std::function<void(ModalFrame*)> run;
};

struct Menu {
    struct Item {
        UINT flags = 0;
        std::uintptr_t id = 0;
        HMENU submenu = nullptr;
        std::string text;
    };
    std::vector<Item> items;
    bool destroyed = false;
    bool isSystem = false;
};

struct Timer {
    HWND window;
    UINT id;
    UINT period;
    DWORD due;
    bool pending = false; // a WM_TIMER for it is in the queue
};

// A queued message; input messages (keys and mouse from the hardware) pass the input hooks.
struct QueuedMessage {
    MSG msg;
    bool input = false;
};

// A hook the program installed (SetWindowsHook). The desktop's own observers are not hooks.
struct HookRecord {
    int type;
    HOOKPROC_T proc;
};

// --- The sub-records of the other sim files -----------------------------------------------------

// Simulated applications (sim_apps.cpp).
struct AppsState {
    // The keyboard interface of an application's menu bar: Alt pressed alone and released with
    // no other key going down between (as the application retrieves its keys) is a tap of Alt,
    // which gives the menu bar the keys that follow until Escape, Alt or a click takes them back.
    struct MenuBar {
        bool altAlone = false; // Alt went down, and no other key since
        HWND active = nullptr; // the window whose menu bar has the keys
    };
    std::map<HWND, std::vector<std::string>> received; // what each window got, as Received shows
    TaskId nextTask = FIRST_APP_TASK;
    std::map<TaskId, MenuBar> menuBars;
};

// Windows made with CreateAppWindow (sim_scroll_window.cpp). Records are made afresh when a
// window is created, so a handle reused after a reset never shows an earlier window's messages.
struct CreatedWindowsState {
    struct Record {
        std::vector<std::string> received;
        std::map<std::pair<UINT, int>, int> scrolls; // (message, code) -> count
    };
    std::map<HWND, Record> records;
    TaskId nextTask = FIRST_CREATED_TASK;
};

// The tracked pop-up menu (sim_menu.cpp): it lives in TrackPopupMenu's frame while it is open.
struct MenuTracking;
struct MenuState {
    MenuTracking* tracking = nullptr;
};

// The keyboard (sim_input.cpp).
struct KeyboardState {
    std::array<bool, 256> physicalDown{}; // as the hardware has it
    std::array<bool, 256> messageDown{};  // as the retrieved key messages have it
    bool keybdEventExported = true; // false: GetProcAddress(USER, "Keybd_Event") finds nothing
};

// The mouse (sim_mouse.cpp): the last press, for double clicks (a second press of the same
// button on the same window within the double-click time and distance).
struct MouseState {
    struct Press {
        bool valid = false;
        UINT button = 0; // WM_LBUTTONDOWN or WM_RBUTTONDOWN
        DWORD time = 0;
        POINT point{0, 0};
        HWND window = nullptr;
    };
    Press lastPress;
};

// The disk and programs (sim_system.cpp).
struct SystemState {
    std::set<std::string> files; // full DOS paths, upper case
    std::string currentDirectory = "C:\\TAVRIN";
    std::vector<std::string> path; // the PATH's directories, in order
    int shellExecuteResult = 0;    // non-zero: what every ShellExecute returns
    std::vector<HWND> started;
    bool shortNames = true; // the disk keeps an 8.3 name of every long name
};

// What the program asked for in a GetOpenFileName.
struct OpenFileRequest {
    HWND owner = nullptr;
    std::string title;
    std::string initialDirectory;
    std::vector<std::string> filters; // descriptions and patterns, in order
    DWORD filterIndex = 0;
    DWORD flags = 0;
    DWORD fileBufferSize = 0;
    DWORD fileTitleBufferSize = 0;
};

// The open-file dialog and the program files of tasks (sim_common_dialogs.cpp).
struct CommonDialogState {
    OpenFileRequest lastRequest;
    std::map<TaskId, std::string> taskModules;
};

// The last painting of a window: what its parent answered to WM_CTLCOLOR*.
struct ControlPaint {
    int count = 0;    // paintings so far
    UINT message = 0; // the WM_CTLCOLOR* message sent
    DWORD background = 0xFFFFFF;
    DWORD textColor = 0;
    std::uintptr_t brush = 0; // 0: the procedure left it to the system
};

// Dialogs and their controls (sim_dialogs.cpp, sim_controls.cpp). An open dialog's record lives
// in DialogBox's frame; test templates are kept with the storage their resources point into.
struct OpenDialog;
struct StoredDialog;
struct DialogsState {
    std::map<int, std::unique_ptr<StoredDialog>> templates;
    std::map<HWND, OpenDialog*> open;
    std::map<HWND, ControlPaint> paints;
};

// --- The whole desktop --------------------------------------------------------------------------
struct DesktopState {
    // Defined where every sub-record is complete (sim_state.cpp).
    DesktopState();
    ~DesktopState();
    DesktopState(DesktopState&&) noexcept;
    DesktopState& operator=(DesktopState&&) noexcept;

    DWORD now = 0;
    DWORD waitUntil = 0;
    bool waiting = false;
    std::map<std::uintptr_t, Window> windows;
    std::vector<HWND> zOrder; // top-level windows, topmost first
    std::uintptr_t nextHandle = FIRST_HANDLE;
    std::map<std::string, WNDCLASS> classes;
    std::map<TaskId, std::deque<QueuedMessage>> queues;
    bool quitPosted = false;
    int quitCode = 0;
    std::vector<Timer> timers;
    std::vector<HookRecord> hooks; // the program's, in the order installed
    std::map<std::uintptr_t, Menu> menus;
    std::deque<Action> script;
    std::vector<ModalFrame*> modalStack;
    std::vector<std::string> events;
    HWND active = nullptr;
    HWND focus = nullptr;
    HWND capture = nullptr;
    HWND desktopWindow = nullptr;
    POINT cursor{0, 0};
    int cursorShowCount = 0;
    HCURSOR currentCursor = reinterpret_cast<HCURSOR>(static_cast<std::uintptr_t>(IDC_ARROW));

    // System properties a test can set before starting the program.
    DWORD version = 0x0A03; // Windows 3.10
    UINT doubleClickTime = 500;
    bool timersAvailable = true;
    int screenWidth = 1024;
    int screenHeight = 768;
    int captionHeight = 20;
    std::set<std::string> libraries{"TAVRIN.DLL"}; // names LoadLibrary finds (upper case)
    std::map<std::uintptr_t, std::string> loadedLibraries;
    int messageBoxAutoAnswer = 0; // non-zero: message boxes answer it at once
    std::function<void(const std::string&)> messageBoxSink; // sees every message box's text
    std::function<void(const std::string&)> eventSink;      // sees every logged event
    unsigned messagesSinceInput = 0; // guards against a message storm (MESSAGE_STORM_LIMIT)
    std::vector<HWND> invalid;       // windows of the program waiting for WM_PAINT, in order
    struct DeviceContext {
        DWORD background = 0xFFFFFF;
        DWORD textColor = 0x000000;
    };
    std::map<std::uintptr_t, DeviceContext> deviceContexts;

    AppsState apps;
    CreatedWindowsState created;
    MenuState menu;
    KeyboardState keyboard;
    MouseState mouse;
    SystemState system;
    CommonDialogState commonDialogs;
    DialogsState dialogs;
};

DesktopState& State();

} // namespace tv::sim
