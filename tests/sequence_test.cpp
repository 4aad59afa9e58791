// The comparison of event sequences: exact, any-argument and optional rows, and the row the
// mismatch report names first.
#include "tests/sequence.h"

#include <gtest/gtest.h>

namespace tv::test {
namespace {

// The expected side is a Sequence, so a row may be a plain string, AnyArgs, Optional or a flow
// joined on with +, while the actual side is plain log lines. The name becomes part of the test's
// name, so it must be unique and made of letters, digits and underscores.
struct CompareCase {
    const char* name;
    Sequence expected;
    Lines actual;
    const char* firstWrong =
        nullptr; // the start of the report's first line, nullptr when they match
};

class SequenceCompare : public ::testing::TestWithParam<CompareCase> {};

TEST_P(SequenceCompare, MatchesOrNamesTheFirstWrongRow) {
    const CompareCase& c = GetParam();
    ::testing::AssertionResult result = SameSequence(c.expected, c.actual);
    if (!c.firstWrong) {
        EXPECT_TRUE(result);
        return;
    }
    // An unexpected match ends the test here, before its message is compared as a report.
    ASSERT_FALSE(result);
    // rfind from position 0 can match at the very start alone, which makes this a prefix test: the
    // report may go on with further lines.
    EXPECT_EQ(std::string(result.message()).rfind(c.firstWrong, 0), 0u) << result.message();
}

// Rows count from 0 along the expected side: in OptionalDoesNotExcuseAnother the optional row 0 is
// passed over, expected row 1 meets the first actual line, and the report says row 1. A side that
// has run out shows as "(nothing)". TapWith nests its keys: first down, second down, second up,
// first up.
INSTANTIATE_TEST_SUITE_P(
    Rows, SequenceCompare,
    ::testing::Values(
        CompareCase{"Equal", {"keydown 0x41", "keyup 0x41"}, {"keydown 0x41", "keyup 0x41"}},
        CompareCase{"WrongArgument",
                    {"keydown 0x41", "keyup 0x41"},
                    {"keydown 0x41", "keyup 0x42"},
                    "sequences differ at row 1: expected \"keyup 0x41\", got \"keyup 0x42\""},
        CompareCase{"ExtraEvent",
                    {"keydown 0x41"},
                    {"keydown 0x41", "beep"},
                    "sequences differ at row 1: expected \"(nothing)\", got \"beep\""},
        CompareCase{"MissingEvent",
                    {"beep", "keydown 0x41"},
                    {"beep"},
                    "sequences differ at row 1: expected \"keydown 0x41\", got \"(nothing)\""},
        CompareCase{"AnyArguments",
                    {AnyArgs("trackpopupmenu"), "beep"},
                    {"trackpopupmenu 0x2 10,20", "beep"}},
        CompareCase{"AnyArgumentsNeedTheWholeName",
                    {AnyArgs("key")},
                    {"keydown 0x41"},
                    "sequences differ at row 0: expected \"key ...\", got \"keydown 0x41\""},
        CompareCase{"AnyArgumentsAndATime",
                    {AnyArgs("150 trackpopupmenu")},
                    {"150 trackpopupmenu 0x2 10,20"}},
        CompareCase{"OptionalPresent",
                    {"beep", Optional("beep"), "char 0x61"},
                    {"beep", "beep", "char 0x61"}},
        CompareCase{
            "OptionalAbsent", {"beep", Optional("beep"), "char 0x61"}, {"beep", "char 0x61"}},
        CompareCase{"OptionalAtTheEnd", {"beep", Optional(AnyArgs("showwindow"))}, {"beep"}},
        CompareCase{"OptionalDoesNotExcuseAnother",
                    {Optional("beep"), "char 0x61"},
                    {"char 0x62"},
                    "sequences differ at row 1: expected \"char 0x61\", got \"char 0x62\""},
        CompareCase{"RecurringFlows",
                    Tap(0x41) + TapWith(0x11, 0x43) + POPUP_SHOWN,
                    {"keydown 0x41", "keyup 0x41", "keydown 0x11", "keydown 0x43", "keyup 0x43",
                     "keyup 0x11", "trackpopupmenu 0x0 0,0"}},
        CompareCase{"UserFlows",
                    UserTapWith(0x11, 0x74) + PopupChosen(7) + CTRL_LATCHED_AND_RELEASED,
                    {"user keydown 0x11", "user keydown 0x74", "user keyup 0x74", "user keyup 0x11",
                     "trackpopupmenu 0x02 512,384", "menu choose 7", "keydown 0x11",
                     "keyup 0x11"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct FilterCase {
    const char* event;
    bool visible;
};

class UserVisibleFilter : public ::testing::TestWithParam<FilterCase> {};

TEST_P(UserVisibleFilter, SeesWhatTheUserSees) {
    EXPECT_EQ(USER_VISIBLE.keeps(GetParam().event), GetParam().visible) << GetParam().event;
}

// The kind counts as a whole word: "msgbox" is visible while "msgbox-answer" is not, and "user
// keydown" does not pass for "keydown".
INSTANTIATE_TEST_SUITE_P(
    Events, UserVisibleFilter,
    ::testing::Values(FilterCase{"keydown 0x41", true}, FilterCase{"keyup 0x41", true},
                      FilterCase{"char 0x61", true}, FilterCase{"beep", true},
                      FilterCase{"msgbox 0x00 TAVRIN: hi", true},
                      FilterCase{"trackpopupmenu 0x2 1,2", true},
                      FilterCase{"shellexecute NOTEPAD.EXE||C:\\WINDOWS|1", true},
                      FilterCase{"exitwindows 0x00", true}, FilterCase{"showwindow \"x\" 1", true},
                      FilterCase{"menubar on \"x\"", true}, FilterCase{"dialog 2 open", true},
                      FilterCase{"dialog 2 end 0", true}, FilterCase{"winhelp x 3 0", true},
                      FilterCase{"getopenfilename t|d|f", true}, FilterCase{"vscroll 1", true},
                      FilterCase{"hscroll 0", true}, FilterCase{"setcursor 1", false},
                      FilterCase{"msgbox-answer 1", false}, FilterCase{"user keydown 0x41", false},
                      FilterCase{"settimer 1 50", false}, FilterCase{"setwindowshook 2", false},
                      FilterCase{"menu choose 5", false},
                      FilterCase{"createwindow a \"b\"", false}),
    [](const auto& info) {
        std::string name = info.param.event;
        // An event without arguments, such as "beep", has no blank: find gives npos and substr
        // keeps the whole word.
        name = name.substr(0, name.find(' '));
        // Google Test allows no hyphen in a name. The cast is needed because isalnum is undefined
        // for a negative char.
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        // The index keeps kinds that occur twice apart: the two dialog events become dialog_10 and
        // dialog_11, and "msgbox-answer 1" becomes msgbox_answer_17.
        return name + "_" + std::to_string(info.index);
    });

TEST(Filters, NamedFiltersKeepWhatTheirNamesSay) {
    EXPECT_TRUE(WITH_USER_ACTIONS.keeps("user keydown 0x41"));
    EXPECT_TRUE(WITH_USER_ACTIONS.keeps("menu choose 5"));
    EXPECT_TRUE(WITH_USER_ACTIONS.keeps("beep"));
    EXPECT_FALSE(WITH_USER_ACTIONS.keeps("settimer 1 50"));
    // VisibleAnd adds kinds to the visible ones and VisibleWithout takes some away, while Only
    // starts from none. The second check of each pair shows that the rest of the set is kept.
    EXPECT_TRUE(VisibleAnd({"settimer"}).keeps("settimer 1 50"));
    EXPECT_TRUE(VisibleAnd({"settimer"}).keeps("beep"));
    EXPECT_FALSE(VisibleWithout({"beep"}).keeps("beep"));
    EXPECT_TRUE(VisibleWithout({"beep"}).keeps("char 0x61"));
    EXPECT_FALSE(Only({"beep"}).keeps("char 0x61"));
    EXPECT_EQ(Only({"keydown", "keyup"}).name, "only keydown keyup");
}

TEST(Recorder, ARecorderInsideAnotherLeavesItRecording) {
    sim::Reset();
    Recorder outer;
    sim::Log("beep");
    {
        Recorder inner;
        sim::Log("char 0x61");
        // Restart drops "char 0x61" from the inner recording alone; the outer one must still hold
        // it at the end.
        inner.Restart();
        sim::Log("char 0x62");
        EXPECT_TRUE(inner.Matches({"char 0x62"}));
    }
    sim::Log("char 0x63");
    EXPECT_TRUE(outer.Matches({"beep", "char 0x61", "char 0x62", "char 0x63"}));
    sim::Reset();
}

TEST(Recorder, TimesAreMillisecondsSinceTheStartAndNotesAreAlwaysSeen) {
    sim::Reset();
    // The clock is moved before the recording starts, so a time counted from the reset would read
    // 57 below and not 50.
    sim::State().now += 7;
    Recorder recorder;
    sim::State().now += 50;
    sim::Log("keydown 0x41");
    sim::Log("settimer 1 50");
    recorder.Note("end");
    // The default filter hides the settimer event, but the note gets through, with the time at
    // which it was made.
    EXPECT_TRUE(recorder.MatchesTimed({"50 keydown 0x41", "50 end"}));
    // Here the first 50 is the time and the last one the timer's own argument. The note passes
    // even a filter that does not list it.
    EXPECT_TRUE(recorder.MatchesTimed({"50 settimer 1 50", "50 end"}, Only({"settimer"})));
    EXPECT_EQ(recorder.Count("settimer"), 1u);
    sim::Reset();
}

} // namespace
} // namespace tv::test
