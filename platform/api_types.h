// Types, records and constants of the platform layer, with the numeric values Windows uses.
#pragma once

#include <cstdint>

namespace tv {

// Opaque handles: distinct types so a menu can never be passed where a window is expected.
struct HWND__;
struct HMENU__;
struct HINSTANCE__;
struct HICON__;
struct HCURSOR__;
struct HBRUSH__;
struct HDC__;
struct HGDIOBJ__;
struct HHOOK__;
// A separate type from HINSTANCE, so one does not convert to the other without a cast, even where
// Windows itself treats the two as the same handle.
struct HMODULE__;
using HWND = HWND__*;
using HMENU = HMENU__*;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HMODULE__*;
using HICON = HICON__*;
using HCURSOR = HCURSOR__*;
using HBRUSH = HBRUSH__*;
using HDC = HDC__*;
using HGDIOBJ = HGDIOBJ__*;
using HHOOK = HHOOK__*;

using BOOL = int;
using UINT = unsigned int;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using BYTE = std::uint8_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

using WNDPROC_T = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using DLGPROC_T = BOOL (*)(HWND, UINT, WPARAM, LPARAM);
using HOOKPROC_T = LRESULT (*)(int code, WPARAM, LPARAM);
using WNDENUMPROC_T = BOOL (*)(HWND, LPARAM);
using TIMERPROC_T = void (*)(HWND, UINT, UINT, DWORD);
// An edit control's word-break procedure: the text, a position in it, its length, the action.
using EDITWORDBREAKPROC_T = int (*)(char* text, int current, int length, int action);
// A procedure instance as MakeProcInstance gives it; cast back to the procedure's own type.
using FARPROC = void (*)();

// BOOL is a plain int, so a callback may report success with another non-zero value. Test results
// against FALSE; a comparison with TRUE misses a result such as 2.
constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

struct POINT {
    std::int32_t x;
    std::int32_t y;
};

// By the Windows convention right and bottom lie just outside the rectangle, so the width is right
// - left with no 1 added: left 10 and right 110 are 100 pixels, and left == right is empty.
struct RECT {
    std::int32_t left;
    std::int32_t top;
    std::int32_t right;
    std::int32_t bottom;
};

// Both parameters are as wide as a pointer, so a message can carry the address of a record. That
// address is good only as long as its owner keeps the record alive.
struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    // Milliseconds in 32 bits, which wrap to 0 after about 49.7 days. Subtract two times as
    // unsigned values to get the span between them; comparing them directly goes wrong across the
    // wrap.
    DWORD time;
    POINT pt;
};

// The record a call-window-procedure hook receives for a sent message.
struct CWPSTRUCT {
    // The fields run in the reverse order of the first four in MSG, so copy between the two
    // records by field name, not by position.
    LPARAM lParam;
    WPARAM wParam;
    UINT message;
    HWND hwnd;
};

// WM_NCCREATE and WM_CREATE pass the address of this record in lParam. That is how the creator's
// lpCreateParams reaches the window procedure.
struct CREATESTRUCT {
    void* lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    // Height comes before width and y before x, the reverse of the usual argument order. All four
    // are ints, so a positional initializer in the wrong order compiles and silently swaps them.
    int cy;
    int cx;
    int y;
    int x;
    // Signed, while the WS_ constants are unsigned: a style holding WS_POPUP (0x80000000) is
    // negative here. Cast it to std::uint32_t before comparing or shifting it.
    std::int32_t style;
    const char* lpszName;
    const char* lpszClass;
    DWORD dwExStyle;
};

struct WNDCLASS {
    UINT style;
    WNDPROC_T lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    const char* lpszMenuName;
    const char* lpszClassName;
};

struct PAINTSTRUCT {
    HDC hdc;
    // Non-zero when the background has not been erased yet and the painting code has to do it.
    BOOL fErase;
    RECT rcPaint;
};

struct WINDOWPLACEMENT {
    // Windows expects the caller to store the record's size here before passing the record to a
    // placement call.
    UINT length;
    UINT flags;
    UINT showCmd;
    // Used when setting a placement only if flags holds WPF_SETMINPOSITION.
    POINT ptMinPosition;
    POINT ptMaxPosition;
    // The rectangle the window has when it is neither minimized nor maximized, so it stays
    // meaningful while showCmd says otherwise.
    RECT rcNormalPosition;
};

