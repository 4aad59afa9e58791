// Win32 backend: version, time, modules and libraries, programs, files, help and the system.
#include "platform/help_pages.h"
#include "platform/profile_host.h"
#include "platform/win32/win32_internal.h"

#include <cwchar>

namespace tv {

using namespace tv::win32;

// The program checks for Windows 3.1 or later and knows no other numbering; every Win32 system
// is at least that, so it answers as Windows 3.1 does (major 3, minor 10).
DWORD GetVersion() {
    return 0x0A03;
}

DWORD GetCurrentTime() {
    return ::GetTickCount();
}

UINT GetDoubleClickTime() {
    return ::GetDoubleClickTime();
}

int GetSystemMetrics(int index) {
    return ::GetSystemMetrics(index);
}

// Windows 3.1 switches to other tasks here. Win32 applications run on their own, so all that is
// left is to let our own thread answer what was sent to it meanwhile: the low-level hook calls
// for the key events we just injected, which Windows holds until the hook thread has seen them.
void Yield() {
    ::MSG msg;
    ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    ::Sleep(0);
}

namespace {

constexpr char kCompanionName[] = "TAVRIN.DLL";

bool SameNameIgnoringCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        char x = *a, y = *b;
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return *a == *b;
}

const char* FileNameOf(const char* path) {
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
    return name;
}

// The error numbers of Windows 3.1's LoadLibrary (all below 32).
std::uintptr_t LoadErrorCode(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_MOD_NOT_FOUND:
        return 2;
    case ERROR_PATH_NOT_FOUND:
        return 3;
    case ERROR_BAD_EXE_FORMAT:
    case ERROR_INVALID_DLL:
        return 11;
    case ERROR_DLL_INIT_FAILED:
        return 20;
    default:
        return 2;
    }
}

// USER of Windows 3.1: the program looks its key and mouse synthesis up there by name.
char userModuleMark;
tv::HMODULE UserModule() {
    return reinterpret_cast<tv::HMODULE>(&userModuleMark);
}

std::wstring ExeDirectory() {
    wchar_t path[MAX_PATH];
    DWORD n = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring dir(path, n);
    std::size_t slash = dir.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : dir.substr(0, slash + 1);
}

} // namespace

