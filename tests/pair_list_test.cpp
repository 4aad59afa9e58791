// Unit tests of the pair lists, title patterns, item-list references and text routines.
#include "store/pair_list.h"
#include "store/text_routines.h"

#include "platform/text.h"
#include "store/config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tv {
namespace {

// AppTable and SubmenuTable are globals shared by the tests, so the store is reset both before and
// after each one. The list created here is separate and has to be destroyed by itself.
class PairListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // In this single-byte code page each byte is a character. Tests of double-byte text switch
        // to 932, and TearDown switches back.
        SetActiveCodePage(1252);
        ResetStoreState();
        list = CreatePairList();
        ASSERT_NE(list, nullptr);
    }
    void TearDown() override {
        DestroyPairList(list);
        ResetStoreState();
        SetActiveCodePage(1252);
    }
    // Walks with the list's own cursor and leaves it at the end, so a test that is checking the
    // cursor must not call this midway.
    std::vector<std::string> Keys(PairList* l) {
        std::vector<std::string> keys;
        for (const char* k = First(l); k; k = Next(l))
            keys.emplace_back(k);
        return keys;
    }
    PairList* list = nullptr;
};

// An empty list has to give the same answers in exact and in pattern mode, and the two global
// tables must agree with a list made by CreatePairList().
TEST_F(PairListTest, EmptyListsFindNothing) {
    for (PairList* l : {list, &AppTable, &SubmenuTable}) {
        EXPECT_EQ(First(l), nullptr);
        EXPECT_EQ(Next(l), nullptr);
        EXPECT_EQ(FindValue(l, ""), nullptr);
        EXPECT_EQ(FindValue(l, "x"), nullptr);
        EXPECT_EQ(FindKeyOfValue(l, ""), nullptr);
        EXPECT_EQ(ReplaceValue(l, "x", "y"), nullptr);
        EXPECT_EQ(RemoveKey(l, "x"), 0);
        EXPECT_EQ(IsNameFree(l, "x"), 1);
        SetPatternMode(l, 1);
        EXPECT_EQ(FindValue(l, "x"), nullptr);
        // Even a lone star is free here, since there is no key that it could fit.
        EXPECT_EQ(IsNameFree(l, "*"), 1);
    }
}

// First() and Next() return a key and leave the cursor on the pair after it. Look-ups and
// replacements must not move that cursor, or a loop that searches the list while walking it would
// skip pairs or repeat them.
TEST_F(PairListTest, CursorWalksInInsertionOrderDespiteLookUps) {
    Append(list, "a", "1");
    Append(list, "b", "2");
    Append(list, "c", "3");
    EXPECT_STREQ(First(list), "a");
    // These three calls reach the last pair and the first one while the cursor waits on "b", and
    // the next call to Next() must still give "b".
    EXPECT_STREQ(FindValue(list, "c"), "3");
    EXPECT_STREQ(FindKeyOfValue(list, "1"), "a");
    EXPECT_STREQ(ReplaceValue(list, "a", "10"), "10");
    EXPECT_STREQ(Next(list), "b");
    EXPECT_EQ(RemoveKey(list, "a"), 1); // behind the cursor
    EXPECT_STREQ(Next(list), "c");
    EXPECT_EQ(Next(list), nullptr);
    EXPECT_EQ(Next(list), nullptr);
    // A cursor left at the end sees an entry appended afterwards.
    Append(list, "d", "4");
    EXPECT_STREQ(Next(list), "d");
    EXPECT_EQ(Next(list), nullptr);
    EXPECT_EQ(Keys(list), (std::vector<std::string>{"b", "c", "d"}));
}

TEST_F(PairListTest, ClearLeavesAnEmptyUsableList) {
    Append(list, "a", "1");
    Append(list, "b", "2");
    // Leaves the cursor on "b". Clear() must reset it, or the following Next() would read a pair
    // that no longer exists.
    First(list);
    Clear(list);
    EXPECT_EQ(Next(list), nullptr);
    EXPECT_EQ(First(list), nullptr);
    EXPECT_EQ(FindValue(list, "a"), nullptr);
    Append(list, "c", "3");
    EXPECT_EQ(Keys(list), (std::vector<std::string>{"c"}));
}

