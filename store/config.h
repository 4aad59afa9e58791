// The configuration file: settings, the loader of the menu tables, and the key/value escaping.
#pragma once

#include "platform/api_types.h"

#include <cstddef>

namespace tv {

struct PairList;

// As long a file name as the system's file functions take (MAX_PATH with its terminator).
constexpr std::size_t CONFIG_FILE_SIZE = 260;
extern char ConfigFile[CONFIG_FILE_SIZE]; // "tavrin.ini" unless the command line names another

// Global settings of "System$$", read once at start-up.
extern WORD Press;   // non-zero: pop-up menus are tracked press-and-drag
extern WORD SCursor; // cursor shape of scroll mode, 1 to SCROLL_CURSOR_COUNT
constexpr WORD SCROLL_CURSOR_COUNT = 3;
extern WORD Desktop; // non-zero: a right click on the desktop shows a pop-up

// The file's own sections.
constexpr const char APPS_SECTION[] = "AppsList$$";
constexpr const char SYSTEM_SECTION[] = "System$$";
// The double-click menu of each language: its key in System$$ and its section.
constexpr const char DOUBLE_CLICK_ENGLISH[] = "(DoubleClick)";
// "(ダブルクリック)" in Shift-JIS.
constexpr const char DOUBLE_CLICK_JAPANESE[] =
    "(\x83\x5f\x83\x75\x83\x8b\x83\x4e\x83\x8a\x83\x62\x83\x4e)";

constexpr int APP_SETTINGS_SIZE = 30;     // an application's settings are read into 30 bytes
constexpr int ITEM_DEFINITION_SIZE = 255; // an item's definition into 255 bytes
// ReadKey and WriteKey copy a key (an application name, an item caption) into this many bytes: a
// longer one is looked up, and written, cut.
constexpr std::size_t KEY_COPY_SIZE = 256;

// ReadKeyList reads a section's key names into a buffer of KEY_LIST_FIRST_SIZE bytes, and tries
// again with KEY_LIST_STEP bytes more while the list may have been cut (the result is
// KEY_LIST_SLACK bytes or fewer short of the size), up to KEY_LIST_LIMIT.
constexpr int KEY_LIST_FIRST_SIZE = 10;
constexpr int KEY_LIST_STEP = 2000;
constexpr int KEY_LIST_LIMIT = 60000;
constexpr int KEY_LIST_SLACK = 4;
constexpr int KEY_LIST_LARGEST_SIZE =
    KEY_LIST_FIRST_SIZE + (KEY_LIST_LIMIT - KEY_LIST_FIRST_SIZE) / KEY_LIST_STEP * KEY_LIST_STEP;
// The most bytes a section's key names (each with its zero byte) may take for ReadKeyList to read
// them: 58005. A longer list is not read at all.
constexpr std::size_t KEY_LIST_MAX_BYTES = KEY_LIST_LARGEST_SIZE - KEY_LIST_SLACK - 1;

// The settings, the pop-up delay and the whole configuration; at start-up, first instance only.
void ReadSettings();
// Reloads the application table (with the double-click menu last) and every menu.
void LoadConfig();
// When the file changed on disk since the settings and menus were read from it whole (an edit
// by hand; never TAVRIN's own writes), reads them again (ReadSettings) and returns 1.
int ReloadChangedConfig();
// (Re)loads the menu of an application or submenu section from the file, submenus included; for
// an application (or the double-click menu) its settings too.
void LoadMenuSection(const char* section);
// Every key name of a section, each ended by a zero byte, the list ended by an empty name; null
// when the list takes more than KEY_LIST_MAX_BYTES or no buffer can be had. Free with FreeKeyList.
char* ReadKeyList(const char* section);
void FreeKeyList(char* list);
// The value of a key (blanks in the key stored as "~"), with each "@" turned back into a double
// quote. Returns the byte count.
int ReadKey(const char* section, const char* key, const char* defaultValue, char* out, int size);
// Stores a key (blanks as "~") with a value (double quotes as "@", and the whole between double
// quotes when it begins or ends with a blank or a tab, so that the reader keeps those); value
// null deletes the key, key null the whole section. Each text is cut to 255 bytes first. Returns
// 0, writing nothing, when the write failed or the key or value is refused by StorableKey or
// StorableValue.
int WriteKey(const char* section, const char* key, const char* value);
// Whether WriteKey stores a key (an item caption, an application name) so that it reads back
// unchanged. Refused: an empty key; a "=", a "~" (the file's form of a blank: it would read back
// as one), a carriage return or a line feed anywhere; "[" or ";" as the first character (the line
// would be a section header or a comment); a tab as the first or last character. Blanks anywhere
// are kept (stored as "~").
int StorableKey(const char* key);
// Whether WriteKey stores a value (an item definition, application settings) so that it reads
// back unchanged. Refused: a carriage return or a line feed anywhere. Blanks and tabs at either
// end are kept; an "@" itself reads back as a double quote (the key table takes that back as the
// "@" key of a hot key, so settings and hot-key prefixes may hold one).
int StorableValue(const char* value);
// Whether an item's command (the definition after its hot-key prefix, a submenu entry's name)
// reads back unchanged: a storable value without an "@", which would read back as a double quote.
int StorableCommand(const char* command);
// Whether a name (an application's) can also be a section of its own, kept whole by the file's
// header line. Refused: an empty name; a blank or a tab as the first or last character (the
// header drops them, so the name would share the section of the name without them); a carriage
// return or a line feed anywhere; a last double-byte character cut short.
int StorableSection(const char* name);
// One command's writes as one change of the file: BeginConfigBatch, the WriteKey calls, then
// CommitConfigBatch, which replaces the file once and returns 0 when it could not (a refused
// write, a failed replace); the file is then as it was. AbandonConfigBatch drops the writes.
// Reads in between see the pending writes.
int BeginConfigBatch();
int CommitConfigBatch();
void AbandonConfigBatch();
// Fills a list box with the key names of a section in file order; 0 (after message 20, owned by
// owner) when the key list cannot be read.
int FillListFromSection(HWND owner, HWND listBox, const char* section);
// The item list of an application (exact name) or, failing that, of a submenu section.
PairList* ItemListOf(const char* name);
// The name proposed for a window's application: "Notepad - README.TXT" gives "Notepad*"; a title
// without " - " from its third byte on stays whole. out holds size bytes.
void AppNameFromTitle(char* out, const char* title, std::size_t size = 256);
// The double-click menu's name in the current language (Shift-JIS bytes in Japanese), or in the
// language given (0 English, 1 Japanese): the file keeps one double-click menu for each.
const char* DoubleClickMenuName();
const char* DoubleClickMenuName(int language);

// 0 when the configuration file exists but cannot be read (a directory, no permission, binary
// data): TAVRIN then has no menus, and every write to the file fails and leaves it alone. A
// missing file, or no name at all, is the normal empty start.
int ConfigFileReadable();
// The configuration file's full name on the system, as messages name it (out holds size bytes;
// empty when it does not fit).
void ConfigFilePath(char* out, int size);

// Every global of the menu store back to its start state; all item lists are destroyed.
void ResetStoreState();

} // namespace tv
