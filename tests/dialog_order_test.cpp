// The order of every dialog's controls: the templates hold them in the order the dialogs are
// documented in (which is their tab order), and the dialogs open with the focus on the first
// control that takes it and Tab goes through the rest in that order.
#include "tests/case_table.h"
#include "tests/menu_dialog_harness.h"

#include "resources/resources.h"

#include <string>
#include <vector>

namespace tv::test {
namespace {

constexpr int LABEL = -1; // a static nobody addresses

struct OrderCase {
    int dialog; // English id; the Japanese template is checked alike
    std::vector<int> controls;
};
std::vector<int> KeyButtons() {
    std::vector<int> ids;
    for (int id = 104; id <= 121; ++id)
        ids.push_back(id);
    return ids;
}
std::vector<int> ItemEditor() {
    std::vector<int> ids = {LABEL, 101, 103, LABEL, 140, 141, 142, 143, 9, LABEL, 102, 1, 2, 8};
    for (int id : KeyButtons())
        ids.push_back(id);
    return ids;
}
const std::vector<int> NAME_DIALOG = {LABEL, 101, 1, 2, 104, 102};
const OrderCase ORDER_CASES[] = {
    {1, {LABEL, LABEL, 1}}, // the icon and the version line
    {2, {101, LABEL, 103, 110, 104, 102, 105, 8}},
    {3, {106, LABEL, 120,   LABEL, 110, 113, 114, LABEL, 117, 118, 119, 121, 11,  LABEL, 115,
         116, 10,    LABEL, 101,   102, 105, 104, 109,   103, 111, 112, 8,   108, 9,     107}},
    {4, NAME_DIALOG},
    {5, ItemEditor()},
    {6, ItemEditor()},
    {9, NAME_DIALOG},
    {10, NAME_DIALOG},
    {11, NAME_DIALOG},
    {12, {LABEL, 101, 1, 2}},
    {13, {101, 102, LABEL, 103, 104, 105, LABEL, LABEL, LABEL, 106, 1, 2, 8}},
};

class TemplateOrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(TemplateOrderTest, ControlsStandInTheirDocumentedOrderInBothLanguages) {
    for (int language : {0, 1000}) {
        const int id = GetParam().dialog + language;
        SCOPED_TRACE("dialog " + std::to_string(id));
        const DialogResource* dialog = ResourceDialog(id);
        ASSERT_NE(dialog, nullptr);
        std::vector<int> ids;
        for (int i = 0; i < dialog->controlCount; ++i)
            ids.push_back(dialog->controls[i].id);
        EXPECT_EQ(ids, GetParam().controls);
    }
}

INSTANTIATE_TEST_SUITE_P(DialogOrder, TemplateOrderTest, ::testing::ValuesIn(ORDER_CASES),
                         [](const auto& info) {
                             return "Dialog" + std::to_string(info.param.dialog);
                         });

// --- Focus and Tab in the running dialogs
// ---------------------------------------------------------
const char* const CONFIG = "[AppsList$$]\r\n"
                           "Notepad*=5W10,20,630,460K3e\r\n"
                           "\r\n"
                           "[Notepad*]\r\n"
                           "Save=<Alt>FS\r\n";

class FocusOrderTest : public MenuDialogScenario {
  protected:
    // The focused control of the dialog on top, then of each Tab after it: count ids in all.
    void ExpectTabCycle(int dialog, const std::vector<int>& expected) {
        auto focused = std::make_shared<std::vector<int>>();
        for (std::size_t i = 0; i < expected.size() + 1; ++i) {
            if (i) sim::PressKey(dialog, VK_TAB);
            sim::InDialog(dialog, "the focus", [focused](HWND d) {
                int id = 0;
                for (const sim::ControlView& control : sim::Controls(d))
                    if (control.focused) id = control.id;
                focused->push_back(id);
            });
        }
        sim::Do("compare the focus", [focused, expected, dialog] {
            std::vector<int> cycle = expected;
            cycle.push_back(expected.front()); // Tab after the last comes round to the first
            EXPECT_EQ(*focused, cycle) << "dialog " << dialog;
        });
    }
};

TEST_F(FocusOrderTest, ApplicationDefinitionAndMenuDefinitionOpenOnCloseAndTabInTableOrder) {
    for (int language : {0, 1}) {
        SCOPED_TRACE(language ? "Japanese" : "English");
        if (language) ResetDesktop();
        ASSERT_TRUE(Start(CONFIG, language ? "/J" : "/E"));
        const int offset = 1000 * language;
        sim::Do("choose Define Menu", [] { PostMessage(ResidentWindow, WM_SYSCOMMAND, 100, 0); });
        ExpectTabCycle(APPLICATIONS + offset, {101, 103, 110, 104, 102, 105, 8});
        sim::SelectRow(APPLICATIONS + offset, 103, "Notepad*");
        sim::ClickControl(APPLICATIONS + offset, 110);
        ExpectTabCycle(MENU + offset, {106, 110, 113, 114, 117, 118, 119, 121, 115, 116, 101, 102,
                                       105, 104, 109, 103, 111, 112, 8});
        sim::ClickControl(MENU + offset, menu::ADD);
        std::vector<int> editor = {101, 140, 141, 142, 143, 102, 1, 2, 8};
        for (int id : KeyButtons())
            editor.push_back(id);
        ExpectTabCycle(ADD_ITEM + offset, editor);
        sim::PressEscape(ADD_ITEM + offset);
        sim::PressEscape(MENU + offset);
        sim::PressEscape(APPLICATIONS + offset);
        sim::Do("open Preferences", [] { PostMessage(ResidentWindow, WM_SYSCOMMAND, 102, 0); });
        ExpectTabCycle(13 + offset, {101, 102, 103, 1, 2, 8});
        sim::PressEscape(13 + offset);
        ASSERT_TRUE(Play());
    }
}

} // namespace
} // namespace tv::test
