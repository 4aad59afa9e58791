// The window model: TAVRIN's own windows and the desktop they live on, as one record.
//
// Windows and their messages, queues, timers, hooks, menus and their tracking, the modal loops, the
// dialog manager and the standard controls: one model that the simulated desktop (platform/sim)
// and the X11 backend both run. What differs between them (the clock, the input, the drawing, the
// other applications) each backend provides through wm_backend.h. Every piece of state is a field
// of ModelState, which a backend's own record extends; Model() reaches it.
#pragma once

#include "platform/api.h"

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace tv::wm {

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

// Geometry: the backend measures the dialogs' face (MeasureDialog, MeasureText in wm_backend.h).
// Its defaults, the simulated desktop's: a dialog unit is DIALOG_UNIT pixels both ways; a line of
// text (a list row, a line of an edit box) is LINE_HEIGHT pixels high; an edit box holds one
// character (byte) per EDIT_CHAR_WIDTH pixels of its width inside frame and scroll bar.
constexpr int DIALOG_UNIT = 2;
constexpr int LINE_HEIGHT = 16;
constexpr int EDIT_CHAR_WIDTH = 8;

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
    int listTop = 0; // list boxes: the first row in view; edit boxes: the first line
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
    // A row of a list, a line of an edit box: the height of its dialog's face.
    int lineHeight = LINE_HEIGHT;
    int scrollX = 0; // one-line edit boxes: pixels of the text scrolled out to the left
    // Lists (a list box, a combo box's open list): where on its scroll bar's thumb the mouse
    // holds it, in pixels from the thumb's top; -1 while it holds none.
    int thumbHeld = -1;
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
    bool hookSawIt = false; // a key the backend's system-wide hook saw already: not shown again
};

// A hook the program installed (SetWindowsHook). The desktop's own observers are not hooks.
struct HookRecord {
    int type;
    HOOKPROC_T proc;
};

// --- The sub-records of the model's files --------------------------------------------------------

// The tracked pop-up menu (wm_menu.cpp): it lives in TrackPopupMenu's frame while it is open.
struct MenuTracking;
struct MenuState {
    MenuTracking* tracking = nullptr;
};

// The keyboard (wm_keyboard.cpp).
struct KeyboardState {
    std::array<bool, 256> physicalDown{}; // as the hardware has it
    std::array<bool, 256> messageDown{};  // as the retrieved key messages have it
    bool keybdEventExported = true; // false: GetProcAddress(USER, "Keybd_Event") finds nothing
};

// The mouse (wm_mouse.cpp): the last press, for double clicks (a second press of the same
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

// The last painting of a window: what its parent answered to WM_CTLCOLOR*.
struct ControlPaint {
    int count = 0;    // paintings so far
    UINT message = 0; // the WM_CTLCOLOR* message sent
    DWORD background = 0xFFFFFF;
    DWORD textColor = 0;
    std::uintptr_t brush = 0; // 0: the procedure left it to the system
};

// Dialogs and their controls (wm_dialogs.cpp, wm_controls.cpp). An open dialog's record lives
// in DialogBox's frame; test templates are kept with the storage their resources point into.
struct OpenDialog;
struct StoredDialog;
struct DialogsState {
    std::map<int, std::unique_ptr<StoredDialog>> templates;
    std::map<HWND, OpenDialog*> open;
    std::map<HWND, ControlPaint> paints;
};

class ForeignWindows; // wm_backend.h

// --- The whole model -----------------------------------------------------------------------------
struct ModelState {
    // Defined where every sub-record is complete (wm_state.cpp).
    ModelState();
    ~ModelState();
    ModelState(ModelState&&) noexcept;
    ModelState& operator=(ModelState&&) noexcept;

    DWORD now = 0; // the time of the model, which the backend's clock keeps
    // The live windows. A destroyed window's record stays (destroyed, which Find treats as no
    // window) only until no window procedure and no modal loop is running, then it is freed
    // (FreeDestroyedRecords): code that held the record across a call finds it still there.
    std::map<std::uintptr_t, Window> windows;
    std::vector<HWND> destroyedWindows; // records waiting to be freed
    int proceduresRunning = 0;          // window procedures called and not yet returned
    std::vector<HWND> zOrder;           // top-level windows, topmost first
    // Handles are never reused: a stale handle stays invalid (IsWindow false).
    std::uintptr_t nextHandle = FIRST_HANDLE;
    std::map<std::string, WNDCLASS> classes;
    std::map<TaskId, std::deque<QueuedMessage>> queues;
    bool quitPosted = false;
    int quitCode = 0;
    std::vector<Timer> timers;
    std::vector<HookRecord> hooks; // the program's, in the order installed
    // The live menus; a destroyed menu's record is freed with the destroyed windows' records.
    std::map<std::uintptr_t, Menu> menus;
    std::vector<HMENU> destroyedMenus; // records waiting to be freed
    std::vector<ModalFrame*> modalStack;
    std::vector<std::string> events;
    HWND active = nullptr;
    HWND focus = nullptr;
    HWND capture = nullptr;
    HWND desktopWindow = nullptr;
    POINT cursor{0, 0};
    int cursorShowCount = 0;
    HCURSOR currentCursor = reinterpret_cast<HCURSOR>(static_cast<std::uintptr_t>(IDC_ARROW));

    // Properties of the system, set by the backend (the simulated desktop: by a test) before the
    // program starts.
    UINT doubleClickTime = 500;
    bool timersAvailable = true;
    int screenWidth = 1024;
    int screenHeight = 768;
    int captionHeight = 20;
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

    // A real desktop's other programs' windows (wm_backend.h); null: the model's are all there are.
    ForeignWindows* foreign = nullptr;
    bool keepEvents = true; // the event log keeps its lines (tests read them); a real desktop's not

