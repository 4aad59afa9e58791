// Win32 backend: the common open-file dialog (COMMDLG) and the program file behind another
// process's window.
#include <windows.h>
#include <commdlg.h>

#include "platform/win32/win32_internal.h"

#include <cstring>
#include <string>

namespace tv {

using namespace tv::win32;

namespace {

// The filter list in UTF-16: each text converted and ended by a zero, the list by an empty text.
std::wstring WideFilter(const char* filter) {
    std::wstring out;
    for (const char* p = filter; p && *p; p += std::strlen(p) + 1) {
        out += Widen(p);
        out += L'\0';
    }
    out += L'\0';
    return out;
}

// A path in the program's code page, whole, into out; false when it does not fit or has a
// character that the code page lacks (the program could not start it by that name). The short
// form of such a path, when the volume has one, is all ASCII.
bool ProgramPath(const wchar_t* path, char* out, int size) {
    auto convert = [&](const wchar_t* text) {
        const UINT cp = tv::ActiveCodePage() ? tv::ActiveCodePage() : 1252;
        BOOL lossy = FALSE;
        const int n = ::WideCharToMultiByte(cp, WC_NO_BEST_FIT_CHARS, text, -1, out, size, nullptr,
                                            cp == CP_UTF8 ? nullptr : &lossy);
        return n > 0 && !lossy;
    };
    if (convert(path)) return true;
    wchar_t shortPath[MAX_PATH];
    const ::DWORD n = ::GetShortPathNameW(path, shortPath, MAX_PATH);
    if (n > 0 && n < MAX_PATH && convert(shortPath)) return true;
    if (size > 0) out[0] = '\0';
    return false;
}

// The file's name: the text after the last backslash or colon of a path.
const char* NameOfPath(const char* path) {
    const char* name = path;
    for (const char* p = path; *p; p = tv::AnsiNext(p))
        if (*p == '\\' || *p == ':') name = p + 1;
    return name;
}

} // namespace

BOOL GetOpenFileName(OPENFILENAME* ofn) {
    if (!ofn || !ofn->lpstrFile || ofn->nMaxFile == 0) return FALSE;
    const std::wstring filter = WideFilter(ofn->lpstrFilter);
    const std::wstring title = ofn->lpstrTitle ? Widen(ofn->lpstrTitle) : std::wstring();
    const std::wstring directory =
        ofn->lpstrInitialDir ? Widen(ofn->lpstrInitialDir) : std::wstring();
    std::wstring file = Widen(ofn->lpstrFile);
    file.resize(MAX_PATH * 4, L'\0');
    ::OPENFILENAMEW wide{};
    wide.lStructSize = sizeof wide;
    wide.hwndOwner = Native(ofn->hwndOwner);
    wide.lpstrFilter = ofn->lpstrFilter ? filter.c_str() : nullptr;
    wide.nFilterIndex = ofn->nFilterIndex;
    wide.lpstrFile = file.data();
    wide.nMaxFile = static_cast<DWORD>(file.size());
    wide.lpstrInitialDir = ofn->lpstrInitialDir ? directory.c_str() : nullptr;
    wide.lpstrTitle = ofn->lpstrTitle ? title.c_str() : nullptr;
    wide.Flags = ofn->Flags | OFN_EXPLORER;
    if (!::GetOpenFileNameW(&wide)) return FALSE;
    if (!ProgramPath(file.c_str(), ofn->lpstrFile, static_cast<int>(ofn->nMaxFile))) return FALSE;
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle) {
        const char* name = NameOfPath(ofn->lpstrFile);
        CopyText(ofn->lpstrFileTitle, name, ofn->nMaxFileTitle);
    }
    return TRUE;
}

int WindowModuleFileName(HWND window, char* out, int size) {
    if (!out || size <= 0) return 0;
    out[0] = '\0';
    ::DWORD process = 0;
    ::GetWindowThreadProcessId(Native(window), &process);
    if (!process) return 0;
    // Another instance's module handle means nothing here: its image's path names the program.
    ::HANDLE handle = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process);
    if (!handle) return 0;
    wchar_t path[MAX_PATH * 4];
    ::DWORD length = MAX_PATH * 4;
    const BOOL found = ::QueryFullProcessImageNameW(handle, 0, path, &length);
    ::CloseHandle(handle);
    if (!found || !ProgramPath(path, out, size)) return 0;
    return lstrlen(out);
}

} // namespace tv
