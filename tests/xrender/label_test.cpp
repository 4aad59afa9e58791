// The renderer's labels: the "&" mnemonic found in the program's code page and placed in the
// UTF-8 text that is drawn, single- and double-byte.
#include <gtest/gtest.h>

// After gtest: the X headers' macros (None...) would break it.
#include "platform/text.h"
#include "platform/xrender/xrender_internal.h"

#include <string>

namespace tv::xrender {
namespace {

struct LabelCase {
    const char* what;
    unsigned codePage;
    std::string label;      // in the code page
    std::string text;       // UTF-8, as drawn
    std::string underlined; // UTF-8, the mnemonic's character ("": none)
};

TEST(RendererLabel, TheMnemonicIsTheCharacterAfterTheAmpersand) {
    const LabelCase cases[] = {
        {"a letter", 1252, "&Notepad", "Notepad", "N"},
        {"inside the text", 1252, "Ca&lculator", "Calculator", "l"},
        {"in parentheses after blanks", 1252, "Define Menu  (&S)...", "Define Menu  (S)...", "S"},
        {"a doubled ampersand is one", 1252, "Fish && &Chips", "Fish & Chips", "C"},
        {"only the first one counts", 1252, "&One &Two", "One Two", "O"},
        {"an ampersand at the end stays", 1252, "Tom&", "Tom&", ""},
        {"none", 1252, "Plain", "Plain", ""},
        {"Windows-1252 beyond ASCII", 1252, "Caf\xE9 &Menu", "Caf\xC3\xA9 Menu", "M"},
        // メモ帳(&N): the mnemonic after three double-byte characters.
        {"after Shift-JIS", 932, "\x83\x81\x83\x82\x92\xA0(&N)",
         "\xE3\x83\xA1\xE3\x83\xA2\xE5\xB8\xB3(N)", "N"},
        // &メモ: a double-byte mnemonic is the whole character.
        {"a double-byte mnemonic", 932, "&\x83\x81\x83\x82", "\xE3\x83\xA1\xE3\x83\xA2",
         "\xE3\x83\xA1"},
        // 表&: 0x95 0x5C is one character, its trail byte the code of a backslash.
        {"a trail byte that looks like ASCII", 932, "\x95\x5C&X", "\xE8\xA1\xA8X", "X"},
    };
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetActiveCodePage(c.codePage);
        const Label label = ParseLabel(c.label);
        EXPECT_EQ(label.text, c.text);
        EXPECT_EQ(label.text.substr(label.mnemonicStart, label.mnemonicLength), c.underlined);
    }
    SetActiveCodePage(1252);
}

TEST(RendererLabel, TextBecomesUtf8FromTheCodePageInForce) {
    SetActiveCodePage(932);
    EXPECT_EQ(Renderer::ToUtf8("\x83\x81\x83\x82\x92\xA0"), "\xE3\x83\xA1\xE3\x83\xA2\xE5\xB8\xB3");
    // A lead byte cut off at the end is shown as a question mark, not dropped with what follows.
    EXPECT_EQ(Renderer::ToUtf8("ab\x83"), "ab?");
    SetActiveCodePage(1252);
    EXPECT_EQ(Renderer::ToUtf8("\x93quoted\x94"), "\xE2\x80\x9Cquoted\xE2\x80\x9D");
}

} // namespace
} // namespace tv::xrender