    MenuState menu;
    KeyboardState keyboard;
    MouseState mouse;
    DialogsState dialogs;
};

// The record; the backend defines it (wm_backend.h).
ModelState& Model();

// Thrown when the model cannot go on (a program that never waits; on the simulated desktop also a
// script that cannot go on).
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A dialog template given as values (the simulated desktop's test templates, AddTestDialog).
struct TestControl {
    int id;
    std::string className;
    std::uint32_t style;
    int x, y, width, height; // dialog units
    std::string text;
};
struct TestDialog {
    int id;
    std::string caption;
    std::vector<TestControl> controls;
    std::uint32_t style = 0; // 0: WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME
    int width = 200, height = 120;
    int x = 0, y = 0; // 0, 0: centred on the screen
};

// An open message box, as a renderer draws it (the data of its ModalFrame).
struct MessageBoxView {
    HWND owner = nullptr;
    std::string caption;
    std::string text;
    UINT type = 0; // MB_OK, MB_YESNO... with the icon and default-button bits
    // The focused button, an index into MessageBoxButtons(type): the default one, drawn framed
    // with the focus rectangle, which Return and the space bar press. The box opens with it on
    // its default button (the first, unless MB_DEFBUTTON2 or 3 says otherwise); Tab and the arrows
    // move it. The model shows the box anew (ShowModal) when it moves.
    int focus = 0;
};
// The buttons of a message box of this type, left to right, as their answers (IDOK, IDYES...):
// the Windows sets (OK; OK, Cancel; Abort, Retry, Ignore; Yes, No, Cancel; Yes, No; Retry,
// Cancel).
std::vector<int> MessageBoxButtons(UINT type);

// --- The event log: what leaves the program (wm_log.cpp) ----------------------------------------
void Log(const std::string& line);
std::vector<std::string> EventsSince(size_t start);
std::string Hex2(unsigned value); // "0x41"

// --- Queries ------------------------------------------------------------------------------------
Window* Find(HWND handle); // null when no such live window
HWND FindWindowByTitle(const std::string& title);
std::vector<std::string> MenuLabels(HMENU menu); // separators as "-", popups as ">" + text
// What is on screen: the open modal loops, topmost first, and the visible top-level windows.
std::string DescribeScreen();

// --- Input entering the model (wm_keyboard.cpp, wm_mouse.cpp) ----------------------------------
// The middle button and the wheel, which a real desktop's mouse has: the middle button pastes the
// PRIMARY selection into an edit box (X button 2 as InjectMouse(WM_MBUTTONDOWN / WM_MBUTTONUP)),
// the wheel scrolls a list (X buttons 4 and 5 as InjectWheel).
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSEWHEEL = 0x020A; // wParam's high word: WHEEL_DELTA a notch, up positive
constexpr int WHEEL_DELTA = 120;
constexpr int WHEEL_ROWS = 3; // rows a list scrolls a notch

// A mouse action entering the system (button messages to the window under the cursor).
void InjectMouse(UINT message, POINT at);
// Turns of the wheel at a screen point, in notches: positive towards the user (down), negative
// away (up). The window under the point gets WM_MOUSEWHEEL, as Win32 sends it (the delta negative
// for down, the point on the screen); a list box or a combo box's open list scrolls by WHEEL_ROWS
// rows a notch, every other window lets it be. The X backend: InjectWheel(at, 1) for a press of
// button 5, InjectWheel(at, -1) for button 4, at the model's screen point of the press.
void InjectWheel(POINT at, int notches);
// A key event with its scan code, to the focus window (else the active one). It passes the
// program's keyboard hook when retrieved, unless the backend's hook saw it already (throughHook
// false: a real desktop's system-wide hook, which sees every key once).
void InjectKey(BYTE vk, BYTE scan, bool up, bool throughHook = true);
bool KeyIsDown(BYTE vk); // as the hardware has it

// The standard control classes (wm_controls.cpp): ListBox, ComboBox, Button, Edit, Static.
void RegisterStandardControls();

// --- Dialogs and their controls (wm_dialogs.cpp, wm_controls.cpp, wm_edit.cpp) -----------------
// Geometry: DIALOG_UNIT, LINE_HEIGHT, EDIT_CHAR_WIDTH above, or the backend's measures.

// Queries.
struct ControlView {
    HWND handle = nullptr;
    int id = 0;
    std::string className;
    std::uint32_t style = 0;
    std::string text; // an edit box's text; a combo box's selected row
    bool visible = false;
    bool enabled = false;
    bool focused = false;
    int checked = 0;
    std::vector<std::string> rows; // list and combo boxes
    int selection = -1;
};
HWND TopDialog(); // the dialog of the topmost modal loop, or null
int DialogTemplateId(HWND dialog);
// A control of the dialog; throws Failure, describing the dialog, when it has none with this id.
ControlView Control(HWND dialog, int id);
std::vector<ControlView> Controls(HWND dialog); // in tab order
std::string DescribeDialog(HWND dialog);
// The lines an edit box shows, wrapped as it wraps them, and where each lies in its text (byte
// offsets; end before the line break).
std::vector<std::string> EditLines(HWND edit);
struct EditLineSpan {
    std::size_t start = 0;
    std::size_t end = 0;
};
std::vector<EditLineSpan> EditLineSpans(HWND edit);
// The last painting of a window: what its parent answered to WM_CTLCOLOR*.
ControlPaint LastPaint(HWND window);
// The colour (a COLORREF, 0x00BBGGRR, as SetBkColor takes) of a brush a procedure answered (the
// stock brushes of GetStockObject); false for none of them (no brush, NULL_BRUSH): the system's
// colours then.
bool BrushColor(std::uintptr_t brush, DWORD* rgb);

} // namespace tv::wm
