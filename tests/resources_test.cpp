// Tests of the generated resource tables: exact bytes per code page, both languages complete.
#include "resources/resources.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

using tv::PictureResource;

constexpr unsigned kJapanese = 1000;
constexpr unsigned kStringIds[] = {1,  2,  3,  4,  5,  6,  10, 11, 12, 13, 14, 15, 16, 17, 18,
                                   19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 41, 42, 43};
// Must name the same dialogs as ExpectedDialogs(), because the layout and language tests walk this
// list while the control test walks that table. Numbers 7, 8 and 14 are expected to be absent by
// UnusedIdsHaveNoDialog.
constexpr int kDialogIds[] = {1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 13};

// An id with the bytes it must yield. The view is made from a literal, so it ends before the
// terminating zero, just as the view made of the looked-up text does.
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
        // The id already includes the language offset here, unlike the entries of kStringIds.
        const char* text = tv::ResourceString(c.id);
        // Has to come before the comparison: building a string_view from a null pointer is
        // undefined. An ASSERT also ends the whole test, whereas an EXPECT lets the remaining
        // cases run.
        ASSERT_NE(text, nullptr) << "string " << c.id;
        EXPECT_EQ(std::string_view(text), c.bytes) << "string " << c.id;
    }
}

TEST(ResourceStrings, EveryIdExistsInBothLanguagesWithinTheLoadBuffer) {
    for (unsigned id : kStringIds)
        for (unsigned language : {0u, kJapanese}) {
            // English comes first with offset 0, then Japanese: id 5 is looked up as 5 and as
            // 1005.
            const char* text = tv::ResourceString(id + language);
            ASSERT_NE(text, nullptr) << "string " << id + language;
            EXPECT_GT(std::strlen(text), 0u) << "string " << id + language;
            // LoadText reads into 255 bytes.
            EXPECT_LE(std::strlen(text), 254u) << "string " << id + language;
        }
}

TEST(ResourceStrings, UnusedIdsHaveNoString) {
    // Covers both edges and the gap in each language: 1000, 1007 and 1031 are the Japanese
    // counterparts of 0, 7 and 31. 999 lies just below the Japanese range, and 2001 would find
    // string 1 if the lookup reduced ids modulo 1000.
    for (unsigned id : {0u, 7u, 8u, 9u, 31u, 999u, 1000u, 1007u, 1031u, 2001u})
        EXPECT_EQ(tv::ResourceString(id), nullptr) << "string " << id;
}

int CountFormatArguments(std::string_view text) {
    // '%' is never a Shift-JIS trail byte, so a byte scan finds only real ones.
    int count = 0;
    // Each search resumes behind the two characters just found, so a match counts once. In "Delete
    // %s OK?" the first hit is at 7, the next search starts at 9 and finds nothing, and the count
    // is 1.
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
        // Both pointers must be checked before they turn into string_view arguments below.
        ASSERT_TRUE(english && japanese) << "string " << id;
        // The limit is tested on the English text alone; the equality that follows carries it over
        // to the Japanese one. Texts without an argument pass as 0 and 0.
        EXPECT_LE(CountFormatArguments(english), 1) << "string " << id;
        EXPECT_EQ(CountFormatArguments(english), CountFormatArguments(japanese)) << "string " << id;
    }
}

// The file filter is split at its last character, so both languages must end in it.
TEST(ResourceStrings, FileFilterEndsWithItsSeparator) {
    for (unsigned id : {16u, 16u + kJapanese}) {
        std::string_view filter = tv::ResourceString(id);
        // Calling back() on an empty view is undefined, so emptiness has to stop the test first.
        ASSERT_FALSE(filter.empty());
        EXPECT_EQ(filter.back(), '|') << "string " << id;
    }
}

struct CaptionCase {
    int id;
    std::string_view caption;
};

