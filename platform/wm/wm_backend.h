// What a backend gives the window model: plain functions it defines, chosen at link time as the
// rest of the platform layer is. The simulated desktop's are virtual and scripted; a real
// desktop's read the real clock and input and draw.
//
// Besides these, a backend defines the record (Model(), wm.h) and the platform functions of
// api.h that the model does not (docs/simulated-desktop.md lists which are whose); of those the
// model itself calls only MessageBeep. Input enters the model through InjectKey and InjectMouse
// (wm.h), with Model().now set to the time of the event.
#pragma once

#include "platform/wm/wm.h"
#include "resources/resources.h"

namespace tv::wm {

// --- The clock and the input --------------------------------------------------------------------
// One turn of waiting for the program's next message, for GetMessage (frame null) and for a modal
// loop (its frame): false at once when frame is done; true with a message in *msg, taken from the
// program's queue with RetrieveMessage(PROGRAM_TASK, msg). While there is none it fires the due
// timers (FireDueTimers), lets time pass (Model().now is the backend's clock) and brings input in
// through InjectKey and InjectMouse. WM_QUIT at top level once PostQuitMessage was called.
bool WaitForInput(MSG* msg, ModalFrame* frame);

// The characters a key-down message types (TranslateMessage posts them as WM_CHAR or
// WM_SYSCHAR), in the program's code page: a double-byte character as its two bytes, lead byte
// first. As the keyboard types them with its shift state but without Ctrl, which the model
// applies itself (a letter's control character, Ctrl+Enter's line feed). Empty: the key types
// nothing. The simulated desktop's US keyboard answers UsCharactersOfKey (wm_internal.h) with the
// Shift key's state (KeyStateDown); a real desktop the keyboard map and input method's text for
// the key event the message came from.
std::string KeyCharacters(const MSG& keyDown);

// --- The other applications ---------------------------------------------------------------------
// Sees every SendMessage after the program's call-window-procedure hooks.
void ObserveSentMessage(const CWPSTRUCT& sent);
// After the hooks, an input message of an application's task may be taken by that application's
// menu bar: true when it is (it is then not handed out). A backend with no applications of its own
// in the model answers false.
bool MenuBarTakes(TaskId task, const MSG& msg);

// --- The clipboard and the selection ------------------------------------------------------------
// The system's clipboard, as text of the program's code page: an edit box's Ctrl+C and Ctrl+X put
// their selection there, Ctrl+V takes what is there (empty: nothing). Line breaks are "\r\n".
void PutClipboardText(const std::string& text);
std::string ClipboardText();
// The selection of a desktop whose users paste what they last selected (X's PRIMARY), as text of
// the program's code page: an edit box puts the text the user selects with the mouse or with
// Shift and the keys there, a middle click pastes what is there at the click (empty: nothing).
// A backend without one keeps the text for itself (the simulated desktop: a test's to set).
void PutSelectionText(const std::string& text);
std::string SelectionText();

// --- The drawing --------------------------------------------------------------------------------
// What the entries of a pop-up menu measure, in pixels: the model places and hit-tests the menu
// with them, the renderer draws it in them.
struct MenuMetrics {
    int width = 0;           // the whole menu, frame included
    int border = 0;          // the frame, each side
    int itemHeight = 0;      // a command or submenu entry
    int separatorHeight = 0; // a separator
};
MenuMetrics MeasureMenu(HMENU menu);
// What the face of a dialog's text measures, in pixels. The model turns the template's dialog
// units into pixels with it as Windows does (a horizontal unit is a quarter of the average
// character width, a vertical one an eighth of the height), and a row of a list or a line of an
// edit box is one height high. The defaults, an 8 by 16 face, give 2 pixels a unit both ways: the
// simulated desktop's fixed geometry (DIALOG_UNIT, LINE_HEIGHT, EDIT_CHAR_WIDTH in wm.h).
struct DialogMetrics {
    int averageWidth = 8;
    int height = 16;
};
DialogMetrics MeasureDialog(const DialogResource& dialog);
// The width in pixels of a text of the program's code page as a control draws it: edit boxes wrap
// their lines by it. A backend that draws nothing answers FixedTextWidth (the model defines it):
// EDIT_CHAR_WIDTH pixels a byte, a double-byte character as two.
int MeasureText(HWND control, const std::string& text);
int FixedTextWidth(const std::string& text);
// Tells the backend that a window of the program was painted (its WM_PAINT asked its parent for
// its colours, LastPaint): a backend that draws shows it anew.
void Painted(HWND window);
// Tells the backend that the focus moved (either may be null): a backend that draws shows the
// focus rectangle, the caret and the default push button anew.
void FocusMoved(HWND from, HWND to);
// A modal loop's picture: shown when it opens and whenever what it shows changes (a tracked menu:
// an entry selected, a submenu opened or closed), hidden when it ends. Its frame's data is the
// loop's record: MenuTracking (wm_menu.h), MessageBoxView (wm.h), the open dialog.
void ShowModal(const ModalFrame& frame);
void HideModal(const ModalFrame& frame);

// --- Other programs' windows --------------------------------------------------------------------
// On a real desktop the other programs' windows are not records of the model. A window function
// given a handle the model does not know asks the backend's ForeignWindows (Model().foreign);
// without one (the simulated desktop, whose applications are records of the model) there is no
// such window, which is what each default answers.
class ForeignWindows {
  public:
    virtual ~ForeignWindows() = default;
    virtual bool IsWindow(HWND) { return false; }
    virtual bool Show(HWND, int) { return false; } // the window was visible
    virtual bool IsIconic(HWND) { return false; }
    virtual bool IsZoomed(HWND) { return false; }
    virtual bool IsVisible(HWND) { return false; }
    virtual std::string Title(HWND) { return {}; }
    virtual std::string ClassName(HWND) { return {}; }
    virtual std::int32_t Style(HWND) { return 0; }
    virtual bool WindowRect(HWND, RECT*) { return false; }
    virtual bool ClientRect(HWND, RECT*) { return false; }
    virtual bool Move(HWND, int, int, int, int) { return false; }
    virtual bool Placement(HWND, WINDOWPLACEMENT*) { return false; }
    virtual bool SetPlacement(HWND, const WINDOWPLACEMENT*) { return false; }
    // The active window and the focus while none of the model's windows has them.
    virtual HWND Active() { return nullptr; }
    virtual bool Activate(HWND) { return false; }
    virtual HWND Focus() { return nullptr; }
    virtual bool SetFocus(HWND) { return false; }
    virtual HWND Desktop() { return nullptr; }
    // Asked before the model's own windows: what is on screen at the point, null to let the
    // model answer (a real desktop also names the model's windows it shows there).
    virtual HWND AtPoint(POINT) { return nullptr; }
    virtual bool ToScreen(HWND, POINT*) { return false; }
    virtual bool ToClient(HWND, POINT*) { return false; }
    // After the model's windows: false when proc stopped the enumeration.
    virtual bool Enumerate(WNDENUMPROC_T, LPARAM) { return true; }
    virtual LRESULT Send(HWND, UINT, WPARAM, LPARAM) { return 0; }
    // The program installed or removed a hook of this type (a real desktop grabs keys for it).
    virtual void HooksChanged(int) {}
};

} // namespace tv::wm
