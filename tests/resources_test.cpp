// Tests of the generated resource tables: exact bytes per code page, both languages complete.
#include "resources/resources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>

namespace {

using tv::PictureResource;

constexpr unsigned kJapanese = 1000;
constexpr unsigned kStringIds[] = {1,  2,  3,  4,  5,  6,  10, 11, 12, 13, 14, 15,
                                   16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27};
constexpr int kDialogIds[] = {1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 13};

struct StringCase {
    unsigned id;
    std::string_view bytes;
};

// Japanese bytes are Shift-JIS as Windows writes it (code page 932), spelled out by hand.
const StringCase kStringCases[] = {
    {1, "Already exist."},
    {5, "Define Menu  (&S)..."},
    {11, "Delete %s OK?"},
    {16, "Program|*.EXE;*.COM;*.PIF;*.BAT|All Files(*.*)|*.*|"},
    {23, "Do Command?"},
    // すでに実行中です． (full-width stop)
    {1001, "\x82\xB7\x82\xC5\x82\xC9\x8E\xC0\x8D\x73\x92\x86\x82\xC5\x82\xB7\x81\x44"},
    // メニュー登録(&S)...
    {1005, "\x83\x81\x83\x6A\x83\x85\x81\x5B\x93\x6F\x98\x5E(&S)..."},
    // %s を削除しますか?
    {1011, "%s \x82\xF0\x8D\xED\x8F\x9C\x82\xB5\x82\xDC\x82\xB7\x82\xA9?"},
    // プログラム|...|全ファイル(*.*)|*.*|
    {1016, "\x83\x76\x83\x8D\x83\x4F\x83\x89\x83\x80|*.EXE;*.COM;*.PIF;*.BAT|"
           "\x91\x53\x83\x74\x83\x40\x83\x43\x83\x8B(*.*)|*.*|"},
    // TAVRIN設定(&P)...
    {1021, "TAVRIN\x90\xDD\x92\xE8(&P)..."},
};

TEST(ResourceStrings, HaveTheExactBytesOfTheirCodePage) {
    for (const StringCase& c : kStringCases) {
        const char* text = tv::ResourceString(c.id);
        ASSERT_NE(text, nullptr) << "string " << c.id;
        EXPECT_EQ(std::string_view(text), c.bytes) << "string " << c.id;
    }
}

TEST(ResourceStrings, EveryIdExistsInBothLanguagesWithinTheLoadBuffer) {
    for (unsigned id : kStringIds)
        for (unsigned language : {0u, kJapanese}) {
            const char* text = tv::ResourceString(id + language);
            ASSERT_NE(text, nullptr) << "string " << id + language;
            EXPECT_GT(std::strlen(text), 0u) << "string " << id + language;
            // LoadText reads into 255 bytes.
            EXPECT_LE(std::strlen(text), 254u) << "string " << id + language;
        }
}

TEST(ResourceStrings, UnusedIdsHaveNoString) {
    for (unsigned id : {0u, 7u, 8u, 9u, 27u, 999u, 1000u, 1007u, 1027u, 2001u})
        EXPECT_EQ(tv::ResourceString(id), nullptr) << "string " << id;
}

int CountFormatArguments(std::string_view text) {
    // '%' is never a Shift-JIS trail byte, so a byte scan finds only real ones.
    int count = 0;
    for (std::size_t at = text.find("%s"); at != std::string_view::npos;
         at = text.find("%s", at + 2))
        ++count;
    return count;
}

// LoadText formats with a single text argument: each language must take the same one.
TEST(ResourceStrings, BothLanguagesTakeTheSameSingleArgument) {
    for (unsigned id : kStringIds) {
        const char* english = tv::ResourceString(id);
        const char* japanese = tv::ResourceString(id + kJapanese);
        ASSERT_TRUE(english && japanese) << "string " << id;
        EXPECT_LE(CountFormatArguments(english), 1) << "string " << id;
        EXPECT_EQ(CountFormatArguments(english), CountFormatArguments(japanese)) << "string " << id;
    }
}

// The file filter is split at its last character, so both languages must end in it.
TEST(ResourceStrings, FileFilterEndsWithItsSeparator) {
    for (unsigned id : {16u, 16u + kJapanese}) {
        std::string_view filter = tv::ResourceString(id);
        ASSERT_FALSE(filter.empty());
        EXPECT_EQ(filter.back(), '|') << "string " << id;
    }
}

struct CaptionCase {
    int id;
    std::string_view caption;
};

const CaptionCase kCaptionCases[] = {
    {1, "About TAVRIN"},
    {4, "Add Current Application"},
    {13, "TAVRIN Setup"},
    // TAVRINについて
    {1001, "TAVRIN\x82\xC9\x82\xC2\x82\xA2\x82\xC4"},
    // アプリケーション登録, the same for dialogs 2 and 4
    {1002, "\x83\x41\x83\x76\x83\x8A\x83\x50\x81\x5B\x83\x56\x83\x87\x83\x93\x93\x6F\x98\x5E"},
    {1004, "\x83\x41\x83\x76\x83\x8A\x83\x50\x81\x5B\x83\x56\x83\x87\x83\x93\x93\x6F\x98\x5E"},
    // TAVRIN設定
    {1013, "TAVRIN\x90\xDD\x92\xE8"},
};

TEST(ResourceDialogs, CaptionsHaveTheExactBytesOfTheirCodePage) {
    for (const CaptionCase& c : kCaptionCases) {
        const tv::DialogResource* dialog = tv::ResourceDialog(c.id);
        ASSERT_NE(dialog, nullptr) << "dialog " << c.id;
        EXPECT_EQ(dialog->id, c.id);
        EXPECT_EQ(std::string_view(dialog->caption), c.caption) << "dialog " << c.id;
    }
}

TEST(ResourceDialogs, EveryDialogExistsInBothLanguagesWithItsFont) {
    for (int id : kDialogIds) {
        const tv::DialogResource* english = tv::ResourceDialog(id);
        const tv::DialogResource* japanese = tv::ResourceDialog(id + kJapanese);
        ASSERT_NE(english, nullptr) << "dialog " << id;
        ASSERT_NE(japanese, nullptr) << "dialog " << id + kJapanese;
        EXPECT_GT(std::strlen(english->caption), 0u);
        EXPECT_GT(std::strlen(japanese->caption), 0u);
        EXPECT_EQ(english->fontPoints, 9) << "dialog " << id;
        ASSERT_NE(english->fontName, nullptr) << "dialog " << id;
        EXPECT_STREQ(english->fontName, "Arial") << "dialog " << id;
        EXPECT_EQ(japanese->fontPoints, 0) << "dialog " << id + kJapanese << ": system font";
    }
}

// One dialog procedure serves both languages, so they must offer the same controls.
TEST(ResourceDialogs, BothLanguagesHaveTheSameControls) {
    for (int id : kDialogIds) {
        const tv::DialogResource* english = tv::ResourceDialog(id);
        const tv::DialogResource* japanese = tv::ResourceDialog(id + kJapanese);
        ASSERT_TRUE(english && japanese) << "dialog " << id;
        ASSERT_EQ(english->controlCount, japanese->controlCount) << "dialog " << id;
        for (int i = 0; i < english->controlCount; ++i) {
            EXPECT_EQ(english->controls[i].id, japanese->controls[i].id) << "dialog " << id;
            EXPECT_STREQ(english->controls[i].className, japanese->controls[i].className)
                << "dialog " << id;
        }
    }
}

TEST(ResourceDialogs, UnusedIdsHaveNoDialog) {
    for (int id : {0, 7, 8, 14, 1000, 1007, 1008, 1014})
        EXPECT_EQ(tv::ResourceDialog(id), nullptr) << "dialog " << id;
}

void ExpectWellFormed(const PictureResource& p, const std::string& what) {
    bool visible = false;
    for (int y = 0; y < tv::kPictureSize; ++y) {
        ASSERT_NE(p.rows[y], nullptr) << what << " row " << y;
        std::string_view row = p.rows[y];
        ASSERT_EQ(row.size(), static_cast<std::size_t>(tv::kPictureSize)) << what << " row " << y;
        for (char c : row) {
            EXPECT_TRUE(c == tv::kPixelTransparent || c == tv::kPixelBlack || c == tv::kPixelWhite)
                << what << " row " << y << " pixel '" << c << "'";
            visible = visible || c != tv::kPixelTransparent;
        }
    }
    EXPECT_TRUE(visible) << what << " is empty";
    EXPECT_GE(p.hotX, 0) << what;
    EXPECT_LT(p.hotX, tv::kPictureSize) << what;
    EXPECT_GE(p.hotY, 0) << what;
    EXPECT_LT(p.hotY, tv::kPictureSize) << what;
}

struct CursorCase {
    int id;
    int hotX, hotY;
};

const CursorCase kCursorCases[] = {{1, 16, 16}, {2, 0, 0}, {3, 0, 0}};

TEST(ResourcePictures, CursorsAreWellFormedWithTheirHotSpots) {
    for (const CursorCase& c : kCursorCases) {
        const PictureResource* cursor = tv::ResourceCursor(c.id);
        ASSERT_NE(cursor, nullptr) << "cursor " << c.id;
        EXPECT_TRUE(cursor->isCursor);
        EXPECT_EQ(cursor->id, c.id);
        EXPECT_EQ(cursor->hotX, c.hotX) << "cursor " << c.id;
        EXPECT_EQ(cursor->hotY, c.hotY) << "cursor " << c.id;
        ExpectWellFormed(*cursor, "cursor " + std::to_string(c.id));
    }
}

TEST(ResourcePictures, IconsAreWellFormed) {
    for (const char* name : {"ICON_1", "ICON_2", "ICON_3", "ICON_4"}) {
        const PictureResource* icon = tv::ResourceIcon(name);
        ASSERT_NE(icon, nullptr) << name;
        EXPECT_FALSE(icon->isCursor);
        EXPECT_STREQ(icon->name, name);
        ExpectWellFormed(*icon, name);
    }
}

// Preferences offers the scroll cursors by icons 2 to 4, which must show the same pictures.
TEST(ResourcePictures, PreferenceIconsRepeatTheScrollCursors) {
    const std::pair<const char*, int> pairs[] = {{"ICON_2", 1}, {"ICON_3", 2}, {"ICON_4", 3}};
    for (const auto& [name, id] : pairs) {
        const PictureResource* icon = tv::ResourceIcon(name);
        const PictureResource* cursor = tv::ResourceCursor(id);
        ASSERT_TRUE(icon && cursor) << name;
        for (int y = 0; y < tv::kPictureSize; ++y)
            EXPECT_STREQ(icon->rows[y], cursor->rows[y]) << name << " row " << y;
    }
}

TEST(ResourcePictures, ProgramIconDiffersFromTheCursorPictures) {
    const PictureResource* program = tv::ResourceIcon("ICON_1");
    ASSERT_NE(program, nullptr);
    for (int id = 1; id <= 3; ++id) {
        const PictureResource* cursor = tv::ResourceCursor(id);
        ASSERT_NE(cursor, nullptr);
        bool differs = false;
        for (int y = 0; y < tv::kPictureSize; ++y)
            differs = differs || std::strcmp(program->rows[y], cursor->rows[y]) != 0;
        EXPECT_TRUE(differs) << "cursor " << id;
    }
}

TEST(ResourcePictures, UnknownNamesAndNumbersGiveNothing) {
    for (const char* name : {"ICON_0", "ICON_5", "icon_1", "", "#1"})
        EXPECT_EQ(tv::ResourceIcon(name), nullptr) << name;
    EXPECT_EQ(tv::ResourceIcon(nullptr), nullptr);
    for (int id : {0, 4, -1})
        EXPECT_EQ(tv::ResourceCursor(id), nullptr) << id;
}

} // namespace
