// Select Window: the running windows by title; the chosen one becomes the title pattern and the
// program of an ACTIVE command.
#include "context/program.h"
#include "dialogs/dialog_common.h"
#include "dialogs/dialogs.h"
#include "store/config.h"
#include "store/pair_list.h"
#include "store/text_routines.h"

#include <string>

namespace tv {

char WindowChoice[WINDOW_CHOICE_SIZE] = "";

namespace {

using controls::select_window::ID_WINDOWS; // as the template names it (dialog 12)
constexpr int TEXT_SIZE = 256;

// The windows seen at opening, title with module file name, in the order EnumWindows gave them.
PairList* WindowList = nullptr;

void ForgetWindows() {
    if (WindowList) DestroyPairList(WindowList);
    WindowList = nullptr;
}

void ListWindows(HWND dialog) {
    ForgetWindows();
    WindowList = CreatePairList();
    if (!WindowList) return;
    FARPROC enumerate = MakeProcInstance(reinterpret_cast<FARPROC>(ENUMPROC2), ProgramInstance);
    EnumWindows(reinterpret_cast<WNDENUMPROC_T>(enumerate), reinterpret_cast<LPARAM>(WindowList));
    FreeProcInstance(enumerate);
    for (const char* title = First(WindowList); title; title = Next(WindowList))
        SendDlgItemMessage(dialog, ID_WINDOWS, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(title));
}

void OnOk(HWND dialog) {
    char title[TEXT_SIZE];
    if (!SelectedLine(dialog, ID_WINDOWS, title, sizeof title)) {
        MessageBeep(static_cast<UINT>(-1));
        return;
    }
    // Of two windows with the same title, the first one seen gives its module.
    const char* module = FindValue(WindowList, title);
    char pattern[TEXT_SIZE];
    AppNameFromTitle(pattern, title, sizeof pattern);
    std::string choice = std::string("\"") + pattern + "\"";
    // Without a known program ACTIVE gets the pattern alone.
    if (module && *module) {
        char program[TEXT_SIZE];
        if (!RunnableProgramPath(module, program, sizeof program))
            return RefuseUnrunnablePath(dialog, module); // the dialog stays for another choice
        choice += std::string(" ") + program;
    }
    CopyWholeCharacters(WindowChoice, choice.c_str(), sizeof WindowChoice);
    ForgetWindows();
    EndDialog(dialog, 0);
}

} // namespace

BOOL SELECTWINDOWDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    BOOL colour;
    if (AnswerControlColour(message, wParam, &colour)) return colour;
    switch (message) {
    case WM_INITDIALOG:
        WindowChoice[0] = '\0';
        ListWindows(dialog);
        return TRUE;
    case WM_DESTROY:
        ForgetWindows();
        return FALSE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            OnOk(dialog);
            return TRUE;
        case ID_WINDOWS:
            if (HIWORD(wParam) == LBN_DBLCLK) OnOk(dialog);
            return TRUE;
        case IDCANCEL:
            ForgetWindows();
            EndDialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

BOOL ENUMPROC2(HWND window, LPARAM list) {
    char title[TEXT_SIZE];
    if (!IsWindowVisible(window) || GetWindowText(window, title, sizeof title) <= 0) return TRUE;
    char module[TEXT_SIZE];
    if (WindowModuleFileName(window, module, sizeof module) <= 0) module[0] = '\0';
    Append(reinterpret_cast<PairList*>(list), title, module);
    return TRUE;
}

} // namespace tv