struct OFSTRUCT {
    // One byte is enough for the record's size: 1 + 1 + 2 + 4 + 128 = 136, below the limit of 255.
    // A longer szPathName could break that.
    BYTE cBytes;
    BYTE fFixedDisk;
    WORD nErrCode;
    BYTE reserved[4];
    // Holds at most 127 characters and the ending zero, so a longer host path does not fit.
    char szPathName[128];
};

// The open-file dialog's record (COMMDLG), with the fields the program uses.
struct OPENFILENAME {
    // The record begins with the owner and has no leading size field, unlike the one Windows
    // declares. Its layout is therefore not the system's, and its fields have to be carried over
    // one by one.
    HWND hwndOwner;
    // Pairs of a description and its patterns, each text ended by a zero byte, the list by an
    // empty text.
    const char* lpstrFilter;
    DWORD nFilterIndex; // the pair shown first, from 1
    char* lpstrFile;    // in: the proposed name; out: the chosen file's full path
    // The size of the lpstrFile buffer in characters, with room for the ending zero counted in.
    DWORD nMaxFile;
    char* lpstrFileTitle; // out: the chosen file's name without its directory; may be null
    DWORD nMaxFileTitle;
    const char* lpstrInitialDir;
    const char* lpstrTitle;
    DWORD Flags;
};

// An LPARAM converts to the unsigned parameter without losing bits, but the result has no sign. A
// mouse x of -1 comes back as 65535, so cast it to std::int16_t where a coordinate may be
// negative.
inline WORD LOWORD(std::uintptr_t v) {
    return static_cast<WORD>(v & 0xFFFF);
}
// Takes bits 16 to 31 and drops those above them on a 64-bit build: 0x00140005 gives 0x0014, which
// is 20.
inline WORD HIWORD(std::uintptr_t v) {
    return static_cast<WORD>((v >> 16) & 0xFFFF);
}
// Packs lo 5 and hi 20 into 0x00140005, from which LOWORD and HIWORD take them back. The casts to
// DWORD come before the shift because a WORD would be promoted to int, and a hi of 0x8000 or more
// would then shift into the sign bit. With such a hi, the result is negative only where LPARAM has
// 32 bits.
inline LPARAM MAKELPARAM(WORD lo, WORD hi) {
    return static_cast<LPARAM>(static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16));
}

// Window messages.
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr WORD WA_INACTIVE = 0;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
// The length it reports leaves out the ending zero, so a buffer for WM_GETTEXT needs one character
// more.
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUERYOPEN = 0x0013;
// Ends a message loop, since GetMessage returns 0 for it. It belongs to no window, so a window
// procedure does not see it.
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_NEXTDLGCTL = 0x0028;
constexpr UINT WM_NCCREATE = 0x0081;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_NCHITTEST = 0x0084;
constexpr UINT WM_GETDLGCODE = 0x0087;
// The non-client mouse messages sit 0x160 below their client counterparts, in the same order:
// 0x00A1 + 0x160 = 0x0201, WM_LBUTTONDOWN. Their wParam is a hit-test code and their position is
// in screen coordinates.
constexpr UINT WM_NCMOUSEMOVE = 0x00A0;
constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
constexpr UINT WM_NCLBUTTONUP = 0x00A2;
constexpr UINT WM_NCLBUTTONDBLCLK = 0x00A3;
constexpr UINT WM_NCRBUTTONDOWN = 0x00A4;
constexpr UINT WM_NCRBUTTONUP = 0x00A5;
constexpr UINT WM_NCRBUTTONDBLCLK = 0x00A6;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
// The system key messages are the plain ones plus 4: 0x0100 + 4 = 0x0104, and likewise for key-up
// and character.
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_INITMENU = 0x0116;
constexpr UINT WM_INITMENUPOPUP = 0x0117;
constexpr UINT WM_MENUSELECT = 0x011F;
constexpr UINT WM_ENTERIDLE = 0x0121;
// The seven colour messages from here to WM_CTLCOLORSTATIC are consecutive, 0x0132 to 0x0138, so a
// range test covers them.
constexpr UINT WM_CTLCOLORMSGBOX = 0x0132;
constexpr UINT WM_CTLCOLOREDIT = 0x0133;
constexpr UINT WM_CTLCOLORLISTBOX = 0x0134;
constexpr UINT WM_CTLCOLORBTN = 0x0135;
constexpr UINT WM_CTLCOLORDLG = 0x0136;
constexpr UINT WM_CTLCOLORSCROLLBAR = 0x0137;
constexpr UINT WM_CTLCOLORSTATIC = 0x0138;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
// Windows sends double-click messages only to windows whose class has CS_DBLCLKS; others get a
// second button-down instead.
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
// Private messages start here, but a dialog already uses the first two numbers for DM_GETDEFID and
// DM_SETDEFID, so a dialog's own messages must begin higher.
constexpr UINT WM_USER = 0x0400;

