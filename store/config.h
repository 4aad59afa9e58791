// The configuration file: settings, the loader of the menu tables, and the key/value escaping.
#pragma once

#include "platform/api_types.h"

#include <cstddef>

namespace tv {

struct PairList;

constexpr std::size_t CONFIG_FILE_SIZE = 144;
extern char ConfigFile[CONFIG_FILE_SIZE]; // "tavrin.ini" unless the command line names another

// Global settings of "System$$", read once at start-up.
extern WORD Press;   // non-zero: pop-up menus are tracked press-and-drag
extern WORD SCursor; // cursor shape of scroll mode, 1 to 3
extern WORD Desktop; // non-zero: a right click on the desktop shows a pop-up

constexpr int APP_SETTINGS_SIZE = 30;     // an application's settings are read into 30 bytes
constexpr int ITEM_DEFINITION_SIZE = 255; // an item's definition into 255 bytes

// The settings, the pop-up delay and the whole configuration; at start-up, first instance only.
void ReadSettings();
// Reloads the application table (with the double-click menu last) and every menu.
void LoadConfig();
// (Re)loads the menu of an application or submenu section from the file, submenus included; for
// an application (or the double-click menu) its settings too.
void LoadMenuSection(const char* section);
// Every key name of a section, each ended by a zero byte, the list ended by an empty name; null
// when the list does not fit in 58010 bytes or no buffer can be had. Free with FreeKeyList.
char* ReadKeyList(const char* section);
void FreeKeyList(char* list);
// The value of a key (blanks in the key stored as "~"), with each "@" turned back into a double
// quote. Returns the byte count.
int ReadKey(const char* section, const char* key, const char* defaultValue, char* out, int size);
// Stores a key (blanks as "~") with a value (double quotes as "@"); value null deletes the key,
// key null the whole section.
void WriteKey(const char* section, const char* key, const char* value);
// Fills a list box with the key names of a section in file order; 0 (after message 20, owned by
// owner) when the key list cannot be read.
int FillListFromSection(HWND owner, HWND listBox, const char* section);
// The item list of an application (exact name) or, failing that, of a submenu section.
PairList* ItemListOf(const char* name);
// The name proposed for a window's application: "Notepad - README.TXT" gives "Notepad*"; a title
// without " - " from its third byte on stays whole. out holds size bytes.
void AppNameFromTitle(char* out, const char* title, std::size_t size = 256);
// The double-click menu's name in the current language (Shift-JIS bytes in Japanese).
const char* DoubleClickMenuName();

// Every global of the menu store back to its start state; all item lists are destroyed.
void ResetStoreState();

} // namespace tv
