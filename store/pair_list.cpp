// Ordered key/value lists, title-pattern matching and the registry of live item lists.
#include "store/pair_list.h"

#include "platform/text.h"
#include "store/text_routines.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace tv {

PairList AppTable{};
PairList SubmenuTable{};

namespace {

std::uint32_t ChangeCount = 0;

void NoteChange() {
    ++ChangeCount;
}

// The end marker's texts: shared, never freed.
char EmptyText[1] = {0};

char* CopyOf(const char* text) {
    if (!text) text = "";
    const std::size_t length = WholeCharacterLength(text, PAIR_TEXT_MAX);
    char* copy = static_cast<char*>(std::malloc(length + 1));
    if (!copy) return nullptr;
    std::memcpy(copy, text, length);
    copy[length] = 0;
    return copy;
}

void FreeText(char* text) {
    if (text != EmptyText) std::free(text);
}

Pair* NewEndMarker() {
    Pair* marker = static_cast<Pair*>(std::malloc(sizeof(Pair)));
    if (!marker) return nullptr;
    marker->next = nullptr;
    marker->key = EmptyText;
    marker->value = EmptyText;
    return marker;
}

void FreePair(Pair* pair) {
    FreeText(pair->key);
    FreeText(pair->value);
    std::free(pair);
}

// The static tables get their end marker on first change; a list without one is empty.
bool MakeReady(PairList* list) {
    if (!list) return false;
    if (list->end) return true;
    list->end = NewEndMarker();
    if (!list->end) return false;
    list->head = list->cursor = list->end;
    return true;
}

bool IsStaticTable(const PairList* list) {
    return list == &AppTable || list == &SubmenuTable;
}

bool Empty(const PairList* list) {
    return !list || !list->end || list->head == list->end;
}

// Keys and values are compared byte for byte, case-sensitively.
bool Same(const char* a, const char* b) {
    return std::strcmp(a, b) == 0;
}

// A byte of a section name as the configuration file compares it: ASCII letters in capitals. The
// trail byte of a double-byte character is never folded; folding walks whole characters.
unsigned char Folded(unsigned char c) {
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 0x20) : c;
}

template <typename Visit> void ForEachFoldedByte(std::string_view name, Visit visit) {
    for (std::size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (IsDBCSLeadByte(c) && i + 1 < name.size()) {
            visit(c);
            visit(static_cast<unsigned char>(name[++i]));
        } else {
            visit(Folded(c));
        }
    }
}

// The file's reader ignores the blanks and tabs around a section's name (never trail bytes).
std::string_view WithoutOuterBlanks(std::string_view name) {
    const std::size_t begin = name.find_first_not_of(" \t");
    if (begin == std::string_view::npos) return {};
    return name.substr(begin, name.find_last_not_of(" \t") - begin + 1);
}

bool SameSectionName(std::string_view a, std::string_view b) {
    a = WithoutOuterBlanks(a);
    b = WithoutOuterBlanks(b);
    if (a.size() != b.size()) return false;
    // Where the names agree so far, a lead byte is one in both: the characters line up.
    for (std::size_t i = 0; i < a.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(a[i]);
        const unsigned char d = static_cast<unsigned char>(b[i]);
        if (IsDBCSLeadByte(c) && i + 1 < a.size()) {
            if (c != d || a[i + 1] != b[i + 1]) return false;
            ++i;
        } else if (Folded(c) != Folded(d)) {
            return false;
        }
    }
    return true;
}

// The submenu table's keys are section names of the file, which names a section in any case of
// its ASCII letters and with any blanks around it: [A<X>], [A<x>] and [ A<x>] are one section.
// Its keys are compared the same way, so that each section has one identity in the store.
bool SameKey(const PairList* list, const char* a, const char* b) {
    return list == &SubmenuTable ? SameSectionName(a, b) : Same(a, b);
}

// --- Key index of the two tables -------------------------------------------------------------
// The application and submenu tables hold one entry per menu of the file and are looked up by
// exact name once per menu while loading, so they keep an index from each key to its first pair;
// without it loading grows with the square of the file. Keys are views of the pairs' own texts;
// the submenu table's index compares them as section names.
struct KeyHash {
    bool sectionNames;
    std::size_t operator()(std::string_view key) const {
        if (!sectionNames) return std::hash<std::string_view>{}(key);
        std::size_t hash = 14695981039346656037ull; // FNV-1a of the folded bytes
        ForEachFoldedByte(WithoutOuterBlanks(key),
                          [&](unsigned char c) { hash = (hash ^ c) * 1099511628211ull; });
        return hash;
    }
};
struct KeyEqual {
    bool sectionNames;
    bool operator()(std::string_view a, std::string_view b) const {
        return sectionNames ? SameSectionName(a, b) : a == b;
    }
};
using KeyIndex = std::unordered_map<std::string_view, Pair*, KeyHash, KeyEqual>;
KeyIndex AppTableIndex(0, KeyHash{false}, KeyEqual{false});
KeyIndex SubmenuTableIndex(0, KeyHash{true}, KeyEqual{true});