TEST_F(PairListTest, DuplicateKeysActOnTheEarlierPair) {
    // The two tables keep a key index of their own; it must behave exactly like the plain list.
    for (PairList* l : {list, &SubmenuTable, &AppTable}) {
        SCOPED_TRACE(l == list        ? "item list"
                     : l == &AppTable ? "application table"
                                      : "submenu table");
        // Three pairs share the key "k" with another key between them, so a removal has to uncover
        // the next duplicate in order, not merely the neighbouring pair.
        Append(l, "k", "first");
        Append(l, "other", "x");
        Append(l, "k", "second");
        Append(l, "k", "third");
        EXPECT_STREQ(FindValue(l, "k"), "first");
        EXPECT_STREQ(ReplaceValue(l, "k", "changed"), "changed");
        EXPECT_STREQ(FindValue(l, "k"), "changed");
        EXPECT_STREQ(FindKeyOfValue(l, "second"), "k");
        // After each removal the look-up must move on to the next "k": "changed", then "second",
        // then "third". An index that kept pointing at the removed pair, or dropped the key
        // altogether, would fail here.
        EXPECT_EQ(RemoveKey(l, "k"), 1);
        EXPECT_STREQ(FindValue(l, "k"), "second");
        EXPECT_EQ(RemoveKey(l, "k"), 1);
        EXPECT_STREQ(FindValue(l, "k"), "third");
        EXPECT_EQ(RemoveKey(l, "k"), 1);
        EXPECT_EQ(RemoveKey(l, "k"), 0);
        EXPECT_EQ(FindValue(l, "k"), nullptr);
        EXPECT_EQ(Keys(l), std::vector<std::string>{"other"});
        // Clearing has to empty the key index together with the pairs. The key is then added again
        // to show that no old entry hides the new value.
        Clear(l);
        EXPECT_EQ(FindValue(l, "other"), nullptr);
        Append(l, "other", "again");
        EXPECT_STREQ(FindValue(l, "other"), "again");
        Clear(l);
    }
}

// The empty key can be stored and found, but RemoveKey() refuses it and returns 0.
TEST_F(PairListTest, EmptyKeyIsNeverRemoved) {
    Append(list, "", "empty");
    EXPECT_EQ(RemoveKey(list, ""), 0);
    EXPECT_STREQ(FindValue(list, ""), "empty");
}

TEST_F(PairListTest, RemovingThePairAtTheCursorMovesTheCursorOn) {
    Append(list, "a", "1");
    Append(list, "b", "2");
    Append(list, "c", "3");
    EXPECT_STREQ(First(list), "a"); // cursor on b
    // The removed pair is the one that Next() would return, so the cursor has to pass to "c"
    // before the pair goes away.
    EXPECT_EQ(RemoveKey(list, "b"), 1);
    EXPECT_STREQ(Next(list), "c");
}

// A new list compares exactly until SetPatternMode() is called, and a star in a key is then an
// ordinary character.
TEST_F(PairListTest, ExactModeComparesWholeKeysWithCase) {
    Append(list, "Notepad*", "v");
    EXPECT_EQ(FindValue(list, "Notepad - X"), nullptr);
    EXPECT_EQ(FindValue(list, "notepad*"), nullptr);
    EXPECT_STREQ(FindValue(list, "Notepad*"), "v");
}

struct PatternCase {
    const char* pattern;
    const char* title;
    int match;
};

// A star stands for any text, even none, only at the start or the end of a pattern. Elsewhere it
// is compared as a character, so "ab*cd" does not fit "abXcd". Such a pattern does let the title
// go on after it: "ab*cd" fits "ab*cdef", whereas "Notepad" without a star does not fit "Notepad -
// X".
TEST_F(PairListTest, TitlePatterns) {
    const PatternCase cases[] = {
        {"Notepad*", "Notepad - README.TXT", 1},
        {"Notepad*", "notepad - README.TXT", 0},
        {"*.TXT", "Notepad - README.TXT", 1},
        {"*.TXT", "TXT", 0},
        {"*.TXT", ".TXT", 1},
        {"*README*", "Notepad - README.TXT", 1},
        {"*README*", "Notepad - readme.txt", 0},
        {"*README*", "README", 1},
        {"*", "", 1},
        {"*", "anything", 1},
        {"**", "", 1},
        {"**", "anything", 1},
        {"A*B", "A*BC", 1},
        {"A*B", "AxB", 0},
        {"ab*cd", "ab*cdef", 1},
        {"ab*cd", "abXcd", 0},
        {"*ab*cd", "xxab*cd", 1},
        {"*ab*cd", "xxabYcd", 0},
        {"*ab*cd*", "x ab*cd y", 1},
        {"Notepad", "Notepad - X", 0},
        {"Notepad", "Notepad", 1},
        {"", "", 1},
        {"", "x", 0},
        {"x*", "", 0},
        {"*x", "", 0},
    };
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " / " + c.title);
        // Each row is tested twice, by the matching function itself and by a look-up in a list
        // that holds the pattern as its one key. The two must agree.
        EXPECT_EQ(MatchTitle(c.title, c.pattern), c.match);
        Clear(list);
        Append(list, c.pattern, "found");
        SetPatternMode(list, 1);
        EXPECT_EQ(FindValue(list, c.title) != nullptr, c.match == 1);
        EXPECT_STREQ(First(list), c.pattern); // the stored key is never changed
    }
}

