// tavrinctl lint: what in a configuration TAVRIN would read otherwise than it seems to say, or
// could not use, one finding a line as compilers report them.
#include "tools/tavrinctl/ctl.h"

#include "commands/runner.h"
#include "context/modifiers.h"
#include "context/requests.h"
#include "hooks/hooks.h"
#include "platform/profile.h"
#include "store/config.h"
#include "store/key_table.h"
#include "store/menu_tree.h"
#include "store/pair_list.h"
#include "store/text_routines.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace tv::ctl {

namespace {

constexpr std::size_t KEY_LENGTH_LIMIT = KEY_COPY_SIZE - 1;    // ReadKey looks a longer key up cut
constexpr std::size_t SECTION_NAME_LIMIT = MENU_NAME_SIZE - 1; // the loader follows no longer one
constexpr int MENUS_PER_POPUP = LEVEL_LIMIT; // a pop-up holds this many menus, its own included
constexpr int ITEMS_WITH_IDS = LAST_ITEM_POSITION; // the items of a menu that have an ItemId

using Finding = LintFinding;

// The texts of the file's names and values, kept together in large blocks: a file of a million
// short lines is held in a few hundred allocations, and read back in the order it was stored.
class TextStore {
  public:
    std::string_view Keep(std::string_view text) {
        if (blocks_.empty() || used_ + text.size() > blockSize_) {
            blockSize_ = std::max(BLOCK, text.size());
            blocks_.push_back(std::make_unique<char[]>(blockSize_));
            used_ = 0;
        }
        char* at = blocks_.back().get() + used_;
        std::memcpy(at, text.data(), text.size());
        used_ += text.size();
        return std::string_view(at, text.size());
    }

  private:
    static constexpr std::size_t BLOCK = 1 << 20;
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::size_t blockSize_ = 0, used_ = 0;
};

struct Key {
    unsigned line;
    std::string_view name;  // as in the file ("~" for blanks)
    std::string_view value; // as read ("@" for double quotes)
};

struct Section {
    Section(unsigned first, std::string sectionName) : line(first), name(std::move(sectionName)) {}

    unsigned line; // its first header
    std::string name;
    std::vector<Key> keys; // the keys TAVRIN reads, in file order (a repeated key's first line)
    bool reached = false;
    std::size_t walk = 0; // the last walk of a menu tree that met it (walks count from 1)

    // The key of a comparable name (ProfileComparableName), or null.
    const Key* FindKey(const std::string& comparable) const {
        if (!index) {
            for (const Key& key : keys)
                if (ProfileComparableName(key.name) == comparable) return &key;
            return nullptr;
        }
        const auto found = index->find(comparable);
        return found == index->end() ? nullptr : &keys[found->second];
    }
    void AddKey(Key key, std::string comparable) {
        if (keys.empty()) keys.reserve(SMALL / 4); // a menu of a few items, at one go
        keys.push_back(key);
        if (keys.size() <= SMALL) return;
        if (!index) {
            index = std::make_unique<std::unordered_map<std::string, std::size_t>>();
            for (std::size_t i = 0; i + 1 < keys.size(); ++i)
                index->emplace(ProfileComparableName(keys[i].name), i);
        }
        index->emplace(std::move(comparable), keys.size() - 1);
    }

  private:
    // Most sections are menus of a few items, looked through faster than a table is made.
    static constexpr std::size_t SMALL = 16;
    // comparable name -> keys, once the section is large
    std::unique_ptr<std::unordered_map<std::string, std::size_t>> index;
};

// The file as the engine reads it: sections in order of their first header, their keys merged
// over every occurrence, the first line of a repeated key winning.
struct File {
    TextStore texts; // of the keys
    // Grows only while ReadLine runs. The linter adds no section, so the pointers it gets from
    // Find and into keys stay valid for its whole run.
    std::vector<Section> sections;
    std::unordered_map<std::string, std::size_t> index; // comparable name -> sections
    // The largest size_t is beyond any position in sections, so before the first header ReadLine
    // finds no current section.
    std::size_t current = static_cast<std::size_t>(-1); // the section being read
    std::vector<Finding> findings;                      // about single lines