// A sample of dialogs, not the full set; that each dialog has some caption at all is tested
// separately below.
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
        // The caption cannot tell 1002 from 1004, which share one, so the id is compared as well
        // to catch a lookup that returns the wrong entry.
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
        // The two languages differ on purpose: English carries an explicit 9 point font, while a
        // size of 0 in the Japanese dialogs stands for having none of their own.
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
        // Must stop the test on a mismatch, because the loop indexes both control arrays with the
        // English count and could run past a shorter Japanese one.
        ASSERT_EQ(english->controlCount, japanese->controlCount) << "dialog " << id;
        for (int i = 0; i < english->controlCount; ++i) {
            // Controls are compared position by position, so the same set in a different order
            // fails. Order matters in a dialog template, as it sets the tab sequence and the
            // extent of radio groups. Texts and positions may differ between languages.
            EXPECT_EQ(english->controls[i].id, japanese->controls[i].id) << "dialog " << id;
            EXPECT_STREQ(english->controls[i].className, japanese->controls[i].className)
                << "dialog " << id;
        }
    }
}

// --- The controls of each dialog ---------------------------------------------------------------

// Window styles with the values of the Windows API, spelled out here so the table below does
// not depend on the generator's own names.
constexpr std::uint32_t kTabStop = 0x00010000;
constexpr std::uint32_t kGroup = 0x00020000;
constexpr std::uint32_t kVScroll = 0x00200000;
constexpr std::uint32_t kBorder = 0x00800000;
// Both bits together, 0x50000000, are demanded of every control in the expected table,
// independently of its StyleRule.
constexpr std::uint32_t kChildVisible = 0x40000000 | 0x10000000;
constexpr std::uint32_t kDialogCaptionSysMenu = 0x00C00000 | 0x00080000;
// The low four bits of a button style hold one number, not separate flags, so they have to be
// compared as a whole. An auto radio button, 9, also has bit 0x0001 set, yet it is no default push
// button.
constexpr std::uint32_t kButtonType = 0x000F;
constexpr std::uint32_t kPushButton = 0x0000, kDefPushButton = 0x0001, kCheckBox = 0x0002,
                        kAutoRadioButton = 0x0009;
// Like the button type, a number to compare whole: testing a static icon, 3, for the single bit
// 0x0001 would wrongly report centred text.
constexpr std::uint32_t kStaticType = 0x001F;
constexpr std::uint32_t kStaticCentre = 0x0001, kStaticIcon = 0x0003;
constexpr std::uint32_t kEditMultiLine = 0x0004, kEditAutoHScroll = 0x0080;
// Low style bits get their meaning from the window class: 0x0001 is a notifying list here but a
// default button or centred text above. A rule therefore makes sense only together with the class
// name in its ExpectedControl.
constexpr std::uint32_t kListNotify = 0x0001, kListSort = 0x0002, kListDisableNoScroll = 0x1000;
// The drop-down list type fills the whole type mask, so the other combo box types cannot match it.
constexpr std::uint32_t kComboType = 0x0003, kComboDropDownList = 0x0003, kComboSort = 0x0100;
// The low half of the style word is the part that belongs to the window class; the general window
// bits such as child and visible sit above it.
constexpr std::uint32_t kFrameStyle = 0xFFFF;

// The style bits a control must have under mask: (style & mask) == bits.
struct StyleRule {
    // Bits in mask but not in bits must be clear, and those outside mask are ignored. A bit set in
    // bits but missing from mask would make the rule impossible to meet.
    std::uint32_t mask, bits;
};
// With an empty mask the test becomes 0 == 0, so this accepts any style; used for labels whose
// alignment is not fixed.
constexpr StyleRule kAnyStatic{0, 0};
constexpr StyleRule kCentredStatic{kStaticType, kStaticCentre};
constexpr StyleRule kIconStatic{kStaticType, kStaticIcon};
// Mask 0x0001000F with bits 0x00010000: the type must be 0 and the tab stop set. A default button,
// 0x00010001, fails this rule, so the tables also pin down which buttons are not the default.
constexpr StyleRule kPush{kButtonType | kTabStop, kPushButton | kTabStop};
constexpr StyleRule kDefPush{kButtonType | kTabStop, kDefPushButton | kTabStop};
constexpr StyleRule kPlainCheck{kButtonType | kTabStop, kCheckBox | kTabStop};
// The group bit marks where a radio group begins. The first button must carry it and the following
// ones must not, or choosing one button would no longer clear the others.
constexpr StyleRule kFirstRadio{kButtonType | kGroup | kTabStop,
                                kAutoRadioButton | kGroup | kTabStop};
