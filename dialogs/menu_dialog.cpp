// Menu Definition: one menu's items, its pop-up switches, hot key and window placement; the
// nested levels of its submenus; the Rename Menu Item and Create Sub Menu dialogs.
#include "commands/exec.h"
#include "context/modifiers.h"
#include "context/program.h"
#include "dialogs/dialog_common.h"
#include "dialogs/dialogs.h"
#include "platform/profile.h"
#include "store/config.h"
#include "store/key_table.h"
#include "store/menu_tree.h"
#include "store/pair_list.h"
#include "store/text_routines.h"
#include "resources/string_ids.h"

#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

namespace {

constexpr int NAME_LIMIT = 79;
constexpr DWORD HELP_MENU = 3;
// The SubMenu button makes submenus at the first two levels only.
constexpr WORD SUBMENU_DEPTH_LIMIT = 2;

// The controls, as the templates name them: Menu Definition (dialog 3), and Rename Menu Item
// (dialog 10) and Create Sub Menu (dialog 11), whose procedures share their code.
using namespace controls::menu;
constexpr int ID_NAME = controls::rename_item::ID_NAME;
static_assert(controls::create_submenu::ID_NAME == ID_NAME);

constexpr char FLAG_CLIENT_AREA = 1;
constexpr char FLAG_NO_TITLE_BAR = 2;
constexpr char FLAG_NO_MENU_BAR = 4;

constexpr std::size_t SAVED_POSITION_SIZE = 50;

// One open Menu Definition dialog. Levels nest strictly: the innermost is the last, and the
// records of the levels below stay where they are while it comes and goes.
struct MenuLevel {
    HWND dialog = nullptr;
    PairList* items = nullptr;
    bool doubleClickMenu = false;
    // The application settings being edited: only the first level of a menu in the table.
    bool hasSettings = false;
    char flagDigit = '0';
    bool placement = false;
    char savedPosition[SAVED_POSITION_SIZE] = "";
    char modifierDigit = '0';
};
std::deque<MenuLevel> Levels;

// The section of the submenu being renamed; empty when the item is a command. The Rename dialog
// refuses names that its sections could not take.
char RenameSource[MENU_NAME_SIZE] = "";

MenuLevel* LevelOf(HWND dialog) {
    for (MenuLevel& level : Levels)
        if (level.dialog == dialog) return &level;
    return nullptr;
}

void CloseLevel(HWND dialog) {
    for (auto it = Levels.begin(); it != Levels.end(); ++it)
        if (it->dialog == dialog) {
            Levels.erase(it);
            return;
        }
}

// A settings or modifier character as its readers take it: "0" plus its three switch bits.
char SwitchDigit(char c, bool digitsOnly) {
    if (digitsOnly) return c >= '0' && c <= '9' ? static_cast<char>('0' + ((c - '0') & 7)) : '0';
    return static_cast<char>('0' + (c & 7));
}

void Check(HWND dialog, int id, bool on) {
    CheckDlgButton(dialog, id, on ? 1 : 0);
}

void ShowSwitches(HWND dialog, const MenuLevel& level) {
    const int flags = level.flagDigit - '0';
    Check(dialog, ID_WINDOW, (flags & FLAG_CLIENT_AREA) != 0);
    Check(dialog, ID_TITLE_BAR, (flags & FLAG_NO_TITLE_BAR) == 0);
    Check(dialog, ID_MENU_BAR, (flags & FLAG_NO_MENU_BAR) == 0);
    Check(dialog, ID_PLACEMENT, level.placement);
    const int mods = level.modifierDigit - '0';
    Check(dialog, ID_ALT, (mods & MODIFIER_ALT) != 0);
    Check(dialog, ID_CTRL, (mods & MODIFIER_CTRL) != 0);
    Check(dialog, ID_SHIFT, (mods & MODIFIER_SHIFT) != 0);
}

// Reads the settings part of value (before its "|") into the level; the key row to *row. True
// when the settings know a position ("M" or "W").
bool ReadSettings(MenuLevel& level, const char* value, int* row) {
    char settings[EDIT_BUFFER_SIZE];
    CopyWholeCharacters(settings, value, sizeof settings);
    if (char* bar = FindChar(settings, '|')) *bar = '\0';
    level.flagDigit = SwitchDigit(settings[0], true);
    const char kind = settings[0] ? settings[1] : '\0';
    level.placement = kind == 'M';
    char* hotKey = FindChar(settings, 'K');
    level.savedPosition[0] = '\0';
    if (kind == 'M' || kind == 'W') {
        if (hotKey) *hotKey = '\0';
        CopyWholeCharacters(level.savedPosition, settings + 2, sizeof level.savedPosition);
    }
    level.modifierDigit = '0';
    *row = 0;
    if (hotKey && hotKey[1]) {
        level.modifierDigit = SwitchDigit(hotKey[1], false);
        *row = KeyRowOfCode(hotKey[2]);
    }
    return kind == 'M' || kind == 'W';
}

void Enable(HWND dialog, int id, bool on) {
    EnableWindow(GetDlgItem(dialog, id), on ? TRUE : FALSE);
}

void OpenLevel(HWND dialog) {
    CloseLevel(dialog); // a record left behind by a dialog that never ended
    Levels.push_back(MenuLevel{});
    MenuLevel& level = Levels.back();
    level.dialog = dialog;
    if (MenuNestingDepth >= SUBMENU_DEPTH_LIMIT) Enable(dialog, ID_SUBMENU, false);
    level.doubleClickMenu = lstrcmp(CurrentMenuName, DoubleClickMenuName()) == 0;
    if (level.doubleClickMenu || MenuNestingDepth != 0) {
        Enable(dialog, ID_PLACEMENT, false);
        Enable(dialog, ID_SAVE_POSITION, false);
    }
    SetDlgItemText(dialog, ID_MENU_NAME, CurrentMenuName);
    FillListFromSection(dialog, GetDlgItem(dialog, ID_ITEMS), CurrentMenuName);
    const char* value = MenuNestingDepth == 0 ? ExactAppValue(CurrentMenuName) : nullptr;
    if (value) {
        level.hasSettings = true;
        int row = 0;
        if (!ReadSettings(level, value, &row)) Enable(dialog, ID_PLACEMENT, false);
        ShowSwitches(dialog, level);
        FillHotKeyCombo(GetDlgItem(dialog, ID_HOT_KEY), row);
    } else {
        // A submenu, or a menu that the tables no longer hold: items only, the application
        // controls disabled and empty.
        for (int id : {ID_WINDOW, ID_TITLE_BAR, ID_MENU_BAR, ID_ALT, ID_CTRL, ID_SHIFT, ID_HOT_KEY,
                       ID_PLACEMENT, ID_SAVE_POSITION})
            Enable(dialog, id, false);
    }
    level.items = ItemListOf(CurrentMenuName);
}

// The definition of an item of the level's menu as the file holds it (another program may have
// changed it while TAVRIN ran); from the item list when the file does not hold the caption.
void DefinitionOf(const MenuLevel& level, const char* caption, char* out, int size) {
    if (ReadItemDefinition(CurrentMenuName, caption, out, size)) return;
    const char* definition = FindValue(level.items, caption);
    CopyWholeCharacters(out, definition ? definition : "", static_cast<std::size_t>(size));
}

// Each command's writes are one configuration batch, so the file changes once, whole or not at
// all; a failure is told after all of the command's changes are made.
bool Stored() {
    return CommitConfigBatch() != 0;
}
void ReportIfUnstored(HWND dialog, bool stored) {
    if (!stored) ReportUnstoredChange(dialog);
}

// Writes the application settings composed from the level and its hot-key box, and gives the
// table entry the same settings before its item-list reference. Settings left as they were are
// not written again: a Close that changes nothing cannot fail, nor tell again of a failure told
// when it happened.
void StoreSettings(HWND dialog, const MenuLevel& level) {
    std::string text(1, level.flagDigit);
    if (level.placement || level.savedPosition[0]) {
        text += level.placement ? 'M' : 'W';
        text += level.savedPosition;
    }
    const LRESULT row = SendDlgItemMessage(dialog, ID_HOT_KEY, CB_GETCURSEL, 0, 0);
    if (row > 0 && row < KEY_CODE_ROWS) {
        text += 'K';
        text += level.modifierDigit;
        text += KeyCodeTable[row].code;
    }
    if (const char* current = ExactAppValue(CurrentMenuName)) {
        const std::string_view value(current);
        if (value.substr(0, value.find('|')) == text) return;
    }
    BeginConfigBatch();
    WriteKey(level.doubleClickMenu ? SYSTEM_SECTION : APPS_SECTION, CurrentMenuName, text.c_str());
    const bool stored = Stored();
    if (const char* value = ExactAppValue(CurrentMenuName)) {
        const char* reference = FindChar(value, '|');
        const std::string newValue = text + (reference ? reference : "|0");
        ReplaceValue(&AppTable, CurrentMenuName, newValue.c_str());
    }
    ReportIfUnstored(dialog, stored);
}

void OnSwitch(HWND dialog, int id) {
    MenuLevel* level = LevelOf(dialog);
    if (!level || !level->hasSettings) return;
    switch (id) {
    case ID_WINDOW:
        level->flagDigit ^= FLAG_CLIENT_AREA;
        break;
    case ID_TITLE_BAR:
        level->flagDigit ^= FLAG_NO_TITLE_BAR;
        break;
    case ID_MENU_BAR:
        level->flagDigit ^= FLAG_NO_MENU_BAR;
        break;
    case ID_PLACEMENT:
        level->placement = !level->placement;
        break;
    case ID_ALT:
        level->modifierDigit ^= MODIFIER_ALT;
        break;
    case ID_CTRL:
        level->modifierDigit ^= MODIFIER_CTRL;
        break;
    case ID_SHIFT:
        level->modifierDigit ^= MODIFIER_SHIFT;
        break;
    }
    ShowSwitches(dialog, *level);
}

// Edit on a submenu entry: the same dialog one level deeper, on the submenu's section.
void OpenSubmenuLevel(HWND dialog) {
    char section[MENU_NAME_SIZE];
    if (!SubmenuSectionName(section, CurrentMenuName, ItemDefinitionBuffer)) {
        // Too long a name to be a section the loader reads: there is no such menu to edit.
        MessageBeep(static_cast<UINT>(-1));
        return;
    }
    char saved[EDIT_BUFFER_SIZE];
    CopyText(saved, CurrentMenuName, sizeof saved);
    CopyText(CurrentMenuName, section, sizeof CurrentMenuName);
    ++MenuNestingDepth;
    OpenDialog(IDD_MENU, dialog, APPMENUDLGPROC);
    --MenuNestingDepth;
    CopyText(CurrentMenuName, saved, sizeof CurrentMenuName);
    SetFocus(dialog);
}

void OnEdit(HWND dialog) {
    const MenuLevel* level = LevelOf(dialog);
    if (!level || !SelectedLine(dialog, ID_ITEMS, ItemNameBuffer, sizeof ItemNameBuffer)) return;
    DefinitionOf(*level, ItemNameBuffer, ItemDefinitionBuffer, sizeof ItemDefinitionBuffer);
    if (IsSubmenuEntry(ItemDefinitionBuffer)) {
        OpenSubmenuLevel(dialog);
        return;
    }
    if (OpenDialog(IDD_EDIT_ITEM, dialog, NEWMENUITEMDLGPROC) != 1) return;
    level = LevelOf(dialog);
    if (level) ReplaceValue(level->items, ItemNameBuffer, ItemDefinitionBuffer);
    BeginConfigBatch();
    WriteKey(CurrentMenuName, ItemNameBuffer, ItemDefinitionBuffer);
    ReportIfUnstored(dialog, Stored());
}

// The new item of ItemNameBuffer and ItemDefinitionBuffer as the last one of the menu, in the
// list box, the item list and the section (a new key goes to the end of its section).
void AppendNewItem(HWND dialog) {
    SendDlgItemMessage(dialog, ID_ITEMS, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ItemNameBuffer));
    if (const MenuLevel* level = LevelOf(dialog))
        Append(level->items, ItemNameBuffer, ItemDefinitionBuffer);
    WriteKey(CurrentMenuName, ItemNameBuffer, ItemDefinitionBuffer);
}

