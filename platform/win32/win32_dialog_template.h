// Win32 backend: the in-memory dialog template (DLGTEMPLATE) of one of the program's dialog
// resources. It needs nothing of the rest of the backend, so the e2e preview program links it too.
#pragma once

#include <windows.h>

#include "resources/resources.h"

#include <vector>

namespace tv::win32 {

// The template as DialogBoxIndirectParamW takes it (WORD-aligned). Texts are converted to UTF-16
// from the code page of the dialog's language, whatever code page the program runs in.
std::vector<WORD> BuildDialogTemplate(const tv::DialogResource& dialog);

// The face of Japanese dialogs: Windows 3.1's system font has no Japanese glyphs on a Win32
// system that is not Japanese, so Japanese dialogs use a Japanese face of this system.
const wchar_t* JapaneseDialogFace();

} // namespace tv::win32
