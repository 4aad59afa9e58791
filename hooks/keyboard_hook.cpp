// The system-wide keyboard filter: held modifiers, pop-up and item hot keys, keys for the menu.
#include "hooks/hooks.h"

#include "commands/runner.h"
#include "commands/scroll.h"
#include "context/modifiers.h"
#include "context/program.h"
#include "context/requests.h"
#include "store/config.h"
#include "store/key_table.h"
#include "store/menu_tree.h"
#include "store/pair_list.h"
#include "store/text_routines.h"
#include "platform/text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace tv {

WORD HeldModifiers = 0;

namespace {

// The levels the search entered and their lists. They are numbered by the pop-up's level rule
// but kept apart from the pop-up's tables: a key pressed while a menu is on screen searches too.
bool SearchUsed[MENU_LEVELS];
PairList* SearchLists[MENU_LEVELS];

// Keys whose key-down reached the application. While a menu takes the keys, their key-ups still
// reach it as well, so that no key (Ctrl of Ctrl+F1, most of all) stays down for it.
bool DownPassed[256];

// Keeps the lists of a search that matched, with their item-list numbers, for WM_RUNITEM.
void KeepHotKeyLists() {
    for (int level = 0; level < MENU_LEVELS; ++level) {
        PairList* list = SearchUsed[level] ? SearchLists[level] : nullptr;
        HotKeyListTable[level] = list;
        HotKeyListNumbers[level] = list ? list->itemNumber : 0;
    }
}

// An application that sees Alt go down and come up with no other key between takes it as a tap
// of Alt and gives its menu bar the keys that follow. When the hook discards a key while Alt is
// held (a hot key with Alt), a key of TAVRIN's own takes its place: one that no keyboard has and
// no application acts on, and that the hook passes by. Once for each press of Alt.
constexpr WPARAM NEUTRAL_KEY = 0xE8; // unassigned
bool AltTapMasked = false;
KeyEventProc NeutralKeyEntry = nullptr; // USER's keybd_event, found on first use

void MaskAltTap() {
    if (AltTapMasked || !(HeldModifiers & MODIFIER_ALT) || !DownPassed[VK_MENU]) return;
    if (!NeutralKeyEntry)
        NeutralKeyEntry =
            reinterpret_cast<KeyEventProc>(GetProcAddress(GetModuleHandle("USER"), "Keybd_Event"));
    if (!NeutralKeyEntry) return;
    AltTapMasked = true;
    NeutralKeyEntry(static_cast<BYTE>(NEUTRAL_KEY), 0, 0, 0);
    NeutralKeyEntry(static_cast<BYTE>(NEUTRAL_KEY), 0, KEYEVENTF_KEYUP, 0);
}

LRESULT Discard(WPARAM vk, bool up) {
    if (!up && vk != VK_MENU) MaskAltTap();
    return 1;
}

bool KeyGoesUp(LPARAM lParam) {
    return (static_cast<DWORD>(lParam) & 0x80000000u) != 0;
}

// True when the key of a code row is the key pressed (row 0: "(None)", or a code outside the
// table, is no key).
bool RowIsKey(int row, WPARAM vk) {
    if (row <= 0) return false;
    const int key = VirtualKeyOfRow(row);
    return key != 0 && static_cast<WPARAM>(key & 0xFF) == (vk & 0xFFFF);
}

// True when the key of a code row with the modifier digit is the key pressed with modifiers.
bool IsKey(char modifierDigit, int row, WPARAM vk, WORD modifiers) {
    return static_cast<WORD>(modifierDigit & 7) == modifiers && RowIsKey(row, vk);
}

// The pop-up hot key of a table entry: the two characters after the first "K" of its value, as
// a modifier digit and a key code row (0: none). A "K" at the end of the settings has none: the
// "|" and the item-list number after it are no hot key.
struct MenuHotKey {
    char modifierDigit = '0';
    int row = 0;
};
MenuHotKey MenuHotKeyOf(const char* value) {
    const char* k = FindChar(value, 'K');
    if (!k || !k[1] || k[1] == '|') return {};
    return {k[1], KeyRowOfCode(k[2])};
}

// The request stands as a mouse trigger's does, for the tick to take up; a hot key has no click
// to wait for, so it also asks the resident window to show the menu at once.
void RequestHotKeyPopup() {
    PopupCountdown = static_cast<WORD>(PopupDelayTicks - 1);
    HotKeyPopup = 1;
    PostMessage(ResidentWindow, WM_SHOWPOPUP, SHOW_POPUP_IF_REQUESTED, 0);
}

// The walk of a menu tree that every item hot-key search makes. It notes the list of each level it
// enters, for KeepHotKeyLists, and shows each item with a hot-key prefix and an ItemId to
// HotKeyItem, which ends the walk by returning true.
class HotKeyWalk : public MenuVisitor {
  public:
    bool Menu(int level, PairList* list) final {
        SearchLists[level] = list;
        SearchUsed[level] = true;
        return true;
    }
    void Separator(int) final {}
    bool Item(int, unsigned id, const Pair& entry) final {
        const char* value = entry.value;
        // No hot-key prefix: the common case, decided at once.
        if (value[0] != '<' || value[1] < '0' || value[1] > '9') return false;
        if (!id) return false; // past the 99th entry: no ItemId, so no hot key either
        return HotKeyItem(id, value);
    }
    void SubmenuWalked(int, int, const Pair&) final {}

