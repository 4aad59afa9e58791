// The configuration file: settings, the menu loader, key/value escaping and list-box filling.
#include "store/config.h"

#include "platform/api.h"
#include "context/program.h"
#include "context/requests.h"
#include "store/menu_tree.h"
#include "store/pair_list.h"
#include "store/text_routines.h"
#include "resources/string_ids.h"

#include <cstdlib>
#include <cstring>

namespace tv {

char ConfigFile[CONFIG_FILE_SIZE] = "tavrin.ini";
WORD Press = 1;
WORD SCursor = 1;
WORD Desktop = 1;

namespace {

// Each top-level load is one pass; a submenu section already filled in the current pass is not
// read again, so a file naming the same submenu many times cannot make the load explode.
std::uint32_t LoadPass = 0;

// What the file held when the settings and the menus were last read from it whole
// (ProfileContentVersion).
std::uint64_t LoadedVersion = 0;
unsigned WholeLoads = 0;

void ReplaceInKeyList(char* list, char from, char to) {
    for (char* name = list; *name; name += std::strlen(name) + 1)
        ReplaceChars(name, from, to);
}

// The value of a table entry: settings text, "|", and the reference of a new item list.
void MakeTableValue(char* out, std::size_t size, const char* settings) {
    CopyWholeCharacters(out, settings, size);
    std::size_t length = std::strlen(out);
    const char* reference = NewItemList();
    const std::size_t referenceLength = std::strlen(reference);
    if (length + 1 + referenceLength + 1 > size) return; // not reached: sizes are fixed below
    out[length++] = '|';
    std::memcpy(out + length, reference, referenceLength + 1);
}

// Cuts a lead byte that ends a text without its trail byte (a value cut short, or garbage).
void DropLoneLeadByte(char* text) {
    char* end = text + std::strlen(text);
    if (end == text) return;
    char* last = AnsiPrev(text, end);
    if (end - last == 1 && IsDBCSLeadByte(static_cast<unsigned char>(*last))) *last = 0;
}

// The settings text of a table entry, as the file holds it, made fit to precede the reference.
void ReadEntrySettings(const char* settingsSection, const char* name, char* settings, int size) {
    ReadKey(settingsSection, name, "0", settings, size);
    // The settings part of a table value never holds "|": the reference follows the first one.
    if (char* bar = FindChar(settings, '|')) *bar = 0;
    // Nor ends with a lone lead byte, which would take that "|" for its trail byte.
    DropLoneLeadByte(settings);
}

void AppendMenuEntry(const char* name, const char* settingsSection) {
    char settings[APP_SETTINGS_SIZE];
    ReadEntrySettings(settingsSection, name, settings, sizeof settings);
    char value[APP_SETTINGS_SIZE + 16];
    MakeTableValue(value, sizeof value, settings);
    Append(&AppTable, name, value);
}

// The settings of an application (or the double-click menu) read again into its table entry,
// its item list kept, so the hooks use at once what the Menu Definition dialog stored.
void RefreshSettings(const char* name) {
    SetPatternMode(&AppTable, 0);
    const char* value = FindValue(&AppTable, name);
    SetPatternMode(&AppTable, 1);
    if (!value) return;
    const char* reference = FindChar(value, '|');
    char settings[APP_SETTINGS_SIZE];
    const bool doubleClick = std::strcmp(name, DoubleClickMenuName()) == 0;
    ReadEntrySettings(doubleClick ? SYSTEM_SECTION : APPS_SECTION, name, settings, sizeof settings);
    char refreshed[APP_SETTINGS_SIZE + 16];
    CopyWholeCharacters(refreshed, settings, sizeof refreshed);
    std::strncat(refreshed, reference ? reference : "|0",
                 sizeof refreshed - std::strlen(refreshed) - 1);
    ReplaceValue(&AppTable, name, refreshed);
}

void LoadSection(const char* section, bool nested) {
    PairList* list = ItemListOf(section);
    if (!list) return;
    if (nested && list->loadPass == LoadPass) return;
    list->loadPass = LoadPass;
    Clear(list);
    char* keys = ReadKeyList(section);
    if (!keys) {
        ShowMessage(ResidentWindow, STRING_OUT_OF_MEMORY, MB_OK, nullptr);
        return;
    }
    ReplaceInKeyList(keys, '~', ' ');
    for (const char* key = keys; *key; key += std::strlen(key) + 1) {
        char definition[ITEM_DEFINITION_SIZE];
        ReadKey(section, key, nullptr, definition, sizeof definition);
        Append(list, key, definition);
        if (!IsSubmenuEntry(definition)) continue;
        // A submenu whose section name would not fit a menu name is not followed; this also
        // bounds the nesting.
        char submenu[MENU_NAME_SIZE];
        if (!SubmenuSectionName(submenu, section, definition)) continue;
        // One entry for each section: a reload, a second item naming the same submenu, or the
        // double-click menu's tree read again as an application's, reuses the first.
        if (!FindValue(&SubmenuTable, submenu)) {
            char value[16];
            MakeTableValue(value, sizeof value, "0");
            Append(&SubmenuTable, submenu, value);
        }
        LoadSection(submenu, true);
    }
    FreeKeyList(keys);
}

} // namespace

void LoadAllMenus();
void LoadMenuTree(const char* section);

void ReadSettings() {
    // One consistent file for the settings and the menus, checked on disk once.
    ProfileHoldCache(true);
    LoadedVersion = ProfileContentVersion(ConfigFile);
    SetPatternMode(&AppTable, 1);
    PopupDelayTicks = static_cast<WORD>(GetDoubleClickTime() / 50u + 2u);
    Press = static_cast<WORD>(GetPrivateProfileInt(SYSTEM_SECTION, "Press", 1, ConfigFile));
    SCursor = static_cast<WORD>(GetPrivateProfileInt(SYSTEM_SECTION, "SCursor", 1, ConfigFile));
    Desktop = static_cast<WORD>(GetPrivateProfileInt(SYSTEM_SECTION, "Desktop", 1, ConfigFile));
    LoadConfig();
    ProfileHoldCache(false);
}

void LoadConfig() {
    // One consistent file for the whole load, checked on disk once.
    ProfileHoldCache(true);
    LoadedVersion = ProfileContentVersion(ConfigFile);
    ++WholeLoads;
    LoadAllMenus();
    ProfileHoldCache(false);
}

unsigned ConfigLoadCount() {
    return WholeLoads;
}

int ReloadChangedConfig() {
    if (ProfileContentVersion(ConfigFile) == LoadedVersion) return 0;
    ReadSettings();
    return 1;
}

void LoadAllMenus() {
    Clear(&AppTable);
    char* names = ReadKeyList(APPS_SECTION);
    if (!names) {
        ShowMessage(ResidentWindow, STRING_OUT_OF_MEMORY, MB_OK, nullptr);
        return;
    }
    ReplaceInKeyList(names, '~', ' ');
    for (const char* name = names; *name; name += std::strlen(name) + 1) {
        AppendMenuEntry(name, APPS_SECTION);
        LoadMenuTree(name);
    }
    FreeKeyList(names);
    const char* doubleClick = DoubleClickMenuName();
    AppendMenuEntry(doubleClick, SYSTEM_SECTION);
    LoadMenuTree(doubleClick);
}

void LoadMenuTree(const char* section) {
    ++LoadPass;
    LoadSection(section, false);
}

void LoadMenuSection(const char* section) {
    if (!section) return;
    ProfileHoldCache(true);
    RefreshSettings(section);
    LoadMenuTree(section);
    ProfileHoldCache(false);
}

char* ReadKeyList(const char* section) {
    for (int size = KEY_LIST_FIRST_SIZE; size <= KEY_LIST_LIMIT; size += KEY_LIST_STEP) {
        char* buffer = static_cast<char*>(std::malloc(static_cast<std::size_t>(size)));
        if (!buffer) return nullptr;
        buffer[0] = buffer[1] = 0;
        const int n = GetPrivateProfileString(section, nullptr, nullptr, buffer, size, ConfigFile);
        if (static_cast<unsigned>(n) < static_cast<unsigned>(size - KEY_LIST_SLACK)) {
            // Whatever the engine left behind the list, it ends before these two bytes.
            buffer[size - 2] = buffer[size - 1] = 0;
            return buffer;
        }
        std::free(buffer);
    }
    return nullptr;
}

void FreeKeyList(char* list) {
    std::free(list);
}

int ReadKey(const char* section, const char* key, const char* defaultValue, char* out, int size) {
    if (!out || size <= 0) return 0;
    char stored[KEY_COPY_SIZE];
    CopyWholeCharacters(stored, key ? key : "", sizeof stored);
    ReplaceChars(stored, ' ', '~');
    const int n = GetPrivateProfileString(section, stored, defaultValue ? defaultValue : "", out,
                                          size, ConfigFile);
    out[size - 1] = 0;
    ReplaceChars(out, '@', '"');
    return n;
}

namespace {

// The characters the file's reader trims from the ends of names and values.
bool IsBlankOrTab(char c) {
    return c == ' ' || c == '\t';
}

// A write WriteKey refuses itself; in a batch, the whole batch is refused with it.
int Refuse() {
    ProfileFailBatch(ConfigFile);
    return 0;
}

} // namespace

int WriteKey(const char* section, const char* key, const char* value) {
    if (!section) return Refuse();
    if (!key) return WritePrivateProfileString(section, nullptr, nullptr, ConfigFile);
    char storedKey[KEY_COPY_SIZE];
    CopyWholeCharacters(storedKey, key, sizeof storedKey);
    if (value && !StorableKey(storedKey)) return Refuse();
    ReplaceChars(storedKey, ' ', '~');
    if (!value) return WritePrivateProfileString(section, storedKey, nullptr, ConfigFile);
    // The value, at most 255 bytes, with room for a double quote on either side.
    char quoted[258];
    char* storedValue = quoted + 1;
    CopyWholeCharacters(storedValue, value, 256);
    if (!StorableValue(storedValue)) return Refuse();
    ReplaceChars(storedValue, '"', '@');
    // The reader trims blanks and tabs and then drops one pair of surrounding double quotes; the
    // value has none of its own left, so quotes keep its blanks. A trail byte is never a blank.
    const std::size_t length = std::strlen(storedValue);
    if (length > 0 && (IsBlankOrTab(storedValue[0]) || IsBlankOrTab(storedValue[length - 1]))) {
        quoted[0] = '"';
        quoted[length + 1] = '"';
        quoted[length + 2] = 0;
        storedValue = quoted;
    }
    return WritePrivateProfileString(section, storedKey, storedValue, ConfigFile);
}

int StorableKey(const char* key) {
    if (!key || !*key) return 0;
    if (key[0] == '[' || key[0] == ';') return 0;
    if (key[0] == '\t' || key[std::strlen(key) - 1] == '\t') return 0;
    return !FindChar(key, '=') && !FindChar(key, '~') && !FindChar(key, '\r') &&
           !FindChar(key, '\n');
}

int StorableValue(const char* value) {
    return value && !FindChar(value, '\r') && !FindChar(value, '\n');
}

int StorableCommand(const char* command) {
    return StorableValue(command) && !FindChar(command, '@');
}

int StorableSection(const char* name) {
    if (!name || !*name) return 0;
    const char* end = name + std::strlen(name);
    const char* last = AnsiPrev(name, end);
    if (IsBlankOrTab(name[0]) || IsBlankOrTab(*last)) return 0;
    if (end - last == 1 && IsDBCSLeadByte(static_cast<unsigned char>(*last))) return 0;
    return !FindChar(name, '\r') && !FindChar(name, '\n');
}

int BeginConfigBatch() {
    return ProfileBeginBatch(ConfigFile);
}

int CommitConfigBatch() {
    return ProfileCommitBatch();
}

void AbandonConfigBatch() {
    ProfileAbandonBatch();
}

int FillListFromSection(HWND owner, HWND listBox, const char* section) {
    SendMessage(listBox, LB_RESETCONTENT, 0, 0);
    char* keys = ReadKeyList(section);
    if (!keys) {
        ShowMessage(owner, STRING_OUT_OF_MEMORY, MB_OK, nullptr);
        return 0;
    }
    ReplaceInKeyList(keys, '~', ' ');
    for (const char* key = keys; *key; key += std::strlen(key) + 1) {
        SendMessage(listBox, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(key));
    }
    FreeKeyList(keys);
    return 1;
}

PairList* ItemListOf(const char* name) {
    SetPatternMode(&AppTable, 0);
    const char* value = FindValue(&AppTable, name);
    SetPatternMode(&AppTable, 1);
    if (value) return ResolveItemList(value);
    value = FindValue(&SubmenuTable, name);
    return value ? ResolveItemList(value) : nullptr;
}

void AppNameFromTitle(char* out, const char* title, std::size_t size) {
    if (!out || size == 0) return;
    CopyWholeCharacters(out, title ? title : "", size);
    const char* dash = std::strstr(out, " - ");
    if (!dash || dash - out < 2) return;
    char* star = out + (dash - out);
    star[0] = '*';
    star[1] = 0;
}

const char* DoubleClickMenuName() {
    return DoubleClickMenuName(LanguageIndex);
}

const char* DoubleClickMenuName(int language) {
    return language == 1 ? DOUBLE_CLICK_JAPANESE : DOUBLE_CLICK_ENGLISH;
}

int ConfigFileReadable() {
    if (!ConfigFile[0]) return 1; // no file at all: nothing to read (writes fail and say so)
    const ProfileStatus status = ProfileFileStatus(ConfigFile);
    return status == ProfileStatus::Readable || status == ProfileStatus::Missing;
}

void ConfigFilePath(char* out, int size) {
    ProfileFilePath(ConfigFile, out, size);
}

void ResetStoreState() {
    DestroyAllItemLists();
    DestroyPairList(&SubmenuTable);
    DestroyPairList(&AppTable);
    AppTable = PairList{};
    SubmenuTable = PairList{};
    CopyWholeCharacters(ConfigFile, "tavrin.ini", sizeof ConfigFile);
    Press = 1;
    SCursor = 1;
    Desktop = 1;
    LoadPass = 0;
    LoadedVersion = 0;
    WholeLoads = 0;
}

} // namespace tv