// Window styles.
constexpr std::uint32_t WS_OVERLAPPED = 0x00000000;
constexpr std::uint32_t WS_POPUP = 0x80000000;
constexpr std::uint32_t WS_CHILD = 0x40000000;
constexpr std::uint32_t WS_MINIMIZE = 0x20000000;
constexpr std::uint32_t WS_VISIBLE = 0x10000000;
constexpr std::uint32_t WS_DISABLED = 0x08000000;
constexpr std::uint32_t WS_MAXIMIZE = 0x01000000;
// Equals WS_BORDER | WS_DLGFRAME. A test for a caption must find both bits, as in (style &
// WS_CAPTION) == WS_CAPTION; a non-zero result alone also fits a window with just a border.
constexpr std::uint32_t WS_CAPTION = 0x00C00000;
constexpr std::uint32_t WS_BORDER = 0x00800000;
constexpr std::uint32_t WS_DLGFRAME = 0x00400000;
constexpr std::uint32_t WS_VSCROLL = 0x00200000;
constexpr std::uint32_t WS_HSCROLL = 0x00100000;
constexpr std::uint32_t WS_SYSMENU = 0x00080000;
constexpr std::uint32_t WS_THICKFRAME = 0x00040000;
constexpr std::uint32_t WS_MINIMIZEBOX = 0x00020000;
constexpr std::uint32_t WS_MAXIMIZEBOX = 0x00010000;
// Adds up to 0x00CF0000; WS_OVERLAPPED contributes nothing, being 0.
constexpr std::uint32_t WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

// Styles of dialog controls: WS_GROUP and WS_TABSTOP share their bits with the minimize and
// maximize boxes of top-level windows.
constexpr std::uint32_t WS_GROUP = 0x00020000;
constexpr std::uint32_t WS_TABSTOP = 0x00010000;

// Dialog styles.
constexpr std::uint32_t DS_ABSALIGN = 0x0001;
constexpr std::uint32_t DS_SYSMODAL = 0x0002;
constexpr std::uint32_t DS_SETFONT = 0x0040;
constexpr std::uint32_t DS_MODALFRAME = 0x0080;
constexpr std::uint32_t DS_CENTER = 0x0800;

// Button styles (the low four bits are the kind).
constexpr std::uint32_t BS_PUSHBUTTON = 0x0000;
constexpr std::uint32_t BS_DEFPUSHBUTTON = 0x0001;
constexpr std::uint32_t BS_CHECKBOX = 0x0002;
constexpr std::uint32_t BS_AUTOCHECKBOX = 0x0003;
constexpr std::uint32_t BS_RADIOBUTTON = 0x0004;
constexpr std::uint32_t BS_3STATE = 0x0005;
constexpr std::uint32_t BS_AUTO3STATE = 0x0006;
constexpr std::uint32_t BS_GROUPBOX = 0x0007;
constexpr std::uint32_t BS_AUTORADIOBUTTON = 0x0009;
constexpr std::uint32_t BS_OWNERDRAW = 0x000B;
// The kinds are numbers, not flags: BS_AUTOCHECKBOX (3) has the bits of both BS_DEFPUSHBUTTON and
// BS_CHECKBOX. Mask with this first, then compare for equality.
constexpr std::uint32_t BS_TYPEMASK = 0x000F;
constexpr std::uint32_t BS_LEFTTEXT = 0x0020;

// Static styles.
constexpr std::uint32_t SS_LEFT = 0x0000;
constexpr std::uint32_t SS_CENTER = 0x0001;
constexpr std::uint32_t SS_RIGHT = 0x0002;
constexpr std::uint32_t SS_ICON = 0x0003;
constexpr std::uint32_t SS_TYPEMASK = 0x001F;
constexpr std::uint32_t SS_NOPREFIX = 0x0080;
constexpr std::uint32_t SS_NOTIFY = 0x0100;