    Section* Find(std::string_view name) {
        const auto found = index.find(ProfileComparableName(name));
        return found == index.end() ? nullptr : &sections[found->second];
    }
    const Key* FindKey(const Section& section, std::string_view name) const {
        return section.FindKey(ProfileComparableName(name));
    }
};

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

std::string Line(unsigned line) {
    return "line " + std::to_string(line);
}

void ReadLine(const ProfileLine& line, void* context) {
    File& file = *static_cast<File*>(context);
    Section* current = file.current < file.sections.size() ? &file.sections[file.current] : nullptr;
    const std::string_view section = current ? std::string_view(current->name) : "";
    if (line.text.find('\0') != std::string_view::npos)
        file.findings.push_back(
            {line.number, std::string(section), std::string(line.name),
             "a NUL byte ends the line's text: TAVRIN ignores what follows it"});
    switch (line.kind) {
    case ProfileLineKind::Blank:
    case ProfileLineKind::Comment:
        return;
    case ProfileLineKind::Other:
        file.findings.push_back(
            {line.number, std::string(section), std::string(),
             "neither \"key=value\", a [section] nor a ;comment: TAVRIN ignores this line"});
        return;
    case ProfileLineKind::Header: {
        const std::string comparable = ProfileComparableName(line.name);
        const auto [found, added] = file.index.try_emplace(comparable, file.sections.size());
        if (added)
            file.sections.push_back(Section(line.number, std::string(line.name)));
        else
            file.findings.push_back({line.number, std::string(line.name), std::string(),
                                     "the section appears again (first at " +
                                         Line(file.sections[found->second].line) +
                                         "): TAVRIN reads both as one section"});
        file.current = found->second; // a later header continues the first
        return;
    }
    case ProfileLineKind::Key:
        break;
    }
    if (!current) {
        file.findings.push_back({line.number, std::string(), std::string(line.name),
                                 "a key before the first [section]: TAVRIN never reads it"});
        return;
    }
    if (line.name.empty()) {
        file.findings.push_back({line.number, std::string(section), std::string(),
                                 "a key without a name: TAVRIN never reads it"});
        return;
    }
    std::string comparable = ProfileComparableName(line.name);
    if (const Key* first = current->FindKey(comparable)) {
        file.findings.push_back({line.number, current->name, std::string(line.name),
                                 "the key appears again in its section (first at " +
                                     Line(first->line) + "): TAVRIN reads only the first"});
        return;
    }
    current->AddKey(Key{line.number, file.texts.Keep(line.name), file.texts.Keep(line.value)},
                    std::move(comparable));
}

// A key as TAVRIN holds it in memory: "~" read as a blank.
std::string InMemory(std::string_view view, char from, char to) {
    std::string text(view);
    ReplaceChars(text.data(), from, to);
    return text;
}

// --- Title patterns ----------------------------------------------------------------------------

// What a title pattern fits, by MatchTitle's rules: only a leading and a final "*" are wildcards.
struct Pattern {
    enum Kind { Exact, Prefix, Suffix, Contains } kind;
    std::string text;
};

// "Notepad*" becomes Prefix "Notepad", "*pad" becomes Suffix "pad", "*pad*" becomes Contains
// "pad", and a text without a star is Exact. An inner star remains an ordinary character: "a*b" is
// Prefix "a*b". A single "*" becomes Prefix with an empty text, "**" Contains with an empty text.
Pattern PatternOf(const std::string& pattern) {
    const char* last = FindLastChar(pattern.c_str(), '*');
    if (!last) return {Pattern::Exact, pattern};
    std::string copy = pattern;
    // In "Notepad*" the last star is at offset 7, and 7 + 1 equals the size 8, so it is trailing.
    // In "*pad" it is at 0, and 1 is not 4.
    const bool trailing = static_cast<std::size_t>(last - pattern.c_str()) + 1 == pattern.size();
    if (trailing) copy.pop_back();
    if (!copy.empty() && copy[0] == '*')
        return {trailing ? Pattern::Contains : Pattern::Suffix, copy.substr(1)};
    return {Pattern::Prefix, copy};
}

constexpr std::size_t NONE = static_cast<std::size_t>(-1);

// Texts filed under the place of the first name (in file order) that has them, with the lengths
// that occur, so that what a title or a pattern could meet is found by looking its own few
// substrings up rather than by going through every name before it.
class TextIndex {
  public:
    // Files text under order unless an earlier order has it.
    void Add(std::string_view text, std::size_t order) {
        texts_.emplace_back(text);
        if (!first_.emplace(texts_.back(), order).second) {
            texts_.pop_back();
            return;
        }
        lengths_.insert(text.size());
        const std::size_t slot = FilterSlot(text);
        filter_[slot / 64] |= std::uint64_t{1} << (slot % 64);
    }
    std::size_t Find(std::string_view text) const {
        if (!MayHold(text)) return NONE;
        const auto found = first_.find(text);
        return found == first_.end() ? NONE : found->second;
    }
    // The first of the filed texts that begins, ends or occurs anywhere in text.
    std::size_t FirstPrefixOf(std::string_view text) const {
        std::size_t first = NONE;
        for (std::size_t length : lengths_) {
            if (length > text.size()) break;
            first = std::min(first, Find(text.substr(0, length)));
        }
        return first;
    }
    std::size_t FirstSuffixOf(std::string_view text) const {
        std::size_t first = NONE;
        for (std::size_t length : lengths_) {
            if (length > text.size()) break;
            first = std::min(first, Find(text.substr(text.size() - length)));
        }
        return first;
    }
    std::size_t FirstInside(std::string_view text) const {
        std::size_t first = NONE;
        for (std::size_t length : lengths_) {
            if (length > text.size()) break;
            for (std::size_t at = 0; at + length <= text.size(); ++at)
                first = std::min(first, Find(text.substr(at, length)));
        }
        return first;
    }
    // Each filed text that begins, ends or occurs in text, as MatchTitle's patterns would fit it.
    template <class Visit> void ForEachPrefixOf(std::string_view text, const Visit& visit) {
        for (std::size_t length : lengths_) {
            if (length > text.size()) break;
            VisitPlace(text.substr(0, length), visit);
        }
    }
    template <class Visit> void ForEachSuffixOf(std::string_view text, const Visit& visit) {
        for (std::size_t length : lengths_) {
            if (length > text.size()) break;
            VisitPlace(text.substr(text.size() - length), visit);
        }
    }
    template <class Visit> void ForEachInside(std::string_view text, const Visit& visit) {
        for (std::size_t length : lengths_) {
            if (length > text.size()) break;
            for (std::size_t at = 0; at + length <= text.size(); ++at)
                VisitPlace(text.substr(at, length), visit);
        }
    }
    // The order filed under text, for a caller that fills the places in later.
    std::size_t* Place(std::string_view text) {
        if (!MayHold(text)) return nullptr;
        const auto found = first_.find(text);
        return found == first_.end() ? nullptr : &found->second;
    }

