// Preferences (the three global settings of "System$$") and About.
#include "context/program.h"
#include "dialogs/dialog_common.h"
#include "dialogs/dialogs.h"
#include "store/config.h"

namespace tv {

namespace {

constexpr DWORD HELP_PREFERENCES = 6;

// The controls, as the template names them (dialog 13): one radio button a scroll cursor, in
// order.
using namespace controls::setup;
constexpr int ID_FIRST_CURSOR = ID_CURSOR_1;
constexpr int CURSOR_CHOICES = SCROLL_CURSOR_COUNT;
static_assert(ID_CURSOR_2 == ID_FIRST_CURSOR + 1 && ID_CURSOR_3 == ID_FIRST_CURSOR + 2 &&
              CURSOR_CHOICES == 3);

// Comparing with 0 turns a nonzero setting into exactly 1, since CheckDlgButton reads 2 as the
// indeterminate state.
void ShowSettings(HWND dialog) {
    CheckDlgButton(dialog, ID_PRESS, Press != 0);
    CheckDlgButton(dialog, ID_DESKTOP, Desktop != 0);
    // A cursor outside 1 to 3 (a hand-edited file) leaves every choice off.
    if (SCursor >= 1 && SCursor <= CURSOR_CHOICES)
        CheckDlgButton(dialog, ID_FIRST_CURSOR - 1 + SCursor, 1);
}

// A setting as the one-character text the file keeps ("0" plus the value).
void WriteSetting(const char* key, WORD value) {
    // One digit is all this can hold: 1 becomes "1", but 10 would become ':', so values must stay
    // within 0 to 9.
    const char text[2] = {static_cast<char>('0' + value), '\0'};
    WriteKey(SYSTEM_SECTION, key, text);
}

// Press and Desktop already hold what was clicked; only the cursor is still to be read from the
// buttons. With no choice on, SCursor keeps its old value, and that is written back.
void SaveSettings(HWND dialog) {
    for (int choice = 0; choice < CURSOR_CHOICES; ++choice)
        if (IsDlgButtonChecked(dialog, ID_FIRST_CURSOR + choice)) {
            SCursor = static_cast<WORD>(choice + 1);
            break;
        }
    // The three keys go into one batch, so a failure is reported once, at the commit, not per key.
    BeginConfigBatch();
    WriteSetting("Press", Press);
    WriteSetting("Desktop", Desktop);
    WriteSetting("SCursor", SCursor);
    if (!CommitConfigBatch()) ReportUnstoredChange(dialog);
}

} // namespace

BOOL SETUPDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    BOOL colour;
    // Colour messages return their answer directly, ahead of the switch, because Windows takes a
    // dialog procedure's own return value for them.
    if (AnswerControlColour(message, wParam, &colour)) return colour;
    switch (message) {
    case WM_INITDIALOG:
        ShowSettings(dialog);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case ID_PRESS:
            // The hooks see the new value at once; the file only on OK.
            Press = Press ? 0 : 1;
            CheckDlgButton(dialog, ID_PRESS, Press);
            return TRUE;
        case ID_DESKTOP:
            // A nonzero value becomes 0 and 0 becomes 1; the check mark is then set from the
            // variable.
            Desktop = Desktop ? 0 : 1;
            CheckDlgButton(dialog, ID_DESKTOP, Desktop);
            return TRUE;
        case IDOK:
            SaveSettings(dialog);
            EndDialog(dialog, 0);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        case ID_HELP:
            ShowDialogHelp(HELP_PREFERENCES);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

BOOL ABOUTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    BOOL colour;
    if (AnswerControlColour(message, wParam, &colour)) return colour;
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_COMMAND:
        // Esc and the system menu's Close arrive as IDCANCEL, so both ids must end the dialog.
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

} // namespace tv
