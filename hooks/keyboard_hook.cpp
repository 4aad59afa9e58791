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

#include <cstring>
#include <string_view>

namespace tv {

WORD HeldModifiers = 0;

namespace {

// The search's own in-use marks and lists. They are numbered by the pop-up's level rule but kept
// apart from the pop-up's tables: a key pressed while a menu is on screen searches too.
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

// True when the key of a code row with the modifier digit is the key pressed with modifiers.
bool IsKey(char modifierDigit, int row, WPARAM vk, WORD modifiers) {
    if (row <= 0 || static_cast<WORD>(modifierDigit & 7) != modifiers) return false;
    const int key = VirtualKeyOfRow(row); // row 0: "(None)", or a code outside the table
    return key != 0 && static_cast<WPARAM>(key & 0xFF) == (vk & 0xFFFF);
}

// The pop-up hot key of a table entry: the two characters after the first "K" of its value. A
// "K" at the end of the settings has none: the "|" and the item-list number after it are no
// hot key.
bool IsMenuHotKey(const char* value, WPARAM vk) {
    const char* k = FindChar(value, 'K');
    if (!k || !k[1] || k[1] == '|') return false;
    return IsKey(k[1], KeyRowOfCode(k[2]), vk, HeldModifiers);
}

void RequestHotKeyPopup() {
    PopupCountdown = static_cast<WORD>(PopupDelayTicks - 1);
    HotKeyPopup = 1;
}

int FreeSearchLevel(int level) {
    for (int candidate = level; candidate < LEVEL_LIMIT; ++candidate)
        if (!SearchUsed[candidate]) return candidate;
    return LEVEL_LIMIT;
}

int StartSearch(const char* menuName, PairList* list, WPARAM vk) {
    std::memset(SearchUsed, 0, sizeof SearchUsed);
    return FindItemHotKey(0, menuName, list, HeldModifiers, vk);
}

// The idle path: true when the key-down was a hot key (it is then discarded).
bool MatchHotKeys(WPARAM vk) {
    char title[256];
    GetWindowText(GetActiveWindow(), title, sizeof title);
    if (const Pair* app = FindApplication(title)) {
        if (IsMenuHotKey(app->value, vk)) {
            RequestHotKeyPopup();
            return true;
        }
        if (StartSearch(app->key, ResolveItemList(app->value), vk)) return true;
    }
    if (const char* value = DoubleClickMenuEntry()) {
        if (IsMenuHotKey(value, vk)) {
            UseDoubleClickMenu = 1;
            RequestHotKeyPopup();
            return true;
        }
        if (StartSearch(DoubleClickMenuName(), ResolveItemList(value), vk)) return true;
    }
    return false;
}

// MatchTitle's rules on a pattern in place: "*" first means ends with, "*" last starts with, both
// contains, any other "*" is an ordinary character, none means equal. A "*" is never part of a
// double-byte character, so a byte search finds the same stars as a character scan.
bool FitsPattern(const char* title, const char* pattern) {
    const char* lastStar = std::strrchr(pattern, '*');
    if (!lastStar) return std::strcmp(title, pattern) == 0;
    std::size_t length = std::strlen(pattern);
    const bool trailingStar = lastStar == pattern + length - 1;
    if (trailingStar) --length;
    if (length == 0 || pattern[0] != '*') return std::strncmp(title, pattern, length) == 0;
    const std::string_view inner(pattern + 1, length - 1);
    const std::string_view text(title);
    if (trailingStar && text.find(inner) != std::string_view::npos) return true;
    return text.size() >= inner.size() &&
           text.compare(text.size() - inner.size(), inner.size(), inner) == 0;
}

LRESULT PassOn(int code, WPARAM wParam, LPARAM lParam, bool up) {
    DownPassed[wParam & 0xFF] = !up;
    return DefHookProc(code, wParam, lParam, &KeyboardHookChain);
}

} // namespace

const Pair* FindApplication(const char* title) {
    const PairList& table = AppTable;
    if (!table.end || !title) return nullptr;
    for (const Pair* pair = table.head; pair != table.end; pair = pair->next) {
        const bool fits =
            table.patternMode ? FitsPattern(title, pair->key) : std::strcmp(title, pair->key) == 0;
        if (fits) return pair;
    }
    return nullptr;
}

const char* DoubleClickMenuEntry() {
    const std::int16_t mode = AppTable.patternMode;
    AppTable.patternMode = 0;
    const char* value = FindValue(&AppTable, DoubleClickMenuName());
    AppTable.patternMode = mode;
    return value;
}

int FindItemHotKey(int level, const char* menuName, PairList* list, WORD modifiers,
                   WPARAM virtualKey) {
    if (level < 0 || level >= LEVEL_LIMIT) return 0;
    SearchLists[level] = list;
    SearchUsed[level] = true;
    if (!list || !list->end || list->head == list->end) return 0;
    int position = 0;
    for (const Pair* entry = list->head; entry != list->end; entry = entry->next) {
        ++position;
        if (entry->key[0] == '-') continue;
        const char* value = entry->value;
        if (IsSubmenuEntry(value)) {
            char submenuName[MENU_NAME_SIZE];
            const int fits = SubmenuSectionName(submenuName, menuName, value);
            const int newLevel = FreeSearchLevel(level);
            if (newLevel >= LEVEL_LIMIT) {
                SubmenuLimitMessagePending = 1;
                return 0;
            }
            // Unknown to the submenu table, or a name too long to form: an empty menu.
            PairList* submenu = fits ? SubmenuList(submenuName) : nullptr;
            if (FindItemHotKey(newLevel, submenuName, submenu, modifiers, virtualKey)) return 1;
            continue;
        }
        // No hot-key prefix, or one of other modifiers: the common cases, decided at once.
        if (value[0] != '<' || value[1] < '0' || value[1] > '9') continue;
        if (static_cast<WORD>(value[1] & 7) != modifiers) continue;
        const unsigned id = ItemIdOf(level, position);
        if (!id) continue; // past the 99th entry: no ItemId, so no hot key either
        char digit = '0';
        int row = 0;
        if (!ParseHotKeyPrefix(value, &digit, &row)) continue;
        if (!IsKey(digit, row, virtualKey, modifiers)) continue;
        PendingHotKeyItem = static_cast<WORD>(id);
        KeepHotKeyLists();
        return 1;
    }
    return 0;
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
        if (MatchHotKeys(wParam)) return Discard(wParam, up);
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
}

} // namespace tv