  private:
    // A title of a few dozen characters is looked up as hundreds of substrings, nearly all of
    // them filed nowhere; a bit for each (length, first and last byte) tells most of those at
    // once, from a table small enough to stay in the cache, where the hash table would not.
    static constexpr std::size_t FILTER_BITS = std::size_t{1} << 18;
    static std::size_t FilterSlot(std::string_view text) {
        if (text.empty()) return 0;
        const std::size_t ends =
            static_cast<unsigned char>(text.front()) << 8 | static_cast<unsigned char>(text.back());
        return (ends * 0x9E3779B1u + text.size() * 0x85EBCA77u) % FILTER_BITS;
    }
    bool MayHold(std::string_view text) const {
        const std::size_t slot = FilterSlot(text);
        return filter_[slot / 64] >> (slot % 64) & 1;
    }

    template <class Visit> void VisitPlace(std::string_view text, const Visit& visit) {
        if (std::size_t* place = Place(text)) visit(*place);
    }

    std::deque<std::string> texts_; // the keys of first_ point into these
    std::unordered_map<std::string_view, std::size_t> first_;
    std::set<std::size_t> lengths_;
    std::vector<std::uint64_t> filter_ = std::vector<std::uint64_t>(FILTER_BITS / 64);
};

// The application names seen so far as title patterns: which is the first that fits a title,
// and which the first that fits every title a later pattern fits.
class PatternsSeen {
  public:
    void Add(const std::string& name, std::size_t order) {
        const Pattern pattern = PatternOf(name);
        byKind_[pattern.kind].Add(pattern.text, order);
    }
    // The first name that fits title as MatchTitle fits it.
    std::size_t FirstFitting(std::string_view title) const {
        return std::min({byKind_[Pattern::Exact].Find(title),
                         byKind_[Pattern::Prefix].FirstPrefixOf(title),
                         byKind_[Pattern::Suffix].FirstSuffixOf(title),
                         byKind_[Pattern::Contains].FirstInside(title)});
    }
    // The first name that fits every title that later fits: its menu shows in their windows.
    std::size_t FirstShadowing(const std::string& name) const {
        const Pattern later = PatternOf(name);
        const TextIndex& contains = byKind_[Pattern::Contains];
        const std::size_t everything = byKind_[Pattern::Prefix].Find(""); // "*" fits every title
        switch (later.kind) {
        case Pattern::Exact:
            return FirstFitting(later.text);
        case Pattern::Prefix:
            return std::min(byKind_[Pattern::Prefix].FirstPrefixOf(later.text),
                            contains.FirstInside(later.text));
        case Pattern::Suffix:
            return std::min({byKind_[Pattern::Suffix].FirstSuffixOf(later.text),
                             contains.FirstInside(later.text), everything});
        case Pattern::Contains:
            return std::min(contains.FirstInside(later.text), everything);
        }
        return NONE;
    }

  private:
    TextIndex byKind_[4];
};

// The other half of the dialogs' IsNameFree: the first name seen so far that a name, as a title
// pattern, fits without regard to case. Every name of the file is asked about once, so the
// questions are filed first and each name seen answers the ones it fits.
class NamesSeenUpper {
  public:
    void Ask(const std::string& upperName) {
        const Pattern pattern = PatternOf(upperName);
        questions_[pattern.kind].Add(pattern.text, NONE);
    }
    // The first name seen (before this one) that upperName, as a pattern, fits.
    std::size_t FirstFittedBy(const std::string& upperName) {
        const Pattern pattern = PatternOf(upperName);
        const std::size_t* place = questions_[pattern.kind].Place(pattern.text);
        return place ? *place : NONE;
    }
    void Add(const std::string& upperName, std::size_t order) {
        const auto answer = [order](std::size_t& first) {
            if (first == NONE) first = order;
        };
        if (std::size_t* place = questions_[Pattern::Exact].Place(upperName)) answer(*place);
        questions_[Pattern::Prefix].ForEachPrefixOf(upperName, answer);
        questions_[Pattern::Suffix].ForEachSuffixOf(upperName, answer);
        questions_[Pattern::Contains].ForEachInside(upperName, answer);
    }

