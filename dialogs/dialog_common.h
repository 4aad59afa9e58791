// What every configuration dialog does alike: its colours, its help page, reporting a change that
// could not be stored.
#pragma once

#include "platform/api.h"

namespace tv {

// The colour rule of every dialog: on any WM_CTLCOLOR* message, light grey behind black text
// and the light grey stock brush. True when message was one; *answer is the procedure's result.
bool AnswerControlColour(UINT message, WPARAM wParam, BOOL* answer);
// Opens the help page of a dialog, owned by the resident window.
void ShowDialogHelp(DWORD context);
// The text of the selected line of a list box (at most size - 1 bytes); 0 when nothing is selected
// or the line does not fit.
int SelectedLine(HWND dialog, int listId, char* out, int size, int* index = nullptr);
// Tells the user, owned by owner, that a change could not be written to the configuration file.
void ReportUnstoredChange(HWND owner);

} // namespace tv