  protected:
    virtual bool HotKeyItem(unsigned id, const char* definition) = 0;
    ~HotKeyWalk() = default;
};

// The search for the item whose hot key was pressed. It ends where the pop-up's build ends, at
// the submenu that meets the level limit: an item the pop-up never shows does not run by its key.
class ItemSearch final : public HotKeyWalk {
  public:
    ItemSearch(WORD modifiers, WPARAM virtualKey)
        : modifiers_(modifiers), virtualKey_(virtualKey) {}
    bool LevelLimitMet() override {
        SubmenuLimitMessagePending = 1;
        return true;
    }
    bool Found() const { return found_; }

  private:
    WORD modifiers_;
    WPARAM virtualKey_;
    bool found_ = false;

    bool HotKeyItem(unsigned id, const char* definition) override {
        if (static_cast<WORD>(definition[1] & 7) != modifiers_) return false;
        char digit = '0';
        int row = 0;
        if (!ParseHotKeyPrefix(definition, &digit, &row)) return false;
        if (!IsKey(digit, row, virtualKey_, modifiers_)) return false;
        PendingHotKeyItem = static_cast<WORD>(id);
        KeepHotKeyLists();
        found_ = true;
        return true;
    }
};

// Every item hot key a search of one menu tree can meet, by modifier set, as key code rows; and
// whether a search that matches nothing meets the level limit. A key whose row is none of them
// cannot match, and the search need not be made. Rows, not virtual keys: the virtual key of a
// character row follows the keyboard layout, so it is taken at the key.
struct MenuHotKeys {
    MenuHotKey menuKey; // the menu's own pop-up hot key
    bool limitMet = false;
    std::uint8_t rowCount[8] = {};
    std::uint8_t rows[8][KEY_CODE_ROWS] = {};

    bool MayMatch(WPARAM vk, WORD modifiers) const {
        if (modifiers > 7) return false;
        for (int i = 0; i < rowCount[modifiers]; ++i)
            if (RowIsKey(rows[modifiers][i], vk)) return true;
        return false;
    }
};

// Collects MenuHotKeys by the walk the search makes, so that it meets what the search would.
class HotKeyCollector final : public HotKeyWalk {
  public:
    explicit HotKeyCollector(MenuHotKeys& keys) : keys_(keys) {}
    bool LevelLimitMet() override {
        keys_.limitMet = true;
        return true; // the search ends there too
    }

  private:
    MenuHotKeys& keys_;