  private:
    TextIndex questions_[4];
};

// --- Settings and hot keys ---------------------------------------------------------------------

std::string HotKeyName(WORD modifiers, int row) {
    std::string name;
    if (modifiers & MODIFIER_ALT) name += "Alt+";
    if (modifiers & MODIFIER_CTRL) name += "Ctrl+";
    if (modifiers & MODIFIER_SHIFT) name += "Shift+";
    return name + KeyCodeTable[row].name;
}

// What is wrong with a hot key's two characters (modifier digit, key code), or "".
std::string HotKeyProblem(char digit, char code) {
    if (digit < '0' || digit > '7')
        return "the modifier digit " + Quoted(std::string(1, digit)) +
               " is not 0-7 (Alt 1, Ctrl 2, Shift 4): TAVRIN reads it as " +
               std::to_string(digit & MODIFIER_BITS);
    if (code == 0) return "the hot key has no key code after its modifier digit: it has no key";
    if (KeyRowOfCode(code) == 0)
        return "the key code " + Quoted(std::string(1, code)) +
               " is not in the key table (0-9, A-Z, - ^ \\ @ [ ] : ; < > / _, a-t for F1-F20): "
               "the hot key has no key";
    return std::string();
}

// Whether a field of a saved position is a whole number as TAVRIN reads it: blanks and tabs
// around it, a sign, and leading zeros change nothing.
bool IsWholeNumber(const std::string& field) {
    const std::size_t first = field.find_first_not_of(" \t");
    if (first == std::string::npos) return false;
    const std::size_t last = field.find_last_not_of(" \t");
    const std::size_t digits = field[first] == '-' || field[first] == '+' ? first + 1 : first;
    return digits <= last && field.find_first_not_of("0123456789", digits) > last;
}

// What is wrong with a SavedPosition text (four signed integers separated by commas), or "".
// TAVRIN skips empty fields and reads each other one with PositionNumber.
std::string PositionProblem(const std::string& text) {
    std::vector<std::string> fields;
    bool empty = false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        const std::string field = text.substr(start, comma - start);
        if (field.empty())
            empty = true;
        else
            fields.push_back(field);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    const std::string what = "the saved position " + Quoted(text);
    if (fields.size() < 4)
        return what + " has " + std::to_string(fields.size()) +
               " numbers, not left,top,right,bottom: TAVRIN places no window";
    if (fields.size() > 4)
        return what + " has " + std::to_string(fields.size()) +
               " numbers: TAVRIN uses the first four";
    if (empty) return what + " has an empty field, which TAVRIN skips";
    for (const std::string& field : fields) {
        const int read = PositionNumber(field.c_str());
        if (!IsWholeNumber(field))
            return what + " has " + Quoted(field) +
                   ", which is no whole number: TAVRIN reads it as " + std::to_string(read);
        // The number as written: its digits without leading zeros, compared with what is read.
        const std::size_t sign = field.find_first_of("+-");
        const bool negative = sign != std::string::npos && field[sign] == '-';
        std::string digits = field.substr(field.find_first_of("0123456789"));
        digits = digits.substr(0, digits.find_first_not_of("0123456789"));
        digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
        if (digits != std::to_string(negative ? -static_cast<long>(read) : static_cast<long>(read)))
            return what + " has " + Quoted(field) + ", beyond -32768 to 32767: TAVRIN reads " +
                   std::to_string(read);
    }
    return std::string();
}

// The findings about an AppSettings text (the value of an application, or of a double-click menu
// in System$$).
std::vector<std::string> SettingsProblems(std::string_view view) {
    const std::string value(view);
    std::vector<std::string> problems;
    if (value.size() > static_cast<std::size_t>(APP_SETTINGS_SIZE - 1))
        problems.push_back("the settings are " + std::to_string(value.size()) +
                           " characters long: TAVRIN reads only the first " +
                           std::to_string(APP_SETTINGS_SIZE - 1));
    if (value.empty() || value[0] < '0' || value[0] > '7') {
        problems.push_back("the settings begin with " +
                           (value.empty() ? std::string("nothing") : Quoted(value.substr(0, 1))) +
                           ", not a digit 0-7 (1 right click in the window, 2 not on the title "
                           "bar, 4 not on the menu bar)");
        return problems;
    }
    const std::size_t k = value.find('K');
    std::size_t rest = 1;
    if (value.size() > 1 && (value[1] == 'M' || value[1] == 'W')) {
        const std::string position = value.substr(2, k == std::string::npos ? k : k - 2);
        if (std::string problem = PositionProblem(position); !problem.empty())
            problems.push_back(problem);
        rest = k == std::string::npos ? value.size() : k;
    }
    if (rest < value.size() && value[rest] != 'K') {
        problems.push_back("unexpected " + Quoted(value.substr(rest)) +
                           " in the settings: after the digit come only M or W with a position "
                           "and K with a hot key");
        return problems;
    }
    if (rest < value.size()) {
        const char digit = rest + 1 < value.size() ? value[rest + 1] : 0;
        const char code = rest + 2 < value.size() ? value[rest + 2] : 0;
        if (!digit) {
            problems.push_back("a K without a hot key after it");
        } else if (std::string problem = HotKeyProblem(digit, code); !problem.empty()) {
            problems.push_back(problem);
        } else if (rest + 3 < value.size()) {
            problems.push_back("unexpected " + Quoted(value.substr(rest + 3)) +
                               " after the hot key: TAVRIN ignores it");
        }
    }
    return problems;
}

// The hot key of settings (after the first "K"), as (modifiers, row); row 0 when there is none.
std::pair<WORD, int> SettingsHotKey(std::string_view value) {
    const std::size_t k = value.find('K');
    if (k == std::string::npos || k + 2 >= value.size()) return {0, 0};
    return {static_cast<WORD>(value[k + 1] & MODIFIER_BITS), KeyRowOfCode(value[k + 2])};
}

// --- Commands ----------------------------------------------------------------------------------

// The findings about a command text, stepping through it as the runner does.
// A blank written as a blank inside a key's name. The file keeps a blank in a name as "~": TAVRIN
// reads the name with the blank, then looks its value up under the "~" form and finds none. (A
// blank is never the trail byte of a double-byte character.)
std::string BlankProblem(std::string_view name) {
    if (name.find(' ') == std::string::npos) return std::string();
    return "a blank in a name is written ~ in the file: TAVRIN looks this key up as " +
           Quoted(InMemory(name, ' ', '~')) + " and reads no value for it";
}

std::vector<std::string> CommandProblems(const char* command) {
    std::vector<std::string> problems;
    for (const char* p = command; *p;) {
        if (p[0] == '<' && p[1] == '<') {
            p += 2;
        } else if (p[0] == '<') {
            const char* close = FindChar(p + 1, '>');
            if (!close) {
                problems.push_back("the token " + Quoted(p) +
                                   " has no closing \">\": the command stops there with a beep");
                break;
            }
            std::string token(p + 1, close);
            const std::size_t blank = token.find(' ');
            std::string keyword = token.substr(0, blank);
            const bool hasArgument = blank != std::string::npos;
            std::string argument =
                hasArgument ? std::string(SkipBlanks(token.c_str() + blank + 1)) : std::string();
            std::string upper = keyword;
            AnsiUpper(upper.data());
            const KeywordRow* row = nullptr;
            for (const KeywordRow& candidate : KeywordTable)
                if (upper == candidate.keyword) row = &candidate;
            if (!row) {
                std::string problem = "unknown keyword " + Quoted("<" + token + ">") +
                                      ": the command stops there with a beep";
                if (upper == "MENU") problem += " (a submenu entry is written <Menu NAME>)";
                problems.push_back(problem);
                break;
            }
            const std::string name = row->keyword;
            // WAIT reads a blank as 0; EXEC and ACTIVE need a program or a title after it.
            const bool needsText = name == "EXEC" || name == "ACTIVE";
            if ((!hasArgument && name == "WAIT") || (argument.empty() && needsText))
                problems.push_back(Quoted("<" + token + ">") +
                                   " needs an argument: the command stops there with a beep");
            if (name == "ACTIVE" && !argument.empty() && argument[0] == '"' &&
                !FindChar(argument.c_str() + 1, '"'))
                problems.push_back(Quoted("<" + token + ">") +
                                   ": the title pattern's closing double quote is missing");
            p = close + 1;
        } else if (p[0] == '"') {
            const char* close = FindChar(p + 1, '"');
            if (!close) {
                problems.push_back("the quoted text " + Quoted(p) +
                                   " has no closing double quote (@ in the file): the command "
                                   "stops there with a beep");
                break;
            }
            p = close + 1;
        } else {
            ++p;
        }
    }
    return problems;
}

// --- The linter --------------------------------------------------------------------------------

struct HotKeyUse {
    WORD modifiers;
    int row; // of the key table
    int virtualKey;
    const Section* section;
    const Key* key;
    bool popup; // the pop-up hot key of an application or of the double-click menu

