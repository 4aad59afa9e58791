// The Menu Definition dialog until its editing is built: it shows and closes, and changes nothing.
#include "dialogs/dialog_common.h"
#include "dialogs/dialogs.h"

namespace tv {

BOOL APPMENUDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    BOOL colour;
    if (AnswerControlColour(message, wParam, &colour)) return colour;
    if (message == WM_INITDIALOG) return TRUE;
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, 0);
        return TRUE;
    }
    return FALSE;
}

} // namespace tv
