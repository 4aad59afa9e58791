// The pop-up menu: the request countdown, building the menu levels, tracking, and running items.
#include "shell/popup.h"

#include "commands/runner.h"
#include "context/program.h"
#include "hooks/hooks.h"
#include "store/config.h"
#include "store/key_table.h"
#include "store/menu_tree.h"
#include "store/pair_list.h"
#include "resources/string_ids.h"

#include <cstdio>
#include <cstring>

namespace tv {

HMENU MenuHandleTable[MENU_LEVELS];
PairList* MenuListTable[MENU_LEVELS];

namespace {

// The item-list numbers of the lists in MenuListTable (and, for WM_RUNITEM, HotKeyListNumbers):
// a list destroyed since (its application deleted in a dialog) no longer resolves, so a late
// WM_COMMAND or WM_RUNITEM finds nothing instead of freed memory.
std::uint32_t MenuListNumbers[MENU_LEVELS];
// Menus attached to their parent with MF_POPUP: destroyed together with it.
bool AttachedLevel[MENU_LEVELS];
// Set from the start of WM_SHOWPOPUP until its menus are destroyed: a request made meanwhile
// (a double-click switch, a hot key, a click during the submenu-limit box) waits for the next
// tick after it, so one pop-up never replaces the tables of another that is still open.
bool PopupInProgress = false;

// Label texts of hot keys, the same in both languages.
constexpr const char* MODIFIER_LABELS[] = {"Alt+", "Ctrl+", "Shift+"};
// A caption of up to 255 bytes, a TAB, all three modifiers and the longest key name.
constexpr std::size_t LABEL_SIZE = 256 + 1 + 15 + 8;

bool IsEmptyList(const PairList* list) {
    return !list || !list->end || list->head == list->end;
}

PairList* LiveList(PairList* list, std::uint32_t number) {
    if (!list || number == 0) return nullptr;
    char reference[16];
    std::snprintf(reference, sizeof reference, "|%u", static_cast<unsigned>(number));
    return ResolveItemList(reference) == list ? list : nullptr;
}

// The caption of a submenu entry: the text after "<Menu " without its last character (the ">").
void SubmenuCaption(char* out, std::size_t size, const char* value) {
    const char* text = value + SUBMENU_MARK_LENGTH;
    const char* end = text + std::strlen(text);
    const char* last = end > text ? AnsiPrev(text, end) : end;
    std::size_t length = static_cast<std::size_t>(last - text);
    if (length >= size) length = size - 1;
    std::memcpy(out, text, length);
    out[length] = 0;
}

// A command item's label: its caption and, after a TAB, the item's hot key.
void ItemLabel(char* out, const char* key, const char* value) {
    CopyText(out, key, LABEL_SIZE);
    WORD mods = 0;
    const int row = ItemHotKeyRow(value, &mods);
    if (!row) return;
    std::size_t length = std::strlen(out);
    out[length++] = '\t';
    out[length] = 0;
    for (int bit = 0; bit < 3; ++bit)
        if (mods & (1 << bit)) std::strcat(out, MODIFIER_LABELS[bit]);
    std::strcat(out, KeyCodeTable[row].name);
}

// Copies the definition of the entry at position into the CommandBuffer and starts its command.
void StartItem(PairList* const* lists, const std::uint32_t* numbers, unsigned itemId) {
    itemId &= 0xFFFF; // menu command ids are 16-bit; Win32 puts a notification code above
    const unsigned level = itemId / ITEM_ID_LEVEL_FACTOR;
    const unsigned position = itemId % ITEM_ID_LEVEL_FACTOR;
    if (level >= static_cast<unsigned>(LEVEL_LIMIT) || position == 0) return;
    PairList* list = LiveList(lists[level], numbers[level]);
    if (IsEmptyList(list)) return;
    Pair* entry = list->head;
    for (unsigned i = 1; i < position && entry != list->end; ++i)
        entry = entry->next;
    if (entry == list->end) return;
    // Only a command item has a command: a separator or submenu entry at that place means the
    // menu was reloaded since; nothing runs.
    if (entry->key[0] == '-' || IsSubmenuEntry(entry->value)) return;
    CopyText(CommandBuffer, entry->value, COMMAND_BUFFER_SIZE);
    // After a hot-key prefix, never past the end of a definition shorter than the prefix.
    StartCommand(CommandBuffer + (CommandTextOf(CommandBuffer) - CommandBuffer));
}

} // namespace

// --- The request protocol and WM_SHOWPOPUP -----------------------------------------------------

bool PopupTick() {
    if (SubmenuLimitMessagePending) {
        SubmenuLimitMessagePending = 0;
        ShowMessage(ResidentWindow, STRING_TOO_MANY_SUBMENUS, MB_OK, nullptr);
    }
    if (PopupInProgress || PopupCountdown == 0) return false;
    ++PopupCountdown;
    if (PopupCountdown != PopupDelayTicks) return false;
    PopupCountdown = 0;
    SendMessage(ResidentWindow, WM_SHOWPOPUP, 0, 0);
    return true;
}

LRESULT ShowRequestedPopup() {
    if (PopupInProgress || PopupCountdown == 0) return 0;
    PopupCountdown = 0;
    return OnShowPopup();
}

PairList* RequestedMenu(char* nameOut) {
    if (UseDoubleClickMenu) {
        CopyText(nameOut, DoubleClickMenuName(), MENU_NAME_SIZE);
        return ItemListOf(nameOut);
    }
    return ActiveAppMenu(nameOut);
}

bool PopupShowing() {
    return PopupInProgress;
}

LRESULT OnShowPopup() {
    if (PopupInProgress) return 0;
    POINT position{0, 0};
    GetCursorPos(&position);
    PopupStartTime = GetCurrentTime();
    char name[MENU_NAME_SIZE];
    PairList* list = RequestedMenu(name);
    if (IsEmptyList(list)) {
        UseDoubleClickMenu = 0;
        HotKeyPopup = 0;
        return 0;
    }
    PopupInProgress = true;
    BuildPopup(name, list); // after the submenu-limit message, the part built is shown
    MenuTracking = 1;
    PressDownPending = 1;
    UseDoubleClickMenu = 0;
    const WORD keptPress = Press;
    const WORD byHotKey = HotKeyPopup;
    // A hot-key pop-up has no button held to drag with: it works by clicks.
    if (byHotKey == 1) Press = 0;
    TrackPopupMenu(MenuHandleTable[0], Press ? TPM_LEFTBUTTON : TPM_RIGHTBUTTON, position.x,
                   position.y, 0, ResidentWindow, nullptr);
    MenuTracking = 0;
    ReleaseMenuButton();
    // Only this pop-up's own flag: a hot key pressed during a pop-up the mouse asked for made a
    // request of its own, which keeps its flag until it is shown.
    if (byHotKey) HotKeyPopup = 0;
    Press = keptPress;
    DestroyPopupMenus();
    PopupInProgress = false;
    return 0;
}

PairList* ActiveAppMenu(char* nameOut) {
    char title[256];
    GetWindowText(GetActiveWindow(), title, sizeof title);
    const char* value = FindValue(&AppTable, title);
    if (!value) return nullptr;
    const char* key = FindKeyOfValue(&AppTable, value);
    CopyText(nameOut, key ? key : "", MENU_NAME_SIZE);
    return ResolveItemList(value);
}

// --- Building ----------------------------------------------------------------------------------

namespace {

// Builds the pop-up's menus into MenuHandleTable, one a level, as the walk enters them.
class PopupBuilder final : public MenuVisitor {
  public:
    bool Menu(int level, PairList* list) override {
        HMENU menu = CreatePopupMenu();
        MenuListTable[level] = list;
        MenuListNumbers[level] = list ? list->itemNumber : 0;
        MenuHandleTable[level] = menu;
        AttachedLevel[level] = false;
        return menu != nullptr; // nothing to build into; the level stays free
    }
    void Separator(int level) override {
        AppendMenu(MenuHandleTable[level], MF_SEPARATOR, 0, nullptr);
    }
    bool Item(int level, unsigned id, const Pair& entry) override {
        char label[LABEL_SIZE];
        ItemLabel(label, entry.key, entry.value);
        // Past the 99th entry a menu has no ItemIds: such items are shown grayed, never run.
        AppendMenu(MenuHandleTable[level], id ? MF_STRING : MF_STRING | MF_GRAYED, id, label);
        return false;
    }
    void SubmenuWalked(int level, int submenuLevel, const Pair& entry) override {
        char caption[MENU_NAME_SIZE];
        SubmenuCaption(caption, sizeof caption, entry.value);
        if (AppendMenu(MenuHandleTable[level], MF_POPUP,
                       reinterpret_cast<std::uintptr_t>(MenuHandleTable[submenuLevel]), caption))
            AttachedLevel[submenuLevel] = true;
    }
    bool LevelLimitMet() override {
        ShowMessage(ResidentWindow, STRING_TOO_MANY_SUBMENUS, MB_OK, nullptr);
        return true;
    }
};

} // namespace

int BuildPopup(const char* name, PairList* list) {
    for (int level = 0; level < MENU_LEVELS; ++level) {
        MenuHandleTable[level] = nullptr;
        AttachedLevel[level] = false;
    }
    PopupBuilder builder;
    return WalkMenuTree(0, name, list, builder) ? 0 : 1;
}

void DestroyPopupMenus() {
    // A menu attached to its parent goes with the parent; the others are destroyed themselves
    // (a submenu left unattached when the submenu limit cut the build short).
    for (int level = MENU_LEVELS - 1; level >= 0; --level) {
        if (MenuHandleTable[level] && !AttachedLevel[level]) DestroyMenu(MenuHandleTable[level]);
    }
    for (int level = 0; level < MENU_LEVELS; ++level) {
        MenuHandleTable[level] = nullptr;
        AttachedLevel[level] = false;
    }
}

// --- Running items -----------------------------------------------------------------------------

void RunItem(unsigned itemId) {
    PendingHotKeyItem = 0;
    StartItem(MenuListTable, MenuListNumbers, itemId);
}

void RunHotKeyItem(unsigned itemId) {
    if ((itemId & 0xFFFF) == 0 || (itemId & 0xFFFF) != PendingHotKeyItem) return;
    PendingHotKeyItem = 0;
    StartItem(HotKeyListTable, HotKeyListNumbers, itemId);
}

void ResetPopupState() {
    ResetRequests();
    PopupInProgress = false;
    for (int i = 0; i < MENU_LEVELS; ++i) {
        MenuHandleTable[i] = nullptr;
        MenuListTable[i] = nullptr;
        MenuListNumbers[i] = 0;
        AttachedLevel[i] = false;
    }
}

} // namespace tv