    std::uint32_t Chord() const {
        return static_cast<std::uint32_t>(modifiers) << 16 | static_cast<std::uint32_t>(virtualKey);
    }
    std::string Name() const { return HotKeyName(modifiers, row); } // "Ctrl+G"
    unsigned Line() const { return key->line; }
};

class Linter {
  public:
    explicit Linter(File& file) : file_(file) {}

    std::vector<Finding> Run() {
        findings_ = file_.findings;
        // These two hold settings and are not named by any menu, so they are marked here to keep
        // CheckUnreached from reporting them.
        for (const char* name : {APPS_SECTION, SYSTEM_SECTION})
            if (Section* section = file_.Find(name)) section->reached = true;
        CheckApplications();
        CheckSystem();
        CheckMenus();
        // Has to follow the other checks, since the marks it reads are set by CheckApplications
        // and CheckMenus.
        CheckUnreached();
        // The checks go by topic, not by line, hence the sort. Being stable, it leaves several
        // findings about one line in the order in which the checks made them.
        std::stable_sort(findings_.begin(), findings_.end(),
                         [](const Finding& a, const Finding& b) { return a.line < b.line; });
        std::vector<Finding> unique;
        std::set<std::pair<unsigned, std::string>> seen;
        for (const Finding& finding : findings_)
            if (seen.insert({finding.line, finding.message}).second) unique.push_back(finding);
        return unique;
    }

  private:
    void Add(const Section& section, const Key& key, const std::string& message) {
        findings_.push_back({key.line, section.name, std::string(key.name), message});
    }

    // --- AppsList$$ ---
    void CheckApplications() {
        Section* apps = file_.Find(APPS_SECTION);
        if (!apps) return;
        ReportKeyListLimit(*apps, "application names",
                           "TAVRIN loads no application and no double-click menu");
        // The names as the application table holds them (cut to its length), in file order,
        // with what the dialogs' IsNameFree would ask of each filed beforehand.
        std::vector<std::string> held, upper;
        NamesSeenUpper fittedBy;
        for (const Key& key : apps->keys) {
            const std::string name = InMemory(key.name, '~', ' ');
            held.push_back(name.substr(0, WholeCharacterLength(name.c_str(), PAIR_TEXT_MAX)));
            std::string copy = held.back();
            AnsiUpper(copy.data());
            upper.push_back(copy);
            fittedBy.Ask(copy);
        }
        PatternsSeen patterns;
        for (std::size_t order = 0; order < apps->keys.size(); ++order) {
            const Key& key = apps->keys[order];
            const std::string name = InMemory(key.name, '~', ' ');
            if (Section* menu = file_.Find(name)) menu->reached = true;
            CheckApplication(*apps, key, name, patterns, fittedBy);
            patterns.Add(held[order], order);
            fittedBy.Add(upper[order], order);
        }
    }

