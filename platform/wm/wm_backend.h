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

// --- The other applications ---------------------------------------------------------------------
// Sees every SendMessage after the program's call-window-procedure hooks.
void ObserveSentMessage(const CWPSTRUCT& sent);
// After the hooks, an input message of an application's task may be taken by that application's
// menu bar: true when it is (it is then not handed out). A backend with no applications of its own
// in the model answers false.
bool MenuBarTakes(TaskId task, const MSG& msg);

// --- The clipboard ------------------------------------------------------------------------------
// The system's clipboard, as text of the program's code page: an edit box's Ctrl+C and Ctrl+X put
// their selection there, Ctrl+V takes what is there (empty: nothing).
void PutClipboardText(const std::string& text);
std::string ClipboardText();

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

} // namespace tv::wm