// Edit styles.
constexpr std::uint32_t ES_LEFT = 0x0000;
constexpr std::uint32_t ES_CENTER = 0x0001;
constexpr std::uint32_t ES_RIGHT = 0x0002;
constexpr std::uint32_t ES_MULTILINE = 0x0004;
constexpr std::uint32_t ES_UPPERCASE = 0x0008;
constexpr std::uint32_t ES_LOWERCASE = 0x0010;
constexpr std::uint32_t ES_PASSWORD = 0x0020;
constexpr std::uint32_t ES_AUTOVSCROLL = 0x0040;
constexpr std::uint32_t ES_AUTOHSCROLL = 0x0080;
constexpr std::uint32_t ES_NOHIDESEL = 0x0100;
constexpr std::uint32_t ES_READONLY = 0x0800;
constexpr std::uint32_t ES_WANTRETURN = 0x1000;

// List box styles.
constexpr std::uint32_t LBS_NOTIFY = 0x0001;
constexpr std::uint32_t LBS_SORT = 0x0002;
constexpr std::uint32_t LBS_NOREDRAW = 0x0004;
constexpr std::uint32_t LBS_MULTIPLESEL = 0x0008;
constexpr std::uint32_t LBS_HASSTRINGS = 0x0040;
constexpr std::uint32_t LBS_USETABSTOPS = 0x0080;
constexpr std::uint32_t LBS_NOINTEGRALHEIGHT = 0x0100;
constexpr std::uint32_t LBS_WANTKEYBOARDINPUT = 0x0400;
constexpr std::uint32_t LBS_DISABLENOSCROLL = 0x1000;

// Combo box styles.
constexpr std::uint32_t CBS_SIMPLE = 0x0001;
constexpr std::uint32_t CBS_DROPDOWN = 0x0002;
// Equals CBS_SIMPLE | CBS_DROPDOWN, so compare the low two bits as one number; testing the
// CBS_DROPDOWN bit alone also matches this style.
constexpr std::uint32_t CBS_DROPDOWNLIST = 0x0003;
constexpr std::uint32_t CBS_AUTOHSCROLL = 0x0040;
constexpr std::uint32_t CBS_SORT = 0x0100;
constexpr std::uint32_t CBS_HASSTRINGS = 0x0200;
constexpr std::uint32_t CBS_DISABLENOSCROLL = 0x0800;

constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;
// The lowest 32-bit int, -2147483648, which no real position or size would use. Check for it
// before doing arithmetic on a coordinate.
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
// The same value as SW_SHOWMAXIMIZED, so one switch cannot have a case for each.
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;

// Menus.
constexpr UINT MF_STRING = 0x0000;
// Zero, so no bit test can find it: a position is meant when MF_BYPOSITION is set, a command id
// when it is not.
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;

// System commands.
constexpr UINT SC_SIZE = 0xF000;
// Windows uses the low four bits of the WM_SYSCOMMAND wParam itself, so mask before comparing:
// 0xF012 & 0xFFF0 = 0xF010, a move.
constexpr UINT SC_MOVE = 0xF010;
constexpr UINT SC_MINIMIZE = 0xF020;
constexpr UINT SC_MAXIMIZE = 0xF030;
constexpr UINT SC_CLOSE = 0xF060;
constexpr UINT SC_RESTORE = 0xF120;
constexpr UINT SC_TASKLIST = 0xF130;

// Message boxes.
constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_ICONHAND = 0x0010;
constexpr UINT MB_ICONQUESTION = 0x0020;
// The icons form a number in bits 4 to 7: 0x30 is also MB_ICONHAND | MB_ICONQUESTION, so mask with
// 0xF0 and compare.
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr UINT MB_ICONASTERISK = 0x0040;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Hooks, with their Win16 type numbers.
constexpr int WH_GETMESSAGE = 3;
constexpr int WH_CALLWNDPROC = 4;
constexpr int WH_KEYBOARD = 2;

// Hit-test codes.
constexpr int HTERROR = -2;
// Negative, so it turns into 65535 when it passes through a WORD; cast back to a signed 16-bit
// type before comparing.
constexpr int HTTRANSPARENT = -1;
constexpr int HTNOWHERE = 0;
constexpr int HTCLIENT = 1;
constexpr int HTCAPTION = 2;
constexpr int HTSYSMENU = 3;
constexpr int HTMENU = 5;
constexpr int HTHSCROLL = 6;
constexpr int HTVSCROLL = 7;
constexpr int HTMINBUTTON = 8;
constexpr int HTMAXBUTTON = 9;
// The eight sizing borders and corners are consecutive, 10 to 17, so HTLEFT to HTBOTTOMRIGHT works
// as a range test.
constexpr int HTLEFT = 10;
constexpr int HTRIGHT = 11;
constexpr int HTTOP = 12;
constexpr int HTTOPLEFT = 13;
constexpr int HTTOPRIGHT = 14;
constexpr int HTBOTTOM = 15;
constexpr int HTBOTTOMLEFT = 16;
constexpr int HTBOTTOMRIGHT = 17;
constexpr int HTBORDER = 18;