    void CheckApplication(const Section& apps, const Key& key, const std::string& name,
                          const PatternsSeen& patterns, NamesSeenUpper& fittedBy) {
        if (std::string problem = BlankProblem(key.name); !problem.empty()) Add(apps, key, problem);
        if (name.size() > KEY_LENGTH_LIMIT) {
            // ReadKey looks the settings up under the cut name, and the application table holds
            // the cut name, under which the loader finds no entry to fill the menu of.
            Add(apps, key,
                "the name is " + std::to_string(name.size()) + " bytes long: TAVRIN keeps " +
                    std::to_string(WholeCharacterLength(name.c_str(), KEY_LENGTH_LIMIT)) +
                    " of them, reads the settings as \"0\" (no hot key, no placement) and shows "
                    "no menu for it");
            return;
        }
        for (const std::string& problem : SettingsProblems(key.value))
            Add(apps, key, problem);
        if (!StorableKey(name.c_str()) || !StorableSection(name.c_str()))
            Add(apps, key,
                "the dialogs cannot write this name back as it is: a name may not begin or "
                "end with a blank (~) or a tab");
        const std::vector<Key>& keys = apps.keys;
        if (const std::size_t shadow = patterns.FirstShadowing(name); shadow != NONE) {
            Add(apps, key,
                "every title it fits is fitted first by " + Quoted(keys[shadow].name) + " (" +
                    Line(keys[shadow].line) + "): its menu never shows");
            return;
        }
        std::string upper = name;
        AnsiUpper(upper.data());
        const std::size_t taken =
            std::min(patterns.FirstFitting(name), fittedBy.FirstFittedBy(upper));
        if (taken != NONE)
            Add(apps, key,
                "the dialogs would refuse this name beside " + Quoted(keys[taken].name) + " (" +
                    Line(keys[taken].line) +
                    "): one of the two, as a title pattern, fits the other (without regard to "
                    "case)");
    }

    // The key at which a section's key names pass what ReadKeyList reads, reported with what
    // TAVRIN does then.
    void ReportKeyListLimit(const Section& section, const std::string& what,
                            const std::string& consequence) {
        std::size_t bytes = 0;
        for (const Key& key : section.keys) {
            bytes += key.name.size() + 1; // each name ends with a zero byte
            if (bytes <= KEY_LIST_MAX_BYTES) continue;
            Add(section, key,
                "the section's " + what + " pass the " + std::to_string(KEY_LIST_MAX_BYTES) +
                    " bytes (each name and a zero byte) that TAVRIN reads of a section here: " +
                    consequence + ", and says \"Out Of Memory.\"");
            return;
        }
    }

    // --- System$$ ---
    void CheckSystem() {
        Section* system = file_.Find(SYSTEM_SECTION);
        if (!system) return;
        for (const Key& key : system->keys) {
            const std::string comparable = ProfileComparableName(key.name);
            if (comparable == "PRESS" || comparable == "DESKTOP" || comparable == "SCURSOR") {
                const bool number = !key.value.empty() &&
                                    key.value.find_first_not_of("0123456789") == std::string::npos;
                const unsigned read = GetPrivateProfileInt(
                    SYSTEM_SECTION, std::string(key.name).c_str(), 1, ConfigFile);
                if (!number) {
                    Add(*system, key,
                        Quoted(key.value) + " is no number: TAVRIN reads " + std::to_string(read));
                } else if (comparable == "SCURSOR" && (read < 1 || read > SCROLL_CURSOR_COUNT)) {
                    Add(*system, key,
                        "the scroll cursor is 1 to " + std::to_string(SCROLL_CURSOR_COUNT) +
                            ": TAVRIN shows cursor 1");
                }
                continue;
            }
            const std::string name = InMemory(key.name, '~', ' ');
            if (name == DOUBLE_CLICK_ENGLISH || name == DOUBLE_CLICK_JAPANESE) {
                for (const std::string& problem : SettingsProblems(key.value))
                    Add(*system, key, "double-click menu: " + problem);
                continue;
            }
            Add(*system, key,
                "unknown setting: TAVRIN reads only Press, SCursor, Desktop and the settings of "
                "the double-click menus");
        }
    }

