// The Menu Definition dialog until it is built: it closes at once.
#include "dialogs/dialogs.h"

namespace tv {

BOOL APPMENUDLGPROC(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) {
        EndDialog(dialog, 0);
        return TRUE;
    }
    return FALSE;
}

} // namespace tv