    bool HotKeyItem(unsigned, const char* definition) override {
        char digit = '0';
        int row = 0;
        if (!ParseHotKeyPrefix(definition, &digit, &row) || row <= 0) return false;
        std::uint8_t* set = keys_.rows[digit & 7];
        std::uint8_t& count = keys_.rowCount[digit & 7];
        if (std::find(set, set + count, row) == set + count)
            set[count++] = static_cast<std::uint8_t>(row);
        return false;
    }
};

void CollectHotKeys(MenuHotKeys& keys, const char* menuName, const char* value) {
    keys = MenuHotKeys{};
    keys.menuKey = MenuHotKeyOf(value);
    std::memset(SearchUsed, 0, sizeof SearchUsed);
    HotKeyCollector collector(keys);
    WalkMenuTree(0, menuName, ResolveItemList(value), collector);
}

// The item hot-key search of one menu tree, started only when one of its hot keys can be the key.
bool SearchItems(const MenuHotKeys& keys, const char* menuName, const char* value, WPARAM vk) {
    if (!keys.MayMatch(vk, HeldModifiers)) {
        // What the whole search would have found: nothing, past the level limit if it is met.
        if (keys.limitMet) SubmenuLimitMessagePending = 1;
        return false;
    }
    std::memset(SearchUsed, 0, sizeof SearchUsed);
    return FindItemHotKey(0, menuName, ResolveItemList(value), HeldModifiers, vk) != 0;
}

// --- What the hooks keep between input events --------------------------------------------------
// The application of the last title looked up, and the hot keys of its menu and of the
// double-click menu. Each holds while the tables have not changed (StoreChangeCount) and the
// language, the code page and the table's pattern switch are those it was made for.
struct LookUpKey {
    std::uint32_t changeCount = 0;
    unsigned codePage = 0;
    WORD language = 0;
    std::int16_t patternMode = 0;
    bool operator==(const LookUpKey&) const = default;
};
LookUpKey CurrentLookUpKey() {
    return {StoreChangeCount(), ActiveCodePage(), LanguageIndex, AppTable.patternMode};
}

struct TitleLookUp {
    bool valid = false;
    LookUpKey key;
    char title[256];
    const Pair* application = nullptr;
    bool hotKeysCollected = false;
    MenuHotKeys hotKeys; // of the application's menu
};
TitleLookUp LastTitle;

struct DoubleClickLookUp {
    bool valid = false;
    LookUpKey key;
    const char* value = nullptr;
    MenuHotKeys hotKeys;
};
DoubleClickLookUp LastDoubleClick;

const Pair* SearchApplication(const char* title) {
    const PairList& table = AppTable;
    if (!table.end || !title) return nullptr;
    for (const Pair* pair = table.head; pair != table.end; pair = pair->next) {
        const bool fits = table.patternMode ? MatchTitle(title, pair->key) != 0
                                            : std::strcmp(title, pair->key) == 0;
        if (fits) return pair;
    }
    return nullptr;
}

const char* SearchDoubleClickMenuEntry() {
    const std::int16_t mode = AppTable.patternMode;
    AppTable.patternMode = 0;
    const char* value = FindValue(&AppTable, DoubleClickMenuName());
    AppTable.patternMode = mode;
    return value;
}

TitleLookUp& LookUpTitle(const char* title) {
    TitleLookUp& last = LastTitle;
    const LookUpKey key = CurrentLookUpKey();
    if (!LookUpsKept || !last.valid || !(last.key == key) || std::strcmp(last.title, title) != 0) {
        last.valid = true;
        last.key = key;
        CopyText(last.title, title, sizeof last.title);
        last.application = SearchApplication(title);
        last.hotKeysCollected = false;
    }
    return last;
}

DoubleClickLookUp& LookUpDoubleClickMenu() {
    DoubleClickLookUp& last = LastDoubleClick;
    const LookUpKey key = CurrentLookUpKey();
    if (!LookUpsKept || !last.valid || !(last.key == key)) {
        last.valid = true;
        last.key = key;
        last.value = SearchDoubleClickMenuEntry();
        if (last.value) CollectHotKeys(last.hotKeys, DoubleClickMenuName(), last.value);
    }
    return last;
}

bool IsMenuHotKey(const MenuHotKey& hotKey, WPARAM vk) {
    return IsKey(hotKey.modifierDigit, hotKey.row, vk, HeldModifiers);
}

// The idle path: true when the key-down was a hot key (it is then discarded).
bool MatchHotKeys(WPARAM vk) {
    char title[256];
    GetWindowText(GetActiveWindow(), title, sizeof title);
    TitleLookUp& found = LookUpTitle(title);
    if (const Pair* app = found.application) {
        if (!found.hotKeysCollected) {
            CollectHotKeys(found.hotKeys, app->key, app->value);
            found.hotKeysCollected = true;
        }
        if (IsMenuHotKey(found.hotKeys.menuKey, vk)) {
            RequestHotKeyPopup();
            return true;
        }
        if (SearchItems(found.hotKeys, app->key, app->value, vk)) return true;
    }
    const DoubleClickLookUp& doubleClick = LookUpDoubleClickMenu();
    if (const char* value = doubleClick.value) {
        if (IsMenuHotKey(doubleClick.hotKeys.menuKey, vk)) {
            UseDoubleClickMenu = 1;
            RequestHotKeyPopup();
            return true;
        }
        if (SearchItems(doubleClick.hotKeys, DoubleClickMenuName(), value, vk)) return true;
    }
    return false;
}

// Keys typed into TAVRIN's own dialogs and message boxes are the user's text: a caption, a
// command, an answer. No hot key is taken from them, not even the double-click menu's, whose hot
// keys work in every other window. The icon itself takes no text (it is active after one of our
// dialogs closes), and a pop-up menu on screen is no dialog: their keys still search.
bool TypingIntoOwnWindow() {
    if (MenuTracking) return false;
    HWND active = GetActiveWindow();
    return active && active != ResidentWindow && IsOwnWindow(active);
}

// Marks every chord of one menu's hot keys, as the hook's matching reads them.
void MarkChords(const MenuHotKeys& keys, bool (&marked)[8][256]) {
    auto mark = [&](int modifiers, int row) {
        if (row <= 0) return;
        const int key = VirtualKeyOfRow(row);
        if (key != 0) marked[modifiers & 7][key & 0xFF] = true;
    };
    mark(keys.menuKey.modifierDigit & 7, keys.menuKey.row);
    for (int modifiers = 0; modifiers < 8; ++modifiers)
        for (int i = 0; i < keys.rowCount[modifiers]; ++i)
            mark(modifiers, keys.rows[modifiers][i]);
}

HotKeyChordList CurrentChords;

LRESULT PassOn(int code, WPARAM wParam, LPARAM lParam, bool up) {
    DownPassed[wParam & 0xFF] = !up;
    return DefHookProc(code, wParam, lParam, &KeyboardHookChain);
}

} // namespace

