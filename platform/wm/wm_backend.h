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
// A modal loop's picture: shown when it opens and whenever what it shows changes (a tracked menu:
// an entry selected, a submenu opened or closed), hidden when it ends. Its frame's data is the
// loop's record: MenuTracking (wm_menu.h), MessageBoxView (wm.h), the open dialog.
void ShowModal(const ModalFrame& frame);
void HideModal(const ModalFrame& frame);

} // namespace tv::wm
