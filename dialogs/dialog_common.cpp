// What every configuration dialog does alike.
#include "dialogs/dialog_common.h"

#include "commands/exec.h"
#include "context/program.h"
#include "platform/profile.h"
#include "store/config.h"
#include "store/menu_tree.h"
#include "store/pair_list.h"
#include "store/text_routines.h"
#include "resources/string_ids.h"

#include <cstring>
#include <string>

namespace tv {

namespace {
constexpr DWORD LIGHT_GREY = 0xC0C0C0;
constexpr DWORD BLACK = 0x000000;

// A caption as the file's reader compares keys: in its stored form (blanks as "~").
std::string ComparableKey(const char* caption) {
    char stored[256];
    CopyWholeCharacters(stored, caption, sizeof stored);
    ReplaceChars(stored, ' ', '~');
    return ProfileComparableName(stored);
}

struct KeySearch {
    std::string section, key;
    bool inSection = false, found = false;
};

void VisitForKey(const ProfileLine& line, void* context) {
    auto& search = *static_cast<KeySearch*>(context);
    if (line.kind == ProfileLineKind::Header)
        search.inSection = ProfileComparableName(line.name) == search.section;
    else if (line.kind == ProfileLineKind::Key && search.inSection &&
             ProfileComparableName(line.name) == search.key)
        search.found = true;
}

struct NameSearch {
    std::string target;  // the submenu section, comparable
    std::string section; // the section of the lines being visited, as written
    bool found = false;
};

void VisitForSubmenuEntry(const ProfileLine& line, void* context) {
    auto& search = *static_cast<NameSearch*>(context);
    if (line.kind == ProfileLineKind::Header) {
        search.section = std::string(line.name);
        return;
    }
    if (line.kind != ProfileLineKind::Key || search.found) return;
    // The definition as the loader reads it: "@" stands for a double quote.
    char definition[ITEM_DEFINITION_SIZE];
    CopyWholeCharacters(definition, std::string(line.value).c_str(), sizeof definition);
    if (!IsSubmenuEntry(definition)) return;
    ReplaceChars(definition, '@', '"');
    char named[MENU_NAME_SIZE];
    if (SubmenuSectionName(named, search.section.c_str(), definition) &&
        ProfileComparableName(named) == search.target)
        search.found = true;
}

void CollectSubmenus(const char* section, PairList* list, std::unordered_set<std::string>& seen,
                     std::vector<std::string>& out) {
    ForEachItem(section, list, [&](const char*, const char* definition) {
        char child[MENU_NAME_SIZE];
        if (!IsSubmenuEntry(definition) || !SubmenuSectionName(child, section, definition)) return;
        // One section however many items name it; this also ends every walk.
        if (!seen.insert(ProfileComparableName(child)).second) return;
        out.push_back(child);
        CollectSubmenus(child, ItemListOf(child), seen, out);
    });
}
} // namespace

bool SectionHoldsKey(const char* section, const char* caption) {
    KeySearch search{ProfileComparableName(section), ComparableKey(caption)};
    ProfileVisitLines(ConfigFile, VisitForKey, &search);
    return search.found;
}

bool ReadItemDefinition(const char* section, const char* caption, char* out, int size) {
    if (!SectionHoldsKey(section, caption)) return false;
    ReadKey(section, caption, nullptr, out, size);
    return true;
}

bool IsCaptionFree(const char* section, const char* caption) {
    return IsNameFree(ItemListOf(section), caption) && !SectionHoldsKey(section, caption);
}

bool IsSectionNamed(const char* section) {
    NameSearch search{ProfileComparableName(section), std::string(), false};
    ProfileVisitLines(ConfigFile, VisitForSubmenuEntry, &search);
    return search.found;
}

bool AnswerControlColour(UINT message, WPARAM wParam, BOOL* answer) {
    // The WM_CTLCOLOR* messages are numbered consecutively, so two comparisons cover them; for
    // other messages *answer stays unset.
    if (message < WM_CTLCOLORMSGBOX || message > WM_CTLCOLORSTATIC) return false;
    HDC dc = reinterpret_cast<HDC>(wParam);
    SetBkColor(dc, LIGHT_GREY);
    SetTextColor(dc, BLACK);
    // A GDI handle keeps its meaning in the 32 bits of a dialog procedure's answer.
    *answer = static_cast<BOOL>(reinterpret_cast<std::uintptr_t>(GetStockObject(LTGRAY_BRUSH)));
    return true;
}

void ShowDialogHelp(DWORD context) {
    ShowHelp(HELP_CONTEXT, context);
}

int SelectedLine(HWND dialog, int listId, char* out, int size, int* index) {
    const LRESULT selected = SendDlgItemMessage(dialog, listId, LB_GETCURSEL, 0, 0);
    // Written before the check, so the caller receives LB_ERR here when nothing is selected.
    if (index) *index = static_cast<int>(selected);
    if (selected == LB_ERR) return 0;
    const LRESULT length =
        SendDlgItemMessage(dialog, listId, LB_GETTEXTLEN, static_cast<WPARAM>(selected), 0);
    // The length leaves out the terminator: with size 80, 79 bytes fit and 80 are refused.
    if (length == LB_ERR || length >= size) return 0;
    return SendDlgItemMessage(dialog, listId, LB_GETTEXT, static_cast<WPARAM>(selected),
                              reinterpret_cast<LPARAM>(out)) != LB_ERR;
}

void ReportUnstoredChange(HWND owner) {
    char path[1024];
    ConfigFilePath(path, sizeof path);
    ShowMessage(owner, STRING_NOT_STORED, MB_OK | MB_ICONEXCLAMATION, path);
}

const char* ExactAppValue(const char* name) {
    // With patterns off, name is compared literally; the mode belongs to the shared table, so it
    // is switched back on before returning.
    SetPatternMode(&AppTable, 0);
    const char* value = FindValue(&AppTable, name);
    SetPatternMode(&AppTable, 1);
    return value;
}

void NewTableValue(char* out, std::size_t size, const char* settings) {
    CopyWholeCharacters(out, settings, size);
    // Measured on the copy, which may have been cut to fit.
    const std::size_t length = std::strlen(out);
    const char* reference = NewItemList();
    // Settings "0" and reference "12" need 1 + 1 + 2 bytes plus the terminator, giving "0|12";
    // when space is short, out keeps the settings alone, without a bar.
    if (length + 1 + std::strlen(reference) < size) {
        out[length] = '|';
        CopyText(out + length + 1, reference, size - length - 1);
    }
}

int RunnableProgramPath(const char* path, char* out, int size) {
    if (!out || size <= 0) return 0;
    out[0] = '\0';
    if (!path || !*path) return 0;
    // A path without a blank runs as it is. The native Linux program gives a path with a blank
    // already in the form EXEC splits back into that one program (quoted, after /usr/bin/env);
    // Linux keeps no short names.
    if (!FindChar(path, ' ') || PathFormOf(path) == PathForm::Posix) {
        if (std::strlen(path) >= static_cast<std::size_t>(size)) return 0;
        CopyText(out, path, static_cast<std::size_t>(size));
        return 1;
    }
    if (GetShortPathName(path, out, size) > 0 && !FindChar(out, ' ')) return 1;
    out[0] = '\0';
    return 0;
}

void RefuseUnrunnablePath(HWND owner, const char* path) {
    ShowMessage(owner, STRING_PATH_NOT_RUNNABLE, MB_OK, path);
    SetFocus(owner);
}

std::vector<std::string> SubmenuSectionsBelow(const char* section, PairList* list) {
    std::unordered_set<std::string> seen{ProfileComparableName(section)};
    std::vector<std::string> sections;
    CollectSubmenus(section, list, seen, sections);
    return sections;
}

SectionsInUse::SectionsInUse() {
    names_.insert(ProfileComparableName(APPS_SECTION));
    names_.insert(ProfileComparableName(SYSTEM_SECTION));
    const PairList& apps = AppTable;
    for (const Pair* app = apps.head; apps.end && app != apps.end; app = app->next)
        AddMenu(app->key, ResolveItemList(app->value));
    // The double-click menu of the other language is in the file only.
    for (int language : {0, 1})
        if (!Holds(DoubleClickMenuName(language))) AddMenu(DoubleClickMenuName(language), nullptr);
    const PairList& submenus = SubmenuTable;
    for (const Pair* submenu = submenus.head; submenus.end && submenu != submenus.end;
         submenu = submenu->next)
        names_.insert(ProfileComparableName(submenu->key));
}

bool SectionsInUse::Holds(const std::string& section) const {
    return names_.count(ProfileComparableName(section)) != 0;
}

void SectionsInUse::AddMenu(const char* name, PairList* list) {
    names_.insert(ProfileComparableName(name));
    for (const std::string& section : SubmenuSectionsBelow(name, list))
        names_.insert(ProfileComparableName(section));
}

} // namespace tv