// Virtual keys.
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_CLEAR = 0x0C;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_PAUSE = 0x13;
constexpr int VK_CAPITAL = 0x14;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_SELECT = 0x29;
constexpr int VK_PRINT = 0x2A;
constexpr int VK_EXECUTE = 0x2B;
constexpr int VK_SNAPSHOT = 0x2C;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_HELP = 0x2F;
// The keypad digits follow in order up to 0x69, just below VK_MULTIPLY: digit 7 is 0x60 + 7 =
// 0x67.
constexpr int VK_NUMPAD0 = 0x60;
constexpr int VK_MULTIPLY = 0x6A;
constexpr int VK_ADD = 0x6B;
constexpr int VK_SEPARATOR = 0x6C;
constexpr int VK_SUBTRACT = 0x6D;
constexpr int VK_DECIMAL = 0x6E;
constexpr int VK_DIVIDE = 0x6F;
constexpr int VK_F1 = 0x70;
// Function keys are consecutive, key n being VK_F1 + n - 1: 0x70 + 19 = 0x83.
constexpr int VK_F20 = 0x83;
constexpr int VK_NUMLOCK = 0x90;
constexpr int VK_SCROLL = 0x91;

// keybd_event and mouse_event flags.
constexpr DWORD KEYEVENTF_EXTENDEDKEY = 0x0001;
// Without this flag the event is a key press, so a full keystroke takes two calls.
constexpr DWORD KEYEVENTF_KEYUP = 0x0002;
constexpr DWORD MOUSEEVENTF_MOVE = 0x0001;
constexpr DWORD MOUSEEVENTF_LEFTDOWN = 0x0002;
constexpr DWORD MOUSEEVENTF_LEFTUP = 0x0004;
constexpr DWORD MOUSEEVENTF_RIGHTDOWN = 0x0008;
constexpr DWORD MOUSEEVENTF_RIGHTUP = 0x0010;

// Scroll-bar codes.
constexpr int SB_LINEUP = 0;
constexpr int SB_LINEDOWN = 1;
constexpr int SB_PAGEUP = 2;
constexpr int SB_PAGEDOWN = 3;
// The horizontal codes repeat the vertical numbers, so one handler can serve both bars; the
// message, WM_HSCROLL or WM_VSCROLL, tells the direction.
constexpr int SB_LINELEFT = 0;
constexpr int SB_LINERIGHT = 1;
constexpr int SB_PAGELEFT = 2;
constexpr int SB_PAGERIGHT = 3;

// List boxes, combo boxes, edit controls, buttons.
constexpr UINT LB_ADDSTRING = 0x0180;
constexpr UINT LB_INSERTSTRING = 0x0181;
constexpr UINT LB_DELETESTRING = 0x0182;
constexpr UINT LB_RESETCONTENT = 0x0184;
constexpr UINT LB_SETCURSEL = 0x0186;
constexpr UINT LB_GETCURSEL = 0x0188;
constexpr UINT LB_GETTEXT = 0x0189;
constexpr UINT LB_GETTEXTLEN = 0x018A;
constexpr UINT LB_GETCOUNT = 0x018B;
constexpr UINT LB_FINDSTRING = 0x018F;
constexpr UINT LB_FINDSTRINGEXACT = 0x01A2;
// Compare it with a signed result: index 0 is a valid answer, and -1 stored in an unsigned
// variable becomes a huge index.
constexpr int LB_ERR = -1;
constexpr UINT CB_ADDSTRING = 0x0143;
constexpr UINT CB_RESETCONTENT = 0x014B;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_SETCURSEL = 0x014E;
constexpr UINT CB_GETLBTEXT = 0x0148;
constexpr UINT CB_GETCOUNT = 0x0146;
constexpr int CB_ERR = -1;
constexpr UINT EM_LIMITTEXT = 0x00C5;
constexpr UINT EM_SETSEL = 0x00B1;
constexpr UINT EM_REPLACESEL = 0x00C2;
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr int BN_CLICKED = 0;
constexpr int LBN_SELCHANGE = 1;
constexpr int LBN_DBLCLK = 2;
constexpr int CBN_SELCHANGE = 1;
constexpr int EN_CHANGE = 0x0300;

