// The program context: shared state, the string services and the message box.
#include "context/program.h"

#include "platform/text.h"
#include "resources/string_ids.h"

namespace tv {

// Keeps the state shared by the dialogs and the resident window, and picks texts and dialog
// templates by language. String and template ids both move up by 1000 per LanguageIndex, so with
// index 1 string 14 is loaded as 1014. ShowMessage takes its text from LoadText.
WORD LanguageIndex = 0;
HINSTANCE ProgramInstance = nullptr;
HWND ResidentWindow = nullptr;
HMODULE CompanionLibrary = nullptr;
HWND PreviousActiveWindow = nullptr;

char CurrentMenuName[EDIT_BUFFER_SIZE];
char ItemNameBuffer[EDIT_BUFFER_SIZE];
char ItemDefinitionBuffer[EDIT_BUFFER_SIZE];
WORD MenuNestingDepth = 0;
WORD OpenDialogCount = 0;

namespace {
constexpr const char* MESSAGE_CAPTION = "TAVRIN";
constexpr std::size_t HELP_PAGE_SIZE = 1024; // a full path of Windows, in the code page's bytes
char sharedText[256];
} // namespace

bool IsOwnWindow(HWND window) {
    constexpr int OWNER_DEPTH_LIMIT = 32;
    for (int depth = 0; window && depth < OWNER_DEPTH_LIMIT; ++depth, window = GetParent(window))
        if (window == ResidentWindow) return true;
    return false;
}

// Without out, the text lies in sharedText until the next such call overwrites it. A caller's own
// buffer must hold 256 bytes, because that limit is used whatever its real size.
const char* LoadText(UINT id, char* out, const char* argument) {
    char loaded[255];
    LoadString(ProgramInstance, id + 1000u * LanguageIndex, loaded, sizeof loaded);
    char* result = out ? out : sharedText;
    if (argument)
        FormatText(result, 256, loaded, argument);
    else
        CopyText(result, loaded, 256);
    return result;
}

int ShowMessage(HWND owner, UINT id, UINT type, const char* argument) {
    // A private buffer: ticks keep running inside the box and may load texts of their own.
    char text[256];
    return MessageBox(owner, LoadText(id, text, argument), MESSAGE_CAPTION, type);
}

void ShowHelp(UINT command, DWORD context) {
    if (WinHelp(ResidentWindow, LanguageIndex ? HELP_FILE_JAPANESE : HELP_FILE, command, context))
        return;
    // A page deep in the file system has a long name: the message is made in a buffer of its
    // own, so that it names the whole page.
    char page[HELP_PAGE_SIZE];
    if (!LastHelpPage(page, sizeof page)) CopyText(page, "help\\index.html", sizeof page);
    char format[256];
    LoadText(STRING_NO_HELP_BROWSER, format, nullptr);
    char text[HELP_PAGE_SIZE + sizeof format];
    FormatText(text, sizeof text, format, page);
    MessageBox(ResidentWindow, text, MESSAGE_CAPTION, MB_OK | MB_ICONASTERISK);
}

int OpenDialog(int templateId, HWND owner, DLGPROC_T proc) {
    FARPROC instance = MakeProcInstance(reinterpret_cast<FARPROC>(proc), ProgramInstance);
    ++OpenDialogCount;
    int result = DialogBox(ProgramInstance, templateId + 1000 * LanguageIndex, owner,
                           reinterpret_cast<DLGPROC_T>(instance));
    --OpenDialogCount;
    FreeProcInstance(instance);
    return result;
}

void ResetProgramContext() {
    LanguageIndex = 0;
    ProgramInstance = nullptr;
    ResidentWindow = nullptr;
    CompanionLibrary = nullptr;
    PreviousActiveWindow = nullptr;
    CurrentMenuName[0] = ItemNameBuffer[0] = ItemDefinitionBuffer[0] = '\0';
    MenuNestingDepth = 0;
    OpenDialogCount = 0;
}

} // namespace tv
