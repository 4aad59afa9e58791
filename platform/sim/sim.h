// The simulated desktop: deterministic windows, queues, clock, hooks and scripted user, for tests.
//
// Single-threaded. Time moves only while the program waits for input: the desktop then delivers
// the next scripted user action, or advances the virtual clock to the next due timer. A modal loop
// that needs input when the script is empty fails with a description of what is on screen.
//
// This is what tests and tavrinctl use: the record of the desktop (sim_state.h), setting up and
// running, the scripted user's steps and the queries. The sim files share more among themselves
// in sim_internal.h.
#pragma once

#include "platform/sim/sim_state.h"

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tv::sim {

// --- Failures and the end of a script -----------------------------------------------------------
// Thrown out of the program's message retrieval when the script is used up at top level. A step
// that cannot go on throws the model's Failure (platform/wm/wm.h).
struct ScriptEnd {};

// --- Setting up and running ---------------------------------------------------------------------
// Everything back to a fresh desktop: no windows but the desktop window, clock at start time,
// empty script and log, default system properties. The program's own state is reset as well.
void Reset(DWORD startTime = 1000000);

struct RunResult {
    bool returned = false; // the program returned from its entry point
    int exitCode = 0;
    bool scriptEnded = false;
    std::string failure; // non-empty when the script could not go on
};
// Runs the program's entry point until it returns, the script ends, or the script fails.
RunResult RunProgram(const char* commandLine, bool previousInstance = false);
// Goes on with a program that stopped at the end of its script (after more steps were pushed).
RunResult Resume();
// Runs a piece of the program (a DialogBox call, say) the way RunProgram runs the entry point:
// its result in exitCode, the end of the script and failures caught.
RunResult Run(const std::function<int()>& body);

// --- The scripted user --------------------------------------------------------------------------
void Push(Action action);
void WaitMs(DWORD milliseconds);   // let time pass (timers run)
void AnswerMessageBox(int answer); // press IDOK, IDYES or IDNO in the open box
void ChooseSystemMenu(HWND window, const std::string& label); // label as shown, '&' removed
void Do(const std::string& description, std::function<void()> step);

// --- Queries for tests (the model's own are in platform/wm/wm.h) --------------------------------

// --- Input (sim_input.cpp: keyboard; sim_mouse.cpp: mouse) -------------------------------------
// A key press or release entering the system as the hardware or keybd_event would.
void InjectKey(BYTE vk, bool up);
using wm::InjectKey; // with the scan code that keybd_event was given
// Delivers the pending messages of the simulated applications, as their message loops would.
void PumpApplications();

// --- Simulated applications (sim_apps.cpp) -----------------------------------------------------
// Each records the messages its windows receive.
struct Notepad {
    HWND frame = nullptr;
    HWND edit = nullptr;
};
// A notepad with a caption, a menu bar and an edit box, started as its own task and made active
// with the focus in the edit box.
Notepad StartNotepad(const std::string& title, RECT rect = {100, 100, 600, 500});
// A top-level window of a simulated application with the given style (not activated).
HWND StartAppWindow(const std::string& className, const std::string& title, std::uint32_t style,
                    RECT rect, bool activate = true);
std::string EditText(HWND edit);
// The messages a simulated application's window received, as "WM_KEYDOWN 0x41", "WM_CHAR 0x61".
const std::vector<std::string>& Received(HWND window);

// --- Created application windows and scroll-bar windows (sim_scroll_window.cpp) ----------------
// A window of a simulated application made the way CreateWindow makes one: WM_CREATE is sent to
// it (through SendMessage, so the call-window-procedure hook sees it) before the call returns.
// The style decides its kind: overlapped (with or without WS_BORDER / WS_DLGFRAME), WS_POPUP, or
// WS_CHILD of parent; WS_MAXIMIZE makes it maximised and WS_MINIMIZE iconic, rect (in screen
// coordinates, children too) then being its normal rectangle. Without a task it starts a new
// simulated application; pass a window's task to give it another window. Every such window records
// what it receives (ReceivedByCreated), counts its WM_VSCROLL and WM_HSCROLL by code, and logs them
// as "vscroll CODE" / "hscroll CODE".
HWND CreateAppWindow(const std::string& className, const std::string& title, std::uint32_t style,
                     RECT rect, HWND parent = nullptr, std::optional<TaskId> task = std::nullopt);
// A main window with both scroll bars, made with CreateAppWindow.
HWND StartScrollWindow(const std::string& title, RECT rect);
TaskId TaskOf(HWND window); // DESKTOP_TASK when there is no such window
// WM_VSCROLL or WM_HSCROLL messages with the code in the low word of wParam that window received.
int ScrollCount(HWND window, UINT message, int code);
// The messages a created window received: "WM_VSCROLL 0x00", "WM_KEYDOWN 0x26", "WM_SETFOCUS",
// "WM_CREATE".
const std::vector<std::string>& ReceivedByCreated(HWND window);

// === Pop-up menus and the mouse (sim_menu.cpp, sim_mouse.cpp) ==================================
// TrackPopupMenu runs a modal loop (ModalKind::Menu) that a Windows 3.1 menu's user drives: the
// script's menu steps below, and the mouse and key messages TAVRIN's task retrieves meanwhile,
// after its get-message hook has had them (so a message the hook rewrites is what the menu
// acts on). The menu holds the mouse capture with a window of class "#32768" over the top menu,
// so all mouse input goes to TAVRIN's task; key messages of TAVRIN's windows (the ones the
// keyboard hook forwards to the resident window) are the menu's keys. A menu that is not the
// topmost modal loop (a message box opened over it) takes nothing.
//
// Geometry: what the backend's MeasureMenu gives (wm_backend.h); here State().menuMetrics, which
// is unless a test sets it: a menu is MENU_WIDTH wide with a MENU_BORDER frame, each entry (a
// separator too) MENU_ITEM_HEIGHT high;
// the top menu's top-left corner is at the given point (the corner is frame, not an entry),
// moved left or up to fit the screen; a submenu opens at its entry's right (left if it would
// leave the screen), its first entry level with the entry.
// Buttons: the left button, and the right too with TPM_RIGHTBUTTON. A press inside a menu arms
// it (the menu then follows the mouse: the entry under it is selected and a submenu entry opens
// its submenu at once); a press outside every menu closes it without a choice. A release over a
// command entry chooses it; over a submenu entry, a separator, a grayed entry or the frame it
// leaves the menu open (disarmed); outside every menu it closes the menu without a choice.
// Keys: Up and Down move through the deepest menu (skipping separators), Right or Enter on a
// submenu entry opens it, Left closes a submenu, Enter chooses, Escape closes one level (the
// top one: no choice), Alt or F10 closes everything, a letter or digit picks the entry whose
// "&" mnemonic it is.
// The choice reaches the owner as a posted WM_COMMAND (wParam the item's id) after the loop.
// Logged: "trackpopupmenu 0xFF X,Y" (flags, point); "menu gets MESSAGE X,Y" for each mouse
// message and "menu gets MESSAGE 0xVK" for each key message the menu takes; "menu open
// CAPTION" / "menu close CAPTION" as submenus open and close; then "menu choose ID" or "menu
// cancel". A second TrackPopupMenu while one is open fails (FALSE), as it does on Windows.
// (MENU_WIDTH, MENU_BORDER and MENU_ITEM_HEIGHT are in sim_state.h; State().menuMetrics holds
// them, and a test may set other measures there.)

// Menu steps (they need an open menu). Labels are matched whole, or by their part before a TAB,
// with or without "&".
// Opens the submenus named along the path from the top menu and chooses its last entry.
void MenuChoose(const std::vector<std::string>& path);
// Selects the submenu entry labelled so in the deepest open menu and opens it (as Right does).
void MenuEnter(const std::string& label);
// Escape: closes the deepest open menu (the top one: the menu ends without a choice).
void MenuEscape();

// Input steps (they need nothing: input comes whatever is on screen). A button step at a point
// moves the mouse there first (one WM_MOUSEMOVE) when the cursor is elsewhere, as a real mouse
// would; without a point it happens at the cursor. Each step is logged as "user move X,Y",
// "user rightdown X,Y" ("rightup", "leftdown", "leftup"), "user keydown 0xVK" ("keyup"), so that
// a recorded sequence shows what the program did in answer to what.
void MouseMove(POINT at);
void RightDown(POINT at);
void RightDown();
void RightUp(POINT at);
void RightUp();
void LeftDown(POINT at);
void LeftDown();
void LeftUp(POINT at);
void LeftUp();
// Moves the mouse to the middle of the entry labelled so in an open menu (deepest first), found
// when the step runs.
void MouseMoveToItem(const std::string& label);
void KeyDown(BYTE vk);
void KeyUp(BYTE vk);
void KeyPress(BYTE vk); // down, then up

// Queries. The screen point in the middle of an open menu's entry (deepest menu first); throws
// Failure when no open menu has it.
POINT MenuItemPoint(const std::string& label);
// The labels of each open menu, top first (MenuLabels form); empty when no menu is open.
std::vector<std::vector<std::string>> OpenMenus();
// A menu and its submenus depth first, as tavrinctl popup prints them: a command entry as its id,
// a TAB and its text; a separator as "-"; a submenu as ">" and its caption, its entries indented
// by two more blanks.
std::vector<std::string> MenuTree(HMENU menu);
// Every menu made with CreatePopupMenu that is not destroyed yet (leak checks).
int LiveMenuCount();
// Mouse: the position and time of the last press of each button, for double clicks (a second
// press of the same button on the same window within GetDoubleClickTime() ms and 4 pixels is
// a double click; any window receives them).
// === end of pop-up menus and the mouse ===========================================================

// === Command engine services (sim_input.cpp, sim_apps.cpp, sim_system.cpp) =====================
// Keyboard. State().keyboard.keybdEventExported false makes GetProcAddress(USER, "Keybd_Event")
// find nothing (reset: true).
// Every WM_CHAR sent to another application's window is logged as "char 0xNN" (an observer of
// sent messages of the desktop's own, which sees them after every program hook).

// Applications. A notepad, activated (focus in its edit box) or not. The edit box keeps a caret
// and a selection: WM_CHAR inserts at the caret (BS deletes, CR inserts "\r\n"), the arrow keys,
// Home and End move it (with Shift held they select, Ctrl+Home/End go to the ends), Delete
// deletes; WM_SETTEXT puts the caret at 0; EM_SETSEL and EM_REPLACESEL work as in Win32.
Notepad MakeNotepad(const std::string& title, RECT rect, bool activate);
std::size_t EditCaret(HWND edit);
void ForgetReceived(); // empties every window's Received list (benchmarks)

// The disk and programs. Files are full DOS paths, matched without regard to case; OpenFile
// finds a name with a directory there, and a bare name in the current directory (C:\TAVRIN
// unless set), C:\WINDOWS, C:\WINDOWS\SYSTEM, then the PATH. A found path of 128 bytes or more
// does not fit OFSTRUCT: not found. Reset leaves the disk empty.
void AddFile(const std::string& dosPath);
// The files of a Windows 3.1 installation on C: (NOTEPAD.EXE, WRITE.EXE, CALC.EXE, CLOCK.EXE,
// PBRUSH.EXE, CARDFILE.EXE, WINFILE.EXE, PROGMAN.EXE, README.WRI, WIN.INI ...) and TAVRIN's own.
void AddStandardFiles();
void SetCurrentDirectory(const std::string& dosPath);
void SetPath(const std::vector<std::string>& directories);
// GetShortPathName gives a file's short form, each long name of it made an 8.3 name as FAT and
// NTFS make them (C:\PROGRAM FILES\WINDOWS NT\ACCESSORIES\WORDPAD.EXE gives
// C:\PROGRA~1\WINDOW~1\ACCESS~1\WORDPAD.EXE), and OpenFile and ShellExecute find a file by that
// form too. SetShortNames(false): a disk that keeps no short names, whose GetShortPathName gives
// the path unchanged (reset: true).
void SetShortNames(bool kept);
// ShellExecute logs "shellexecute FILE|PARAMS|DIRECTORY|SHOW" (and "|OPERATION" when one is
// given), then finds the file (the directory first, then as OpenFile does): 2 when it is not
// there; a program (.EXE .COM .BAT .PIF) starts a simulated application titled as Windows 3.1's
// would be ("Notepad - README.TXT", "Calculator", otherwise the file's base name), a notepad for
// NOTEPAD.EXE, shown and activated as the show command says; a document starts the program of
// its extension (TXT INI LOG: Notepad, WRI: Write, BMP: Paintbrush, CRD: Cardfile), else 31.
// A non-zero result set here is returned instead, and nothing starts.
void SetShellExecuteResult(int result);
const std::vector<HWND>& StartedApplications(); // the main windows ShellExecute started
// ExitWindows logs "exitwindows 0xNN" and returns FALSE (Windows goes on).
// === end of the command engine services ========================================================

// === Dialogs and their controls (sim_dialogs.cpp, sim_controls.cpp, sim_edit.cpp) ==============
// DialogBox takes the template from the test templates (AddTestDialog) or else the resources,
// builds the dialog ("#32770") and its controls, sends WM_INITDIALOG (wParam the first tab stop,
// which gets the focus when the procedure answers non-zero; an edit box then has its text
// selected) and runs a modal loop (ModalKind::Dialog) while the owner is disabled. A template
// whose control class is not registered (the "Rimframe" of TAVRIN.DLL before LoadLibrary) makes
// DialogBox fail with -1, as Windows does; so does a missing template.
// The loop is the dialog manager of Windows: Enter presses the push button that has the focus,
// else the default button (DM_GETDEFID: DM_SETDEFID, else the first BS_DEFPUSHBUTTON), else
// sends IDOK; Escape sends IDCANCEL; Tab and Shift+Tab move through the WS_TABSTOP controls;
// arrows (where the focus takes none) move round the control's WS_GROUP group, checking
// automatic radio buttons; Alt and a control's "&" letter (the letter alone where the focus
// takes no characters) clicks that push button, focuses and clicks that check box or radio
// button, or focuses the first tab stop after that label;
// WM_CLOSE (the system menu's Close) sends IDCANCEL unless the IDCANCEL control is disabled
// (then a beep). Commands arrive as WM_COMMAND with the id in the low word of wParam, the
// notification in the high word and the control in lParam. A multi-line edit box takes Enter
// only with ES_WANTRETURN; Ctrl+Enter always gives it a line break. Ticks and posted messages
// of every window go on arriving while a dialog is open; dialogs and message boxes nest.
// Painting: a control that is shown or changes is painted when its task has nothing else to do;
// it asks its parent with WM_CTLCOLORSTATIC (statics, check boxes, radio buttons, read-only or
// disabled edit boxes, disabled combo boxes), WM_CTLCOLORBTN (push buttons), WM_CTLCOLOREDIT
// (edit boxes, combo boxes) or WM_CTLCOLORLISTBOX (list boxes, a combo box's open list) with a
// fresh device context; the dialog asks itself WM_CTLCOLORDLG. LastPaint shows the answer.
// Controls: static (SS_ICON: the text names the icon); Button (push, default push, BS_CHECKBOX
// which only notifies, BS_AUTOCHECKBOX, BS_RADIOBUTTON, BS_AUTORADIOBUTTON which checks itself
// and clears the others of its group, also on BM_SETCHECK, group box); Edit (one line or
// ES_MULTILINE; EM_LIMITTEXT limits typing and EM_REPLACESEL, not WM_SETTEXT, as in Windows;
// one line without ES_AUTOHSCROLL takes no more than fits its width, multi-line without
// ES_AUTOVSCROLL no more lines than fit its height; multi-line without ES_AUTOHSCROLL wraps,
// asking the word-break procedure (EM_SETWORDBREAKPROC, or the blank-delimited default) with
// WB_RIGHT; EM_FMTLINES TRUE hands the text out with "\r\r\n" at each wrap; a click puts the
// caret at the character under the mouse, Shift+click and a drag select; the caret's line is
// kept in view); ListBox (sorted with LBS_SORT; LBN_SELCHANGE on each click and LBN_DBLCLK with
// LBS_NOTIFY; a click on its scroll bar's arrows scrolls a row, on its track a page); ComboBox
// (every style as a drop-down list: a click opens the list, a click on a row chooses it,
// CBN_SELCHANGE).
// Geometry (the model asks the backend, MeasureDialog and MeasureText in wm_backend.h; these
// are the simulated desktop's answers): a dialog unit is DIALOG_UNIT pixels both ways; a dialog
// without a position is centred on the screen; a line of text (a list row, a line of an edit
// box) is LINE_HEIGHT pixels high; an edit box holds one character (byte) per EDIT_CHAR_WIDTH
// pixels of its width inside frame and scroll bar. A combo box is 12 dialog units high closed,
// its template's height less that open.
// Logged: "dialog N open" when a dialog appears, "dialog N end RESULT" when DialogBox returns
// ("dialog N missing" / "dialog N fails: no window class \"X\"" when it cannot be built), and one
// "user ..." line for each step below.

// A dialog as a step names it: by its template id or by its caption.
struct DialogRef {
    DialogRef(int id) : templateId(id) {}
    DialogRef(const char* text) : caption(text) {}
    DialogRef(std::string text) : caption(std::move(text)) {}
    int templateId = 0;
    std::string caption;
    std::string Text() const; // "dialog 2", "dialog \"About TAVRIN\""
};

// A template for tests (use ids from 9000 up): DialogBox finds it before the resources. Reset
// forgets them.
// (TestControl and TestDialog are the model's: platform/wm/wm.h.)
void AddTestDialog(const TestDialog& dialog);

// Steps of the user in a dialog. Each names the dialog it expects on top; a step that finds
// another one, a message box or nothing fails with a description of the screen, and so does a
// step on a control that is missing, hidden, disabled or covered. A step's first press never
// pairs with an earlier step's into a double click.
// Clicks the middle of the control (a push button, check box or radio button: the click; a combo
// box: opens or closes its list); an edit box just after the end of its text, scrolled into view
// first (the focus with the caret at the end).
void ClickControl(const DialogRef& dialog, int id);
// Clicks into the edit box unless it has the focus, then types the text key by key (bytes that no
// key makes, such as Shift-JIS, arrive as WM_CHAR as an input method sends them; "\n" is
// Ctrl+Enter; TAB and CR are keys, not text: use PressKey).
void TypeInto(const DialogRef& dialog, int id, const std::string& text);
// Selects the whole text of the edit box and types the text over it.
void ReplaceText(const DialogRef& dialog, int id, const std::string& text);
// Selects bytes start to end of the edit box, as dragging over them would (end -1: to the end).
void SelectText(const DialogRef& dialog, int id, int start, int end);
// Clicks a row of a list box (the first row with exactly this text, or the row index), scrolling
// it into view first; DoubleClickRow clicks it twice.
void SelectRow(const DialogRef& dialog, int id, const std::string& row);
void SelectRow(const DialogRef& dialog, int id, int row);
void DoubleClickRow(const DialogRef& dialog, int id, const std::string& row);
void DoubleClickRow(const DialogRef& dialog, int id, int row);
// Opens a combo box's list and clicks the row.
void ChooseComboRow(const DialogRef& dialog, int id, const std::string& row);
void ChooseComboRow(const DialogRef& dialog, int id, int row);
// A key pressed and released with modifiers held: MOD_ALT, MOD_CTRL, MOD_SHIFT (1, 2, 4).
constexpr int MOD_ALT = 1;
constexpr int MOD_CTRL = 2;
constexpr int MOD_SHIFT = 4;
void PressKey(const DialogRef& dialog, BYTE vk, int modifiers = 0);
void PressEnter(const DialogRef& dialog);
void PressEscape(const DialogRef& dialog);
// Chooses Close on the dialog's system menu.
void CloseBySystemMenu(const DialogRef& dialog);
// Runs check with the dialog's window when the dialog is on top (inspect its controls there).
void InDialog(const DialogRef& dialog, const std::string& description,
              std::function<void(HWND dialog)> check);
// Answers the open message box, which must show this text.
void AnswerMessageBox(const std::string& text, int answer);

// === end of dialogs ==============================================================================

// === The open-file dialog and the program behind a window (sim_common_dialogs.cpp) ===========
// GetOpenFileName logs "getopenfilename TITLE|DIRECTORY|FILTER|...|INDEX|FLAGS" and runs a modal
// loop (ModalKind::OpenFile) that the script answers; then "getopenfilename-answer PATH" or
// "getopenfilename-cancel".
// What the program asked for in its last GetOpenFileName.
const OpenFileRequest& LastOpenFileRequest();
// Chooses the file of this full DOS path (with OFN_FILEMUSTEXIST it must be on the disk).
void AnswerOpenFile(const std::string& path);
void CancelOpenFile();
// The program file of a task's windows: task 0 is C:\TAVRIN\TAVRIN.EXE, a notepad without one set
// here C:\WINDOWS\NOTEPAD.EXE, programs that ShellExecute started their own file; others none.
void SetTaskModule(TaskId task, const std::string& path);
// === end of the open-file dialog ===============================================================

} // namespace tv::sim