    // --- Menus ---
    void CheckMenus() {
        // Of each double-click menu, the first use of each hot key.
        std::vector<std::unordered_map<std::uint32_t, const HotKeyUse*>> doubleClickFirst;
        std::deque<std::vector<HotKeyUse>> doubleClickUses;
        std::size_t walk = 0;
        for (const char* name : {DOUBLE_CLICK_ENGLISH, DOUBLE_CLICK_JAPANESE}) {
            std::vector<HotKeyUse> uses;
            if (const Section* system = file_.Find(SYSTEM_SECTION))
                if (const Key* key = file_.FindKey(*system, name)) PopupHotKey(*system, *key, uses);
            CheckMenu(name, uses, ++walk);
            ReportRepeats(uses);
            doubleClickUses.push_back(uses);
            std::unordered_map<std::uint32_t, const HotKeyUse*>& first =
                doubleClickFirst.emplace_back();
            for (const HotKeyUse& use : doubleClickUses.back())
                first.try_emplace(use.Chord(), &use);
        }
        Section* apps = file_.Find(APPS_SECTION);
        if (!apps) return;
        std::vector<HotKeyUse> uses; // of one application at a time
        for (const Key& key : apps->keys) {
            const std::string name = InMemory(key.name, '~', ' ');
            if (name.size() > KEY_LENGTH_LIMIT) continue; // TAVRIN loads no menu for it
            uses.clear();
            PopupHotKey(*apps, key, uses);
            CheckMenu(name, uses, ++walk);
            int menus = 0;
            CountMenus(name, menus);
            if (menus > MENUS_PER_POPUP)
                Add(*apps, key,
                    "its menu has more than " + std::to_string(MENUS_PER_POPUP - 1) +
                        " submenus: TAVRIN shows at most " + std::to_string(MENUS_PER_POPUP - 1) +
                        " and says \"Too Many Submenus.\"");
            ReportRepeats(uses);
            // In the application's windows its hot keys are tried before the double-click menu's.
            for (const auto& doubleClick : doubleClickFirst)
                for (const HotKeyUse& use : uses) {
                    const auto found = doubleClick.find(use.Chord());
                    if (found == doubleClick.end()) continue;
                    const HotKeyUse& hidden = *found->second;
                    findings_.push_back({use.Line(), use.section->name, std::string(use.key->name),
                                         "the hot key " + use.Name() +
                                             " is also the double-click menu's " +
                                             (hidden.popup ? "pop-up hot key"
                                                           : "item " + Quoted(hidden.key->name)) +
                                             " (" + Line(hidden.Line()) +
                                             "), which it hides in this application's windows"});
                }
        }
    }

    // The pop-up hot key in the settings of a menu (key of AppsList$$ or System$$).
    void PopupHotKey(const Section& settings, const Key& key, std::vector<HotKeyUse>& uses) {
        const auto [modifiers, row] = SettingsHotKey(key.value);
        if (row == 0 || !VirtualKeyOfRow(row)) return;
        uses.push_back({modifiers, row, VirtualKeyOfRow(row), &settings, &key, true});
    }

    // Each use of a hot key that an earlier one in the same search takes first.
    void ReportRepeats(const std::vector<HotKeyUse>& uses) {
        std::unordered_map<std::uint32_t, std::vector<std::size_t>> earlier; // chord -> uses
        for (std::size_t i = 0; i < uses.size(); ++i) {
            std::vector<std::size_t>& same = earlier[uses[i].Chord()];
            same.push_back(i);
            for (std::size_t j : same) {
                // The same item reached twice (a submenu named by two entries) is no second use.
                if (j == i) break;
                if (uses[j].key == uses[i].key) continue;
                const std::string first = uses[j].popup
                                              ? "the pop-up hot key of " + Quoted(uses[j].key->name)
                                              : "the item " + Quoted(uses[j].key->name) + " of [" +
                                                    uses[j].section->name + "]";
                findings_.push_back({uses[i].Line(), uses[i].section->name,
                                     std::string(uses[i].key->name),
                                     "the hot key " + uses[i].Name() + " is already " + first +
                                         " (" + Line(uses[j].Line()) + "): this one never runs"});
                break;
            }
        }
    }

    // Counts the menus of a pop-up, its own included, as it is built (a submenu named twice is
    // built twice), up to one more than it can hold.
    void CountMenus(const std::string& menuName, int& menus) {
        // Counts the menu before looking for its section, because a submenu without one is still
        // built, empty. Going one past the limit is enough for the caller to see the excess, and
        // it cuts the walk short.
        if (++menus > MENUS_PER_POPUP) return;
        const Section* section = file_.Find(menuName);
        if (!section) return;
        for (const Key& key : section->keys) {
            const std::string definition = InMemory(key.value, '@', '"');
            if (key.name[0] == '-' || !IsSubmenuEntry(definition.c_str())) continue;
            // Under "Notepad*", the definition "<Menu Tools>" loses its mark and leaves "Tools>",
            // which gives the section "Notepad*<Tools>". Each nested name is longer than its
            // parent's, so the recursion cannot come back to the same menu.
            const std::string submenu = menuName + "<" + definition.substr(SUBMENU_MARK_LENGTH);
            if (submenu.size() > SECTION_NAME_LIMIT)
                ++menus; // an empty menu
            else
                CountMenus(submenu, menus);
            if (menus > MENUS_PER_POPUP) return;
        }
    }

