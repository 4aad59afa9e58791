// What every configuration dialog does alike: its colours, its help page, reporting a change that
// could not be stored, walking a menu's items and the sections of its submenus.
#pragma once

#include "platform/api.h"
#include "store/config.h"
#include "store/pair_list.h"
#include "store/text_routines.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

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

// A program's path as EXEC and ACTIVE can take it, into out (size bytes): EXEC ends the program's
// name at the first blank, so a path with a blank ("C:\Program Files\...") becomes its short
// form; a POSIX path (the native Linux program's) is taken as the backend wrote it. 0, out empty,
// when the system gives no form without a blank: a command typed with it could not run.
int RunnableProgramPath(const char* path, char* out, int size);
// Tells the user, owned by owner, that the program at path cannot be typed as a command.
void RefuseUnrunnablePath(HWND owner, const char* path);

// The application table's entry of exactly this name (not one whose pattern fits it).
const char* ExactAppValue(const char* name);
// An application or submenu table value: the settings text, "|" and the reference of a new item
// list.
void NewTableValue(char* out, std::size_t size, const char* settings);

// The file is what every command works on: another program may change it while TAVRIN runs,
// and the tables follow it only when a menu is reloaded. In a configuration batch these read
// the pending text.

// Whether the section of the file holds the caption as a key, as the file's reader compares keys
// (the caption's blanks in their stored form "~", case and blanks at either end aside).
bool SectionHoldsKey(const char* section, const char* caption);
// The definition the file holds for an item of a menu (out holds size bytes); false, out left
// as it is, when the section has no such key.
bool ReadItemDefinition(const char* section, const char* caption, char* out, int size);
// Whether a caption is free in a menu: neither its item list (when the tables have one) nor its
// section in the file holds it.
bool IsCaptionFree(const char* section, const char* caption);
// Whether an item of the file names the submenu section, as the file's reader compares section
// names: a section two items name is deleted or moved only with the last of them.
bool IsSectionNamed(const char* section);

// Calls visit(key, definition) for the items of a menu, in order, from its list in memory or,
// when the tables have none (the file was changed while TAVRIN ran), from its section in the
// file. visit may walk other lists (the submenus), never this one: the cursor stays ours.
template <typename Visit> void ForEachItem(const char* section, PairList* list, Visit visit) {
    if (list) {
        for (const char* key = First(list); key; key = Next(list)) {
            const char* definition = FindValue(list, key);
            visit(key, definition ? definition : "");
        }
        return;
    }
    char* keys = ReadKeyList(section);
    if (!keys) return;
    for (char* key = keys; *key; key += std::strlen(key) + 1) {
        ReplaceChars(key, '~', ' ');
        char definition[ITEM_DEFINITION_SIZE];
        ReadKey(section, key, nullptr, definition, sizeof definition);
        visit(key, definition);
    }
    FreeKeyList(keys);
}

// The section names of every submenu below a menu (section, with its item list; null: from the
// file), each once, in the order of a depth-first walk: the sections that Copy and the Rename of a
// submenu follow. A submenu whose section name would not fit is not followed, as by the loader.
std::vector<std::string> SubmenuSectionsBelow(const char* section, PairList* list);

// The sections of the configuration file that are taken, compared as the file compares section
// names (ProfileComparableName): TAVRIN's own, the double-click menus of both languages, every
// application and every submenu below them or in the submenu table. A new menu's section must
// not be one of them, or two menus would share it.
class SectionsInUse {
  public:
    SectionsInUse();
    bool Holds(const std::string& section) const;

  private:
    void AddMenu(const char* name, PairList* list);
    std::unordered_set<std::string> names_;
};

} // namespace tv