HMODULE LoadLibrary(const char* name) {
    if (!name || !*name) return reinterpret_cast<HMODULE>(std::uintptr_t{2});
    std::wstring wide = Widen(name);
    ::HMODULE module = nullptr;
    const bool bare = FileNameOf(name) == name;
    if (bare) {
        // A bare name comes from the program's own directory or the system, never from the
        // current directory, where anybody may have left a file of that name.
        module =
            ::LoadLibraryExW(wide.c_str(), nullptr,
                             LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (!module && ::GetLastError() == ERROR_INVALID_PARAMETER)
            module = ::LoadLibraryW(wide.c_str());
    } else {
        module = ::LoadLibraryW(wide.c_str());
    }
    if (!module) return reinterpret_cast<HMODULE>(LoadErrorCode(::GetLastError()));
    // A TAVRIN.DLL that is not our companion would leave the dialogs without their frame class.
    if (SameNameIgnoringCase(FileNameOf(name), kCompanionName) &&
        !::GetProcAddress(module, "TavrinCompanionVersion")) {
        ::FreeLibrary(module);
        return reinterpret_cast<HMODULE>(std::uintptr_t{11});
    }
    return reinterpret_cast<HMODULE>(module);
}

void FreeLibrary(HMODULE module) {
    if (HandleValue(module) < 32 || module == UserModule()) return;
    ::FreeLibrary(reinterpret_cast<::HMODULE>(module));
}

HMODULE GetModuleHandle(const char* name) {
    if (name && (SameNameIgnoringCase(name, "USER") || SameNameIgnoringCase(name, "USER.EXE")))
        return UserModule();
    std::wstring wide = name ? Widen(name) : std::wstring();
    return reinterpret_cast<HMODULE>(::GetModuleHandleW(name ? wide.c_str() : nullptr));
}

FARPROC GetProcAddress(HMODULE module, const char* name) {
    if (!module || !name) return nullptr;
    if (module == UserModule()) {
        if (SameNameIgnoringCase(name, "Keybd_Event"))
            return reinterpret_cast<FARPROC>(&tv::keybd_event);
        if (SameNameIgnoringCase(name, "Mouse_Event"))
            return reinterpret_cast<FARPROC>(&tv::mouse_event);
        return nullptr;
    }
    if (HandleValue(module) < 32) return nullptr;
    return reinterpret_cast<FARPROC>(
        reinterpret_cast<void*>(::GetProcAddress(reinterpret_cast<::HMODULE>(module), name)));
}

int GetModuleFileName(HINSTANCE instance, char* out, int size) {
    wchar_t path[MAX_PATH];
    DWORD n = ::GetModuleFileNameW(reinterpret_cast<::HMODULE>(instance), path, MAX_PATH);
    return Narrow(path, static_cast<int>(n), out, size);
}

UINT GetWindowsDirectory(char* out, UINT size) {
    wchar_t path[MAX_PATH];
    UINT n = ::GetWindowsDirectoryW(path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return 0;
    return static_cast<UINT>(Narrow(path, static_cast<int>(n), out, static_cast<int>(size)));
}

// Procedure instances exist for Windows 3.1's data segments; a Win32 procedure is its own.
FARPROC MakeProcInstance(FARPROC proc, HINSTANCE) {
    return proc;
}
void FreeProcInstance(FARPROC) {}

HINSTANCE ShellExecute(HWND owner, const char* operation, const char* file, const char* params,
                       const char* directory, int show) {
    std::wstring op = operation ? Widen(operation) : std::wstring();
    std::wstring f = file ? Widen(file) : std::wstring();
    std::wstring p = params ? Widen(params) : std::wstring();
    std::wstring d = directory ? Widen(directory) : std::wstring();
    // Windows 3.1 activates a newly started program; Win32 lets it take the foreground only if
    // we allow it.
    ::AllowSetForegroundWindow(ASFW_ANY);
    ::HINSTANCE result =
        ::ShellExecuteW(Native(owner), op.empty() ? nullptr : op.c_str(), f.c_str(),
                        p.empty() ? nullptr : p.c_str(), d.empty() ? nullptr : d.c_str(), show);
    return reinterpret_cast<HINSTANCE>(result);
}

int GetShortPathName(const char* longPath, char* out, int size) {
    if (!out || size <= 0) return 0;
    out[0] = '\0';
    if (!longPath || !*longPath) return 0;
    const std::wstring wide = Widen(longPath);
    wchar_t shortPath[MAX_PATH];
    const DWORD n = ::GetShortPathNameW(wide.c_str(), shortPath, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return 0;
    // A path cut short would name another file: it fits whole or not at all.
    const std::string narrow = NarrowString(shortPath, static_cast<int>(n));
    if (narrow.empty() || narrow.size() >= static_cast<std::size_t>(size)) return 0;
    CopyText(out, narrow.c_str(), size);
    return static_cast<int>(narrow.size());
}

int OpenFile(const char* name, OFSTRUCT* info, UINT style) {
    (void)style; // only the existence test (OF_EXIST) is used
    if (info) {
        *info = OFSTRUCT{};
        info->cBytes = sizeof(OFSTRUCT);
        info->nErrCode = 2;
    }
    if (!name || !*name) return HFILE_ERROR;
    std::wstring wide = Widen(name);
    wchar_t full[MAX_PATH];
    DWORD n = 0;
    if (FileNameOf(name) != name)
        n = ::GetFullPathNameW(wide.c_str(), MAX_PATH, full, nullptr);
    else // the current directory, the Windows and system directories, then the PATH
        n = ::SearchPathW(nullptr, wide.c_str(), nullptr, MAX_PATH, full, nullptr);
    if (n == 0 || n >= MAX_PATH) return HFILE_ERROR;
    DWORD attributes = ::GetFileAttributesW(full);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return HFILE_ERROR;
    // Windows 3.1 names the drive in capitals.
    if (full[0] >= L'a' && full[0] <= L'z' && full[1] == L':') full[0] = full[0] - L'a' + L'A';
    char path[sizeof info->szPathName + 1];
    int bytes = Narrow(full, static_cast<int>(n), path, sizeof path);
    if (bytes >= static_cast<int>(sizeof info->szPathName)) { // would not fit the record
        if (info) info->nErrCode = 3;
        return HFILE_ERROR;
    }
    if (info) {
        CopyText(info->szPathName, path, sizeof info->szPathName);
        info->nErrCode = 0;
        info->fFixedDisk = ::GetDriveTypeW(std::wstring(full, 3).c_str()) == DRIVE_FIXED;
    }
    return 1;
}

BOOL ExitWindows(DWORD code, UINT) {
    // Windows 3.1: 0 ends Windows, EW_RESTARTWINDOWS restarts it, EW_REBOOTSYSTEM the computer.
    // Win32 has no Windows to leave: ending and restarting Windows both end the session.
    UINT how = EWX_LOGOFF;
    if (code == EW_REBOOTSYSTEM) {
        how = EWX_REBOOT;
        ::HANDLE token;
        if (::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY,
                               &token)) {
            TOKEN_PRIVILEGES privileges{};
            privileges.PrivilegeCount = 1;
            privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
            if (::LookupPrivilegeValueW(nullptr, SE_SHUTDOWN_NAME, &privileges.Privileges[0].Luid))
                ::AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
            ::CloseHandle(token);
        }
    }
    return ::ExitWindowsEx(how, SHTDN_REASON_MAJOR_OTHER | SHTDN_REASON_FLAG_PLANNED) ? TRUE
                                                                                      : FALSE;
}

namespace win32 {
std::wstring HelpDirectory() {
    return ExeDirectory() + L"help\\";
}
std::wstring lastHelpPage;
} // namespace win32

namespace {

// How long the program started for the help may take to fail before it counts as a browser.
constexpr DWORD HELP_BROWSER_WAIT_MS = 10000;

bool FileExists(const std::wstring& path) {
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Waits, handling messages (the hooks and the tick go on), until the process has ended or the
// time has passed; true when it ended with a status other than 0.
bool EndsInFailure(::HANDLE process, DWORD milliseconds) {
    const DWORD start = ::GetTickCount();
    for (;;) {
        const DWORD waited = ::GetTickCount() - start;
        if (waited >= milliseconds) return false;
        const DWORD ready =
            ::MsgWaitForMultipleObjects(1, &process, FALSE, milliseconds - waited, QS_ALLINPUT);
        if (ready == WAIT_OBJECT_0) {
            ::DWORD code = 0;
            return ::GetExitCodeProcess(process, &code) && code != 0;
        }
        if (ready != WAIT_OBJECT_0 + 1) return false;
        ::MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                ::PostQuitMessage(static_cast<int>(msg.wParam)); // for the message loop
                return false;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
}

} // namespace

// There is no WinHelp on current Windows: the help is a folder of HTML pages beside the program
// (help\, platform/help_pages.h), opened with the associated browser. A page missing in the
// language's folder is taken from the English pages.
BOOL WinHelp(HWND window, const char* helpFile, UINT command, DWORD data) {
    if (command == HELP_QUIT) return TRUE;
    const std::wstring page = Widen(HelpPageOf(command, data));
    const std::wstring folder = HelpDirectory() + Widen(HelpFolderOf(helpFile).c_str());
    std::wstring path = folder + page;
    if (!FileExists(path)) path = folder + L"index.html";
    if (!FileExists(path)) path = HelpDirectory() + page;
    if (!FileExists(path)) path = HelpDirectory() + L"index.html";
    ::OutputDebugStringW((L"TAVRIN help: " + path + L"\n").c_str());
    lastHelpPage = path;
    ::AllowSetForegroundWindow(ASFW_ANY);
    // No UI of the system's own: the program says itself that no browser could show the page.
    ::SHELLEXECUTEINFOW run{};
    run.cbSize = sizeof run;
    run.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    run.hwnd = Native(window);
    run.lpVerb = L"open";
    run.lpFile = path.c_str();
    run.nShow = SW_SHOWNORMAL;
    if (!::ShellExecuteExW(&run)) return FALSE;
    if (!run.hProcess) return TRUE; // handed to a browser that runs already
    // A launcher that finds no browser (Wine's winebrowser without one) ends at once, failing;
    // a browser keeps running, or its launcher ends with success.
    const bool failed = EndsInFailure(run.hProcess, HELP_BROWSER_WAIT_MS);
    ::CloseHandle(run.hProcess);
    return failed ? FALSE : TRUE;
}

int LastHelpPage(char* out, int size) {
    if (!out || size <= 0) return 0;
    return Narrow(lastHelpPage, out, size);
}

// A profile file name without a directory lives in the Windows directory, as in Windows 3.1.
void ProfileHostPath(const char* fileName, char* out, int size) {
    if (!out || size <= 0) return;
    out[0] = '\0';
    if (!fileName) return;
    if (FileNameOf(fileName) != fileName) {
        CopyText(out, fileName, static_cast<std::size_t>(size));
        return;
    }
    char directory[MAX_PATH * 2];
    UINT n = tv::GetWindowsDirectory(directory, sizeof directory);
    if (n == 0) {
        CopyText(out, fileName, static_cast<std::size_t>(size));
        return;
    }
    std::string path(directory, n);
    if (path.back() != '\\') path += '\\';
    path += fileName;
    CopyText(out, path.c_str(), static_cast<std::size_t>(size));
}

} // namespace tv
