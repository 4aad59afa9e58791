// Win32 backend: the program's WinMain — single instance by a named mutex, the command line in
// the program's code page, and the backend's helper window around the program's own entry point.
#include "platform/win32/win32_internal.h"
#include "platform/program.h"

namespace {

// One per user session, like Windows 3.1's one instance per Windows.
constexpr wchar_t kInstanceMutex[] = L"Local\\TAVRIN.ResidentInstance";

// The command line after the program's name, as Windows 3.1 hands it to WinMain.
std::wstring ArgumentsOf(const wchar_t* line) {
    const wchar_t* p = line ? line : L"";
    if (*p == L'"') {
        ++p;
        while (*p && *p != L'"')
            ++p;
        if (*p) ++p;
    } else {
        while (*p && *p != L' ' && *p != L'\t')
            ++p;
    }
    while (*p == L' ' || *p == L'\t')
        ++p;
    return p;
}

// A crash must not leave a modifier that a command holds down pressed for the whole system.
LONG WINAPI ReleaseKeysOnCrash(EXCEPTION_POINTERS*) {
    tv::win32::ReleaseInjectedKeys();
    return EXCEPTION_CONTINUE_SEARCH;
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    // A missing or broken file is reported by the program, not by a system dialog box.
    ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    tv::SetActiveCodePage(::GetACP() == 932 ? 932 : 1252);

    ::HANDLE mutex = ::CreateMutexW(nullptr, 0, kInstanceMutex);
    const bool another = mutex && ::GetLastError() == ERROR_ALREADY_EXISTS;
    tv::win32::secondInstance = another;

    ::SetUnhandledExceptionFilter(ReleaseKeysOnCrash);
    tv::win32::CreateHelperWindow();
    std::string commandLine = tv::win32::NarrowString(ArgumentsOf(::GetCommandLineW()).c_str());
    auto* ours = reinterpret_cast<tv::HINSTANCE>(instance);
    // Windows 3.1 gives the previous instance's handle; the program only asks whether there is
    // one.
    int code = tv::TavrinMain(ours, another ? ours : nullptr, commandLine.c_str(), show);
    // Ended while a command held a modifier (Close during <CTRL><WAIT ...>): release it.
    tv::win32::ReleaseInjectedKeys();
    tv::win32::DestroyHelperWindow();
    if (mutex) ::CloseHandle(mutex);
    return code;
}
