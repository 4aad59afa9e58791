// The dialog procedures until the dialogs are built: each closes its dialog at once.
#include "dialogs/dialogs.h"

namespace tv {

namespace {
BOOL CloseAtOnce(HWND dialog, UINT message) {
    if (message == WM_INITDIALOG) {
        EndDialog(dialog, 0);
        return TRUE;
    }
    return FALSE;
}
} // namespace

BOOL APPDLGPROC(HWND dialog, UINT message, WPARAM, LPARAM) {
    return CloseAtOnce(dialog, message);
}
BOOL SETUPDLGPROC(HWND dialog, UINT message, WPARAM, LPARAM) {
    return CloseAtOnce(dialog, message);
}
BOOL ABOUTDLGPROC(HWND dialog, UINT message, WPARAM, LPARAM) {
    return CloseAtOnce(dialog, message);
}
void DefineCurrentApplication(HWND) {}

} // namespace tv
