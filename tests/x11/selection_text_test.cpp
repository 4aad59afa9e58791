// The selections' texts as X programs and the program's edit boxes write them: Latin-1 for
// STRING ("?" for what it lacks), UTF-8 read character by character, line breaks both ways.
#include <gtest/gtest.h>

#include "platform/x11/x11_internal.h"

namespace tv::x11 {
namespace {

TEST(X11SelectionText, StringIsLatin1AndWhatItLacksIsAQuestionMark) {
    const struct {
        const char* utf8;
        const char* latin1;
    } cases[] = {
        {"plain", "plain"},
        {"caf\xC3\xA9 \xC3\x9F", "caf\xE9 \xDF"},
        {"\xE6\x97\xA5\xE6\x9C\xAC", "??"},  // two Japanese characters
        {"a\xF0\x9F\x98\x80z", "a?z"},       // beyond the basic plane
        {"broken \xC3 end", "broken ? end"}, // a lead byte without its trail
        {"\xE2\x82\xAC", "?"},               // the euro sign is not Latin-1
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Latin1OfUtf8(c.utf8), c.latin1) << c.utf8;
        if (std::string(c.latin1).find('?') == std::string::npos) {
            EXPECT_EQ(Utf8OfLatin1(c.latin1), c.utf8) << c.utf8;
        }
    }
}

TEST(X11SelectionText, LineBreaksGoAsXProgramsWriteThemAndComeBackAsTheBoxesKeepThem) {
    const struct {
        const char* windows;
        const char* unix;
    } cases[] = {
        {"one", "one"},
        {"one\r\ntwo\r\n", "one\ntwo\n"},
        {"\r\n\r\n", "\n\n"},
        {"a\rb", "a\rb"}, // a lone carriage return is no line break
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UnixLineBreaks(c.windows), c.unix) << c.windows;
        EXPECT_EQ(WindowsLineBreaks(c.unix), c.windows) << c.unix;
    }
    EXPECT_EQ(WindowsLineBreaks("kept\r\nand\nmended"), "kept\r\nand\r\nmended");
}

} // namespace
} // namespace tv::x11
