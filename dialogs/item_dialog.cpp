// The item editor: Add Menu Item and Edit Menu Item, with the key buttons that type key names
// into the command, the program browser (EXEC), the window picker (ACTIVE) and the command box's
// word breaks.
#include "commands/runner.h"
#include "context/modifiers.h"
#include "context/program.h"
#include "dialogs/dialog_common.h"
#include "dialogs/dialogs.h"
#include "store/config.h"
#include "store/key_table.h"
#include "store/menu_tree.h"
#include "store/pair_list.h"
#include "store/text_routines.h"
#include "resources/string_ids.h"

#include <cstring>
#include <string>

namespace tv {

namespace {

// The controls, as the templates name them: Add Menu Item (dialog 5) and Edit Menu Item (dialog
// 6) are one editor, with the same controls.
using namespace controls::add_item;
namespace edit_item = controls::edit_item;
static_assert(edit_item::ID_CAPTION == ID_CAPTION && edit_item::ID_COMMAND == ID_COMMAND &&
              edit_item::ID_ALT == ID_ALT && edit_item::ID_CTRL == ID_CTRL &&
              edit_item::ID_SHIFT == ID_SHIFT && edit_item::ID_HOT_KEY == ID_HOT_KEY &&
              edit_item::ID_EXEC == ID_EXEC && edit_item::ID_ACTIVE == ID_ACTIVE &&
              edit_item::ID_HELP == ID_HELP && edit_item::ID_KEY_ALT == ID_KEY_ALT &&
              edit_item::ID_KEY_CTRL == ID_KEY_CTRL && edit_item::ID_KEY_SHIFT == ID_KEY_SHIFT &&
              edit_item::ID_KEY_UP == ID_KEY_UP && edit_item::ID_KEY_DOWN == ID_KEY_DOWN &&
              edit_item::ID_KEY_LEFT == ID_KEY_LEFT && edit_item::ID_KEY_RIGHT == ID_KEY_RIGHT &&
              edit_item::ID_KEY_TAB == ID_KEY_TAB && edit_item::ID_KEY_ENTER == ID_KEY_ENTER &&
              edit_item::ID_KEY_PAGE_UP == ID_KEY_PAGE_UP &&
              edit_item::ID_KEY_PAGE_DOWN == ID_KEY_PAGE_DOWN &&
              edit_item::ID_KEY_ESC == ID_KEY_ESC && edit_item::ID_KEY_SPACE == ID_KEY_SPACE &&
              edit_item::ID_KEY_HOME == ID_KEY_HOME && edit_item::ID_KEY_END == ID_KEY_END &&
              edit_item::ID_KEY_BS == ID_KEY_BS);

constexpr int CAPTION_LIMIT = 79;
constexpr int COMMAND_LIMIT = 250;
// The command box counts characters; in Japanese each may take two bytes.
constexpr int COMMAND_BUFFER_SIZE = 2 * COMMAND_LIMIT + 2;
constexpr DWORD HELP_ADD_ITEM = 4;
constexpr DWORD HELP_EDIT_ITEM = 5;

constexpr DWORD BROWSER_FLAGS = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
constexpr int PATH_SIZE = 256;

// The texts the key buttons type into the command.
struct InsertText {
    int id;
    const char* text;
};
constexpr InsertText InsertTextTable[] = {
    {ID_KEY_ALT, "<Alt>"},
    {ID_KEY_CTRL, "<Ctrl>"},
    {ID_KEY_SHIFT, "<Shift>"},
    {ID_KEY_UP, "<Up>"},
    {ID_KEY_DOWN, "<Down>"},
    {ID_KEY_LEFT, "<Left>"},
    {ID_KEY_RIGHT, "<Right>"},
    {ID_KEY_TAB, "<Tab>"},
    {ID_EXEC, "<Exec "},
    {ID_ACTIVE, "<Active "},
    {ID_KEY_ENTER, "<Enter>"},
    {ID_KEY_PAGE_UP, "<PageUp>"},
    {ID_KEY_PAGE_DOWN, "<PageDown>"},
    {ID_KEY_ESC, "<ESC>"},
    {ID_KEY_SPACE, "<Space>"},
    {ID_KEY_HOME, "<Home>"},
    {ID_KEY_END, "<End>"},
    {ID_KEY_BS, "<BS>"},
};

// The editor that is open (there is one at a time: it is modal over the Menu Definition dialog).
struct Editor {
    bool adding = true;
    char modifierDigit = '0';
    FARPROC wordBreak = nullptr; // the command box's word-break procedure instance
};
Editor TheEditor;

const char* InsertTextOf(int id) {
    for (const InsertText& entry : InsertTextTable)
        if (entry.id == id) return entry.text;
    return nullptr;
}

void ShowModifiers(HWND dialog) {
    const int mods = TheEditor.modifierDigit - '0';
    CheckDlgButton(dialog, ID_ALT, (mods & MODIFIER_ALT) ? 1 : 0);
    CheckDlgButton(dialog, ID_CTRL, (mods & MODIFIER_CTRL) ? 1 : 0);
    CheckDlgButton(dialog, ID_SHIFT, (mods & MODIFIER_SHIFT) ? 1 : 0);
}

// Types text into the command box at its caret, as the user would (a selection is replaced).
void TypeIntoCommand(HWND dialog, const char* text) {
    HWND box = GetDlgItem(dialog, ID_COMMAND);
    SetFocus(box);
    if (text && *text) SendTextAsChars(box, text);
}

void OpenEditor(HWND dialog) {
    TheEditor = Editor{};
    TheEditor.adding = ItemNameBuffer[0] == '\0';
    char digit = '0';
    int row = 0;
    if (!TheEditor.adding && ParseHotKeyPrefix(ItemDefinitionBuffer, &digit, &row)) {
        const char* command = CommandTextOf(ItemDefinitionBuffer);
        std::memmove(ItemDefinitionBuffer, command, std::strlen(command) + 1);
    }
    TheEditor.modifierDigit = static_cast<char>('0' + (digit & MODIFIER_BITS));
    SendDlgItemMessage(dialog, ID_CAPTION, EM_LIMITTEXT, CAPTION_LIMIT, 0);
    SendDlgItemMessage(dialog, ID_COMMAND, EM_LIMITTEXT, COMMAND_LIMIT, 0);
    SetDlgItemText(dialog, ID_CAPTION, ItemNameBuffer);
    SetDlgItemText(dialog, ID_COMMAND, ItemDefinitionBuffer);
    TheEditor.wordBreak =
        MakeProcInstance(reinterpret_cast<FARPROC>(WORDBREAKPROC), ProgramInstance);
    SendDlgItemMessage(dialog, ID_COMMAND, EM_SETWORDBREAKPROC, 0,
                       reinterpret_cast<LPARAM>(TheEditor.wordBreak));
    // The text is handed out without soft line breaks.
    SendDlgItemMessage(dialog, ID_COMMAND, EM_FMTLINES, FALSE, 0);
    ShowModifiers(dialog);
    FillHotKeyCombo(GetDlgItem(dialog, ID_HOT_KEY), row);
}

void CloseEditor(HWND dialog, int result) {
    if (TheEditor.wordBreak) {
        SendDlgItemMessage(dialog, ID_COMMAND, EM_SETWORDBREAKPROC, 0, 0);
        FreeProcInstance(TheEditor.wordBreak);
        TheEditor.wordBreak = nullptr;
    }
    EndDialog(dialog, result);
}

void Refuse(HWND dialog, UINT id, const char* argument) {
    ShowMessage(dialog, id, MB_OK, argument);
    SetFocus(dialog);
}

// The caption of another command item of the menu being edited whose hot key is the one of
// definition; empty when none has it (or definition has no hot key). The item search runs the
// first of two such items only.
std::string ItemWithSameHotKey(const char* definition) {
    WORD mods = 0;
    const int row = ItemHotKeyRow(definition, &mods);
    std::string found;
    if (!row) return found;
    ForEachItem(
        CurrentMenuName, ItemListOf(CurrentMenuName), [&](const char* caption, const char* other) {
            // Separators and submenu entries run nothing; the item edited is itself.
            if (!found.empty() || caption[0] == '-' || std::strcmp(caption, ItemNameBuffer) == 0)
                return;
            WORD otherMods = 0;
            if (ItemHotKeyRow(other, &otherMods) == row && otherMods == mods) found = caption;
        });
    return found;
}

void OnOk(HWND dialog) {
    // In Edit the caption is shown, not edited: ItemNameBuffer holds it already.
    if (TheEditor.adding) GetDlgItemText(dialog, ID_CAPTION, ItemNameBuffer, sizeof ItemNameBuffer);
    if (!ItemNameBuffer[0]) return;
    if (TheEditor.adding && !IsCaptionFree(CurrentMenuName, ItemNameBuffer))
        return Refuse(dialog, STRING_SAME_NAME, nullptr);
    if (TheEditor.adding && !StorableKey(ItemNameBuffer))
        return Refuse(dialog, STRING_NOT_STORABLE, ItemNameBuffer);
    char command[COMMAND_BUFFER_SIZE];
    GetDlgItemText(dialog, ID_COMMAND, command, sizeof command);
    std::string definition;
    const LRESULT row = SendDlgItemMessage(dialog, ID_HOT_KEY, CB_GETCURSEL, 0, 0);
    if (row > 0 && row < KEY_CODE_ROWS) {
        definition += '<';
        definition += TheEditor.modifierDigit;
        definition += KeyCodeTable[row].code;
        definition += '>';
    }
    definition += command;
    // The loader reads at most this much of a definition back: more would be lost unseen.
    if (definition.size() > static_cast<std::size_t>(ITEM_DEFINITION_SIZE - 1))
        return Refuse(dialog, STRING_TOO_LONG, nullptr);
    if (!StorableCommand(command)) return Refuse(dialog, STRING_COMMAND_NOT_STORABLE, nullptr);
    // A hot key that another item has already: the user keeps it or chooses another.
    const std::string holder = ItemWithSameHotKey(definition.c_str());
    if (!holder.empty() && ShowMessage(dialog, STRING_HOT_KEY_TAKEN, MB_YESNO | MB_ICONQUESTION,
                                       holder.c_str()) != IDYES) {
        SetFocus(GetDlgItem(dialog, ID_HOT_KEY));
        return;
    }
    CopyText(ItemDefinitionBuffer, definition.c_str(), sizeof ItemDefinitionBuffer);
    CloseEditor(dialog, 1);
}

// The program browser: the full path of the chosen program into path, or an empty text when the
// user cancels (or the filter text cannot be had).
void BrowseForProgram(HWND dialog, char* path) {
    path[0] = '\0';
    char directory[PATH_SIZE] = "";
    GetWindowsDirectory(directory, sizeof directory);
    char filter[256];
    LoadText(STRING_PROGRAM_FILTER, filter, nullptr);
    if (!filter[0]) return;
    // The last character separates the parts; each one becomes a text end, and the one at the
    // end closes the list with the terminator behind it.
    char* const end = filter + std::strlen(filter);
    char separator = 0;
    for (const char* p = filter; p < end; p = AnsiNext(p))
        separator = *p;
    for (char* p = filter; p < end;) {
        char* next = AnsiNext(p);
        if (*p == separator) *p = '\0';
        p = next;
    }
    char title[256];
    LoadText(STRING_BROWSER_TITLE, title, nullptr);
    char file[PATH_SIZE] = "";
    char fileTitle[PATH_SIZE] = "";
    OPENFILENAME ofn{};
    ofn.hwndOwner = dialog;
    ofn.lpstrFilter = filter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrFileTitle = fileTitle;
    ofn.nMaxFileTitle = sizeof fileTitle;
    ofn.lpstrInitialDir = directory;
    ofn.lpstrTitle = title;
    ofn.Flags = BROWSER_FLAGS;
    if (GetOpenFileName(&ofn)) CopyText(path, file, PATH_SIZE);
}

void OnExec(HWND dialog) {
    char path[PATH_SIZE];
    BrowseForProgram(dialog, path);
    char program[PATH_SIZE] = "";
    if (path[0] && !RunnableProgramPath(path, program, sizeof program))
        RefuseUnrunnablePath(dialog, path);
    const std::string command =
        program[0] ? std::string(InsertTextOf(ID_EXEC)) + program + ">" : "";
    TypeIntoCommand(dialog, command.c_str());
}

void OnActive(HWND dialog) {
    OpenDialog(IDD_SELECT_WINDOW, dialog, SELECTWINDOWDLGPROC);
    const std::string command =
        WindowChoice[0] ? std::string(InsertTextOf(ID_ACTIVE)) + WindowChoice + ">" : "";
    TypeIntoCommand(dialog, command.c_str());
}

void OnModifier(HWND dialog, int id) {
    TheEditor.modifierDigit ^= id == ID_ALT    ? MODIFIER_ALT
                               : id == ID_CTRL ? MODIFIER_CTRL
                                               : MODIFIER_SHIFT;
    ShowModifiers(dialog);
}

} // namespace

BOOL NEWMENUITEMDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    BOOL colour;
    if (AnswerControlColour(message, wParam, &colour)) return colour;
    switch (message) {
    case WM_INITDIALOG:
        OpenEditor(dialog);
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        switch (id) {
        case IDOK:
            OnOk(dialog);
            return TRUE;
        case IDCANCEL:
            CloseEditor(dialog, 0);
            return TRUE;
        case ID_HELP:
            ShowDialogHelp(TheEditor.adding ? HELP_ADD_ITEM : HELP_EDIT_ITEM);
            return TRUE;
        case ID_ALT:
        case ID_CTRL:
        case ID_SHIFT:
            OnModifier(dialog, id);
            return TRUE;
        case ID_EXEC:
            OnExec(dialog);
            return TRUE;
        case ID_ACTIVE:
            OnActive(dialog);
            return TRUE;
        }
        if (const char* text = InsertTextOf(id)) {
            TypeIntoCommand(dialog, text);
            return TRUE;
        }
        return FALSE;
    }
    }
    return FALSE;
}

int WORDBREAKPROC(char* text, int position, int length, int action) {
    if (action == WB_LEFT) return 0;
    if (action != WB_RIGHT) return 0; // WB_ISDELIMITER and the rest: no character is one
    if (!text) return length;
    int n = 0;
    while (n < length && text[n])
        ++n;
    return n;
}

} // namespace tv