// The tab stop is left out of the mask, so later buttons of a group may have it or not.
constexpr StyleRule kNextRadio{kButtonType | kGroup, kAutoRadioButton};
// The multi-line bit is in the mask but not in the bits, so it must be clear: mask 0x00010084 has
// to give 0x00010080.
constexpr StyleRule kOneLineEdit{kEditMultiLine | kEditAutoHScroll | kTabStop,
                                 kEditAutoHScroll | kTabStop};
// Horizontal auto-scroll must be clear here, which makes a multi-line edit control wrap long
// commands instead of moving them sideways.
constexpr StyleRule kCommandEdit{kEditMultiLine | kEditAutoHScroll | kVScroll | kBorder | kTabStop,
                                 kEditMultiLine | kVScroll | kBorder | kTabStop};
// Mask and bits are equal, so all five styles are required. The last list style keeps the scroll
// bar in place, disabled, when the entries fit.
constexpr StyleRule kApplicationList{
    kListSort | kListNotify | kVScroll | kListDisableNoScroll | kTabStop,
    kListSort | kListNotify | kVScroll | kListDisableNoScroll | kTabStop};
// Sorting must be off: this list belongs to dialog 3, whose Item Up and ItemDown buttons arrange
// the entries, and a sorting list would impose its own order.
constexpr StyleRule kItemList{kListSort | kListNotify | kVScroll | kBorder | kTabStop,
                              kListNotify | kVScroll | kBorder | kTabStop};
// Differs from kItemList in the sort bit alone, which is required here.
constexpr StyleRule kWindowList{kListSort | kListNotify | kVScroll | kBorder | kTabStop,
                                kListSort | kListNotify | kVScroll | kBorder | kTabStop};
// The sort bit is masked and must be clear, so the keys stay in the order in which they are added.
constexpr StyleRule kKeyCombo{kComboType | kComboSort | kVScroll | kTabStop,
                              kComboDropDownList | kVScroll | kTabStop};
// The entire low half must equal 1, so an additional frame style bit fails the rule; kGroupFrame
// demands 0 in the same way.
constexpr StyleRule kSingleFrame{kFrameStyle, 1};
constexpr StyleRule kGroupFrame{kFrameStyle, 0};

// One control as a dialog must offer it. A control without an id is found by its English text.
// inside: the frames (ids) that must enclose it, 0 for none.
struct ExpectedControl {
    // -1 marks a control without an id of its own. FindControl then looks for its text, in the
    // language under test, which must be unique among such controls in its dialog.
    int id;
    const char* className;
    StyleRule style;
    const char* english;
    const char* japanese; // UTF-8
    // The order of the two frames does not matter. A 0 merely skips the check; it does not claim
    // that the control lies outside the frames.
    int inside[2];
};

// Holds the English id and both texts, so one entry describes two dialogs; the test derives the
// Japanese id from it.
struct ExpectedDialog {
    int id;
    std::vector<ExpectedControl> controls;
};

// Dialogs 4, 9, 10 and 11 share this layout and differ in their prompt. Frames are nested: edit
// field 101 must lie within 104, and 104 within 102.
std::vector<ExpectedControl> NameDialogControls(const char* english, const char* japanese) {
    return {
        {-1, "STATIC", kAnyStatic, english, japanese, {102, 0}},
        {101, "EDIT", kOneLineEdit, "", "", {104, 102}},
        {1, "BUTTON", kDefPush, "&OK", "確認", {0, 0}},
        {2, "BUTTON", kPush, "&Cancel", "中止", {0, 0}},
        {104, "Rimframe", kSingleFrame, "", "", {102, 0}},
        {102, "Rimframe", kGroupFrame, "", "", {0, 0}},
    };
}