// Matching differs here from FindChar(), which steps over trail bytes.
TEST_F(PairListTest, PatternsCompareBytesEvenInsideDoubleByteCharacters) {
    SetActiveCodePage(932);
    // "表" is 0x95 0x5C: a pattern may match at its trail byte.
    EXPECT_EQ(MatchTitle("\x95\x5C", "*\\"), 1);
    // The literal is split because "b" is a hexadecimal digit, and the compiler would otherwise
    // read it as part of the escape before it.
    EXPECT_EQ(MatchTitle("a\x95\x5C"
                         "b",
                         "*\\b*"),
              1);
    EXPECT_EQ(MatchTitle("\x95\x5C\x83\x7C", "\x95\x5C*"), 1);
    // 0x7C, the second byte of the last character, is also the code of the vertical bar.
    EXPECT_EQ(MatchTitle("x\x83\x7C", "*|"), 1);
}

// Order decides, not how closely a pattern fits. "File Manager" has an entry of its own, but
// "File*" was added earlier and wins, so general patterns belong at the end.
TEST_F(PairListTest, FirstFittingPatternWins) {
    SetPatternMode(list, 1);
    Append(list, "File*", "files");
    Append(list, "*", "everything");
    Append(list, "File Manager", "exact");
    EXPECT_STREQ(FindValue(list, "File Manager"), "files");
    EXPECT_STREQ(FindValue(list, "Clock"), "everything");
}

struct NameCase {
    const char* name;
    int free;
};

// The new name may itself be a pattern and is tried on the stored keys without regard to case. So
// "note*" is taken because it fits "NOTEPAD - X", while "Note" has no star, equals no key and is
// free.
TEST_F(PairListTest, IsNameFreeAgainstKeysAndPatterns) {
    Append(list, "NOTEPAD - X", "v");
    const NameCase exactList[] = {
        {"note*", 0}, {"Note", 1}, {"NOTEPAD - X", 0}, {"notepad - x", 0},
        {"*x", 0},    {"*Y", 1},   {"*", 0},           {"NOTEPAD - XY", 1},
    };
    for (const NameCase& c : exactList) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsNameFree(list, c.name), c.free);
    }
    // In pattern mode a new name is also tested as a title against the stored patterns.
    Clear(list);
    Append(list, "Notepad*", "v");
    SetPatternMode(list, 1);
    // The two tests treat case differently. "notepad - a" is free because the stored pattern
    // "Notepad*" is matched with case, but "NOTEPAD*" is taken because names are compared with
    // keys without case.
    const NameCase patternList[] = {
        {"Notepad - A", 0}, {"notepad - a", 1}, {"Note", 1}, {"NOTEPAD*", 0}, {"Clock", 1}};
    for (const NameCase& c : patternList) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsNameFree(list, c.name), c.free);
    }
}