    // The items of a menu and its submenus, depth first as the pop-up and the hot-key search
    // walk them; a section named again (visited) adds nothing new.
    void CheckMenu(const std::string& menuName, std::vector<HotKeyUse>& uses, std::size_t walk) {
        Section* section = file_.Find(menuName);
        if (!section) return;
        if (section->walk == walk) return;
        section->walk = walk;
        section->reached = true;
        ReportKeyListLimit(*section, "item captions", "TAVRIN loads this menu empty");
        std::map<std::string, const Key*> submenus; // comparable section name -> first entry
        int position = 0;
        for (const Key& key : section->keys) {
            ++position;
            const std::string caption = InMemory(key.name, '~', ' ');
            if (caption.size() > KEY_LENGTH_LIMIT) {
                Add(*section, key,
                    "the caption is " + std::to_string(caption.size()) +
                        " bytes long: TAVRIN reads it cut to " + std::to_string(KEY_LENGTH_LIMIT) +
                        " and finds no command for it");
                continue;
            }
            if (std::string problem = BlankProblem(key.name); !problem.empty())
                Add(*section, key, problem);
            if (!StorableKey(caption.c_str()))
                Add(*section, key,
                    "the dialogs cannot write this caption back as it is: a caption may not begin "
                    "or end with a tab");
            if (position == ITEMS_WITH_IDS + 1)
                Add(*section, key,
                    "the 100th item of its menu: this one and every later one show grayed and "
                    "never run");
            if (caption[0] == '-') continue; // a separator: its value is never used
            const std::string definition = InMemory(key.value, '@', '"');
            if (key.value.size() > static_cast<std::size_t>(ITEM_DEFINITION_SIZE - 1))
                Add(*section, key,
                    "the definition is " + std::to_string(key.value.size()) +
                        " characters long: TAVRIN reads only the first " +
                        std::to_string(ITEM_DEFINITION_SIZE - 1));
            if (IsSubmenuEntry(definition.c_str())) {
                CheckSubmenu(*section, key, menuName, definition, submenus, uses, walk);
                continue;
            }
            if (definition.size() >= 2 && definition[0] == '<' && definition[1] >= '0' &&
                definition[1] <= '9') {
                const char code = definition.size() > 2 ? definition[2] : 0;
                if (std::string problem = HotKeyProblem(definition[1], code); !problem.empty())
                    Add(*section, key, problem);
                else if (definition.size() < 4 || definition[3] != '>')
                    Add(*section, key,
                        "the hot-key prefix " + Quoted(definition.substr(0, 4)) +
                            " does not end with \">\": TAVRIN takes its fourth character for it "
                            "and starts the command after it");
                WORD modifiers = 0;
                const int row = ItemHotKeyRow(definition.c_str(), &modifiers);
                if (row && VirtualKeyOfRow(row) && position <= ITEMS_WITH_IDS)
                    uses.push_back({modifiers, row, VirtualKeyOfRow(row), section, &key, false});
            }
            for (const std::string& problem : CommandProblems(CommandTextOf(definition.c_str())))
                Add(*section, key, problem);
        }
    }

    void CheckSubmenu(const Section& parent, const Key& key, const std::string& menuName,
                      const std::string& definition, std::map<std::string, const Key*>& submenus,
                      std::vector<HotKeyUse>& uses, std::size_t walk) {
        if (definition.back() != '>')
            Add(parent, key,
                "the submenu entry " + Quoted(definition) + " does not end with \">\"");
        const std::string section = menuName + "<" + definition.substr(SUBMENU_MARK_LENGTH);
        if (section.size() > SECTION_NAME_LIMIT) {
            Add(parent, key,
                "the submenu's section name is " + std::to_string(section.size()) +
                    " bytes long: TAVRIN never reads a section beyond " +
                    std::to_string(SECTION_NAME_LIMIT) + ", and shows the submenu empty");
            return;
        }
        const std::string comparable = ProfileComparableName(section);
        const auto [first, added] = submenus.try_emplace(comparable, &key);
        if (!added && InMemory(first->second->value, '@', '"') != definition)
            Add(parent, key,
                "the submenu name differs only in case from " + Quoted(first->second->value) +
                    " (" + Line(first->second->line) + "): the file holds one section for both");
        // No section is an empty submenu, as the dialogs make it before it has items.
        CheckMenu(section, uses, walk);
    }

    void CheckUnreached() {
        for (const Section& section : file_.sections)
            if (!section.reached)
                findings_.push_back({section.line, section.name, std::string(),
                                     "no menu reaches this section: no application of "
                                     "[AppsList$$], double-click menu or submenu entry names it"});
    }

    // A reference, so the File must outlive the linter.
    File& file_;
    std::vector<Finding> findings_;
};

} // namespace

std::vector<LintFinding> LintFindings() {
    File file;
    // A first look counts the sections, so their table is made once at its size.
    std::size_t headers = 0;
    ProfileVisitLines(
        ConfigFile,
        [](const ProfileLine& line, void* count) {
            if (line.kind == ProfileLineKind::Header) ++*static_cast<std::size_t*>(count);
        },
        &headers);
    file.sections.reserve(headers);
    file.index.reserve(headers);
    ProfileVisitLines(ConfigFile, ReadLine, &file);
    return Linter(file).Run();
}

int Lint(const Options& options, const std::vector<std::string>& args) {
    if (!Operands(args).empty())
        return UsageError("lint takes no arguments (the file is --ini FILE)");
    if (const int status = LoadAsTavrin(options)) return status;
    const std::vector<Finding> findings = LintFindings();
    char path[4096];
    ConfigFilePath(path, sizeof path);
    const std::string shown = options.ini.empty() ? path : options.ini;
    for (const Finding& finding : findings) {
        std::string where;
        if (!finding.section.empty()) where = "[" + finding.section + "]";
        if (!finding.key.empty()) where += (where.empty() ? "" : " ") + finding.key;
        std::printf("%s:%u: %s%s%s\n", shown.c_str(), finding.line, where.c_str(),
                    where.empty() ? "" : ": ", finding.message.c_str());
    }
    return findings.empty() ? 0 : 1;
}

} // namespace tv::ctl