void OnAdd(HWND dialog) {
    ItemNameBuffer[0] = ItemDefinitionBuffer[0] = '\0';
    if (OpenDialog(IDD_ADD_ITEM, dialog, NEWMENUITEMDLGPROC) != 1) return;
    BeginConfigBatch();
    AppendNewItem(dialog);
    ReportIfUnstored(dialog, Stored());
}

void OnSubmenu(HWND dialog) {
    ItemNameBuffer[0] = ItemDefinitionBuffer[0] = '\0';
    if (OpenDialog(IDD_CREATE_SUBMENU, dialog, NEWSUBMENUDLGPROC) != 1) return;
    if (ItemNameBuffer[0] == '-') {
        // The pop-up menu would show it as a separator, its items out of reach.
        ShowMessage(dialog, STRING_NO_SEPARATOR, MB_OK, nullptr);
        return;
    }
    char section[MENU_NAME_SIZE];
    if (!SubmenuSectionName(section, CurrentMenuName, ItemDefinitionBuffer)) return;
    BeginConfigBatch();
    AppendNewItem(dialog);
    const bool stored = Stored();
    // No section is written for the submenu until it has items.
    char value[32];
    NewTableValue(value, sizeof value, "0");
    Append(&SubmenuTable, section, value);
    ReportIfUnstored(dialog, stored);
}