// Keys and values hold at most 255 bytes, and what is longer is cut without an error. A key that
// was cut is found under its shortened form.
TEST_F(PairListTest, OverLongTextsAreCutAtWholeCharacters) {
    const std::string longKey(1000, 'k');
    Append(list, longKey.c_str(), std::string(600, 'v').c_str());
    EXPECT_EQ(std::string(First(list)), longKey.substr(0, 255));
    EXPECT_EQ(std::string(FindValue(list, longKey.substr(0, 255).c_str())), std::string(255, 'v'));
    EXPECT_EQ(std::string(ReplaceValue(list, First(list), std::string(300, 'w').c_str())),
              std::string(255, 'w'));

    SetActiveCodePage(932);
    // 200 single bytes and 27 double-byte characters make 254 bytes. The next character would need
    // bytes 255 and 256, so the cut falls at 254 and not in the middle of it.
    std::string japanese(200, 'a');
    for (int i = 0; i < 60; ++i)
        japanese += "\x95\x5C";
    Clear(list);
    Append(list, japanese.c_str(), "v");
    EXPECT_EQ(std::string(First(list)), japanese.substr(0, 254));

    // Over-long patterns, titles and names are matched without overflowing anything.
    SetPatternMode(list, 1);
    // The stored key has just 200 letters "a" before its Japanese part. The long title therefore
    // does not equal it, and the pattern with 3000 letters does not fit it, so the name is free.
    const std::string longTitle(5000, 'a');
    const std::string longPattern = "*" + std::string(3000, 'a') + "*";
    EXPECT_EQ(MatchTitle(longTitle.c_str(), longPattern.c_str()), 1);
    EXPECT_EQ(FindValue(list, longTitle.c_str()), nullptr);
    EXPECT_EQ(IsNameFree(list, longPattern.c_str()), 1);
}

// A table value ends in a bar and the reference of an item list. The part before the bar does not
// affect which list is found, as "1K2a|" and "0|" show.
TEST_F(PairListTest, ItemListReferencesNameLiveListsOnly) {
    const std::string a = NewItemList();
    const std::string b = NewItemList();
    EXPECT_NE(a, b);
    PairList* listA = ResolveItemList(("1K2a|" + a).c_str());
    PairList* listB = ResolveItemList(("0|" + b).c_str());
    ASSERT_NE(listA, nullptr);
    ASSERT_NE(listB, nullptr);
    EXPECT_NE(listA, listB);
    // The pair is added through one pointer and found through a second look-up of the same
    // reference, which shows that both lead to the same list.
    Append(listA, "item", "def");
    EXPECT_STREQ(FindValue(ResolveItemList(("0|" + a).c_str()), "item"), "def");

    // A reference without its bar is refused, as are a missing, zero or non-numeric one. The last
    // two numbers are too large: 4294967296 is 2 to the power 32 and would become 0 if it were cut
    // to 32 bits.
    const char* unresolved[] = {
        a.c_str(), "", "0|", "0|0", "0|abc", "0|99999999999999999999", "0|4294967296", nullptr};
    for (const char* value : unresolved) {
        SCOPED_TRACE(value ? value : "(none)");
        EXPECT_EQ(ResolveItemList(value), nullptr);
    }

    DestroyItemList(listA);
    EXPECT_EQ(ResolveItemList(("0|" + a).c_str()), nullptr);
    DestroyPairList(listB); // the plain destroy retires the reference as well
    EXPECT_EQ(ResolveItemList(("0|" + b).c_str()), nullptr);
    // References are never reused while the program runs.
    const std::string c = NewItemList();
    // A value that still holds the old reference must find nothing. If the number were used again,
    // that value would lead to an unrelated list.
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
    EXPECT_NE(ResolveItemList(("0|" + c).c_str()), nullptr);
}

TEST_F(PairListTest, ResetDestroysEveryItemListAndEmptiesTheTables) {
    const std::string ref = NewItemList();
    Append(&AppTable, "App", ("0|" + ref).c_str());
    Append(&SubmenuTable, "App<S>", ("0|" + std::string(NewItemList())).c_str());
    // Set so that the reset has something to undo: it must restore exact mode as well as remove
    // the pairs.
    SetPatternMode(&AppTable, 1);
    ResetStoreState();
    EXPECT_EQ(ResolveItemList(("0|" + ref).c_str()), nullptr);
    EXPECT_EQ(First(&AppTable), nullptr);
    EXPECT_EQ(First(&SubmenuTable), nullptr);
    EXPECT_EQ(AppTable.patternMode, 0);
    // The table must take new pairs directly after a reset, without being created again.
    Append(&AppTable, "Again", "0|1");
    EXPECT_STREQ(First(&AppTable), "Again");
}

// The tables are not allocated by CreatePairList(), so destroying one may empty it but must not
// release its memory. It has to stay usable afterwards.
TEST_F(PairListTest, StaticTablesSurviveDestroy) {
    Append(&AppTable, "a", "1");
    DestroyPairList(&AppTable);
    EXPECT_EQ(First(&AppTable), nullptr);
    Append(&AppTable, "b", "2");
    EXPECT_STREQ(FindValue(&AppTable, "b"), "2");
}

// --- Text routines -----------------------------------------------------------------------------