KeyIndex* IndexOf(const PairList* list) {
    if (list == &AppTable) return &AppTableIndex;
    if (list == &SubmenuTable) return &SubmenuTableIndex;
    return nullptr;
}

// After the indexed pair of a key is removed, the next pair with that key (if any) takes over.
void ReindexFrom(KeyIndex& index, const PairList* list, Pair* from, const char* key) {
    for (Pair* pair = from; pair != list->end; pair = pair->next)
        if (SameKey(list, pair->key, key)) {
            index.emplace(std::string_view(pair->key), pair);
            return;
        }
}

// --- Registry of item lists: slot n - 1 holds the list numbered n, or null once destroyed ----
PairList** Registry = nullptr;
std::uint32_t RegistryCount = 0;
std::uint32_t RegistryCapacity = 0;
char ReferenceText[16];

void Retire(PairList* list) {
    const std::uint32_t number = list->itemNumber;
    if (number != 0 && number <= RegistryCount && Registry[number - 1] == list) {
        Registry[number - 1] = nullptr;
    }
    list->itemNumber = 0;
}

} // namespace

std::uint32_t StoreChangeCount() {
    return ChangeCount;
}

PairList* CreatePairList() {
    NoteChange();
    PairList* list = static_cast<PairList*>(std::malloc(sizeof(PairList)));
    if (!list) return nullptr;
    *list = PairList{};
    if (!MakeReady(list)) {
        std::free(list);
        return nullptr;
    }
    return list;
}

void DestroyPairList(PairList* list) {
    if (!list) return;
    NoteChange();
    Retire(list);
    if (list->end) {
        Clear(list);
        std::free(list->end);
    }
    if (IsStaticTable(list)) {
        list->head = list->end = list->cursor = nullptr;
        return;
    }
    std::free(list);
}

PairList* Append(PairList* list, const char* key, const char* value) {
    if (!MakeReady(list)) return list;
    char* keyCopy = CopyOf(key);
    char* valueCopy = CopyOf(value);
    Pair* marker = NewEndMarker();
    if (!keyCopy || !valueCopy || !marker) {
        std::free(keyCopy);
        std::free(valueCopy);
        std::free(marker);
        return list;
    }
    // The old end marker becomes the new entry, so a cursor left at the end moves onto it.
    Pair* entry = list->end;
    entry->key = keyCopy;
    entry->value = valueCopy;
    entry->next = marker;
    list->end = marker;
    if (KeyIndex* index = IndexOf(list)) index->emplace(std::string_view(entry->key), entry);
    NoteChange();
    return list;
}

PairList* Clear(PairList* list) {
    if (!list || !list->end) return list;
    NoteChange();
    if (KeyIndex* index = IndexOf(list)) index->clear();
    Pair* pair = list->head;
    while (pair != list->end) {
        Pair* next = pair->next;
        FreePair(pair);
        pair = next;
    }
    list->head = list->cursor = list->end;
    return list;
}

const char* First(PairList* list) {
    if (Empty(list)) return nullptr;
    list->cursor = list->head->next;
    return list->head->key;
}

const char* Next(PairList* list) {
    if (!list || !list->end || list->cursor == list->end) return nullptr;
    const char* key = list->cursor->key;
    list->cursor = list->cursor->next;
    return key;
}

const char* FindValue(const PairList* list, const char* text) {
    if (Empty(list) || !text) return nullptr;
    if (const KeyIndex* index = IndexOf(list); index && !list->patternMode) {
        auto found = index->find(std::string_view(text));
        return found == index->end() ? nullptr : found->second->value;
    }
    for (const Pair* pair = list->head; pair != list->end; pair = pair->next) {
        const bool match =
            list->patternMode ? MatchTitle(text, pair->key) != 0 : SameKey(list, pair->key, text);
        if (match) return pair->value;
    }
    return nullptr;
}

const char* FindKeyOfValue(const PairList* list, const char* value) {
    if (Empty(list) || !value) return nullptr;
    for (const Pair* pair = list->head; pair != list->end; pair = pair->next) {
        if (Same(pair->value, value)) return pair->key;
    }
    return nullptr;
}

