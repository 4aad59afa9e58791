// libFuzzer target for hot-key prefixes: any bytes as an item definition.
// Invariants: the prefix is recognised exactly when the definition starts with "<" and a digit;
// the command starts at its fifth character (never past the end); the row is one of the key
// table's and its code is the definition's third character (a double quote being the file's "@");
// and the keyboard hook's search runs
// the item for exactly the key the pop-up's label shows, with exactly its modifiers.
#include "context/requests.h"
#include "hooks/hooks.h"
#include "platform/sim/sim.h"
#include "store/key_table.h"
#include "store/menu_tree.h"
#include "store/pair_list.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "hotkey_fuzz: %s\n", what.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string definition(reinterpret_cast<const char*>(data), size);
    definition = definition.substr(0, definition.find('\0')).substr(0, 254);
    const char* text = definition.c_str();
    static bool ready = [] {
        tv::sim::Reset();
        return true;
    }();
    (void)ready;

    char digit = 'x';
    int row = -1;
    const int parsed = tv::ParseHotKeyPrefix(text, &digit, &row);
    const bool prefix =
        definition.size() >= 2 && text[0] == '<' && text[1] >= '0' && text[1] <= '9';
    if (parsed != (prefix ? 1 : 0)) Fail("a prefix was recognised otherwise: " + definition);
    if (row < 0 || row >= tv::KEY_CODE_ROWS) Fail("a row outside the key table");
    if (!prefix && (digit != '0' || row != 0)) Fail("no prefix, yet a modifier or a row");
    if (prefix && digit != text[1]) Fail("the modifier digit is not the second character");
    // A double quote is the "@" of the file, read back: the "@" row.
    const char code = text[1] && text[2] == '"' ? '@' : text[1] ? text[2] : 0;
    if (row > 0 && tv::KeyCodeTable[row].code != code) Fail("the row's code is not the third");
    const char* command = tv::CommandTextOf(text);
    const std::size_t expectedStart = prefix ? std::min<std::size_t>(4, definition.size()) : 0;
    if (command != text + expectedStart) Fail("the command does not start after the prefix");

    tv::WORD modifiers = 0xFFFF;
    const int labelRow = tv::ItemHotKeyRow(text, &modifiers);
    if (labelRow != row) Fail("the label's row is not the prefix's");
    if (row > 0 && modifiers != static_cast<tv::WORD>(digit & 7))
        Fail("the label's modifiers differ");

    // The hook's search over a menu holding only this item: it runs exactly on that key.
    tv::PairList* list = tv::CreatePairList();
    tv::Append(list, "Item", text);
    const int key = row > 0 ? tv::VirtualKeyOfRow(row) : 0;
    const bool submenu = tv::IsSubmenuEntry(text) != 0;
    for (tv::WORD held = 0; held < 8; ++held)
        for (int candidate = 1; candidate < tv::KEY_CODE_ROWS; ++candidate) {
            const int vk = tv::VirtualKeyOfRow(candidate);
            if (!vk) continue;
            tv::PendingHotKeyItem = 0;
            const int found =
                tv::FindItemHotKey(0, "Menu", list, held, static_cast<tv::WPARAM>(vk));
            const bool expected = !submenu && key != 0 && held == (digit & 7) && vk == key;
            if ((found != 0) != expected)
                Fail("the hook " + std::string(found ? "runs" : "does not run") + " the item " +
                     definition + " on row " + std::to_string(candidate) + " with modifiers " +
                     std::to_string(held));
            if (found && tv::PendingHotKeyItem != 1) Fail("the item's id is not 1");
        }
    tv::DestroyPairList(list);
    return 0;
}
