// Start-up, the resident window's procedure with its tick, and shut-down.
#include "shell/shell.h"

#include "commands/runner.h"
#include "commands/scroll.h"
#include "dialogs/dialogs.h"
#include "hooks/hooks.h"
#include "shell/popup.h"
#include "store/config.h"
#include "store/pair_list.h"
#include "resources/string_ids.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace tv {

HHOOK CallWndProcHookChain = nullptr;
HHOOK GetMessageHookChain = nullptr;
HHOOK KeyboardHookChain = nullptr;

namespace {
constexpr const char* CLASS_NAME = "Tavrin";
constexpr const char* CAPTION = "TAVRIN";
constexpr const char* COMPANION_NAME = "TAVRIN.DLL";
constexpr int COMMAND_LINE_SIZE = 256;

// The command line named a configuration file longer than ConfigFile holds: TAVRIN refuses to
// start rather than read another file.
bool configNameTooLong = false;

// Procedure instances of the three hooks, made at start-up and freed at shut-down.
FARPROC callWndProcInstance = nullptr;
FARPROC getMessageInstance = nullptr;
FARPROC keyboardInstance = nullptr;

HOOKPROC_T AsHook(FARPROC instance) {
    return reinterpret_cast<HOOKPROC_T>(instance);
}

bool IsNameByte(unsigned char c) {
    return c >= 0x21 && c <= 0x7F;
}

// Reads /J, /E and /P name from the upper-cased command line; later options win. The whole line
// is read, however long: a cut copy could end in the middle of a name and name another file.
void ReadCommandLine(const char* commandLine) {
    if (!commandLine) commandLine = "";
    const std::size_t lineLength = std::strlen(commandLine);
    char shortLine[COMMAND_LINE_SIZE];
    char* line =
        lineLength < sizeof shortLine ? shortLine : static_cast<char*>(std::malloc(lineLength + 1));
    if (!line) line = shortLine; // no memory for the copy: the line's first 255 bytes
    CopyText(line, commandLine, line == shortLine ? sizeof shortLine : lineLength + 1);
    AnsiUpperBuff(line, static_cast<unsigned>(std::strlen(line)));

    const unsigned char* p = reinterpret_cast<const unsigned char*>(line);
    while (*p) {
        if (*p != '/') {
            ++p;
            continue;
        }
        unsigned char option = p[1];
        if (option == 'J') {
            LanguageIndex = 1;
        } else if (option == 'E') {
            LanguageIndex = 0;
        } else if (option == 'P') {
            p += 2;
            // Blanks, control characters and bytes of 0x80 and above may stand before the name;
            // the end of the line stops the skip (the zero byte is a control character too).
            while (*p && static_cast<signed char>(*p) <= ' ')
                ++p;
            std::size_t length = 0;
            bool tooLong = false;
            while (IsNameByte(*p)) {
                if (length < CONFIG_FILE_SIZE - 1)
                    ConfigFile[length++] = static_cast<char>(*p);
                else
                    tooLong = true;
                ++p;
            }
            ConfigFile[length] = '\0';
            configNameTooLong = tooLong; // a later /P names the file in its place
            if (*p) ++p;                 // the byte that ended the name
            continue;
        } else if (option == '\0') {
            break;
        }
        p += 2;
    }
    if (line != shortLine) std::free(line);
}

// Tells the user that the configuration file is there but could not be read.
void ReportUnreadableConfig() {
    if (ConfigFileReadable()) return;
    char path[1024];
    ConfigFilePath(path, sizeof path);
    ShowMessage(ResidentWindow, STRING_CONFIG_UNREADABLE, MB_OK | MB_ICONEXCLAMATION, path);
}

BOOL RegisterTavrinClass(HINSTANCE instance) {
    WNDCLASS wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = WNDPROC;
    wc.hInstance = instance;
    wc.hIcon = LoadIcon(instance, "ICON_1");
    wc.hCursor = LoadCursorById(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = CLASS_NAME;
    return RegisterClass(&wc);
}

// Leaves Move, a separator, Close and a separator of the standard system menu, then adds ours.
void RebuildSystemMenu() {
    HMENU menu = GetSystemMenu(ResidentWindow, FALSE);
    for (UINT position : {8u, 4u, 3u, 2u, 0u})
        DeleteMenu(menu, position, MF_BYPOSITION);
    while (DeleteMenu(menu, 5, MF_BYPOSITION)) {
    }
    const struct {
        UINT command;
        UINT text;
    } items[] = {{IDM_DEFINE_MENU, STRING_MENU_DEFINE_MENU},
                 {IDM_DEFINE_CURRENT, STRING_MENU_DEFINE_CURRENT},
                 {IDM_PREFERENCES, STRING_MENU_PREFERENCES},
                 {IDM_HELP, STRING_MENU_HELP},
                 {IDM_ABOUT, STRING_MENU_ABOUT}};
    char text[256];
    for (const auto& item : items)
        AppendMenu(menu, MF_STRING, item.command, LoadText(item.text, text, nullptr));
}

void InstallHooks() {
    callWndProcInstance = MakeProcInstance(reinterpret_cast<FARPROC>(CALLWNDPROC), ProgramInstance);
    getMessageInstance =
        MakeProcInstance(reinterpret_cast<FARPROC>(GETMESSAGEPROC), ProgramInstance);
    keyboardInstance = MakeProcInstance(reinterpret_cast<FARPROC>(KEYHOOKPROC), ProgramInstance);
    CallWndProcHookChain = SetWindowsHook(WH_CALLWNDPROC, AsHook(callWndProcInstance));
    GetMessageHookChain = SetWindowsHook(WH_GETMESSAGE, AsHook(getMessageInstance));
    KeyboardHookChain = SetWindowsHook(WH_KEYBOARD, AsHook(keyboardInstance));
}

void ShutDown() {
    // A command cut off by the shut-down must not leave a modifier key held down, nor scroll
    // mode its cursor and capture.
    AbortCommand();
    EndScrollMode();
    UnhookWindowsHook(WH_CALLWNDPROC, AsHook(callWndProcInstance));
    UnhookWindowsHook(WH_GETMESSAGE, AsHook(getMessageInstance));
    UnhookWindowsHook(WH_KEYBOARD, AsHook(keyboardInstance));
    FreeProcInstance(callWndProcInstance);
    FreeProcInstance(getMessageInstance);
    FreeProcInstance(keyboardInstance);
    callWndProcInstance = getMessageInstance = keyboardInstance = nullptr;
    KillTimer(ResidentWindow, TICK_TIMER_ID);
    FreeLibrary(CompanionLibrary);
    CompanionLibrary = nullptr;
    PostQuitMessage(0);
}

// A file edited by hand is read again before anything is looked up in it, but never under a
// dialog (it holds what it shows and writes), a pop-up on screen, or an item hot key waiting for
// its modifiers: each holds lists of the tables a reload replaces.
void ReloadEditedConfig() {
    if (OpenDialogCount || PopupShowing() || PendingHotKeyItem) return;
    ReloadChangedConfig();
}

void Tick() {
    ReloadEditedConfig();
    ScrollTick();
    PlacementTick();
    if (PopupTick()) return;
    RunnerTickTail();
}

void SystemCommand(HWND window, WPARAM command, LPARAM lParam) {
    switch (command) {
    case IDM_DEFINE_MENU:
        OpenDialog(IDD_APPLICATIONS, ResidentWindow, APPDLGPROC);
        break;
    case IDM_DEFINE_CURRENT:
        DefineCurrentApplication(PreviousActiveWindow);
        break;
    case IDM_PREFERENCES:
        OpenDialog(IDD_SETUP, ResidentWindow, SETUPDLGPROC);
        break;
    case IDM_HELP:
        ShowHelp(HELP_INDEX, 0);
        break;
    case IDM_ABOUT:
        OpenDialog(IDD_ABOUT, ResidentWindow, ABOUTDLGPROC);
        break;
    default:
        DefWindowProc(window, WM_SYSCOMMAND, command, lParam);
        break;
    }
}
} // namespace

LRESULT WNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ACTIVATE:
        // The high word carries the minimised flag, always set for our icon: only the low word
        // says whether the window is being activated. A dialog of ours closing hands the
        // activation back to us: the user's window is still the one before it.
        if (LOWORD(wParam) != WA_INACTIVE && !IsOwnWindow(reinterpret_cast<HWND>(lParam)))
            PreviousActiveWindow = reinterpret_cast<HWND>(lParam);
        return 0;
    case WM_QUERYOPEN:
        return 0; // the icon never opens into a window
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
        EndPaint(window, &paint);
        return 0;
    }
    case WM_CLOSE:
        DestroyWindow(ResidentWindow);
        return 0;
    case WM_DESTROY:
        ShutDown();
        return 0;
    case WM_SYSCOMMAND:
        if (wParam >= IDM_DEFINE_MENU && wParam <= IDM_ABOUT) {
            SystemCommand(window, wParam, lParam);
            return 0;
        }
        return DefWindowProc(window, message, wParam, lParam);
    case WM_TIMER:
        Tick();
        return 0;
    case WM_RUNSTEP:
        RunnerTickTail();
        return 0;
    case WM_SHOWPOPUP:
        if (wParam == SHOW_POPUP_IF_REQUESTED)
            ShowRequestedPopup();
        else
            OnShowPopup();
        return 0;
    case WM_COMMAND:
        MenuTracking = 0;
        RunItem(static_cast<unsigned>(wParam));
        return 0;
    case WM_RUNITEM:
        RunHotKeyItem(static_cast<unsigned>(wParam));
        return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        ScrollMouseMessage(window, message, wParam, lParam);
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