const char* ReplaceValue(PairList* list, const char* key, const char* value) {
    if (Empty(list) || !key) return nullptr;
    for (Pair* pair = list->head; pair != list->end; pair = pair->next) {
        if (!SameKey(list, pair->key, key)) continue;
        char* copy = CopyOf(value);
        if (!copy) return nullptr;
        FreeText(pair->value);
        pair->value = copy;
        NoteChange();
        return copy;
    }
    return nullptr;
}

int RemoveKey(PairList* list, const char* key) {
    if (Empty(list) || !key || !*key) return 0;
    Pair* previous = nullptr;
    for (Pair* pair = list->head; pair != list->end; previous = pair, pair = pair->next) {
        if (!SameKey(list, pair->key, key)) continue;
        if (previous) {
            previous->next = pair->next;
        } else {
            list->head = pair->next;
        }
        // Never leave the cursor on freed memory.
        if (list->cursor == pair) list->cursor = pair->next;
        if (KeyIndex* index = IndexOf(list)) {
            index->erase(std::string_view(pair->key));
            ReindexFrom(*index, list, pair->next, pair->key);
        }
        FreePair(pair);
        NoteChange();
        return 1;
    }
    return 0;
}

void SetPatternMode(PairList* list, int mode) {
    if (list) list->patternMode = static_cast<std::int16_t>(mode);
}

int IsNameFree(PairList* list, const char* name) {
    if (!name) name = "";
    if (FindValue(list, name)) return 0;
    if (Empty(list)) return 1;
    char upperName[256];
    char upperKey[256];
    CopyWholeCharacters(upperName, name, sizeof upperName);
    AnsiUpper(upperName);
    for (const char* key = First(list); key; key = Next(list)) {
        CopyWholeCharacters(upperKey, key, sizeof upperKey);
        AnsiUpper(upperKey);
        if (MatchTitle(upperKey, upperName)) return 0;
    }
    return 1;
}

int MatchTitle(const char* title, const char* pattern) {
    if (!pattern) return 0;
    if (!title) title = "";
    // The pattern as a 255-byte working copy would hold it, matched in place: the hooks look a
    // title up against every pattern for each key and right click of the system.
    const std::size_t length = WholeCharacterLength(pattern, PAIR_TEXT_MAX);
    const char* lastStar = FindLastChar(pattern, length, '*');
    const std::string_view text(title);
    if (!lastStar) return text == std::string_view(pattern, length);
    std::size_t fixedLength = length;
    const bool trailingStar = lastStar == pattern + length - 1;
    if (trailingStar) --fixedLength;
    if (fixedLength > 0 && pattern[0] == '*') {
        const std::string_view inner(pattern + 1, fixedLength - 1);
        if (trailingStar && text.find(inner) != std::string_view::npos) return 1;
        return text.size() >= inner.size() &&
               text.compare(text.size() - inner.size(), inner.size(), inner) == 0;
    }
    return text.compare(0, fixedLength, pattern, fixedLength) == 0;
}

const char* NewItemList() {
    if (RegistryCount == UINT32_MAX) return "0";
    if (RegistryCount == RegistryCapacity) {
        const std::uint32_t capacity = RegistryCapacity ? RegistryCapacity * 2 : 64;
        void* grown = std::realloc(Registry, capacity * sizeof(PairList*));
        if (!grown) return "0";
        Registry = static_cast<PairList**>(grown);
        RegistryCapacity = capacity;
    }
    PairList* list = CreatePairList();
    if (!list) return "0";
    Registry[RegistryCount++] = list;
    NoteChange(); // the new number resolves from now on
    list->itemNumber = RegistryCount;
    std::snprintf(ReferenceText, sizeof ReferenceText, "%u", static_cast<unsigned>(RegistryCount));
    return ReferenceText;
}

PairList* ResolveItemList(const char* value) {
    const char* bar = FindChar(value, '|');
    if (!bar) return nullptr;
    std::uint64_t number = 0;
    const char* p = bar + 1;
    if (*p < '0' || *p > '9') return nullptr;
    for (; *p >= '0' && *p <= '9'; ++p) {
        number = number * 10 + static_cast<unsigned>(*p - '0');
        if (number > RegistryCount) return nullptr;
    }
    if (number == 0) return nullptr;
    return Registry[number - 1];
}

void DestroyItemList(PairList* list) {
    DestroyPairList(list);
}

void DestroyAllItemLists() {
    for (std::uint32_t i = 0; i < RegistryCount; ++i) {
        if (PairList* list = Registry[i]) DestroyPairList(list);
    }
    std::free(Registry);
    NoteChange();
    Registry = nullptr;
    RegistryCount = RegistryCapacity = 0;
}

} // namespace tv
