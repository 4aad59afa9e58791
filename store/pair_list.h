// Ordered key/value lists with one read cursor, title patterns, and the item-list references.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tv {

// Keys and values are kept to at most this many bytes (longer texts are cut at a whole
// character), so every fixed 256-byte working copy of them holds them entirely.
constexpr std::size_t PAIR_TEXT_MAX = 255;

struct Pair {
    Pair* next;  // the following pair; the last real pair links to the list's end marker
    char* key;   // owned copy
    char* value; // owned copy
};

struct PairList {
    Pair* head;               // the first pair; equals end when the list is empty
    Pair* end;                // end marker: key "" and value "", never a real entry
    Pair* cursor;             // the pair whose key Next returns
    std::int16_t patternMode; // 0: FindValue compares keys exactly; 1: keys are title patterns
    // Bookkeeping of the store: the item-list number (0 for other lists) and the load pass that
    // last filled the list.
    std::uint32_t itemNumber;
    std::uint32_t loadPass;
};

// The application table and the submenu table: static records, usable from the start (their end
// markers are made on first change) and never freed themselves. The submenu table's keys are
// section names and compare as the configuration file compares them, without regard to the case
// of ASCII letters; "exactly" below means that for them.
extern PairList AppTable;
extern PairList SubmenuTable;

// Moves on with every change of any list: a pair appended, removed or given a new value, a list
// cleared, made or destroyed (item lists among them, so also every reference that starts or
// stops resolving). What is looked up in the tables stays true while it has not moved; the
// hooks keep their look-ups between input events by it.
std::uint32_t StoreChangeCount();

// Null when the record cannot be allocated.
PairList* CreatePairList();
// Frees every pair, the end marker and the record; for AppTable and SubmenuTable only the pairs
// and the end marker (the table is then empty and usable again). An item list is also retired
// from the item-list registry.
void DestroyPairList(PairList* list);
// A new last entry with copies of key and value; nothing changes when a copy cannot be made.
PairList* Append(PairList* list, const char* key, const char* value);
PairList* Clear(PairList* list);
// Key of the first pair (the cursor moves to the second), or null for an empty list.
const char* First(PairList* list);
// Key at the cursor (the cursor moves on), or null at the end marker.
const char* Next(PairList* list);
// Value of the first pair whose key matches text: exactly, or as a title pattern in pattern
// mode. The cursor is not touched; nothing is allocated.
const char* FindValue(const PairList* list, const char* text);
// Key of the first pair whose value equals value exactly. The cursor is not touched.
const char* FindKeyOfValue(const PairList* list, const char* value);
// Replaces the value of the first pair whose key equals key exactly; returns the new value text,
// or null when there is no such pair (or the copy cannot be made: the old value then stays).
const char* ReplaceValue(PairList* list, const char* key, const char* value);
// Unlinks and frees the first pair whose key equals key exactly; 1 if one was removed. An empty
// key removes nothing.
int RemoveKey(PairList* list, const char* key);
void SetPatternMode(PairList* list, int mode);
// 1 when name can be added to the list: no key matches it as a title, and, without regard to
// case, it does not match any key when used as a pattern. Moves the cursor.
int IsNameFree(PairList* list, const char* name);

// Title patterns: a leading "*" means "ends with", a final "*" "starts with", both "contains";
// any other "*" is an ordinary character; without a "*" the title must be equal. Byte-wise and
// case-sensitive. Nothing is allocated.
int MatchTitle(const char* title, const char* pattern);

// Item lists are named in table values, after the first "|", by an item-list reference: a
// running decimal number (1, 2, ...), never reused while the program runs, that a registry maps
// back to the live list. "0" names no list.
//
// Creates an empty item list and returns its reference text (valid until the next call); "0"
// when the list cannot be made.
const char* NewItemList();
// The item list named by the reference after the first "|" of value; null when value has no "|"
// or the reference names no live list.
PairList* ResolveItemList(const char* value);
// Destroys an item list and retires its reference (the same as DestroyPairList on it).
void DestroyItemList(PairList* list);
// Destroys every live item list and starts the numbering again.
void DestroyAllItemLists();

} // namespace tv