// Shared by both item editors, with identical labels in the two languages. The ids run from 104 to
// 121 without a gap and must stay clear of the other ids in ItemEditorControls.
const ExpectedControl kKeyButtons[] = {
    {104, "BUTTON", kPush, "&Alt", "&Alt", {0, 0}},
    {105, "BUTTON", kPush, "Ctrl", "Ctrl", {0, 0}},
    {106, "BUTTON", kPush, "Shift", "Shift", {0, 0}},
    {107, "BUTTON", kPush, "&Up", "&Up", {0, 0}},
    {108, "BUTTON", kPush, "&Down", "&Down", {0, 0}},
    {109, "BUTTON", kPush, "&Left", "&Left", {0, 0}},
    {110, "BUTTON", kPush, "&Right", "&Right", {0, 0}},
    {111, "BUTTON", kPush, "&Tab", "&Tab", {0, 0}},
    {112, "BUTTON", kPush, "&Exec", "&Exec", {0, 0}},
    {113, "BUTTON", kPush, "Acti&ve", "Acti&ve", {0, 0}},
    {114, "BUTTON", kPush, "E&nter", "E&nter", {0, 0}},
    {115, "BUTTON", kPush, "&PgUp", "&PgUp", {0, 0}},
    {116, "BUTTON", kPush, "PgD&wn", "PgD&wn", {0, 0}},
    {117, "BUTTON", kPush, "ES&C", "ES&C", {0, 0}},
    {118, "BUTTON", kPush, "&Space", "&Space", {0, 0}},
    {119, "BUTTON", kPush, "Ho&me", "Ho&me", {0, 0}},
    {120, "BUTTON", kPush, "End", "End", {0, 0}},
    {121, "BUTTON", kPush, "&BS", "&BS", {0, 0}},
};

// Builds dialog 5 when edit is false and dialog 6 when it is true. They differ in the prompt and
// in control 101, which takes input for a new item but is a static text when an existing one is
// edited. OK is expected to be a plain button, not the default one.
std::vector<ExpectedControl> ItemEditorControls(bool edit) {
    std::vector<ExpectedControl> controls = {
        {-1,
         "STATIC",
         kAnyStatic,
         edit ? "Edit Menu &Item:" : "New Menu &Item:",
         "メニュー項目(&I):",
         {0, 0}},
        edit ? ExpectedControl{101, "STATIC", kCentredStatic, "", "", {103, 0}}
             : ExpectedControl{101, "EDIT", kOneLineEdit, "", "", {103, 0}},
        {103, "Rimframe", kSingleFrame, "", "", {0, 0}},
        {-1, "STATIC", kAnyStatic, "Hot Key", "ホットキー", {0, 0}},
        {140, "BUTTON", kPlainCheck, "Alt", "Alt", {9, 0}},
        {141, "BUTTON", kPlainCheck, "Ctrl", "Ctrl", {9, 0}},
        {142, "BUTTON", kPlainCheck, "Shift", "Shift", {9, 0}},
        {143, "COMBOBOX", kKeyCombo, "", "", {9, 0}},
        {9, "Rimframe", kSingleFrame, "", "", {0, 0}},
        {-1, "STATIC", kAnyStatic, "Co&mmand:", "実行コマンド(&M):", {0, 0}},
        {102, "EDIT", kCommandEdit, "", "", {0, 0}},
        {1, "BUTTON", kPush, "&OK", "確認", {0, 0}},
        {2, "BUTTON", kPush, "&Cancel", "中止", {0, 0}},
        {8, "BUTTON", kPush, "&Help", "ヘルプ", {0, 0}},
    };
    // The order within the vector is free, since controls are looked up by id or text and not by
    // position.
    controls.insert(controls.end(), std::begin(kKeyButtons), std::end(kKeyButtons));
    return controls;
}

