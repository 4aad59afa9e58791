// The hooks' kept look-ups follow what the dialogs change: a hot key pressed before a change
// filled them, the same window's hot keys after it find the changed menu.
#include "tests/case_table.h"
#include "tests/menu_dialog_harness.h"

#include "hooks/hooks.h"

namespace tv::test {
namespace {

const char* const ONE_MENU = "[AppsList$$]\r\n"
                             "Notepad*=1K2a\r\n"
                             "\r\n"
                             "[System$$]\r\n"
                             "(DoubleClick)=0K6e\r\n"
                             "\r\n"
                             "[Notepad*]\r\n"
                             "First=@first@\r\n";

class HookLookUpDialogTest : public MenuDialogScenario {
  protected:
    static void Chord(std::initializer_list<BYTE> modifiers, BYTE key) {
        for (BYTE m : modifiers)
            sim::KeyDown(m);
        sim::KeyPress(key);
        for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it)
            sim::KeyUp(*it);
        sim::WaitMs(200);
    }
};

TEST_F(HookLookUpDialogTest, HotKeysChangedInTheDialogsWorkInTheSameWindowAtOnce) {
    ASSERT_TRUE(Start(ONE_MENU));
    sim::Do("start a notepad", [] {
        sim::MakeNotepad("Notepad - A.TXT", {100, 100, 600, 500}, true);
    });
    // Looked up and kept: the menu's hot key shows it, Ctrl+K is no hot key yet.
    Chord({VK_CONTROL}, VK_F1);
    sim::Do("look", [] { ASSERT_EQ(sim::OpenMenus().size(), 1u); });
    sim::MenuEscape();
    Chord({VK_CONTROL}, 'K');
    Chord({VK_CONTROL}, 'J');
    // The double-click menu's look-up does not depend on the window: an item on Ctrl+J added to
    // it is found only because the tables are seen to have changed.
    OpenMenu("(DoubleClick)");
    sim::ClickControl(MENU, menu::ADD);
    sim::TypeInto(ADD_ITEM, editor::CAPTION, "Double");
    sim::ClickControl(ADD_ITEM, editor::CTRL);
    sim::ChooseComboRow(ADD_ITEM, editor::HOT_KEY, "J");
    sim::TypeInto(ADD_ITEM, editor::COMMAND, "\"dc\"");
    sim::ClickControl(ADD_ITEM, IDOK);
    CloseMenu();
    // The menu's hot key becomes Ctrl+Shift+F7, and an item on Ctrl+K is added.
    OpenMenu("Notepad*");
    sim::ClickControl(MENU, menu::SHIFT);
    sim::ChooseComboRow(MENU, menu::HOT_KEY, "F7");
    sim::ClickControl(MENU, menu::ADD);
    sim::TypeInto(ADD_ITEM, editor::CAPTION, "New");
    sim::ClickControl(ADD_ITEM, editor::CTRL);
    sim::ChooseComboRow(ADD_ITEM, editor::HOT_KEY, "K");
    sim::TypeInto(ADD_ITEM, editor::COMMAND, "\"new\"");
    sim::ClickControl(ADD_ITEM, IDOK);
    CloseMenu();
    sim::Do("back to the notepad", [] {
        sim::MakeNotepad("Notepad - A.TXT", {100, 100, 600, 500}, true);
    });
    Chord({VK_CONTROL}, 'K');
    Chord({VK_CONTROL}, 'J');
    Chord({VK_CONTROL}, VK_F1); // no longer the menu's hot key
    Chord({VK_CONTROL, VK_SHIFT}, VK_F1 + 6);
    sim::Do("look", [] {
        ASSERT_EQ(sim::OpenMenus().size(), 1u);
        EXPECT_EQ(sim::OpenMenus()[0][0], "First");
    });
    sim::MenuEscape();
    ASSERT_TRUE(Play());
    const Sequence itemAdded = InMenuDialog({"dialog 5 open", "dialog 5 end 1"});
    EXPECT_TRUE(Saw(POPUP_SHOWN + itemAdded + itemAdded + Typed("newdc") + POPUP_SHOWN));
}

} // namespace
} // namespace tv::test