// More of the controls' messages and notifications (these go with the dialogs).
constexpr UINT LB_GETSEL = 0x0187;
constexpr UINT LB_SELECTSTRING = 0x018C;
constexpr UINT LB_GETTOPINDEX = 0x018E;
constexpr UINT LB_SETTOPINDEX = 0x0197;
constexpr int LB_OKAY = 0;
constexpr int LB_ERRSPACE = -2;
constexpr UINT CB_LIMITTEXT = 0x0141;
constexpr UINT CB_DELETESTRING = 0x0144;
constexpr UINT CB_GETLBTEXTLEN = 0x0149;
constexpr UINT CB_INSERTSTRING = 0x014A;
constexpr UINT CB_FINDSTRING = 0x014C;
constexpr UINT CB_SELECTSTRING = 0x014D;
constexpr UINT CB_SHOWDROPDOWN = 0x014F;
constexpr UINT CB_GETDROPPEDSTATE = 0x0157;
constexpr UINT CB_FINDSTRINGEXACT = 0x0158;
constexpr int CB_OKAY = 0;
constexpr int CB_ERRSPACE = -2;
constexpr UINT EM_GETSEL = 0x00B0;
constexpr UINT EM_GETLINECOUNT = 0x00BA;
constexpr UINT EM_FMTLINES = 0x00C8;
constexpr UINT EM_SETREADONLY = 0x00CF;
constexpr UINT EM_SETWORDBREAKPROC = 0x00D0;
constexpr UINT EM_GETWORDBREAKPROC = 0x00D1;
constexpr UINT BM_GETSTATE = 0x00F2;
constexpr UINT BM_SETSTATE = 0x00F3;
constexpr UINT BM_SETSTYLE = 0x00F4;
constexpr UINT BM_CLICK = 0x00F5;
constexpr UINT BST_UNCHECKED = 0;
constexpr UINT BST_CHECKED = 1;
constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
// Stands in the high word of the DM_GETDEFID result when there is a default button, with its id in
// the low word: id 1 gives 0x534B0001. Check the high word before using the id.
constexpr WORD DC_HASDEFID = 0x534B;
constexpr int BN_DOUBLECLICKED = 5;
constexpr int LBN_SELCANCEL = 3;
constexpr int LBN_SETFOCUS = 4;
constexpr int LBN_KILLFOCUS = 5;
constexpr int CBN_DBLCLK = 2;
constexpr int CBN_SETFOCUS = 3;
// Notification codes are unique only within one kind of control: 4 means focus lost here but focus
// gained as LBN_SETFOCUS. Find out which control sent the code before reading it.
constexpr int CBN_KILLFOCUS = 4;
constexpr int CBN_DROPDOWN = 7;
constexpr int CBN_CLOSEUP = 8;
constexpr int EN_SETFOCUS = 0x0100;
constexpr int EN_KILLFOCUS = 0x0200;
constexpr int EN_UPDATE = 0x0400;
constexpr int EN_ERRSPACE = 0x0500;
constexpr int EN_MAXTEXT = 0x0501;

// Actions of a word-break procedure.
constexpr int WB_LEFT = 0;
constexpr int WB_RIGHT = 1;
// For this action the procedure answers yes or no, non-zero for a delimiter; for the other two it
// returns a position in the text.
constexpr int WB_ISDELIMITER = 2;

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int ANSI_VAR_FONT = 12;

// ExitWindows codes.
constexpr DWORD EW_RESTARTWINDOWS = 0x42;
constexpr DWORD EW_REBOOTSYSTEM = 0x43;

// WinHelp commands.
constexpr UINT HELP_CONTEXT = 0x0001;
constexpr UINT HELP_QUIT = 0x0002;
constexpr UINT HELP_INDEX = 0x0003;

// GetOpenFileName flags.
constexpr DWORD OFN_HIDEREADONLY = 0x0004;
constexpr DWORD OFN_PATHMUSTEXIST = 0x0800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x1000;

// OpenFile.
constexpr UINT OF_EXIST = 0x4000;
constexpr int HFILE_ERROR = -1;

// Window placement.
constexpr UINT WPF_SETMINPOSITION = 0x0001;

// GetWindowLong indices.
constexpr int GWL_STYLE = -16;

// Cursors of the system (LoadCursorById with no instance).
constexpr int IDC_ARROW = 32512;

// System metrics.
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CYCAPTION = 4;

} // namespace tv