const std::vector<ExpectedDialog>& ExpectedDialogs() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Adding a dialog here also calls for its number in kDialogIds.
    static const std::vector<ExpectedDialog> dialogs = {
        {1,
         {
             {-1, "STATIC", kIconStatic, "ICON_1", "ICON_1", {0, 0}},
             {1, "BUTTON", kPush, "&OK", "了解", {0, 0}},
         }},
        {2,
         {
             {101, "BUTTON", kDefPush, "&Close", "終了", {0, 0}},
             {-1, "STATIC", kAnyStatic, "A&pplications:", "アプリケーション名(&P):", {0, 0}},
             {103, "LISTBOX", kApplicationList, "", "", {0, 0}},
             {110, "BUTTON", kPush, "De&fine", "設定", {0, 0}},
             {104, "BUTTON", kPush, "&New", "新規", {0, 0}},
             {102, "BUTTON", kPush, "&Delete", "削除", {0, 0}},
             {105, "BUTTON", kPush, "&Copy", "複写", {0, 0}},
             {8, "BUTTON", kPush, "&Help", "ヘルプ", {0, 0}},
         }},
        {3,
         {
             {106, "BUTTON", kDefPush, "&Close", "終了", {0, 0}},
             {-1, "STATIC", kAnyStatic, "Application Name", "アプリケーション名", {107, 0}},
             {120, "STATIC", kAnyStatic, "Appname", "Appname", {108, 107}},
             {-1, "STATIC", kAnyStatic, "Popup Position", "メニュー呼出し位置", {107, 0}},
             {110, "BUTTON", kPlainCheck, "Window", "ｳｨﾝﾄﾞｳ内", {9, 107}},
             {113, "BUTTON", kPlainCheck, "Title Bar", "ﾀｲﾄﾙﾊﾞｰ", {9, 107}},
             {114, "BUTTON", kPlainCheck, "Menu", "ﾒﾆｭｰ", {9, 107}},
             {-1, "STATIC", kAnyStatic, "Hot Key", "ホットキー", {107, 0}},
             {117, "BUTTON", kPlainCheck, "Alt", "Alt", {11, 107}},
             {118, "BUTTON", kPlainCheck, "Ctrl", "Ctrl", {11, 107}},
             {119, "BUTTON", kPlainCheck, "Shift", "Shift", {11, 107}},
             {121, "COMBOBOX", kKeyCombo, "", "", {11, 107}},
             {11, "Rimframe", kSingleFrame, "", "", {107, 0}},
             {-1, "STATIC", kAnyStatic, "App Control", "アプリ起動位置制御", {107, 0}},
             {115, "BUTTON", kPlainCheck, "Ctrl Create Pos.", "制御する", {10, 107}},
             {116, "BUTTON", kPush, "SavePos", "現在位置保存", {10, 107}},
             {10, "Rimframe", kSingleFrame, "", "", {107, 0}},
             {-1, "STATIC", kAnyStatic, "Menu &Items:", "メニュー項目(&I):", {0, 0}},
             {101, "LISTBOX", kItemList, "", "", {0, 0}},
             {102, "BUTTON", kPush, "&Edit", "編集", {0, 0}},
             {105, "BUTTON", kPush, "&Add", "追加", {0, 0}},
             {104, "BUTTON", kPush, "&Delete", "削除", {0, 0}},
             {109, "BUTTON", kPush, "&Rename", "名変更", {0, 0}},
             {103, "BUTTON", kPush, "Item &Up", "上移動", {0, 0}},
             {111, "BUTTON", kPush, "ItemDo&wn", "下移動", {0, 0}},
             {112, "BUTTON", kPush, "Sub&Menu", "ｻﾌﾞﾒﾆｭｰ", {0, 0}},
             {8, "BUTTON", kPush, "&Help", "ヘルプ", {0, 0}},
             {108, "Rimframe", kSingleFrame, "", "", {107, 0}},
             {9, "Rimframe", kSingleFrame, "", "", {107, 0}},
             {107, "Rimframe", kGroupFrame, "", "", {0, 0}},
         }},
        {4, NameDialogControls("Application Name:", "アプリケーション名:")},
        {5, ItemEditorControls(false)},
        {6, ItemEditorControls(true)},
        {9, NameDialogControls("New Application Name:", "新規アプリケーション名：")},
        {10, NameDialogControls("New Item Name:", "新項目名:")},
        {11, NameDialogControls("Menu Name:", "メニュー名:")},
        {12,
         {
             {-1, "STATIC", kAnyStatic, "Window &Title:", "ｳｨﾝﾄﾞｳﾀｲﾄﾙ(&T):", {0, 0}},
             {101, "LISTBOX", kWindowList, "", "", {0, 0}},
             {1, "BUTTON", kDefPush, "&OK", "確認", {0, 0}},
             {2, "BUTTON", kPush, "&Cancel", "中止", {0, 0}},
         }},
        {13,
         {
             {101, "BUTTON", kPlainCheck, "Autodraw submenus", "サブメニューを自動表示", {0, 0}},
             {102,
              "BUTTON",
              kPlainCheck,
              "Enable popup on Desktop",
              "壁紙上でもメニューを呼出す",
              {0, 0}},
             {-1,
              "STATIC",
              kCentredStatic,
              "Cursor shape in scroll mode",
              "ｽｸﾛｰﾙﾓｰﾄﾞ時のｶｰｿﾙ形状",
              {0, 0}},
             {103, "BUTTON", kFirstRadio, "", "", {106, 0}},
             {104, "BUTTON", kNextRadio, "", "", {106, 0}},
             {105, "BUTTON", kNextRadio, "", "", {106, 0}},
             {-1, "STATIC", kIconStatic, "ICON_2", "ICON_2", {106, 0}},
             {-1, "STATIC", kIconStatic, "ICON_3", "ICON_3", {106, 0}},
             {-1, "STATIC", kIconStatic, "ICON_4", "ICON_4", {106, 0}},
             {106, "Rimframe", kSingleFrame, "", "", {0, 0}},
             {1, "BUTTON", kDefPush, "&OK", "確認", {0, 0}},
             {2, "BUTTON", kPush, "&Cancel", "中止", {0, 0}},
             {8, "BUTTON", kPush, "&Help", "ヘルプ", {0, 0}},
         }},
    };
    return dialogs;
}