bool LookUpsKept = true;

const Pair* FindApplication(const char* title) {
    if (!title) return nullptr;
    return LookUpTitle(title).application;
}

const char* DoubleClickMenuEntry() {
    return LookUpDoubleClickMenu().value;
}

int FindItemHotKey(int level, const char* menuName, PairList* list, WORD modifiers,
                   WPARAM virtualKey) {
    ItemSearch search(modifiers, virtualKey);
    WalkMenuTree(level, menuName, list, search);
    return search.Found() ? 1 : 0;
}

const HotKeyChordList& HotKeyChords(const char* title) {
    bool marked[8][256] = {};
    TitleLookUp& found = LookUpTitle(title ? title : "");
    if (const Pair* app = found.application) {
        if (!found.hotKeysCollected) {
            CollectHotKeys(found.hotKeys, app->key, app->value);
            found.hotKeysCollected = true;
        }
        MarkChords(found.hotKeys, marked);
    }
    const DoubleClickLookUp& doubleClick = LookUpDoubleClickMenu();
    if (doubleClick.value) MarkChords(doubleClick.hotKeys, marked);

    HotKeyChordList now;
    for (int modifiers = 0; modifiers < 8; ++modifiers)
        for (int key = 0; key < 256; ++key)
            if (marked[modifiers][key])
                now.chords[now.count++] = {static_cast<WORD>(modifiers), static_cast<BYTE>(key)};
    const bool same = now.count == CurrentChords.count &&
                      std::equal(now.chords, now.chords + now.count, CurrentChords.chords);
    if (!same) {
        now.changeCount = CurrentChords.changeCount + 1;
        CurrentChords = now;
    }
    return CurrentChords;
}

LRESULT KEYHOOKPROC(int code, WPARAM wParam, LPARAM lParam) {
    if (code < 0 || (wParam & 0xFF) == NEUTRAL_KEY)
        return DefHookProc(code, wParam, lParam, &KeyboardHookChain);
    const bool up = KeyGoesUp(lParam);
    if (const WORD bit = ModifierBitOf(wParam)) {
        if (up)
            HeldModifiers = static_cast<WORD>(HeldModifiers & ~bit);
        else
            HeldModifiers = static_cast<WORD>(HeldModifiers | bit);
        if (bit == MODIFIER_ALT && up) AltTapMasked = false;
    }
    if (!up && !HotKeyPopup && ScrollState == 0 && !CommandBlocksTriggers()) {
        if (!TypingIntoOwnWindow() && MatchHotKeys(wParam)) return Discard(wParam, up);
    } else if (HeldModifiers == 0 && PendingHotKeyItem && ScrollState == 0 &&
               !CommandBlocksTriggers()) {
        PostMessage(ResidentWindow, WM_RUNITEM, PendingHotKeyItem, 0);
    }
    if (MenuTracking) {
        PostMessage(ResidentWindow, up ? WM_KEYUP : WM_KEYDOWN, wParam, lParam);
        if (up && DownPassed[wParam & 0xFF]) return PassOn(code, wParam, lParam, up);
        return Discard(wParam, up);
    }
    return PassOn(code, wParam, lParam, up);
}

void ResetKeyboardHookState() {
    HeldModifiers = 0;
    std::memset(SearchUsed, 0, sizeof SearchUsed);
    std::memset(SearchLists, 0, sizeof SearchLists);
    std::memset(DownPassed, 0, sizeof DownPassed);
    AltTapMasked = false;
    NeutralKeyEntry = nullptr;
    LastTitle = TitleLookUp{};
    LastDoubleClick = DoubleClickLookUp{};
    CurrentChords = HotKeyChordList{};
}

} // namespace tv
