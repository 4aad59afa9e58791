// What the files of the X11 backend share: the connection, the handles of TAVRIN's own windows and
// of other programs' windows, text conversion, and the pieces of the event loop.
#pragma once

#include "platform/api.h"
#include "platform/wm/wm_internal.h"
#include "platform/x11/x11_keymap.h"

// After the window model's headers: Xlib's macros (None, Bool, Status...) would break them.
#include <X11/Xlib.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tv::xrender {
class Renderer;
}

namespace tv::x11 {

// --- The connection -----------------------------------------------------------------------------
extern Display* display;
extern ::Window root;
extern ::Window helperWindow; // unmapped: owns the instance selection and TAVRIN's pastes
extern Time lastEventTime;    // of the last X event with a time, for requests that ask one

struct Atoms {
    Atom netActiveWindow, netClientList, netClientListStacking, netWmName, netWmState,
        netWmStateHidden, netWmStateMaxVert, netWmStateMaxHorz, netFrameExtents,
        netMoveResizeWindow, netWmPid, netWmWindowType, netWmWindowTypeNormal, wmState,
        wmChangeState, wmName, wmClass, wmClientMachine, wmTransientFor, utf8String, targets, text,
        compoundText, multiple, atomPair, clipboard, primary, tavrinPaste, instance;
};
extern Atoms atoms;

// Opens the display and sets up what every part needs; false with a message when it cannot.
bool OpenDisplay();
void CloseDisplay();

// X errors never end TAVRIN: a window that vanished is a window that is not there. The code of
// the last error, and a way to see whether requests since a mark failed.
unsigned long ErrorMark();                  // the serial of the next request
bool ErrorsSince(unsigned long mark);       // syncs, then: did a request from mark on fail?
int LastErrorCodeFor(unsigned long serial); // 0 when none; for the grabs' BadAccess

// --- Handles ---------------------------------------------------------------------------------
// TAVRIN's own windows are records of the window model (platform/wm); other programs' windows are
// X windows, told apart by the handle's low bit (the model's handles are even).
::Window XWindowOf(HWND window); // None for TAVRIN's own windows
HWND HandleOfXWindow(::Window window);
bool IsOwnWindowHandle(HWND window);
// What the model asks about the other programs' windows (x11_windows.cpp).
wm::ForeignWindows& OtherPrograms();

// The top-level client (the window with WM_STATE) that holds window, or None.
::Window ClientOf(::Window window);
::Window FocusClient();

// --- Text ---------------------------------------------------------------------------------------
// The program keeps texts in the code page of its language (1252 or 932); X speaks UTF-8.
std::string Utf8OfCodePage(const char* text);
std::u32string CharactersOfCodePage(const std::string& text);
// What the code page cannot hold becomes "?".
std::string CodePageOfUtf8(const std::string& text);
std::string Utf8OfCharacters(const std::u32string& text);
std::u32string CharactersOfUtf8(const std::string& text); // a broken sequence: "?" a byte
// The selections' STRING is Latin-1: what it cannot hold becomes "?".
std::string Latin1OfUtf8(const std::string& text);
std::string Utf8OfLatin1(const std::string& text);
// Line breaks: the program's "\r\n" as X programs write them ("\n"), and back.
std::string UnixLineBreaks(const std::string& text);
std::string WindowsLineBreaks(const std::string& text);

// --- Properties ---------------------------------------------------------------------------------
std::vector<unsigned long> CardinalsOf(::Window window, Atom property, Atom type,
                                       long limit = 4096);
std::string Utf8TitleOf(::Window window); // _NET_WM_NAME, else WM_NAME in its encoding

// --- Event loop ---------------------------------------------------------------------------------
// Handles every X event waiting in the queue (hooks, grabs, pastes, new windows); never blocks.
void DrainXEvents();
void HandleXEvent(XEvent& event);
// The program's message loop asks to end (SIGTERM, SIGINT, SIGHUP): set from a signal handler.
void InstallSignalHandlers();
int SignalPipeReadEnd();
bool TakeEndRequest();
// SIGUSR1 while tracing: the open dialogs are described on standard error (TraceDialogs).
bool TakeTraceRequest();

// TAVRIN_TRACE=1 in the environment: each key, grab and paste on standard error, for the tests.
bool Tracing();

// --- TAVRIN's own windows (x11_own_windows.cpp) --------------------------------------------------
// Sets up the window model's record for this display; CloseOwnWindows lets its windows go.
void StartOwnWindows();
void CloseOwnWindows();
// An X event of TAVRIN's own windows or of its grabs for them (drawing, keys and clicks of an
// open menu or box), handed to the model; false when it is none of theirs.
bool HandleOwnWindowEvent(XEvent& event);
// TAVRIN's own window shown at a screen point, or null.
HWND OwnWindowAt(POINT point);
// Scroll mode's WM_VSCROLL and WM_HSCROLL to another program's window: a turn of the wheel
// (buttons 4 to 7) over it.
void SendWheel(::Window target, UINT message, WPARAM code);
// The renderer while TAVRIN's windows have one (null before the first is shown).
xrender::Renderer* ShownRenderer();
// One of the renderer's windows (a menu's, a box's, a dialog's, the open combo box list's, the
// icon's): TAVRIN's own, never another program's.
bool IsOwnXWindow(::Window window);
// The open modal loop on top, or null.
wm::ModalFrame* TopModal();

// --- TAVRIN's dialogs on the X desktop (x11_dialog_input.cpp) ------------------------------------
// An X event of a dialog's window or of the open combo box list's (keys, mouse, focus, placing,
// the close button) or a message box's close button, handed to the model; false for others.
bool HandleDialogEvent(XEvent& event);
// Once a turn of the wait for input: the model's dialogs where the window manager placed their
// windows, the model's active window and focus following the X focus, a dialog's window asked
// for the focus until it has it. The longest the wait may sleep for it (-1: no limit).
int SyncDialogs();
// The X focus or the active window changed (the window manager's _NET_ACTIVE_WINDOW).
void NoteFocusChange();
// A modal loop ended: the dialog now on top (if any) gets the focus back.
void ModalEnded();
// The window of TAVRIN's open box or top dialog is asked for the focus (when it lacks it).
void FocusWindowOnTop();
// A dialog's window is about to go: its input context goes first.
void DialogHiding(const wm::ModalFrame& frame);
// The model's dialog shown by an X window of TAVRIN's, else null.
HWND DialogShownBy(::Window window);
// TAVRIN_TRACE's picture of the open dialogs: each control's screen rectangle, text and state.
void TraceDialogs();

// --- The input method (x11_input_method.cpp) ----------------------------------------------------
// At the start: LC_CTYPE in UTF-8 and the input method opened (also done on first use).
void OpenInputMethod();
// A dialog window's input context (made on first use) follows its X focus; it goes with the
// window.
void InputContextFocus(::Window window, bool focused);
void ForgetInputContext(::Window window);
// XFilterEvent: true when the input method took the event (it is then handled no further).
bool FilteredByInputMethod(XEvent& event);
// The UTF-8 text a key press of a dialog window commits, as typed without Ctrl: the keyboard
// map's character, a compose sequence's, an input method's conversion; empty for none.
std::string TypedText(const XKeyEvent& key);
void CloseInputMethod();

// --- Hooks and grabs (x11_hooks.cpp) ------------------------------------------------------------
bool StartInputWatch(); // XInput2 raw key events; false when the server lacks XInput 2
void HandleInputEvent(XEvent& event); // XI2 and core key events, property changes
void UpdateHotKeyGrabs(bool force);   // claims the chords of the active window's menus
void ReleaseOwnGrab();                // ends TAVRIN's own active key grab before typing
void CallKeyboardHook(unsigned keycode, bool up, bool repeat, bool* discard);
// A key seen as a raw or a core event: the keyboard hook asked once for both; true when it keeps
// the key (TAVRIN's own XTEST keys: false, the hook never sees them).
bool OnKey(unsigned keycode, bool up, Time time, bool repeat, bool core);
LRESULT CallHook(int type, int code, WPARAM wParam, LPARAM lParam);
bool HookInstalled(int type);
void NoteClientList(bool report); // new top-level clients to the call-window-procedure hook
void OnHooksChanged(int type);    // the program installed or removed a hook

// --- The right-click triggers (x11_mouse.cpp)
// -----------------------------------------------------
void UpdateTriggerGrab(); // button 3 on the root, while the get-message hook is installed
// A press or release of the grab: the hook asked, the click kept or replayed; false for others.
bool HandleTriggerButton(XEvent& event);

// --- Keyboard (x11_keyboard.cpp) ----------------------------------------------------------------
const KeyMapTable& KeyMap();
void RebuildKeyMap();
// A key event of TAVRIN's own through XTEST, remembered so that the hook never sees it.
void SendKey(unsigned keycode, bool up);
bool IsOwnKeyEvent(unsigned keycode, bool up, bool core);
// Releases every key TAVRIN pressed and still holds (every exit path).
void ReleaseOwnKeys();
// After a crash of an earlier TAVRIN: modifiers the server shows down are released through
// TAVRIN's device (a key the user holds on a real keyboard is not touched by it).
void ReleaseStrandedModifiers();
// Characters a command sends to another program's window (WM_CHAR), typed at the next flush.
void QueueCharacter(unsigned char byte);
void FlushTypedText();

// --- The selections (x11_clipboard.cpp) ---------------------------------------------------------
// PRIMARY and CLIPBOARD as TAVRIN serves them, one record for the edit boxes (the model's
// clipboard and selection) and for the paste of a typed text: TAVRIN owns the selection with a
// UTF-8 text, answers its requests until another client takes it, and asks other owners for
// theirs.
void OwnSelection(Atom selection, const std::string& utf8);
void DisownSelection(Atom selection); // when TAVRIN owns it: nobody does
// The selection's text now as UTF-8, TAVRIN's own copy while TAVRIN owns it, else asked of its
// owner (UTF8_STRING, else STRING) for up to limitMs, every other X event handled meanwhile;
// false when nobody holds a text there.
bool FetchSelection(Atom selection, std::string* utf8, DWORD limitMs);
// At the end, while TAVRIN owns CLIPBOARD: the text is handed to the desktop's clipboard manager
// (the owner of CLIPBOARD_MANAGER, asked for SAVE_TARGETS), TAVRIN serving its requests until it
// answers, for 1.5 s at most; at once without a manager.
void HandClipboardToManager();
// How many times TAVRIN has handed out a selection's text (a paste waits for the next one).
unsigned SelectionTextsServed();
bool HandleSelectionEvent(XEvent& event);
// Waits up to limitMs for an X event that done accepts, handling every event meanwhile.
bool WaitForXEvent(DWORD limitMs, const std::function<bool(const XEvent&)>& done);

// --- Programs (x11_system.cpp) ------------------------------------------------------------------
std::string ConfigDirectory();         // $XDG_CONFIG_HOME/tavrin or ~/.config/tavrin
extern std::string commandLineIniPath; // the file /P or --ini named, as written (absolute)
constexpr const char* COMMAND_LINE_INI_ALIAS = "@INI";

// A program or document as a Linux user names it (a path, ~/, a program on PATH, a file of the
// current directory): its absolute path, or empty when there is none.
std::string Locate(const std::string& written);
// Starts argv[0] (a full path) in its own session, in directory when one is given, its standard
// input /dev/null, its standard output into output when that is a descriptor (>= 0).
bool Spawn(const std::vector<std::string>& argv, const std::string& directory, int output = -1);
// Starts argv (argv[0] a full path) with its standard output into a pipe and, while it runs,
// goes on handling TAVRIN's messages (ticks, hooks, grabs), as a modal dialog does. Ended: it
// closed its output, which is in *output; Running: still running after limitMs (negative: no
// limit), no longer waited for; NotStarted.
enum class ChildOutcome { Ended, Running, NotStarted };
ChildOutcome RunCollectingOutput(const std::vector<std::string>& argv, std::string* output,
                                 int limitMs);
// A message box of string id in the program's language, with the UTF-8 text argument in place
// of its %s.
void ShowBackendMessage(unsigned id, const std::string& argument);
// The time in milliseconds of a steady clock (GetCurrentTime).
DWORD Milliseconds();

// --- Files ---------------------------------------------------------------------------------------
bool IsRegularFile(const std::string& path); // a regular file (links followed)
bool IsDirectory(const std::string& path);

} // namespace tv::x11