// UTF-8 to code page 932 with the C library, as Windows writes Shift-JIS.
std::string ShiftJis(const char* utf8) {
    // The target encoding comes first in iconv_open, the source second.
    iconv_t cd = iconv_open("CP932", "UTF-8");
    // Failure yields a readable text instead of an exception. It equals no control text in the
    // tables, so the test fails and the message shows the cause.
    if (cd == reinterpret_cast<iconv_t>(-1)) return "<no CP932 conversion>";
    // The output cannot run out of room: a UTF-8 character takes at least one byte and its code
    // page 932 form at most two. The input is copied because iconv takes a pointer to non-const
    // characters.
    std::string in = utf8, out(in.size() * 2 + 4, '\0');
    char* inPtr = in.data();
    char* outPtr = out.data();
    std::size_t inLeft = in.size(), outLeft = out.size();
    // Moves both pointers and lowers both remaining counts as it converts; outLeft gives the
    // length of the result afterwards.
    std::size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    // Closed before the result is examined, so the descriptor is released on the failure path too.
    iconv_close(cd);
    if (result == static_cast<std::size_t>(-1)) return "<not convertible>";
    // Cuts off the unused zeros. For 確認 the input has 6 bytes and the buffer 16; 4 bytes are
    // written, outLeft is 12 and the string shrinks to 4.
    out.resize(out.size() - outLeft);
    return out;
}

// Gives the first match or null. The result points into the dialog's own control array.
const tv::DialogControl* FindControl(const tv::DialogResource& dialog, int id,
                                     const std::string& text) {
    for (int i = 0; i < dialog.controlCount; ++i) {
        const tv::DialogControl& c = dialog.controls[i];
        // With a real id the text is ignored, which lets the caller report a wrong text
        // separately. With -1 the text is the key, so an unnumbered control with a wrong text
        // counts as missing.
        if (id != -1 ? c.id == id : c.id == -1 && text == c.text) return &c;
    }
    return nullptr;
}

// A combo box's template height includes its drop-down list; closed it is one line.
constexpr int kClosedComboHeight = 14;

// Right and bottom are exclusive, being position plus size.
struct Box {
    int left, top, right, bottom;
};

Box BoxOf(const tv::DialogControl& c) {
    // The smaller value is taken, so a combo box 80 units high counts as 14, while one already
    // lower than 14 keeps its height. Without this, an open list would seem to cover the controls
    // beneath it.
    int height = std::strcmp(c.className, "COMBOBOX") == 0 ? std::min(c.height, kClosedComboHeight)
                                                           : c.height;
    return {c.x, c.y, c.x + c.width, c.y + height};
}

// Edges may coincide when margin is 0. With margin 1, an outer box from 0 to 20 admits an inner
// one from 1 to 19, but not one that starts at 0.
bool Encloses(const Box& outer, const Box& inner, int margin = 0) {
    return outer.left + margin <= inner.left && outer.top + margin <= inner.top &&
           outer.right - margin >= inner.right && outer.bottom - margin >= inner.bottom;
}