void OnDelete(HWND dialog) {
    int index = LB_ERR;
    if (!SelectedLine(dialog, ID_ITEMS, ItemNameBuffer, sizeof ItemNameBuffer, &index)) return;
    if (ShowMessage(dialog, STRING_DELETE, MB_YESNO, ItemNameBuffer) != IDYES) return;
    const MenuLevel* level = LevelOf(dialog);
    if (!level) return;
    SendDlgItemMessage(dialog, ID_ITEMS, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
    char definition[EDIT_BUFFER_SIZE];
    DefinitionOf(*level, ItemNameBuffer, definition, sizeof definition);
    char submenu[MENU_NAME_SIZE];
    const bool isSubmenu =
        IsSubmenuEntry(definition) && SubmenuSectionName(submenu, CurrentMenuName, definition);
    BeginConfigBatch();
    WriteKey(CurrentMenuName, ItemNameBuffer, nullptr);
    RemoveKey(level->items, ItemNameBuffer);
    if (isSubmenu) DeleteSubmenuSection(submenu);
    const bool stored = Stored();
    const LRESULT count = SendDlgItemMessage(dialog, ID_ITEMS, LB_GETCOUNT, 0, 0);
    SendDlgItemMessage(dialog, ID_ITEMS, LB_SETCURSEL,
                       static_cast<WPARAM>(index < count ? index : -1), 0);
    ReportIfUnstored(dialog, stored);
}

void OnRename(HWND dialog) {
    int index = LB_ERR;
    const MenuLevel* level = LevelOf(dialog);
    if (!level || !SelectedLine(dialog, ID_ITEMS, ItemNameBuffer, sizeof ItemNameBuffer, &index))
        return;
    char oldName[EDIT_BUFFER_SIZE];
    CopyText(oldName, ItemNameBuffer, sizeof oldName);
    char definition[EDIT_BUFFER_SIZE];
    DefinitionOf(*level, oldName, definition, sizeof definition);
    // The submenu's sections are those its entry names, which the loader followed.
    RenameSource[0] = '\0';
    if (IsSubmenuEntry(definition)) SubmenuSectionName(RenameSource, CurrentMenuName, definition);
    const bool renamed = OpenDialog(IDD_RENAME_ITEM, dialog, RENAMEMENUITEMDLGPROC) == 1;
    char source[MENU_NAME_SIZE];
    CopyText(source, RenameSource, sizeof source);
    RenameSource[0] = '\0';
    level = LevelOf(dialog);
    if (!renamed || !level) return;
    SendDlgItemMessage(dialog, ID_ITEMS, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
    SendDlgItemMessage(dialog, ID_ITEMS, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ItemNameBuffer));
    BeginConfigBatch();
    WriteKey(CurrentMenuName, oldName, nullptr);
    CopyText(ItemDefinitionBuffer, definition, sizeof ItemDefinitionBuffer);
    RemoveKey(level->items, oldName);
    // A submenu another item still names keeps its section, and the entry keeps naming it.
    if (IsSubmenuEntry(definition) && !(source[0] && IsSectionNamed(source))) {
        const std::string entry = std::string(SUBMENU_MARK) + ItemNameBuffer + ">";
        CopyWholeCharacters(ItemDefinitionBuffer, entry.c_str(), sizeof ItemDefinitionBuffer);
        char target[MENU_NAME_SIZE];
        if (source[0] && SubmenuSectionName(target, CurrentMenuName, ItemDefinitionBuffer))
            MoveSubmenuSection(source, target);
    }
    Append(level->items, ItemNameBuffer, ItemDefinitionBuffer);
    WriteKey(CurrentMenuName, ItemNameBuffer, ItemDefinitionBuffer);
    ReportIfUnstored(dialog, Stored());
}

// Moves the item caption of the file's section to just before (or after) the item passed, with
// the keys and values the file holds: another program's edits of the section stay. A key set
// anew goes to the end of its section, so the keys from the first one whose place changes on
// are written again. False when the section's keys cannot be read.
bool MoveKeyPast(const char* section, const char* caption, const char* passed, bool after) {
    char* list = ReadKeyList(section);
    if (!list) return false;
    // The keys as captions, "~" read as the blank it stands for: ReadKey and WriteKey store the
    // blanks as "~" themselves, and WriteKey refuses a caption with a "~" of its own.
    std::vector<std::string> keys;
    for (char* key = list; *key; key += std::strlen(key) + 1) {
        ReplaceChars(key, '~', ' ');
        keys.emplace_back(key);
    }
    FreeKeyList(list);
    const auto find = [&](const std::vector<std::string>& in, const char* name) {
        const std::string wanted = ProfileComparableName(name);
        for (std::size_t i = 0; i < in.size(); ++i)
            if (ProfileComparableName(in[i]) == wanted) return i;
        return in.size();
    };
    const std::size_t from = find(keys, caption);
    if (from == keys.size() || find(keys, passed) == keys.size())
        return true; // the file has no such item to move, or none to pass
    std::vector<std::string> moved = keys;
    moved.erase(moved.begin() + static_cast<std::ptrdiff_t>(from));
    const std::size_t at = find(moved, passed) + (after ? 1 : 0);
    moved.insert(moved.begin() + static_cast<std::ptrdiff_t>(at), keys[from]);
    std::size_t first = 0;
    while (first < keys.size() && keys[first] == moved[first])
        ++first;
    // Every value is taken before the first key goes, so none can be lost on the way.
    std::vector<std::string> values;
    for (std::size_t i = first; i < moved.size(); ++i) {
        char value[EDIT_BUFFER_SIZE];
        ReadKey(section, moved[i].c_str(), nullptr, value, sizeof value);
        values.emplace_back(value);
    }
    for (std::size_t i = first; i < keys.size(); ++i)
        WriteKey(section, keys[i].c_str(), nullptr);
    for (std::size_t i = first; i < moved.size(); ++i)
        WriteKey(section, moved[i].c_str(), values[i - first].c_str());
    return true;
}

// Item Up (step -1) and ItemDown (step 1): the row moves one place and stays selected, and the
// item moves past the same neighbour in the file. The item list keeps its order until the
// opener reloads the menu.
void OnMove(HWND dialog, int step) {
    int index = LB_ERR;
    char caption[EDIT_BUFFER_SIZE];
    if (!LevelOf(dialog) || !SelectedLine(dialog, ID_ITEMS, caption, sizeof caption, &index))
        return;
    const int count = static_cast<int>(SendDlgItemMessage(dialog, ID_ITEMS, LB_GETCOUNT, 0, 0));
    const int target = index + step;
    if (target < 0 || target >= count) return;
    char passed[EDIT_BUFFER_SIZE];
    const LRESULT length =
        SendDlgItemMessage(dialog, ID_ITEMS, LB_GETTEXTLEN, static_cast<WPARAM>(target), 0);
    if (length == LB_ERR || length >= static_cast<LRESULT>(sizeof passed) ||
        SendDlgItemMessage(dialog, ID_ITEMS, LB_GETTEXT, static_cast<WPARAM>(target),
                           reinterpret_cast<LPARAM>(passed)) == LB_ERR)
        return;
    SendDlgItemMessage(dialog, ID_ITEMS, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
    SendDlgItemMessage(dialog, ID_ITEMS, LB_INSERTSTRING, static_cast<WPARAM>(target),
                       reinterpret_cast<LPARAM>(caption));
    SendDlgItemMessage(dialog, ID_ITEMS, LB_SETCURSEL, static_cast<WPARAM>(target), 0);
    BeginConfigBatch();
    if (!MoveKeyPast(CurrentMenuName, caption, passed, step > 0)) AbandonConfigBatch();
    ReportIfUnstored(dialog, Stored());
}

void OnSavePosition(HWND dialog) {
    MenuLevel* level = LevelOf(dialog);
    if (!level || !level->hasSettings) return;
    char position[POSITION_TEXT_SIZE];
    char title[WINDOW_TITLE_TEXT_SIZE] = "";
    ReadWindowPosition(CurrentMenuName, position, title);
    if (!position[0]) {
        ShowMessage(dialog, STRING_NOT_RUNNING, MB_OK, CurrentMenuName);
        return;
    }
    CopyText(level->savedPosition, position, sizeof level->savedPosition);
    Enable(dialog, ID_PLACEMENT, true);
    ShowMessage(dialog, STRING_POSITION_SAVED, MB_OK, title);
}

void EndLevel(HWND dialog, bool storeSettings) {
    const MenuLevel* level = LevelOf(dialog);
    if (storeSettings && level && level->hasSettings && MenuNestingDepth == 0)
        StoreSettings(dialog, *level);
    CloseLevel(dialog);
    EndDialog(dialog, 0);
}

// Why a submenu of this name cannot be made (source: the section of the submenu being renamed,
// or null); 0 when it can. *argument gets the text that the message names, if any.
UINT SubmenuNameRefusal(const char* name, const char* source, std::string* argument) {
    // The name stands between "<" and ">" in its section's name, and in its entry, whose "@" would
    // read back as a double quote: the entry would name another section.
    if (FindChar(name, '<') || FindChar(name, '>') || !StorableCommand(name))
        return STRING_SUBMENU_NAME_NOT_STORABLE;
    const std::string entry = std::string(SUBMENU_MARK) + name + ">";
    char section[MENU_NAME_SIZE];
    if (!SubmenuSectionName(section, CurrentMenuName, entry.c_str())) return STRING_TOO_LONG;
    if (!StorableSection(section)) {
        *argument = name;
        return STRING_NOT_STORABLE;
    }
    // The sections below move along and grow by as much; each must fit, and none may be another
    // menu's.
    std::vector<std::string> sections{section};
    if (source) {
        const std::size_t sourceLength = std::strlen(source);
        for (const std::string& below : SubmenuSectionsBelow(source, ItemListOf(source))) {
            std::string moved = section + below.substr(sourceLength);
            if (moved.size() >= MENU_NAME_SIZE) return STRING_TOO_LONG;
            sections.push_back(std::move(moved));
        }
    }
    const SectionsInUse used;
    for (const std::string& taken : sections)
        if (used.Holds(taken)) {
            *argument = taken;
            return STRING_SECTION_IN_USE;
        }
    return 0;
}

// Reads the name box of Rename Menu Item or Create Sub Menu into ItemNameBuffer; true when the
// name may be taken. A refused name is told and stays in the box for correction.
bool AcceptItemName(HWND dialog, bool submenu, const char* source) {
    GetDlgItemText(dialog, ID_NAME, ItemNameBuffer, sizeof ItemNameBuffer);
    if (!ItemNameBuffer[0]) return false;
    UINT refusal = 0;
    std::string argument;
    if (!IsCaptionFree(CurrentMenuName, ItemNameBuffer)) {
        refusal = STRING_SAME_NAME;
    } else if (!StorableKey(ItemNameBuffer)) {
        refusal = STRING_NOT_STORABLE;
        argument = ItemNameBuffer;
    } else if (source && ItemNameBuffer[0] == '-') {
        refusal = STRING_NO_SEPARATOR; // a submenu renamed: the same rule as a new one
    } else if (submenu && ItemNameBuffer[0] != '-') {
        refusal = SubmenuNameRefusal(ItemNameBuffer, source, &argument);
    }
    if (!refusal) return true;
    ShowMessage(dialog, refusal, MB_OK, argument.empty() ? nullptr : argument.c_str());
    SetFocus(dialog);
    return false;
}

BOOL NameDialog(HWND dialog, UINT message, WPARAM wParam, bool renaming) {
    BOOL colour;
    if (AnswerControlColour(message, wParam, &colour)) return colour;
    switch (message) {
    case WM_INITDIALOG:
        SendDlgItemMessage(dialog, ID_NAME, EM_LIMITTEXT, NAME_LIMIT, 0);
        if (renaming) SetDlgItemText(dialog, ID_NAME, ItemNameBuffer);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: {
            const char* source = renaming && RenameSource[0] ? RenameSource : nullptr;
            if (!AcceptItemName(dialog, !renaming || source, source)) return TRUE;
            if (!renaming) {
                const std::string entry = std::string(SUBMENU_MARK) + ItemNameBuffer + ">";
                CopyWholeCharacters(ItemDefinitionBuffer, entry.c_str(),
                                    sizeof ItemDefinitionBuffer);
            }
            EndDialog(dialog, 1);
            return TRUE;
        }
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

} // namespace

BOOL APPMENUDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    BOOL colour;
    if (AnswerControlColour(message, wParam, &colour)) return colour;
    switch (message) {
    case WM_INITDIALOG:
        OpenLevel(dialog);
        return TRUE;
    case WM_DESTROY:
        CloseLevel(dialog);
        return FALSE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case ID_CLOSE:
            EndLevel(dialog, true);
            return TRUE;
        case IDCANCEL:
            // The settings changed here are dropped; the item changes are stored already.
            EndLevel(dialog, false);
            return TRUE;
        case ID_HELP:
            ShowDialogHelp(HELP_MENU);
            return TRUE;
        case ID_ITEMS:
            if (HIWORD(wParam) == LBN_DBLCLK) OnEdit(dialog);
            return TRUE;
        case ID_EDIT:
            OnEdit(dialog);
            return TRUE;
        case ID_ADD:
            OnAdd(dialog);
            return TRUE;
        case ID_DELETE:
            OnDelete(dialog);
            return TRUE;
        case ID_RENAME:
            OnRename(dialog);
            return TRUE;
        case ID_UP:
            OnMove(dialog, -1);
            return TRUE;
        case ID_DOWN:
            OnMove(dialog, 1);
            return TRUE;
        case ID_SUBMENU:
            OnSubmenu(dialog);
            return TRUE;
        case ID_SAVE_POSITION:
            OnSavePosition(dialog);
            return TRUE;
        case ID_WINDOW:
        case ID_TITLE_BAR:
        case ID_MENU_BAR:
        case ID_PLACEMENT:
        case ID_ALT:
        case ID_CTRL:
        case ID_SHIFT:
            OnSwitch(dialog, LOWORD(wParam));
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

BOOL RENAMEMENUITEMDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    return NameDialog(dialog, message, wParam, true);
}

BOOL NEWSUBMENUDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    return NameDialog(dialog, message, wParam, false);
}

void FillHotKeyCombo(HWND combo, int row) {
    for (const KeyCodeRow& key : KeyCodeTable)
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(key.name));
    if (row < 0 || row >= KEY_CODE_ROWS) row = 0;
    // With this table the first row that begins with the row's name is the row itself.
    const LRESULT found = SendMessage(combo, CB_FINDSTRING, static_cast<WPARAM>(-1),
                                      reinterpret_cast<LPARAM>(KeyCodeTable[row].name));
    SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
}

void MoveSubmenuSection(const char* source, const char* target) {
    char value[32];
    NewTableValue(value, sizeof value, "0");
    Append(&SubmenuTable, target, value);
    PairList* to = ResolveItemList(value);
    // The items as the file holds them, in its order: an Item Up or ItemDown inside the submenu
    // reaches its item list only when the menu is reloaded.
    struct Item {
        std::string key, definition;
    };
    std::vector<Item> items;
    ForEachItem(source, nullptr, [&](const char* key, const char* definition) {
        items.push_back({key, definition});
    });
    for (const Item& item : items) {
        WriteKey(target, item.key.c_str(), item.definition.c_str());
        Append(to, item.key.c_str(), item.definition.c_str());
    }
    WriteKey(source, nullptr, nullptr);
    if (PairList* from = ItemListOf(source)) DestroyItemList(from);
    RemoveKey(&SubmenuTable, source);
    // A submenu below that an item elsewhere still names stays for it, and the moved entry gets a
    // copy.
    for (const Item& item : items) {
        char childSource[MENU_NAME_SIZE];
        char childTarget[MENU_NAME_SIZE];
        if (!IsSubmenuEntry(item.definition.c_str()) ||
            !SubmenuSectionName(childSource, source, item.definition.c_str()) ||
            !SubmenuSectionName(childTarget, target, item.definition.c_str()))
            continue;
        if (IsSectionNamed(childSource))
            CopySubmenuSection(childSource, childTarget);
        else
            MoveSubmenuSection(childSource, childTarget);
    }
}

} // namespace tv