int TavrinMain(HINSTANCE instance, HINSTANCE previousInstance, const char* commandLine, int) {
    LanguageIndex = GetProfileInt("intl", "iCountry", 81) == 81 ? 1 : 0;
    ReadCommandLine(commandLine);
    // The program's texts are in the code page of its language (Shift-JIS in Japanese mode).
    SetActiveCodePage(LanguageIndex == 1 ? 932 : 1252);

    if (!previousInstance) {
        if (!configNameTooLong) ReadSettings(); // never another file than the one named
        if (!RegisterTavrinClass(instance)) return 0;
    }
    ProgramInstance = instance;

    ResidentWindow = CreateWindow(CLASS_NAME, CAPTION, WS_SYSMENU | WS_MINIMIZEBOX, CW_USEDEFAULT,
                                  CW_USEDEFAULT, 200, 100, nullptr, nullptr, instance, nullptr);
    if (!ResidentWindow) return 0;

    DWORD version = GetVersion();
    if (((version & 0xFF) << 8 | ((version >> 8) & 0xFF)) < 0x0301) {
        ShowMessage(ResidentWindow, STRING_NEEDS_WINDOWS_31, MB_ICONHAND, nullptr);
        return 0;
    }
    if (previousInstance) {
        ShowMessage(ResidentWindow, STRING_ALREADY_RUNNING, MB_ICONHAND, nullptr);
        return 0;
    }
    if (configNameTooLong) {
        ShowMessage(ResidentWindow, STRING_CONFIG_NAME_TOO_LONG, MB_ICONHAND, nullptr);
        return 0;
    }
    if (!SetTimer(ResidentWindow, TICK_TIMER_ID, TICK_MILLISECONDS, nullptr)) {
        ShowMessage(ResidentWindow, STRING_NO_TIMER, MB_ICONHAND, nullptr);
        return 0;
    }
    CompanionLibrary = LoadLibrary(COMPANION_NAME);
    if (HandleValue(CompanionLibrary) < 32) {
        CompanionLibrary = nullptr;
        ShowMessage(ResidentWindow, STRING_LIBRARY_NOT_FOUND, MB_ICONHAND, COMPANION_NAME);
        return 0;
    }
    RebuildSystemMenu();
    ShowWindow(ResidentWindow, SW_MINIMIZE);
    UpdateWindow(ResidentWindow);
    ReportUnreadableConfig();
    InstallHooks();

    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return static_cast<int>(msg.wParam);
}

HWND ProgramResidentWindow() {
    return ResidentWindow;
}

void ResetProgramState() {
    ResetProgramContext();
    configNameTooLong = false;
    CallWndProcHookChain = GetMessageHookChain = KeyboardHookChain = nullptr;
    callWndProcInstance = getMessageInstance = keyboardInstance = nullptr;
    ResetStoreState();
    ResetPopupState();
    ResetRunnerState();
    ResetScrollState();
    ResetKeyboardHookState();
    ResetMouseHookState();
    ResetPlacementState();
}

} // namespace tv