// A frame draws its rim on its outermost pixels: what it encloses keeps a dialog unit clear.
constexpr int kFrameMargin = 1;

// The strict comparisons let neighbours touch: a box ending at 50 and one beginning at 50 do not
// overlap.
bool Overlap(const Box& a, const Box& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::string Describe(const tv::DialogControl& c) {
    return std::string(c.className) + " " + std::to_string(c.id) + " \"" + c.text + "\"";
}

// Every control of the dialog's table, with its class, style, text and frames, in both languages.
TEST(ResourceDialogs, OfferEveryControlOfTheirTable) {
    for (const ExpectedDialog& expected : ExpectedDialogs())
        for (int language : {0, 1}) {
            // The offset is cast so that the sum stays signed, as dialog ids are int while
            // kJapanese is unsigned.
            const int id = expected.id + language * static_cast<int>(kJapanese);
            const tv::DialogResource* dialog = tv::ResourceDialog(id);
            ASSERT_NE(dialog, nullptr) << "dialog " << id;
            EXPECT_EQ(dialog->style & kDialogCaptionSysMenu, kDialogCaptionSysMenu)
                << "dialog " << id << " has a caption with a system menu";
            for (const ExpectedControl& e : expected.controls) {
                // The tables hold Japanese as UTF-8 while the resources hold code page 932, so
                // conversion has to precede both the search and the comparison.
                const std::string text = language ? ShiftJis(e.japanese) : e.english;
                // Uses the English text for the Japanese dialog as well, which keeps failure
                // messages readable in a UTF-8 terminal.
                const std::string what = "dialog " + std::to_string(id) + " control " +
                                         std::to_string(e.id) + " \"" + e.english + "\"";
                const tv::DialogControl* c = FindControl(*dialog, e.id, text);
                ASSERT_NE(c, nullptr) << what << " is missing";
                EXPECT_STREQ(c->className, e.className) << what;
                EXPECT_EQ(c->style & e.style.mask, e.style.bits)
                    << what << ": style 0x" << std::hex << c->style;
                EXPECT_EQ(c->style & kChildVisible, kChildVisible) << what;
                // Matters for controls found by id; those found by their text have already matched
                // it.
                EXPECT_EQ(std::string(c->text), text) << what;
                for (int frameId : e.inside) {
                    if (!frameId) continue;
                    // Frame ids are real ids, so FindControl ignores the text passed here.
                    const tv::DialogControl* frame = FindControl(*dialog, frameId, "");
                    ASSERT_NE(frame, nullptr) << what << ": frame " << frameId;
                    EXPECT_TRUE(Encloses(BoxOf(*frame), BoxOf(*c), kFrameMargin))
                        << what << " lies inside frame " << frameId;
                }
            }
            // Nothing the dialog procedure might address beyond the table.
            for (int i = 0; i < dialog->controlCount; ++i) {
                const tv::DialogControl& c = dialog->controls[i];
                // Controls without an id cannot be told apart by number, so this reverse check
                // leaves them out.
                if (c.id == -1) continue;
                bool listed = false;
                for (const ExpectedControl& e : expected.controls)
                    listed = listed || e.id == c.id;
                EXPECT_TRUE(listed) << "dialog " << id << " has " << Describe(c);
            }
        }
}

// Each control lies in its dialog; controls do not overlap one another, and a frame either
// encloses a control or keeps clear of it.
TEST(ResourceDialogs, ControlsLieInTheirDialogWithoutOverlapping) {
    for (int base : kDialogIds)
        for (int id : {base, base + static_cast<int>(kJapanese)}) {
            const tv::DialogResource* dialog = tv::ResourceDialog(id);
            ASSERT_NE(dialog, nullptr) << "dialog " << id;
            ASSERT_GT(dialog->width, 0) << "dialog " << id;
            ASSERT_GT(dialog->height, 0) << "dialog " << id;
            // Control positions are relative to the dialog, so its own box starts at 0, 0.
            const Box client{0, 0, dialog->width, dialog->height};
            for (int i = 0; i < dialog->controlCount; ++i) {
                const tv::DialogControl& a = dialog->controls[i];
                EXPECT_TRUE(Encloses(client, BoxOf(a))) << "dialog " << id << ": " << Describe(a);
                const bool aFrame = std::strcmp(a.className, "Rimframe") == 0;
                // Starting behind i visits each pair once; four controls give six pairs. That
                // suffices because the conditions below are symmetric.
                for (int k = i + 1; k < dialog->controlCount; ++k) {
                    const tv::DialogControl& b = dialog->controls[k];
                    const bool bFrame = std::strcmp(b.className, "Rimframe") == 0;
                    const Box boxA = BoxOf(a), boxB = BoxOf(b);
                    if (aFrame || bFrame) {
                        // Enclosure is tried both ways, since a frame may stand before or after
                        // its contents in the array. Frames nested in frames pass by the same
                        // rule; one that cuts through a control or touches its rim from inside
                        // fails.
                        EXPECT_TRUE(!Overlap(boxA, boxB) || Encloses(boxA, boxB, kFrameMargin) ||
                                    Encloses(boxB, boxA, kFrameMargin))
                            << "dialog " << id << ": " << Describe(a) << " and " << Describe(b);
                    } else {
                        EXPECT_FALSE(Overlap(boxA, boxB))
                            << "dialog " << id << ": " << Describe(a) << " and " << Describe(b);
                    }
                }
            }
        }
}

TEST(ResourceDialogs, UnusedIdsHaveNoDialog) {
    // The Japanese numbers 1000, 1007, 1008 and 1014 mirror 0, 7, 8 and 14, so both edges and part
    // of the gap are probed in each language.
    for (int id : {0, 7, 8, 14, 1000, 1007, 1008, 1014})
        EXPECT_EQ(tv::ResourceDialog(id), nullptr) << "dialog " << id;
}

// Returns void because the ASSERT macros need it. A failing one leaves just this function, so the
// caller goes on to its next picture.
void ExpectWellFormed(const PictureResource& p, const std::string& what) {
    bool visible = false;
    for (int y = 0; y < tv::kPictureSize; ++y) {
        ASSERT_NE(p.rows[y], nullptr) << what << " row " << y;
        std::string_view row = p.rows[y];
        // The length must be exact before pixels are judged: a short row would leave pixels
        // undefined for code that reads a full square.
        ASSERT_EQ(row.size(), static_cast<std::size_t>(tv::kPictureSize)) << what << " row " << y;
        for (char c : row) {
            EXPECT_TRUE(c == tv::kPixelTransparent || c == tv::kPixelBlack || c == tv::kPixelWhite)
                << what << " row " << y << " pixel '" << c << "'";
            // One pixel that is not transparent, in any row, is enough.
            visible = visible || c != tv::kPixelTransparent;
        }
    }
    EXPECT_TRUE(visible) << what << " is empty";
    // Valid hot spots run from 0 to kPictureSize - 1. Icons pass through here too, so their hot
    // spot fields must also hold values in that range.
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
        // Guards against a lookup that returns another cursor; 2 and 3 share a hot spot and would
        // not be told apart by it.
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
    // Icon numbers run one ahead of the cursor ids because ICON_1 is the program's own icon.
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
    // Cursors 1 to 3 are all those in kCursorCases; a further cursor would need this bound raised.
    for (int id = 1; id <= 3; ++id) {
        const PictureResource* cursor = tv::ResourceCursor(id);
        ASSERT_NE(cursor, nullptr);
        // Collected over all rows, since single rows may well be equal; one differing row is
        // enough.
        bool differs = false;
        for (int y = 0; y < tv::kPictureSize; ++y)
            differs = differs || std::strcmp(program->rows[y], cursor->rows[y]) != 0;
        EXPECT_TRUE(differs) << "cursor " << id;
    }
}

TEST(ResourcePictures, UnknownNamesAndNumbersGiveNothing) {
    // The numbers next to the valid range are tried, then a lower-case spelling, which must not
    // match, and the "#1" form by which Windows can name a resource by number.
    for (const char* name : {"ICON_0", "ICON_5", "icon_1", "", "#1"})
        EXPECT_EQ(tv::ResourceIcon(name), nullptr) << name;
    EXPECT_EQ(tv::ResourceIcon(nullptr), nullptr);
    for (int id : {0, 4, -1})
        EXPECT_EQ(tv::ResourceCursor(id), nullptr) << id;
}

} // namespace
