// Services the files of the window model share among themselves, and with the backends' own files.
#pragma once

#include "platform/wm/wm.h"
#include "platform/wm/wm_backend.h"
#include "resources/resources.h"

#include <functional>
#include <string>
#include <vector>

namespace tv::wm {

// --- Window and handle records (wm_windows.cpp) -----------------------------------------------
// A fresh handle of the desktop's one counter (windows, menus, libraries, device contexts).
std::uintptr_t NewHandle();
HWND NewWindow(Window window); // registers and returns the handle (no messages sent)
// Marks the record destroyed and lets go of what points to it: the Z order, its timers, the
// focus, the active window and the capture, its posted messages (input stays: it belongs to the
// keyboard and the mouse), its painting.
void DestroyWindowRecord(HWND handle);
// Frees the records of destroyed windows and menus, when no window procedure and no modal loop is
// running (nothing can hold a record then); RetrieveMessage calls it.
void FreeDestroyedRecords();
// The window whose parent chain ends in the top-level window; the top-level window itself.
HWND TopLevelOf(HWND window);
bool IsDescendant(HWND window, HWND ancestor);
// The next visible, non-iconic top-level window to activate when after goes away.
HWND NextToActivate(HWND after);
// Width of a window's frame (border) in pixels, from its style.
int FrameWidth(const Window& window);
std::string TitleOf(HWND window);
// The backend's other programs' windows, or the answers of none (wm_backend.h).
ForeignWindows& Foreign();
// Makes the window active, telling the old and the new one (WM_ACTIVATE) and raising it.
void Activate(HWND window);

// --- Menu records (wm_menus.cpp) ---------------------------------------------------------------
HMENU NewMenu(bool isSystem = false);
// Tracks a pop-up menu as TrackPopupMenu does and returns the chosen entry's id (0: none), which
// it tells nobody: a backend tracking a window's system menu sends WM_SYSCOMMAND with it.
std::uintptr_t TrackMenu(HMENU menu, UINT flags, int x, int y, HWND owner);
Menu* FindMenu(HMENU menu); // null when no such live menu

// --- Queues and retrieval (wm_messages.cpp) ----------------------------------------------------
// Input (keys and mouse) passes the input hooks and the key state when retrieved: a key the
// backend's system-wide hook saw already (hookSawIt) passes the key state only.
void PostToTask(TaskId task, const MSG& msg, bool input = false, bool hookSawIt = false);
// Posts messages ahead of the task's queued input (keys and mouse not yet retrieved), as a
// posted message is retrieved before the input queue's next: TranslateMessage's characters are
// handled before the next key.
void PostBeforeInput(TaskId task, const std::vector<MSG>& messages);
// Takes the next message of a task off its queue, as its GetMessage would: posted messages in
// order, then (the program's task) WM_PAINT for a window waiting for painting. Input messages
// pass the keyboard hook and the key state, every message the program's get-message hooks and
// then the desktop's own observers; an application's menu bar may take its input. A message that
// is taken or discarded on the way is not handed out. False when the task has nothing.
bool RetrieveMessage(TaskId task, MSG* msg);
// Marks a window of the program for painting: it gets WM_PAINT when its task has nothing else.
void Invalidate(HWND window);
LRESULT CallWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// --- Timers (wm_timers.cpp) ----------------------------------------------------------------------
// Posts WM_TIMER for every due timer that has none pending; true if any was posted.
bool FireDueTimers();

// --- Hooks and the model's own observers (wm_hooks.cpp) -----------------------------------------
// Calls the program's hooks of a type, the most recent first; returns the first non-zero result.
LRESULT CallHooks(int type, int code, WPARAM wParam, LPARAM lParam);
bool HasHook(int type);
// The model's observer of every retrieved message, after the program's hooks and whatever they
// answer, without being on the program's hook list: the tracked menu takes its input there
// (wm_menu.cpp). The backend's observer of sent messages is in wm_backend.h.
void ObserveRetrievedMessage(MSG& msg);

// --- Modal loops (wm_modal.cpp) -----------------------------------------------------------------
// Runs one modal loop until the frame is done, fed by the backend's wait for input. A filter sees
// each message first and keeps it from being dispatched by answering true (a dialog's keyboard
// interface).
int RunModal(ModalFrame& frame, const std::function<bool(MSG&)>& filter = nullptr);
std::string KindName(ModalKind kind);

// --- Message names for the logs and the records (wm_log.cpp) -----------------------------------
// "WM_KEYDOWN" and the like for the messages the records name; null for others.
const char* MessageName(UINT message);

// --- Input (wm_keyboard.cpp, wm_mouse.cpp) ----------------------------------------------------
// US layout: the virtual key and shift state of each printable ASCII character (vk 0xFF: none).
struct KeyOfChar {
    BYTE vk;
    bool shift;
};
KeyOfChar UsKeyOf(unsigned char c);
// The character the US keyboard's key types with the shift state (empty: none): the simulated
// desktop's answer to KeyCharacters (wm_backend.h).
std::string UsCharactersOfKey(BYTE vk, bool shift);
// The key state as the key messages retrieved so far have it (what GetKeyState tells apps).
bool KeyStateDown(BYTE vk);
// Called for each input message a task retrieves: the keyboard hook for keys (unless it saw the
// key already), then the key state; false when the hook discarded the message.
bool FilterInputMessage(MSG& msg, bool hookSawIt = false);
// The hit test of a mouse message at a screen point over a window.
int HitTest(HWND window, POINT screen);
// The next press starts a new pair (no double click with the last).
void ForgetLastPress();
// The answer a key gives in an open message box, 0 when it gives none: Return and the space bar
// press the focused button, Escape the Cancel button (a box of OK alone: OK; one of Yes and No
// without Cancel: none), a letter the button it underlines (Y &Yes, N &No, A &Abort, R &Retry,
// I &Ignore). A backend closing a box by its frame answers Escape's.
int MessageBoxAnswerOfKey(const MessageBoxView& view, WPARAM vk);
// Moves an open message box's focus for a key, cycling: Tab and the arrows Right and Down to the
// next button, Shift+Tab and the arrows Left and Up to the one before. False for other keys.
bool MoveMessageBoxFocus(MessageBoxView& view, WPARAM vk, bool shift);

// --- Controls (wm_controls.cpp, wm_edit.cpp) -------------------------------------------------
// The window procedure of the edit control class (wm_edit.cpp); a notepad's edit box uses it.
LRESULT EditControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The screen point just after the end of an edit box's text, its last line scrolled into view: a
// click there puts the caret at the end.
POINT EditEndPoint(HWND edit);
// The window procedure of TAVRIN.DLL's "Rimframe" class while the library is loaded: a frame
// with no behaviour that lets the mouse through.
LRESULT CompanionFrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Delivers the control's painting, asking its parent with the WM_CTLCOLOR* message.
void PaintAsking(HWND window, HWND parent, UINT ctlColorMessage);
// Sends the control's parent WM_COMMAND with the notification.
void NotifyParent(HWND control, int code);
// WM_COMMAND's wParam: the id in the low word, the notification in the high word.
WPARAM CommandWParam(int id, int code);
bool IsDialogWindow(HWND window);

// --- Rows of text: list boxes, combo boxes, edit boxes (wm_rows.cpp) ---------------------------
// A control's rows are its listItems (an edit box's lines are its text's); each row is
// lineHeight high inside the frame and scroll bars, and listTop is the first row in view.
int RowCount(const Window& w);
// The part of a control that shows text: inside its frame, less its scroll bars (screen).
RECT TextArea(const Window& w);
// Rows that fit the control's height.
int RowsInView(const Window& w);
// The middle of a row, counted from the first row in view.
POINT RowPoint(const Window& w, int rowInView);
// The row at a client y of view, whose rows (and first row in view) are those of rows: a list box
// for itself, a combo box for its open list.
int RowAt(const Window& rows, const Window& view, int clientY);
// The thumb of a list's vertical scroll bar (beside its text area, between the two arrow
// buttons): its top (screen y) and height, from the first row in view and the rows.
struct ScrollThumb {
    int top;
    int height;
};
ScrollThumb ThumbOf(const Window& w);
// The same for rows shown in another window's view (a combo box's rows in its open list).
ScrollThumb ThumbOf(const Window& rows, const Window& view);
// The mouse on a list's vertical scroll bar, for rows shown in view (a list box: itself both): a
// press (a screen y) on an arrow moves the rows in view by one, on the track above or below the
// thumb by a page, on the thumb takes hold of it (view's thumbHeld); while held, the thumb follows
// the mouse (ThumbFollows) and the rows with it, until the button is up (view's thumbHeld -1). The
// selection stays. True when the press took hold of the thumb.
bool PressScrollBar(Window& rows, Window& view, int screenY);
void ThumbFollows(Window& rows, const Window& view, int screenY);
// A list's rows in view moved by WM_MOUSEWHEEL's wParam: WHEEL_ROWS a notch.
void ScrollByWheel(Window& rows, const Window& view, WPARAM wParam);
// Moves the first row in view so that the row is in view.
void ShowRow(Window& w, int row, int rowsInView);
void ClampTop(Window& w, int rowsInView);
// The first row after start (-1: from the top, wrapping round) whose text begins with the given
// one, or equals it, without regard to case; LB_ERR when none does.
LRESULT FindRow(const Window& w, WPARAM start, const char* text, bool exact);
// The row Up or Down (and Home and End where homeAndEnd) moves the selection to; -1 when the key
// moves nothing.
int RowAfterKey(const Window& w, WPARAM vk, bool homeAndEnd);

// The row messages list boxes and combo boxes share, each in its own numbers.
struct RowMessages {
    UINT add, insert, remove, reset, count, getText, getTextLength, getSelection, setSelection,
        find, findExact, selectString;
    std::uint32_t sortStyle; // the style that keeps the rows sorted
    LRESULT error, okay;
};
extern const RowMessages LIST_BOX_ROWS;
extern const RowMessages COMBO_BOX_ROWS;
// What a control does when its selection is set (-1: none) and after a row was deleted.
struct RowControl {
    void (*select)(HWND window, int row);
    void (*deleted)(HWND window, int selectedBefore);
};
// Handles a row message of the control; false when the message is not one of them.
bool RowMessage(const RowMessages& messages, const RowControl& control, HWND window, UINT message,
                WPARAM wParam, LPARAM lParam, LRESULT* result);
constexpr int SCROLL_BAR_SIZE = 16;

// Codes of WM_GETDLGCODE.
constexpr LRESULT DLGC_WANTARROWS = 0x0001;
constexpr LRESULT DLGC_WANTTAB = 0x0002;
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
constexpr LRESULT DLGC_HASSETSEL = 0x0008;
constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
constexpr LRESULT DLGC_WANTCHARS = 0x0080;
constexpr LRESULT DLGC_STATIC = 0x0100;
constexpr LRESULT DLGC_BUTTON = 0x2000;

// One open dialog: its window and what its modal loop needs.
struct OpenDialog {
    int templateId = 0;
    HWND window = nullptr;
    HWND owner = nullptr;
    DLGPROC_T proc = nullptr;
    ModalFrame frame;
    int result = 0;
    bool ended = false;
    bool shown = false;
    bool concluded = false;
    bool disabledOwner = false;
    int defaultId = 0;         // DM_SETDEFID; 0: the template's default push button
    HWND savedFocus = nullptr; // the focus while the dialog is not active
};

// The open dialog whose modal loop the frame is.
OpenDialog& StateOfFrame(ModalFrame* frame);
bool ClassIs(const Window& w, const char* name);
std::string Quoted(const std::string& text); // in double quotes
std::string Rows(const Window& w);           // a list's rows, as descriptions show them

// A test template with the storage its DialogResource points into (wm_dialogs.cpp).
struct StoredDialog {
    TestDialog source;
    std::vector<DialogControl> controls;
    DialogResource resource{};
};

} // namespace tv::wm
