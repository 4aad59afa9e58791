// A configuration file edited by hand while TAVRIN runs: read again on the next tick when none of
// TAVRIN's dialogs is open, no pop-up is on screen and no item hot key waits; never for TAVRIN's
// own writes.
#include "tests/case_table.h"
#include "tests/popup_harness.h"

#include "context/program.h"
#include "dialogs/dialogs.h"
#include "store/pair_list.h"

#include <functional>

namespace tv::test {
namespace {

constexpr POINT IN_NOTEPAD{300, 300};
const std::string BEFORE = "[AppsList$$]\r\nNotepad*=1\r\n[Notepad*]\r\nOld=<2A>@old@\r\n";
// Longer than before, so that the size tells the change even within one clock tick.
const std::string EDITED = "[AppsList$$]\r\nNotepad*=1\r\n[Notepad*]\r\nOld=<2A>@old@\r\n"
                           "New=<2B>@new@\r\n";

void CtrlKey(BYTE key) {
    sim::KeyDown(VK_CONTROL);
    sim::KeyDown(key);
    sim::KeyUp(key);
    sim::KeyUp(VK_CONTROL);
}

struct HandEditCase {
    const char* name;
    const char* menuEntry; // the system menu entry of the dialog open while the file is edited
    int dialog;            // 0: none
};
const HandEditCase HAND_EDIT_CASES[] = {
    {"nothing open", nullptr, 0},
    {"Preferences open", "Preferences...", IDD_SETUP},
    {"Application Definition open", "Define Menu  (S)...", IDD_APPLICATIONS},
};

class HandEditTest : public PopupScenario, public ::testing::WithParamInterface<HandEditCase> {};

TEST_P(HandEditTest, AHandEditIsReadOnTheNextTickWithNoDialogOpen) {
    const HandEditCase& c = GetParam();
    ASSERT_TRUE(Start(BEFORE));
    sim::Notepad pad = sim::StartNotepad("Notepad - A");
    if (c.dialog) sim::ChooseSystemMenu(ResidentWindow, c.menuEntry);
    sim::Do("edit the file", [&] { Write("tavrin.ini", EDITED); });
    sim::WaitMs(100);
    sim::Do("activate the notepad", [&] { SetActiveWindow(pad.frame); });
    CtrlKey('B');
    sim::WaitMs(100);
    sim::Do("look", [&] {
        EXPECT_EQ(sim::EditText(pad.edit), c.dialog ? "" : "new") << "with the dialog open";
    });
    if (c.dialog) {
        sim::InDialog(c.dialog, "back to the dialog", [](HWND dialog) { SetActiveWindow(dialog); });
        sim::PressEscape(c.dialog);
    }
    sim::WaitMs(100);
    sim::Do("activate the notepad", [&] { SetActiveWindow(pad.frame); });
    CtrlKey('B');
    sim::WaitMs(100);
    ASSERT_TRUE(Play());
    EXPECT_EQ(sim::EditText(pad.edit), c.dialog ? "new" : "newnew");
}

INSTANTIATE_TEST_SUITE_P(Store, HandEditTest, ::testing::ValuesIn(HAND_EDIT_CASES), ByCaseName());

// The menu on screen keeps its lists: the edit is read once it has closed, and the menu's
// choice still runs what it showed.
TEST_F(PopupScenario, AHandEditWhileAMenuIsOnScreenIsReadWhenItHasClosed) {
    ASSERT_TRUE(Start(BEFORE + "[System$$]\r\nPress=0\r\n"));
    sim::Notepad pad = sim::StartNotepad("Notepad - A");
    sim::RightDown(IN_NOTEPAD);
    sim::RightUp(IN_NOTEPAD);
    sim::WaitMs(60);
    sim::Do("edit the file", [&] {
        Write("tavrin.ini", "[AppsList$$]\r\nNotepad*=1\r\n[Notepad*]\r\nOld=<2A>@changed@\r\n"
                            "New=<2B>@new@\r\n[System$$]\r\nPress=0\r\n");
    });
    sim::WaitMs(100);
    sim::MenuChoose({"Old"});
    sim::WaitMs(200);
    CtrlKey('B');
    sim::WaitMs(100);
    ASSERT_TRUE(Play());
    EXPECT_EQ(sim::EditText(pad.edit), "oldnew");
}

// TAVRIN's own writes are what its tables hold already: they are never read again.
TEST_F(PopupScenario, TavrinsOwnWritesAreNotReadAgain) {
    ASSERT_TRUE(Start(BEFORE));
    sim::ChooseSystemMenu(ResidentWindow, "Preferences...");
    sim::ClickControl(IDD_SETUP, IDOK); // writes the settings
    std::uint32_t changes = 0;
    sim::WaitMs(60);
    sim::Do("note", [&] { changes = StoreChangeCount(); });
    sim::WaitMs(300);
    ASSERT_TRUE(Play());
    EXPECT_EQ(StoreChangeCount(), changes);
    EXPECT_NE(Read("tavrin.ini"), BEFORE); // it was written
}

} // namespace
} // namespace tv::test
