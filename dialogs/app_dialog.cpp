// Application Definition: the list of applications, New, Copy, Delete and Define; the name
// dialogs; Define Current Application.
#include "context/program.h"
#include "dialogs/dialog_common.h"
#include "dialogs/dialogs.h"
#include "store/config.h"
#include "store/menu_tree.h"
#include "store/pair_list.h"
#include "store/text_routines.h"
#include "resources/string_ids.h"

#include <cstring>
#include <string>
#include <vector>

namespace tv {

namespace {

constexpr int NAME_LIMIT = 79;
constexpr DWORD HELP_APPLICATIONS = 2;

// The controls, as the templates name them: Application Definition (dialog 2), and the name
// dialogs (4 and 9), whose one procedure serves both.
using namespace controls::applications;
constexpr int ID_NAME = controls::add_current::ID_NAME;
static_assert(controls::copy_menu::ID_NAME == ID_NAME);

// Adds an application with the given settings digit to the table and to "AppsList$$".
int AddApplication(const char* name, char flagDigit) {
    const char settings[2] = {flagDigit, '\0'};
    char value[32];
    NewTableValue(value, sizeof value, settings);
    // The table gets the value built by NewTableValue, the file only the digit. The result tells
    // of the file write alone.
    Append(&AppTable, name, value);
    return WriteKey(APPS_SECTION, name, settings);
}

// Writes each item to the list in memory and to the file section. A submenu entry keeps its
// definition; its section name is worked out twice from that text, once under the old menu and
// once under the new. CopySubmenuSection calls back here, so nested submenus are copied too.
void CopyItems(PairList* from, PairList* to, const char* fromSection, const char* toSection) {
    ForEachItem(fromSection, from, [&](const char* key, const char* definition) {
        Append(to, key, definition);
        WriteKey(toSection, key, definition);
        if (!IsSubmenuEntry(definition)) return;
        char fromSubmenu[MENU_NAME_SIZE];
        char toSubmenu[MENU_NAME_SIZE];
        if (SubmenuSectionName(fromSubmenu, fromSection, definition) &&
            SubmenuSectionName(toSubmenu, toSection, definition))
            CopySubmenuSection(fromSubmenu, toSubmenu);
    });
}

// Deletes a menu's section and item list, then the submenus its items named (as the file holds
// them) that no item left in the file names.
void DeleteMenuAndSubmenus(const char* section, PairList* list) {
    std::vector<std::string> submenus;
    ForEachItem(section, nullptr, [&](const char*, const char* definition) {
        char submenu[MENU_NAME_SIZE];
        if (IsSubmenuEntry(definition) && SubmenuSectionName(submenu, section, definition))
            submenus.emplace_back(submenu);
    });
    WriteKey(section, nullptr, nullptr);
    if (list) DestroyItemList(list);
    for (const std::string& submenu : submenus)
        DeleteSubmenuSection(submenu.c_str());
}

// The application that Copy copies, with its item list, while its name dialog is open; null while
// New or Define Current Application asks for a name.
const char* CopySource = nullptr;
PairList* CopySourceList = nullptr;

// Why a new application cannot have this name, 0 when it can; *argument gets the text that the
// message names, if any.
UINT NewNameRefusal(const char* name, std::string* argument) {
    if (!IsNameFree(&AppTable, name) || !IsNameFree(&SubmenuTable, name)) return STRING_SAME_NAME;
    if (!StorableKey(name) || !StorableSection(name)) {
        *argument = name;
        return STRING_NOT_STORABLE;
    }
    // Copy writes the sections of the source's submenus under the new name too: each must fit a
    // section name, and none may be another menu's.
    std::vector<std::string> sections{name};
    if (CopySource) {
        const std::size_t sourceLength = std::strlen(CopySource);
        for (const std::string& below : SubmenuSectionsBelow(CopySource, CopySourceList)) {
            std::string section = name + below.substr(sourceLength);
            if (section.size() >= MENU_NAME_SIZE) return STRING_TOO_LONG;
            sections.push_back(std::move(section));
        }
    }
    const SectionsInUse used;
    for (const std::string& section : sections)
        if (used.Holds(section)) {
            *argument = section;
            return STRING_SECTION_IN_USE;
        }
    return 0;
}

// Reads the name dialogs' edit box into CurrentMenuName and checks it; true when it may be added.
bool AcceptNewName(HWND dialog) {
    // The box holds at most NAME_LIMIT characters; in Japanese these may take two bytes each.
    GetDlgItemText(dialog, ID_NAME, CurrentMenuName, sizeof CurrentMenuName);
    // A proposed name is set into the box whole, past its limit: OK takes what New could.
    KeepCharacters(CurrentMenuName, NAME_LIMIT);
    if (!CurrentMenuName[0]) return false;
    std::string argument;
    const UINT refusal = NewNameRefusal(CurrentMenuName, &argument);
    if (!refusal) return true;
    ShowMessage(dialog, refusal, MB_OK, argument.empty() ? nullptr : argument.c_str());
    SetFocus(dialog);
    return false;
}

BOOL NameDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, bool showCurrentName) {
    BOOL colour;
    if (AnswerControlColour(message, wParam, &colour)) return colour;
    switch (message) {
    case WM_INITDIALOG:
        SendDlgItemMessage(dialog, ID_NAME, EM_LIMITTEXT, NAME_LIMIT, 0);
        if (showCurrentName) {
            // The name proposed from a long title shows as OK would take it.
            KeepCharacters(CurrentMenuName, NAME_LIMIT);
            SetDlgItemText(dialog, ID_NAME, CurrentMenuName);
        }
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            if (AcceptNewName(dialog)) EndDialog(dialog, 1);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

// The double-click menu's line: Copy and Delete leave it alone, whatever its place.
bool IsDoubleClickLine(const char* text) {
    return std::strcmp(text, DoubleClickMenuName()) == 0;
}

// Adds a name to the sorted list below the double-click menu's line, which stays the first even
// for a name that sorts before it.
void AddLine(HWND dialog, const char* name) {
    const auto text = reinterpret_cast<LPARAM>(name);
    // The sorted list returns the index it chose; only 0, above the double-click line, needs
    // correcting. With Beta at 1 and Delta at 2, an Alpha that landed at 0 is taken out and, as
    // Beta compares greater, goes back in at 1.
    if (SendDlgItemMessage(dialog, ID_LIST, LB_ADDSTRING, 0, text) != 0) return;
    SendDlgItemMessage(dialog, ID_LIST, LB_DELETESTRING, 0, 0);
    const LRESULT count = SendDlgItemMessage(dialog, ID_LIST, LB_GETCOUNT, 0, 0);
    LRESULT at = 1;
    char row[EDIT_BUFFER_SIZE];
    for (; at < count; ++at) {
        const LRESULT length =
            SendDlgItemMessage(dialog, ID_LIST, LB_GETTEXTLEN, static_cast<WPARAM>(at), 0);
        // LB_GETTEXT is given no buffer size, so the length is checked first; a row that would not
        // fit with its final zero is passed over.
        if (length < 0 || length >= static_cast<LRESULT>(sizeof row)) continue;
        SendDlgItemMessage(dialog, ID_LIST, LB_GETTEXT, static_cast<WPARAM>(at),
                           reinterpret_cast<LPARAM>(row));
        if (lstrcmpi(row, name) > 0) break;
    }
    // LB_INSERTSTRING does not sort. When no row compares greater, at equals count and the name
    // goes last.
    SendDlgItemMessage(dialog, ID_LIST, LB_INSERTSTRING, static_cast<WPARAM>(at), text);
}

// Runs the Menu Definition dialog on CurrentMenuName, then reloads that menu from the file.
void DefineMenu(HWND owner) {
    OpenDialog(IDD_MENU, owner, APPMENUDLGPROC);
    // The dialog's result is not looked at, so the reload follows a cancelled dialog too.
    LoadMenuSection(CurrentMenuName);
}

void OnNew(HWND dialog) {
    CurrentMenuName[0] = '\0';
    if (OpenDialog(IDD_ADD_CURRENT, dialog, NEWAPPDLGPROC) == 1) {
        AddLine(dialog, CurrentMenuName);
        // A failed write is reported, but the new line and the table entry are not taken back
        // here.
        if (!AddApplication(CurrentMenuName, '0')) ReportUnstoredChange(dialog);
    }
    SetFocus(dialog);
}

void OnCopy(HWND dialog) {
    int index = 0;
    char source[EDIT_BUFFER_SIZE];
    if (!SelectedLine(dialog, ID_LIST, source, sizeof source, &index) || index == 0 ||
        IsDoubleClickLine(source))
        return;
    const char* sourceValue = ExactAppValue(source);
    if (!sourceValue) return; // gone from the tables: nothing to copy from
    const char flagDigit = sourceValue[0] && sourceValue[0] != '|' ? sourceValue[0] : '0';
    PairList* sourceList = ResolveItemList(sourceValue);
    CopyText(CurrentMenuName, source, sizeof CurrentMenuName);
    CopySource = source;
    CopySourceList = sourceList;
    const bool named = OpenDialog(IDD_COPY_MENU, dialog, COPYAPPDLGPROC) == 1;
    CopySource = nullptr;
    CopySourceList = nullptr;
    if (named) {
        AddLine(dialog, CurrentMenuName);
        BeginConfigBatch();
        AddApplication(CurrentMenuName, flagDigit);
        PairList* newList = ResolveItemList(ExactAppValue(CurrentMenuName));
        if (newList) CopyItems(sourceList, newList, source, CurrentMenuName);
        if (!CommitConfigBatch()) ReportUnstoredChange(dialog);
    }
    SetFocus(dialog);
}

void OnDelete(HWND dialog) {
    int index = 0;
    char name[EDIT_BUFFER_SIZE];
    if (!SelectedLine(dialog, ID_LIST, name, sizeof name, &index) || index == 0 ||
        IsDoubleClickLine(name))
        return;
    CopyText(CurrentMenuName, name, sizeof CurrentMenuName);
    const bool yes = ShowMessage(dialog, STRING_DELETE, MB_YESNO, name) == IDYES;
    SetFocus(dialog);
    if (!yes) return;
    SendDlgItemMessage(dialog, ID_LIST, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
    BeginConfigBatch();
    WriteKey(APPS_SECTION, name, nullptr);
    const char* value = ExactAppValue(name);
    DeleteMenuAndSubmenus(name, value ? ResolveItemList(value) : nullptr);
    RemoveKey(&AppTable, name);
    if (!CommitConfigBatch()) ReportUnstoredChange(dialog);
}

void OnDefine(HWND dialog) {
    // Unlike Copy and Delete, this accepts the double-click menu's line, so that menu can be
    // defined as well.
    if (!SelectedLine(dialog, ID_LIST, CurrentMenuName, sizeof CurrentMenuName)) return;
    DefineMenu(dialog);
    SetFocus(dialog);
}

} // namespace

BOOL APPDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    BOOL colour;
    if (AnswerControlColour(message, wParam, &colour)) return colour;
    switch (message) {
    case WM_INITDIALOG:
        FillListFromSection(dialog, GetDlgItem(dialog, ID_LIST), APPS_SECTION);
        // Inserted after the filling and at a fixed place, because Copy, Delete and AddLine count
        // on index 0 being this line.
        SendDlgItemMessage(dialog, ID_LIST, LB_INSERTSTRING, 0,
                           reinterpret_cast<LPARAM>(DoubleClickMenuName()));
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case ID_CLOSE:
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        case ID_HELP:
            ShowDialogHelp(HELP_APPLICATIONS);
            return TRUE;
        case ID_LIST:
            if (HIWORD(wParam) == LBN_DBLCLK) OnDefine(dialog);
            return TRUE;
        case ID_DEFINE:
            OnDefine(dialog);
            return TRUE;
        case ID_NEW:
            OnNew(dialog);
            return TRUE;
        case ID_COPY:
            OnCopy(dialog);
            return TRUE;
        case ID_DELETE:
            OnDelete(dialog);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

BOOL NEWAPPDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return NameDialog(dialog, message, wParam, lParam, true);
}

// The box starts empty although CurrentMenuName holds the source's name, which is already in use.
BOOL COPYAPPDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return NameDialog(dialog, message, wParam, lParam, false);
}

void CopySubmenuSection(const char* source, const char* target) {
    // One section of the file, however many items name it: copy it once.
    if (FindValue(&SubmenuTable, target)) return;
    PairList* from = ItemListOf(source);
    char value[32];
    NewTableValue(value, sizeof value, "0");
    // Entered before the items are copied: if a nested entry leads to the same target again, the
    // check at the top finds it and the recursion ends.
    Append(&SubmenuTable, target, value);
    PairList* to = ItemListOf(target);
    if (to) CopyItems(from, to, source, target);
}

void DeleteSubmenuSection(const char* name) {
    // One section may be named by several items: it goes with the last of them.
    if (IsSectionNamed(name)) return;
    PairList* list = ItemListOf(name);
    RemoveKey(&SubmenuTable, name);
    DeleteMenuAndSubmenus(name, list);
}

void DefineCurrentApplication(HWND window) {
    char title[256] = "";
    GetWindowText(window, title, sizeof title);
    if (const char* value = FindValue(&AppTable, title)) {
        // The title need not equal the stored name, so the matched value is turned back into its
        // key, the name of the section to edit.
        const char* name = FindKeyOfValue(&AppTable, value);
        CopyText(CurrentMenuName, name ? name : "", sizeof CurrentMenuName);
    } else {
        AppNameFromTitle(CurrentMenuName, title, sizeof CurrentMenuName);
        if (OpenDialog(IDD_ADD_CURRENT, ResidentWindow, NEWAPPDLGPROC) != 1) return;
        if (!AddApplication(CurrentMenuName, '0')) ReportUnstoredChange(ResidentWindow);
    }
    DefineMenu(ResidentWindow);
}

} // namespace tv