struct ScanCase {
    unsigned codePage;
    const char* text;
    char byte;
    int first; // offset of FindChar's result, -1 for none
    int last;  // offset of FindLastChar's result, -1 for none
};

// In code page 932 the second byte of a character can equal a backslash or a vertical bar. In
// "\x95\x5C\\x\\" the byte at offset 1 is such a trail byte, so the first real backslash is at 2
// and the last at 4. Under 1252 the same byte at offset 1 is a match.
TEST(TextRoutines, FindCharSkipsTrailBytes) {
    // The last row searches for the zero byte: unlike strchr(), these functions do not report the
    // end of the text as a match.
    const ScanCase cases[] = {
        {932, "\x95\x5C", '\\', -1, -1}, // 表: trail byte 0x5C
        {932, "\x83\x7C", '|', -1, -1},  // ポ: trail byte 0x7C
        {932, "a\\\x95\x5C", '\\', 1, 1},
        {932, "\x95\x5C\\x\\", '\\', 2, 4},
        {932, "\x83\x7C|\x83\x7C", '|', 2, 2},
        {1252, "\x95\x5C", '\\', 1, 1}, // single-byte page: 0x95 is a character
        {1252, "a|b|c", '|', 1, 3},
        {1252, "", '|', -1, -1},
        {1252, "abc", 0, -1, -1},
    };
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.codePage) + ": " + c.text);
        SetActiveCodePage(c.codePage);
        const char* first = FindChar(c.text, c.byte);
        const char* last = FindLastChar(c.text, c.byte);
        EXPECT_EQ(first ? first - c.text : -1, c.first);
        EXPECT_EQ(last ? last - c.text : -1, c.last);
    }
    // These tests have no fixture to restore the code page, so each one that changes it sets 1252
    // again at its end.
    SetActiveCodePage(1252);
    EXPECT_EQ(FindChar(static_cast<const char*>(nullptr), 'a'), nullptr);
    EXPECT_EQ(FindLastChar(static_cast<const char*>(nullptr), 'a'), nullptr);
}

struct PathCase {
    unsigned codePage;
    const char* path;
    const char* name;
};

// The name starts after the last backslash or colon, or at the beginning if there is neither. A
// path that ends in a backslash has an empty name. The 932 rows hold 0x5C as a trail byte, which
// must not split the name.
TEST(TextRoutines, FileNamePart) {
    const PathCase cases[] = {
        {1252, "C:\\WIN\\NOTEPAD.EXE", "NOTEPAD.EXE"},
        {1252, "C:NOTEPAD.EXE", "NOTEPAD.EXE"},
        {1252, "NOTEPAD.EXE", "NOTEPAD.EXE"},
        {1252, "C:\\WIN\\", ""},
        {1252, "", ""},
        {932, "C:\\\x95\x5C.EXE", "\x95\x5C.EXE"}, // 表.EXE
        {932, "\x95\x5C.EXE", "\x95\x5C.EXE"},
        {932, "D:\x83\x5C\x83\x74\x83\x67", "\x83\x5C\x83\x74\x83\x67"}, // D:ソフト
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.path);
        SetActiveCodePage(c.codePage);
        EXPECT_STREQ(FileNamePart(c.path), c.name);
    }
    SetActiveCodePage(1252);
}

// Spaces and tabs are skipped, but a line break is not, and the scan stops at the end of the text:
// " \t " gives 3, the offset of its terminating zero.
TEST(TextRoutines, SkipBlanks) {
    const struct {
        const char* text;
        int offset;
    } cases[] = {{"  \tx y", 3}, {"x", 0}, {" \t ", 3}, {"", 0}, {"\n", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SkipBlanks(c.text) - c.text, c.offset);
    }
}

TEST(TextRoutines, ReplaceCharsLeavesTrailBytesAlone) {
    SetActiveCodePage(932);
    // An array and not a pointer to a literal, because the characters are replaced in place.
    char text[] = "\x83\x7E~\x83\x40@"; // ミ~ァ@: trail bytes 0x7E and 0x40
    // The text holds 0x7E twice, first as a trail byte and then as a real tilde. Only the second
    // may change, or the character before it would turn into another one.
    ReplaceChars(text, '~', ' ');
    ReplaceChars(text, '@', '"');
    EXPECT_STREQ(text, "\x83\x7E \x83\x40\"");
    SetActiveCodePage(1252);
}

} // namespace
} // namespace tv
