// The double-byte-aware text services of platform/text.h, as tables of cases.
#include "platform/text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace tv {
namespace {

// Sets a code page for one test and restores the previous one.
class CodePage {
  public:
    explicit CodePage(unsigned page) : saved_(ActiveCodePage()) { SetActiveCodePage(page); }
    ~CodePage() { SetActiveCodePage(saved_); }

  private:
    unsigned saved_;
};

// Shift-JIS characters whose trail byte is an ASCII delimiter.
constexpr const char* HYOU = "\x95\x5C"; // 表: trail byte '\\'
constexpr const char* SO = "\x83\x5C";   // ソ: trail byte '\\'
constexpr const char* PO = "\x83\x7C";   // ポ: trail byte '|'

TEST(TextTest, DefaultCodePageIs1252) {
    // Other tests restore what they change, so the default is still in force here.
    EXPECT_EQ(ActiveCodePage(), 1252u);
}

TEST(TextTest, LeadBytesOf932) {
    CodePage page(932);
    struct Case {
        unsigned byte;
        bool lead;
    } cases[] = {{0x00, false}, {0x41, false}, {0x5C, false}, {0x7F, false}, {0x80, false},
                 {0x81, true},  {0x95, true},  {0x9F, true},  {0xA0, false}, {0xB1, false},
                 {0xDF, false}, {0xE0, true},  {0xFC, true},  {0xFD, false}, {0xFF, false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsDBCSLeadByte(static_cast<unsigned char>(c.byte)), c.lead) << std::hex << c.byte;
}

TEST(TextTest, NoLeadBytesIn1252) {
    CodePage page(1252);
    for (unsigned byte = 0; byte < 256; ++byte)
        EXPECT_FALSE(IsDBCSLeadByte(static_cast<unsigned char>(byte))) << byte;
}

// The character boundaries AnsiNext visits from the start, the terminator included.
std::vector<int> Boundaries(const char* text) {
    std::vector<int> result{0};
    const char* p = text;
    for (int guard = 0; *p && guard < 1000; ++guard) {
        p = AnsiNext(p);
        result.push_back(static_cast<int>(p - text));
    }
    return result;
}

TEST(TextTest, AnsiNextSteps) {
    const std::string mixed = std::string("a") + HYOU + SO + "|" + PO + "b";
    struct Case {
        unsigned page;
        std::string text;
        std::vector<int> boundaries;
    } cases[] = {
        {932, mixed, {0, 1, 3, 5, 6, 8, 9}},
        {1252, mixed, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {932, "abc", {0, 1, 2, 3}},
        {932, "", {0}},
        {932, std::string("a") + "\x95", {0, 1, 2}}, // lead byte before the terminator
        {932, "\xB1\xB2", {0, 1, 2}},                // half-width katakana: single bytes
        {932, std::string(HYOU) + HYOU, {0, 2, 4}},
        {932, "\x81\x81\x81", {0, 2, 3}}, // a lead byte as trail, then a lone lead
    };
    for (const Case& c : cases) {
        CodePage page(c.page);
        EXPECT_EQ(Boundaries(c.text.c_str()), c.boundaries) << c.page << " " << c.text;
    }
}

TEST(TextTest, AnsiNextNeverPassesTheTerminator) {
    CodePage page(932);
    const char text[] = "\x95";
    char* end = AnsiNext(text);
    EXPECT_EQ(end, text + 1);
    EXPECT_EQ(AnsiNext(end), end);
    EXPECT_EQ(AnsiNext(""), AnsiNext("")); // stays where it is
    const char* empty = "";
    EXPECT_EQ(AnsiNext(empty), empty);
    EXPECT_EQ(AnsiNext(nullptr), nullptr);
}

TEST(TextTest, AnsiPrevFindsEachCharacterStart) {
    const std::string mixed = std::string("a") + HYOU + SO + "|" + PO + "b";
    for (unsigned codePage : {932u, 1252u}) {
        CodePage page(codePage);
        const char* text = mixed.c_str();
        const std::vector<int> starts = Boundaries(text);
        for (std::size_t i = 1; i < starts.size(); ++i)
            EXPECT_EQ(AnsiPrev(text, text + starts[i]) - text, starts[i - 1])
                << codePage << " from " << starts[i];
        EXPECT_EQ(AnsiPrev(text, text), text);
        EXPECT_EQ(AnsiPrev(text + 3, text + 1), text + 3); // current before start
    }
}

TEST(TextTest, AnsiPrevFromATrailByteGivesItsLeadByte) {
    CodePage page(932);
    const std::string text = std::string("x") + HYOU; // x 0x95 0x5C
    // From the trail byte itself (a position inside 表) or from the end, the previous character
    // start is the lead byte: AnsiPrev never returns a trail byte.
    EXPECT_EQ(AnsiPrev(text.c_str(), text.c_str() + 2), text.c_str() + 1);
    EXPECT_EQ(AnsiPrev(text.c_str(), text.c_str() + 3), text.c_str() + 1);
}

// The last occurrence of byte, scanning backwards with AnsiPrev (as the store does).
int FindLastByAnsiPrev(const char* text, char byte) {
    const char* p = text + std::strlen(text);
    while (p > text) {
        p = AnsiPrev(text, p);
        if (*p == byte) return static_cast<int>(p - text);
    }
    return -1;
}

TEST(TextTest, TrailBytesAreNeverDelimiters) {
    const std::string path = std::string("C:\\") + HYOU + SO; // C:\表ソ
    const std::string bar = std::string("a|") + PO;           // a|ポ
    {
        CodePage page(932);
        EXPECT_EQ(FindLastByAnsiPrev(path.c_str(), '\\'), 2);
        EXPECT_EQ(FindLastByAnsiPrev(bar.c_str(), '|'), 1);
    }
    {
        CodePage page(1252);
        EXPECT_EQ(FindLastByAnsiPrev(path.c_str(), '\\'), 6);
        EXPECT_EQ(FindLastByAnsiPrev(bar.c_str(), '|'), 3);
    }
}

TEST(TextTest, AnsiUpperTable) {
    struct Case {
        unsigned page;
        std::string in, out;
    } cases[] = {
        {1252, "abcxyz ABC 019 {}~`@[", "ABCXYZ ABC 019 {}~`@["},
        {1252, "\xE0\xE9\xFE\xF7\xFF\xDF", "\xC0\xC9\xDE\xF7\x9F\xDF"},
        {1252, "\x9A\x9C\x9E\x8A", "\x8A\x8C\x8E\x8A"},
        {1252, "\x82\x61", "\x82\x41"}, // in 1252 0x82 is no lead byte
        {932, "\x82\x61", "\x82\x61"},  // Ｂ: trail byte 'a' untouched
        {932, "a\x83\x61z", "A\x83\x61Z"},
        {932, "\xE0\x61", "\xE0\x61"}, // a lead byte in 932, a letter in 1252
        {932, "\xE0", "\xE0"},         // lone lead byte before the terminator
        {932, "\xB1\xE9", "\xB1\xE9"}, // katakana; 0xE9 is a lead byte here
        {932, "\xFF\x9A", "\xFF\x9A"}, // no Latin-1 rules in 932
        {932, std::string("c:") + HYOU + "a", std::string("C:") + HYOU + "A"},
        {1250, "a\xE0", "A\xE0"}, // other single-byte pages: ASCII only
        {1252, "", ""},
    };
    for (const Case& c : cases) {
        CodePage page(c.page);
        std::string buffer = c.in;
        EXPECT_EQ(AnsiUpper(buffer.data()), buffer.data());
        EXPECT_EQ(buffer, c.out) << c.page << " " << c.in;

        std::string counted = c.in + "abc"; // the bytes after the length stay as they are
        EXPECT_EQ(AnsiUpperBuff(counted.data(), static_cast<unsigned>(c.in.size())), c.in.size());
        EXPECT_EQ(counted, c.out + "abc") << c.page << " " << c.in;
    }
    EXPECT_EQ(AnsiUpper(nullptr), nullptr);
    EXPECT_EQ(AnsiUpperBuff(nullptr, 5), 0u);
}

TEST(TextTest, AnsiUpperBuffHandlesEmbeddedZerosAndCutCharacters) {
    CodePage page(932);
    char buffer[] = {'a', 0, 'b', '\x95', 'c'};
    // Counted: zero bytes do not stop it. The last byte is a lead byte whose trail is outside.
    EXPECT_EQ(AnsiUpperBuff(buffer, 4), 4u);
    EXPECT_EQ(std::string(buffer, 5), std::string("A\0B\x95\x63", 5));
}

int Sign(int value) {
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

TEST(TextTest, CompareTable) {
    struct Case {
        unsigned page;
        const char *a, *b;
        int exact, blind;
    } cases[] = {
        {1252, "abc", "abc", 0, 0},
        {1252, "abc", "ABC", 1, 0},
        {1252, "abc", "abd", -1, -1},
        {1252, "ab", "abc", -1, -1},
        {1252, "abc", "ab", 1, 1},
        {1252, "a", "B", 1, -1},      // case-blind: A < B
        {1252, "\x80", "a", 1, 1},    // bytes compare unsigned
        {1252, "\xE0", "\xC0", 1, 0}, // à = À in 1252
        {1252, "\xFF", "\x9F", 1, 0},
        {1252, "", "", 0, 0},
        {1252, nullptr, "", 0, 0},
        {1252, nullptr, "a", -1, -1},
        {932, "\xE0", "\xC0", 1, 1},         // not letters in 932
        {932, "\x82\x61", "\x82\x41", 1, 1}, // trail bytes are not folded
        {932, "x\x82\x61", "X\x82\x61", 1, 0},
        {932, "\x82\x61z", "\x82\x61Z", 1, 0},
    };
    for (const Case& c : cases) {
        CodePage page(c.page);
        EXPECT_EQ(Sign(lstrcmp(c.a, c.b)), c.exact) << c.page << " " << (c.a ? c.a : "null");
        EXPECT_EQ(Sign(lstrcmpi(c.a, c.b)), c.blind) << c.page << " " << (c.a ? c.a : "null");
        EXPECT_EQ(Sign(lstrcmp(c.b, c.a)), -c.exact);
        EXPECT_EQ(Sign(lstrcmpi(c.b, c.a)), -c.blind);
    }
}

TEST(TextTest, Length) {
    EXPECT_EQ(lstrlen(nullptr), 0);
    EXPECT_EQ(lstrlen(""), 0);
    EXPECT_EQ(lstrlen("\x95\x5C\x61"), 3);
}

TEST(TextTest, CopyTextBounds) {
    struct Case {
        const char* text;
        std::size_t size;
        std::string expected; // the buffer's bytes up to and including the terminator
    } cases[] = {
        {"hello", 10, std::string("hello\0", 6)},
        {"hello", 6, std::string("hello\0", 6)},
        {"hello", 5, std::string("hell\0", 5)},
        {"hello", 1, std::string("\0", 1)},
        {"", 4, std::string("\0", 1)},
        {nullptr, 4, std::string("\0", 1)},
    };
    for (const Case& c : cases) {
        char buffer[16];
        std::memset(buffer, '#', sizeof buffer);
        CopyText(buffer, c.text, c.size);
        EXPECT_EQ(std::string(buffer, c.expected.size()), c.expected);
        EXPECT_EQ(buffer[c.size], '#') << "wrote past the size";
    }
    char untouched = '#';
    CopyText(&untouched, "abc", 0);
    EXPECT_EQ(untouched, '#');
}

TEST(TextTest, FormatTextTable) {
    struct Case {
        unsigned page;
        const char* format;
        const char* argument;
        std::size_t size;
        const char* expected;
    } cases[] = {
        {1252, "Hello %s!", "World", 64, "Hello World!"},
        {1252, "%s", nullptr, 64, ""},
        {1252, "[%s]", nullptr, 64, "[]"},
        {1252, "100%%", "x", 64, "100%"},
        {1252, "%d%% %s", "x", 64, "%d% x"},      // other sequences are copied literally
        {1252, "%s and %s", "A", 64, "A and %s"}, // a single argument only
        {1252, "end%", "x", 64, "end%"},
        {1252, "%", "x", 64, "%"},
        {1252, "no argument", "x", 64, "no argument"},
        {1252, nullptr, "x", 64, ""},
        {1252, "Hello %s", "World", 8, "Hello W"},
        {1252, "Hello %s", "World", 1, ""},
        {1252, "%s", "abcdef", 7, "abcdef"},
        {1252, "%s", "abcdef", 6, "abcde"},
        {932, "%s", "\x95\x5C\x95\x5C", 4, "\x95\x5C"}, // never half a character
        {932, "%s", "\x95\x5C\x95\x5C", 5, "\x95\x5C\x95\x5C"},
        {1252, "%s", "\x95\x5C\x95\x5C", 4, "\x95\x5C\x95"},
    };
    for (const Case& c : cases) {
        CodePage page(c.page);
        char buffer[80];
        std::memset(buffer, '#', sizeof buffer);
        const int n = FormatText(buffer, c.size, c.format, c.argument);
        EXPECT_STREQ(buffer, c.expected) << (c.format ? c.format : "null") << " size " << c.size;
        EXPECT_EQ(n, static_cast<int>(std::strlen(c.expected)));
        EXPECT_EQ(buffer[c.size], '#') << "wrote past the size";
    }
    char untouched = '#';
    EXPECT_EQ(FormatText(&untouched, 0, "abc", "x"), 0);
    EXPECT_EQ(untouched, '#');
}

TEST(TextTest, FormatTextLongArgumentStaysInBounds) {
    const std::string huge(100000, 'x');
    std::vector<char> buffer(300, '#');
    const int n = FormatText(buffer.data(), 256, "<%s>", huge.c_str());
    EXPECT_EQ(n, 255);
    EXPECT_EQ(buffer[255], 0);
    EXPECT_EQ(buffer[256], '#');
    EXPECT_EQ(std::string(buffer.data(), 2), "<x");
}

// Both overflow policies on ranges where they differ, the blank sets, and a text that ends
// where its view ends rather than at a terminator.
TEST(TextTest, ScanSignedNumberKeepsEachOverflowPolicy) {
    constexpr NumberRule SHORT{-32768, 32767, Overflow::Saturate, Blanks::SpaceAndTab};
    constexpr NumberRule WAIT{-1073741824, 2147483647, Overflow::Saturate, Blanks::WhiteSpace};
    constexpr NumberRule WORD32{0, 0xFFFFFFFF, Overflow::Wrap, Blanks::SpaceAndTab};
    constexpr NumberRule WORD16{-32768, 32767, Overflow::Wrap, Blanks::SpaceAndTab};
    struct Case {
        std::string_view text;
        NumberRule rule;
        std::int64_t expected;
    };
    const Case cases[] = {
        {"", SHORT, 0},
        {"  \t-12x", SHORT, -12},
        {"+7", SHORT, 7},
        {"-", SHORT, 0},
        {"\n5", SHORT, 0}, // a line feed is no blank of this rule
        {"\n\v\f\r 5", WAIT, 5},
        {"32768", SHORT, 32767},
        {"-32768", SHORT, -32768},
        {"-32769", SHORT, -32768},
        {"000000000000000000000000012", SHORT, 12},
        {"99999999999999999999999999", SHORT, 32767},
        {"-1073741825", WAIT, -1073741824},
        {"2147483648", WAIT, 2147483647},
        {"-1", WORD32, 4294967295},
        {"4294967296", WORD32, 0},
        {"4294967297", WORD32, 1},
        {"-4294967297", WORD32, 4294967295},
        {"32768", WORD16, -32768},
        {"-32769", WORD16, 32767},
        {std::string_view("123456", 2), WORD32, 12},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScanSignedNumber(c.text, c.rule), c.expected) << c.text;
}

} // namespace
} // namespace tv
