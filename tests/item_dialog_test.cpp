// The item editor on the simulated desktop: the hot-key prefix split off and put back, the limits
// of caption and command, the key buttons, the program browser and Select Window.
#include "tests/case_table.h"
#include "tests/menu_dialog_harness.h"

#include "dialogs/dialog_common.h"
#include "dialogs/dialogs.h"
#include "resources/resources.h"

#include <algorithm>
#include <functional>

namespace tv::test {
namespace {

// Scripts a user's work in the item editor and checks what reaches the dialog's controls, the
// event log, the configuration file and the item list in memory. A test calls Start, then queues
// its clicks, typing and looks inside dialogs; these run in order when Play is called, so the
// checks of stored results come after Play. The file and the memory are checked apart because they
// differ in form: a double quote in a command is written to the file as an at sign.
const char* const ONE_MENU = "[AppsList$$]\r\n"
                             "Notepad*=0\r\n"
                             "\r\n"
                             "[Notepad*]\r\n"
                             "Save=<Alt>FS\r\n";

class ItemDialogTest : public MenuDialogScenario {
  protected:
    // The Add Menu Item dialog of Notepad*'s menu, with a caption typed.
    static void OpenAdd(const std::string& caption = "New") {
        OpenMenu("Notepad*");
        sim::ClickControl(MENU, menu::ADD);
        if (!caption.empty()) sim::TypeInto(ADD_ITEM, editor::CAPTION, caption);
    }
    // OK in the editor, then Close of the menu dialogs.
    static void ConfirmAndClose(int dialog) {
        sim::ClickControl(dialog, IDOK);
        CloseMenu();
    }
    static void ExpectCommand(int dialog, const std::string& command) {
        sim::InDialog(dialog, "the command box", [command](HWND d) {
            EXPECT_EQ(sim::Control(d, editor::COMMAND).text, command);
            EXPECT_TRUE(sim::Control(d, editor::COMMAND).focused);
        });
    }
    // The definition stored for a caption of Notepad*'s menu.
    std::string Stored(std::string caption) const {
        std::replace(caption.begin(), caption.end(), ' ', '~'); // the file's blanks
        for (const std::string& line : Section("Notepad*"))
            if (line.rfind(caption + "=", 0) == 0) return line.substr(caption.size() + 1);
        return "(none)";
    }
};

// One definition as the editor opens it and as OK leaves it. The fields from alt to command are
// what the controls must show before any change; stored is the definition expected afterwards.
struct PrefixCase {
    const char* definition;
    bool alt, ctrl, shift;
    const char* key;
    const char* command;
    // Called while the test is still queueing, so it must queue simulated input and not touch the
    // dialog directly.
    std::function<void()> changes;
    const char* stored;
};
// A prefix is "<", a digit, a key character and ">". The digit adds up the modifiers: 1 for Alt, 2
// for Ctrl, 4 for Shift. So "<6e>" is 2 + 4, Ctrl and Shift, with F5, as "a" stands for F1 and "e"
// is four further on. The rows also show that the key decides whether a prefix is written: Alt
// without a key stores plain "abc", while F5 without a modifier stores "<0e>x".
const PrefixCase PREFIX_CASES[] = {
    {"<6e><Enter>", false, true, true, "F5", "<Enter>", [] {}, "<6e><Enter>"},
    {"<Alt>FS", false, false, false, "(None)", "<Alt>FS",
     [] {
         // "<Alt>" is a key name within the command, not a hot-key prefix, so it stays in the box
         // and the new prefix is put in front of it.
         sim::ClickControl(EDIT_ITEM, editor::CTRL);
         sim::ChooseComboRow(EDIT_ITEM, editor::HOT_KEY, "S");
     },
     "<2S><Alt>FS"},
    // A third character that the key table lacks shows no key; OK drops the prefix.
    {"<2~>abc", false, true, false, "(None)", "abc", [] {}, "abc"},
    {"abc", false, false, false, "(None)", "abc", [] { sim::ClickControl(EDIT_ITEM, editor::ALT); },
     "abc"},
    {"x", false, false, false, "(None)", "x",
     [] { sim::ChooseComboRow(EDIT_ITEM, editor::HOT_KEY, "F5"); }, "<0e>x"},
    // The fourth character is not examined; a prefix cut short leaves an empty command.
    {"<1Qz", true, false, false, "Q", "", [] {}, "<1Q>"},
    {"<5", true, false, true, "(None)", "", [] {}, ""},
};

class PrefixTest : public ItemDialogTest, public ::testing::WithParamInterface<PrefixCase> {};

TEST_P(PrefixTest, EditSplitsTheHotKeyPrefixOffAndPutsItBack) {
    const PrefixCase& c = GetParam();
    ASSERT_TRUE(Start(std::string("[AppsList$$]\r\nNotepad*=0\r\n[Notepad*]\r\nItem=") +
                      c.definition + "\r\n"));
    OpenMenu("Notepad*");
    sim::DoubleClickRow(MENU, menu::ITEMS, "Item");
    sim::InDialog(EDIT_ITEM, "look", [&](HWND dialog) {
        EXPECT_EQ(sim::Control(dialog, editor::CAPTION).text, "Item");
        EXPECT_EQ(sim::Control(dialog, editor::ALT).checked, c.alt);
        EXPECT_EQ(sim::Control(dialog, editor::CTRL).checked, c.ctrl);
        EXPECT_EQ(sim::Control(dialog, editor::SHIFT).checked, c.shift);
        EXPECT_EQ(sim::Control(dialog, editor::HOT_KEY).text, c.key);
        EXPECT_EQ(sim::Control(dialog, editor::COMMAND).text, c.command);
    });
    // Queues the row's input after the look above and before OK, so the look sees the controls as
    // they were filled from the definition.
    c.changes();
    ConfirmAndClose(EDIT_ITEM);
    ASSERT_TRUE(Play());
    EXPECT_EQ(Stored("Item"), c.stored);
    // The list in memory can be compared with the same text as the file because no row has a quote
    // in its definition.
    EXPECT_EQ(ItemsInMemory("Notepad*"), (Lines{std::string("Item=") + c.stored}));
    EXPECT_TRUE(Saw(InMenuDialog({"dialog 6 open", "dialog 6 end 1"})));
}

// The name comes from the definition alone and gtest wants case names to be unique, so a new row
// needs a definition that no other row has.
INSTANTIATE_TEST_SUITE_P(ItemDialog, PrefixTest, ::testing::ValuesIn(PREFIX_CASES),
                         [](const auto& info) { return CaseName(info.param.definition); });

// Both texts are typed with two characters too many, which the boxes must drop. The hot-key prefix
// does not count towards the command's limit: 4 characters of "<2a>" and 250 of command make a
// stored definition of 254.
TEST_F(ItemDialogTest, ACaptionOf79AndACommandOf250CharactersAreStoredWhole) {
    ASSERT_TRUE(Start(ONE_MENU));
    const std::string caption(79, 'c');
    // The two quotes count as well: 1 + 248 + 1 = 250.
    const std::string command = "\"" + std::string(248, 'x') + "\"";
    OpenAdd(caption + "++");
    sim::TypeInto(ADD_ITEM, editor::COMMAND, command + "++");
    sim::ClickControl(ADD_ITEM, editor::CTRL);
    sim::ChooseComboRow(ADD_ITEM, editor::HOT_KEY, "F1");
    sim::InDialog(ADD_ITEM, "the limits", [&](HWND dialog) {
        EXPECT_EQ(sim::Control(dialog, editor::CAPTION).text, caption);
        EXPECT_EQ(sim::Control(dialog, editor::COMMAND).text, command);
    });
    ConfirmAndClose(ADD_ITEM);
    ASSERT_TRUE(Play());
    // Only the file has the at signs; the list in memory, checked last, keeps the quotes as typed.
    std::string stored = command;
    std::replace(stored.begin(), stored.end(), '"', '@');
    EXPECT_EQ(Section("Notepad*").back(), caption + "=<2a>" + stored);
    EXPECT_EQ(ItemsInMemory("Notepad*").back(), caption + "=<2a>" + command);
}

// "SAVE" clashes with the existing "Save", so captions are compared without regard to case. Help
// is then clicked in the same dialog, which shows that the refusal left it open.
TEST_F(ItemDialogTest, ATakenCaptionIsRefusedAndHelpStaysOnAdd) {
    ASSERT_TRUE(Start(ONE_MENU));
    OpenAdd("SAVE");
    sim::ClickControl(ADD_ITEM, IDOK);
    sim::AnswerMessageBox("Same Name Exist.", IDOK);
    sim::ClickControl(ADD_ITEM, editor::HELP);
    sim::PressEscape(ADD_ITEM);
    sim::SelectRow(MENU, menu::ITEMS, "Save");
    sim::ClickControl(MENU, menu::EDIT);
    sim::ClickControl(EDIT_ITEM, editor::HELP);
    sim::PressEscape(EDIT_ITEM);
    CloseMenu();
    ASSERT_TRUE(Play());
    // Adding and editing open different help topics, 4 and 5, and both dialogs end with 0 because
    // they are left by Escape.
    EXPECT_TRUE(Saw(InMenuDialog({"dialog 5 open", "msgbox 0x00 TAVRIN: Same Name Exist.",
                                  "winhelp TAVRIN.HLP 1 4", "dialog 5 end 0", "dialog 6 open",
                                  "winhelp TAVRIN.HLP 1 5", "dialog 6 end 0"})));
    EXPECT_EQ(Section("Notepad*"), (Lines{"Save=<Alt>FS"}));
}

TEST_F(ItemDialogTest, TextsTheFileCannotKeepAreRefusedWithTheDialogOpen) {
    ASSERT_TRUE(Start(ONE_MENU));
    const std::string before = ConfigText();
    OpenAdd("");
    // A caption with "=", or with "~", the file's form of a blank.
    for (const char* caption : {"A=B", "A~B"}) {
        sim::ReplaceText(ADD_ITEM, editor::CAPTION, caption);
        sim::ClickControl(ADD_ITEM, IDOK);
        sim::AnswerMessageBox(
            "\"" + std::string(caption) +
                "\" cannot be stored in the configuration file: a name may not be empty, contain "
                "\"=\", \"~\" or a line break, begin with \"[\" or \";\", nor begin or end with a "
                "blank or a tab.",
            IDOK);
    }
    // A command with a line break, or with an "@", which the file gives back as a double quote.
    sim::ReplaceText(ADD_ITEM, editor::CAPTION, "Two lines");
    const std::pair<const char*, const char*> commands[] = {{"one\ntwo", "one\r\ntwo"},
                                                            {"me@example.com", "me@example.com"}};
    for (const auto& [command, shown] : commands) {
        sim::ReplaceText(ADD_ITEM, editor::COMMAND, command);
        sim::ClickControl(ADD_ITEM, IDOK);
        sim::AnswerMessageBox("The command cannot be stored in the configuration file with a "
                              "line break or an \"@\" in it.",
                              IDOK);
        sim::InDialog(ADD_ITEM, "still open with the texts", [shown](HWND dialog) {
            EXPECT_EQ(sim::Control(dialog, editor::CAPTION).text, "Two lines");
            EXPECT_EQ(sim::Control(dialog, editor::COMMAND).text, shown);
        });
    }
    sim::PressEscape(ADD_ITEM);
    CloseMenu();
    ASSERT_TRUE(Play());
    EXPECT_EQ(ConfigText(), before);
    EXPECT_EQ(ItemsInMemory("Notepad*"), (Lines{"Save=<Alt>FS"}));
}

// --- A hot key that another item of the menu has
// --------------------------------------------------
const char* const HOT_KEYS = "[AppsList$$]\r\n"
                             "Notepad*=0\r\n"
                             "\r\n"
                             "[Notepad*]\r\n"
                             "Save=<Alt>FS\r\n"
                             "-1=\r\n"
                             "Tools=<Menu Tools>\r\n"
                             "Greeting=<2G>hi\r\n";
const char* const GREETING_HAS_IT = "\"Greeting\" in this menu already has this hot key, and a hot "
                                    "key runs only one item. Keep it anyway?";

TEST_F(ItemDialogTest, AHotKeyThatAnotherItemHasIsAskedAboutAndNoGoesBackToTheKey) {
    ASSERT_TRUE(Start(HOT_KEYS));
    const std::string before = ConfigText();
    OpenAdd("Dup key");
    sim::TypeInto(ADD_ITEM, editor::COMMAND, "x");
    sim::ClickControl(ADD_ITEM, editor::CTRL);
    sim::ChooseComboRow(ADD_ITEM, editor::HOT_KEY, "G");
    sim::ClickControl(ADD_ITEM, IDOK);
    sim::AnswerMessageBox(GREETING_HAS_IT, IDNO);
    sim::InDialog(ADD_ITEM, "back at the hot key", [&](HWND dialog) {
        EXPECT_TRUE(sim::Control(dialog, editor::HOT_KEY).focused);
        EXPECT_EQ(sim::Control(dialog, editor::CAPTION).text, "Dup key");
        EXPECT_EQ(ConfigText(), before);
    });
    sim::ChooseComboRow(ADD_ITEM, editor::HOT_KEY, "H");
    ConfirmAndClose(ADD_ITEM);
    ASSERT_TRUE(Play());
    EXPECT_TRUE(
        Saw(InMenuDialog({"dialog 5 open", "msgbox 0x24 TAVRIN: " + std::string(GREETING_HAS_IT),
                          "dialog 5 end 1"})));
    EXPECT_EQ(Stored("Dup key"), "<2H>x");
}

struct HotKeyCase {
    const char* name;
    std::function<void()> steps; // in Notepad*'s menu dialog, up to the editor's OK
    int dialog;                  // the editor: ADD_ITEM or EDIT_ITEM
    bool asked;                  // the question about Greeting's hot key, answered Yes
    const char* caption;
    const char* stored;
};
const HotKeyCase HOT_KEY_CASES[] = {
    {"kept when the user says so",
     [] {
         sim::ClickControl(MENU, menu::ADD);
         sim::TypeInto(ADD_ITEM, editor::CAPTION, "Dup key");
         sim::ClickControl(ADD_ITEM, editor::CTRL);
         sim::ChooseComboRow(ADD_ITEM, editor::HOT_KEY, "G");
     },
     ADD_ITEM, true, "Dup key", "<2G>"},
    {"another item edited to take it",
     [] {
         sim::DoubleClickRow(MENU, menu::ITEMS, "Save");
         sim::ClickControl(EDIT_ITEM, editor::CTRL);
         sim::ChooseComboRow(EDIT_ITEM, editor::HOT_KEY, "G");
     },
     EDIT_ITEM, true, "Save", "<2G><Alt>FS"},
    {"the item that has it, edited", [] { sim::DoubleClickRow(MENU, menu::ITEMS, "Greeting"); },
     EDIT_ITEM, false, "Greeting", "<2G>hi"},
    {"other modifiers",
     [] {
         sim::ClickControl(MENU, menu::ADD);
         sim::TypeInto(ADD_ITEM, editor::CAPTION, "Shifted");
         sim::ClickControl(ADD_ITEM, editor::CTRL);
         sim::ClickControl(ADD_ITEM, editor::SHIFT);
         sim::ChooseComboRow(ADD_ITEM, editor::HOT_KEY, "G");
     },
     ADD_ITEM, false, "Shifted", "<6G>"},
    {"no hot key",
     [] {
         sim::ClickControl(MENU, menu::ADD);
         sim::TypeInto(ADD_ITEM, editor::CAPTION, "Plain");
         sim::ClickControl(ADD_ITEM, editor::CTRL);
     },
     ADD_ITEM, false, "Plain", ""},
};

class HotKeyTakenTest : public ItemDialogTest, public ::testing::WithParamInterface<HotKeyCase> {};

TEST_P(HotKeyTakenTest, OnlyAHotKeyOfAnotherItemIsAskedAbout) {
    const HotKeyCase& c = GetParam();
    ASSERT_TRUE(Start(HOT_KEYS));
    OpenMenu("Notepad*");
    c.steps();
    sim::ClickControl(c.dialog, IDOK);
    if (c.asked) sim::AnswerMessageBox(GREETING_HAS_IT, IDYES);
    CloseMenu();
    ASSERT_TRUE(Play());
    const std::string editor = std::to_string(c.dialog);
    const Sequence question =
        c.asked ? Sequence{"msgbox 0x24 TAVRIN: " + std::string(GREETING_HAS_IT)} : Sequence{};
    EXPECT_TRUE(Saw(InMenuDialog(Sequence{"dialog " + editor + " open"} + question +
                                 Sequence{"dialog " + editor + " end 1"})));
    EXPECT_EQ(Stored(c.caption), c.stored);
}

INSTANTIATE_TEST_SUITE_P(ItemDialog, HotKeyTakenTest, ::testing::ValuesIn(HOT_KEY_CASES),
                         ByCaseName());

// First a button pressed with text selected, then the listed buttons one after another in an
// emptied box.
TEST_F(ItemDialogTest, KeyButtonsTypeTheirKeyNamesAtTheCaret) {
    ASSERT_TRUE(Start(ONE_MENU));
    OpenAdd();
    sim::TypeInto(ADD_ITEM, editor::COMMAND, "abcXYZdef");
    // Positions 3 to 6 cover "XYZ", which the button's text must replace while "abc" and "def"
    // stay.
    sim::SelectText(ADD_ITEM, editor::COMMAND, 3, 6);
    sim::ClickControl(ADD_ITEM, editor::ENTER);
    ExpectCommand(ADD_ITEM, "abc<Enter>def");
    sim::ReplaceText(ADD_ITEM, editor::COMMAND, "");
    // Each button types where the one before left the caret, so the box must hold the names in
    // this order. Together they are 98 characters, well below the limit of 250.
    const std::pair<int, const char*> buttons[] = {
        {104, "<Alt>"},   {105, "<Ctrl>"},   {106, "<Shift>"},    {107, "<Up>"},
        {108, "<Down>"},  {109, "<Left>"},   {110, "<Right>"},    {111, "<Tab>"},
        {114, "<Enter>"}, {115, "<PageUp>"}, {116, "<PageDown>"}, {117, "<ESC>"},
        {118, "<Space>"}, {119, "<Home>"},   {120, "<End>"},      {121, "<BS>"},
    };
    std::string typed;
    for (const auto& [id, text] : buttons) {
        sim::ClickControl(ADD_ITEM, id);
        typed += text;
    }
    ExpectCommand(ADD_ITEM, typed);
    ConfirmAndClose(ADD_ITEM);
    ASSERT_TRUE(Play());
    EXPECT_EQ(Stored("New"), typed);
}

// A button's text is subject to the same limit as typing and is cut, not refused as a whole.
TEST_F(ItemDialogTest, TextTypedByAButtonPastTheLimitIsRefusedByTheBox) {
    ASSERT_TRUE(Start(ONE_MENU));
    OpenAdd();
    const std::string command(248, 'y');
    sim::TypeInto(ADD_ITEM, editor::COMMAND, command);
    sim::ClickControl(ADD_ITEM, editor::ENTER);
    // 248 characters leave room for two, so only "<E" of "<Enter>" gets in.
    ExpectCommand(ADD_ITEM, command + "<E");
    sim::PressEscape(ADD_ITEM);
    sim::PressEscape(MENU);
    sim::ClickControl(APPLICATIONS, 101);
    ASSERT_TRUE(Play());
    EXPECT_EQ(Stored("New"), "(none)");
}

// Cancelling must leave the text as it was and return the focus to the command box. The request is
// looked at afterwards, from the copy the simulation keeps.
TEST_F(ItemDialogTest, TheProgramBrowserCancelledTypesNothing) {
    ASSERT_TRUE(Start(ONE_MENU));
    OpenAdd();
    sim::TypeInto(ADD_ITEM, editor::COMMAND, "abc");
    sim::ClickControl(ADD_ITEM, editor::EXEC);
    sim::CancelOpenFile();
    ExpectCommand(ADD_ITEM, "abc");
    sim::InDialog(ADD_ITEM, "what the browser was asked", [](HWND dialog) {
        const sim::OpenFileRequest& r = sim::LastOpenFileRequest();
        EXPECT_EQ(r.owner, dialog);
        EXPECT_EQ(r.title, "Select Executable File");
        EXPECT_EQ(r.initialDirectory, "C:\\WINDOWS");
        // Filters come in pairs, a description and then its patterns; the index counts pairs from
        // 1, so programs are offered first.
        EXPECT_EQ(r.filters,
                  (Lines{"Program", "*.EXE;*.COM;*.PIF;*.BAT", "All Files(*.*)", "*.*"}));
        EXPECT_EQ(r.filterIndex, 1u);
        EXPECT_EQ(r.flags, 0x1804u);
        EXPECT_EQ(r.fileBufferSize, 256u);
        EXPECT_EQ(r.fileTitleBufferSize, 256u);
    });
    ConfirmAndClose(ADD_ITEM);
    ASSERT_TRUE(Play());
    EXPECT_EQ(Stored("New"), "abc");
}

TEST_F(ItemDialogTest, TheJapaneseBrowserGetsItsFilterPairsWhole) {
    ASSERT_TRUE(Start(ONE_MENU, "/J"));
    // The Japanese dialogs have the numbers of the English ones plus 1000, while the controls
    // inside keep theirs.
    const int add = ADD_ITEM + 1000;
    OpenMenu("Notepad*", 1);
    sim::ClickControl(MENU + 1000, menu::ADD);
    sim::TypeInto(add, editor::CAPTION, "J");
    sim::ClickControl(add, editor::EXEC);
    sim::CancelOpenFile();
    sim::InDialog(add, "what the browser was asked", [](HWND) {
        // The filter string split at its last character, which no Shift-JIS character hides.
        const std::string filter = ResourceString(1016);
        Lines parts;
        // Relies on a bar after the last part too: at then equals the size once that part is
        // taken, and the loop ends.
        for (std::size_t at = 0; at < filter.size();) {
            const std::size_t bar = filter.find('|', at);
            parts.push_back(filter.substr(at, bar - at));
            at = bar + 1;
        }
        EXPECT_EQ(sim::LastOpenFileRequest().filters, parts);
        EXPECT_EQ(sim::LastOpenFileRequest().title, ResourceString(1017));
    });
    sim::PressEscape(add);
    sim::PressEscape(MENU + 1000);
    sim::PressEscape(APPLICATIONS + 1000);
    ASSERT_TRUE(Play());
}

TEST_F(ItemDialogTest, AChosenProgramTypesAnExecCommand) {
    ASSERT_TRUE(Start(ONE_MENU));
    sim::AddStandardFiles();
    OpenAdd();
    sim::TypeInto(ADD_ITEM, editor::COMMAND, "x");
    sim::ClickControl(ADD_ITEM, editor::EXEC);
    sim::AnswerOpenFile("C:\\WINDOWS\\NOTEPAD.EXE");
    // The command is inserted after the "x" already typed, not put in its place.
    ExpectCommand(ADD_ITEM, "x<Exec C:\\WINDOWS\\NOTEPAD.EXE>");
    ConfirmAndClose(ADD_ITEM);
    ASSERT_TRUE(Play());
    EXPECT_EQ(Stored("New"), "x<Exec C:\\WINDOWS\\NOTEPAD.EXE>");
}

TEST_F(ItemDialogTest, SelectWindowListsTheVisibleTitledWindowsAndTypesActive) {
    ASSERT_TRUE(Start(ONE_MENU));
    sim::MakeNotepad("Notepad - README.TXT", {100, 100, 600, 500}, false);
    HWND calc =
        sim::StartAppWindow("Calc", "Calculator", WS_OVERLAPPEDWINDOW, {10, 10, 200, 200}, false);
    // The program path in the typed command comes from the window's task, so each window chosen
    // below needs a known module.
    sim::SetTaskModule(sim::TaskOf(calc), "C:\\WINDOWS\\CALC.EXE");
    HWND hidden =
        sim::StartAppWindow("Hidden", "Hidden", WS_OVERLAPPEDWINDOW, {0, 0, 50, 50}, false);
    ShowWindow(hidden, SW_HIDE);
    sim::StartAppWindow("Untitled", "", WS_OVERLAPPEDWINDOW, {0, 0, 50, 50}, false);
    HWND twins[2];
    for (int i = 0; i < 2; ++i) {
        twins[i] = sim::StartAppWindow("Twin", "Twin", WS_OVERLAPPEDWINDOW, {0, 0, 50, 50}, false);
        sim::SetTaskModule(sim::TaskOf(twins[i]), i == 0 ? "C:\\A.EXE" : "C:\\B.EXE");
    }
    // Either row of two windows of one title gives the program of the one enumerated first.
    const auto first = std::find_if(sim::State().zOrder.begin(), sim::State().zOrder.end(),
                                    [&](HWND w) { return w == twins[0] || w == twins[1]; });
    // Taken from the actual window order, so the test does not assume whether the newer or the
    // older twin comes first.
    const std::string twinModule = *first == twins[0] ? "C:\\A.EXE" : "C:\\B.EXE";

    OpenAdd();
    sim::ClickControl(ADD_ITEM, editor::ACTIVE);
    sim::InDialog(SELECT_WINDOW, "the list", [](HWND dialog) {
        const Lines rows = Rows(dialog, 101);
        // The order must ignore case, hence lstrcmpi and not a plain comparison of strings.
        EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
            return lstrcmpi(a.c_str(), b.c_str()) < 0;
        }));
        // The editor that opened the list is itself a visible window with a title, so "Add Menu
        // Item" is listed as well.
        for (const char* title : {"Notepad - README.TXT", "Calculator", "Add Menu Item"})
            EXPECT_EQ(std::count(rows.begin(), rows.end(), title), 1) << title;
        EXPECT_EQ(std::count(rows.begin(), rows.end(), "Twin"), 2);
        EXPECT_EQ(std::count(rows.begin(), rows.end(), "Hidden"), 0);
        EXPECT_EQ(std::count(rows.begin(), rows.end(), ""), 0);
        // Enter, pressed next, depends on this: with no row selected it only beeps.
        EXPECT_EQ(sim::Control(dialog, 101).selection, -1);
    });
    sim::PressEnter(SELECT_WINDOW); // nothing selected: a beep, and the dialog stays
    sim::DoubleClickRow(SELECT_WINDOW, 101, "Notepad - README.TXT");
    // The document name gives way to a star, so the command fits Notepad with another file open.
    // "Calculator", which has no such part, is typed whole further down.
    ExpectCommand(ADD_ITEM, "<Active \"Notepad*\" C:\\WINDOWS\\NOTEPAD.EXE>");
    sim::ReplaceText(ADD_ITEM, editor::COMMAND, "");
    sim::ClickControl(ADD_ITEM, editor::ACTIVE);
    sim::SelectRow(SELECT_WINDOW, 101, "Calculator");
    sim::ClickControl(SELECT_WINDOW, IDOK);
    ExpectCommand(ADD_ITEM, "<Active \"Calculator\" C:\\WINDOWS\\CALC.EXE>");
    sim::ReplaceText(ADD_ITEM, editor::COMMAND, "");
    sim::ClickControl(ADD_ITEM, editor::ACTIVE);
    sim::SelectRow(SELECT_WINDOW, 101, 0); // a row chosen, then Cancel
    sim::PressEscape(SELECT_WINDOW);
    ExpectCommand(ADD_ITEM, "");
    sim::ClickControl(ADD_ITEM, editor::ACTIVE);
    // Choices were made and a selected row was cancelled before this opening; none of that may
    // still be in WindowChoice.
    sim::InDialog(SELECT_WINDOW, "WindowChoice starts empty",
                  [](HWND) { EXPECT_STREQ(WindowChoice, ""); });
    sim::DoubleClickRow(SELECT_WINDOW, 101, "Twin");
    ExpectCommand(ADD_ITEM, "<Active \"Twin\" " + twinModule + ">");
    ConfirmAndClose(ADD_ITEM);
    ASSERT_TRUE(Play());
    // The dialog ends with 0 whether a window was chosen or not, so the log cannot tell the two
    // apart; the checks of the command box do. It opens four times: once with the beep, then for
    // Calculator, the cancelled row and Twin.
    const Sequence selectWindow = {"dialog 12 open", "dialog 12 end 0"};
    EXPECT_TRUE(
        Saw(Sequence{"showwindow \"Hidden\" 0"} + // the test's own
            InMenuDialog(Sequence{"dialog 5 open", "dialog 12 open", "beep", "dialog 12 end 0"} +
                         selectWindow + selectWindow + selectWindow + Sequence{"dialog 5 end 1"})));
    EXPECT_EQ(Stored("New"), "<Active @Twin@ " + twinModule + ">");
}

// EXEC ends a program's name at the first blank: a program under "Program Files" is typed by its
// short name, which the system gives; a system without short names gets a message in both
// languages and nothing typed, and Select Window stays open for another choice.
const char* const WORDPAD = "C:\\PROGRAM FILES\\WINDOWS NT\\ACCESSORIES\\WORDPAD.EXE";
const char* const WORDPAD_SHORT = "C:\\PROGRA~2\\WINDOW~1\\ACCESS~1\\WORDPAD.EXE";

struct LongPathCase {
    const char* name;
    bool shortNames;
    int language; // 0 English, 1 Japanese
    bool throughSelectWindow;
};
const LongPathCase LONG_PATH_CASES[] = {
    {"the browser types the short name", true, 0, false},
    {"Select Window types the short name", true, 0, true},
    {"no short name: the browser refuses", false, 0, false},
    {"no short name: Select Window refuses", false, 0, true},
    {"no short name: the Japanese browser refuses", false, 1, false},
};

class LongPathTest : public ItemDialogTest, public ::testing::WithParamInterface<LongPathCase> {};

TEST_P(LongPathTest, AProgramWhosePathHoldsABlankIsTypedSoThatItRuns) {
    const LongPathCase& c = GetParam();
    ASSERT_TRUE(Start(ONE_MENU, c.language ? "/J" : "/E"));
    const int offset = 1000 * c.language;
    sim::AddStandardFiles();
    sim::AddFile(WORDPAD);
    // A name of the same stem, before it in name order, takes the first number.
    sim::AddFile("C:\\PROGRAM DATA\\TOOL.EXE");
    sim::SetShortNames(c.shortNames);
    HWND running = nullptr;
    if (c.throughSelectWindow) {
        running = sim::StartAppWindow("WordPadClass", "Document - WordPad", WS_OVERLAPPEDWINDOW,
                                      {10, 10, 300, 300}, false);
        sim::SetTaskModule(sim::TaskOf(running), WORDPAD);
    }
    OpenMenu("Notepad*", c.language);
    sim::ClickControl(MENU + offset, menu::ADD);
    sim::TypeInto(ADD_ITEM + offset, editor::CAPTION, "Pad");
    sim::ClickControl(ADD_ITEM + offset, editor::CTRL);
    sim::ChooseComboRow(ADD_ITEM + offset, editor::HOT_KEY, "F5");
    if (c.throughSelectWindow) {
        sim::ClickControl(ADD_ITEM + offset, editor::ACTIVE);
        sim::DoubleClickRow(SELECT_WINDOW + offset, 101, "Document - WordPad");
    } else {
        sim::ClickControl(ADD_ITEM + offset, editor::EXEC);
        sim::AnswerOpenFile(WORDPAD);
    }
    const std::string message = LoadText(40, nullptr, WORDPAD); // in the language started
    if (!c.shortNames) {
        sim::AnswerMessageBox(message, IDOK);
        if (c.throughSelectWindow) sim::PressEscape(SELECT_WINDOW + offset);
    }
    const std::string typed = !c.shortNames ? ""
                              : c.throughSelectWindow
                                  ? std::string("<Active \"Document*\" ") + WORDPAD_SHORT + ">"
                                  : std::string("<Exec ") + WORDPAD_SHORT + ">";
    ExpectCommand(ADD_ITEM + offset, typed);
    sim::ClickControl(ADD_ITEM + offset, IDOK);
    sim::ClickControl(MENU + offset, menu::CLOSE);
    sim::ClickControl(APPLICATIONS + offset, 101);
    // The item's hot key in Notepad: the program starts (or its window comes forward).
    sim::Notepad pad;
    sim::Do("Notepad", [&] { pad = sim::StartNotepad("Notepad - A"); });
    sim::KeyDown(VK_CONTROL);
    sim::KeyPress(0x74);
    sim::KeyUp(VK_CONTROL);
    sim::WaitMs(500);
    HWND activated = nullptr;
    if (c.throughSelectWindow) {
        // With its window gone, ACTIVE starts the program by the path typed.
        sim::Do("WordPad's window closes", [&] {
            activated = GetActiveWindow();
            DestroyWindow(running);
        });
        sim::KeyDown(VK_CONTROL);
        sim::KeyPress(0x74);
        sim::KeyUp(VK_CONTROL);
        sim::WaitMs(500);
    }
    ASSERT_TRUE(Play());
    std::string stored = typed;
    std::replace(stored.begin(), stored.end(), '"', '@');
    EXPECT_EQ(Stored("Pad"), "<2e>" + stored);
    if (!c.shortNames) {
        EXPECT_TRUE(Saw(Sequence{"msgbox 0x00 TAVRIN: " + message}, Only({"msgbox"})));
        return;
    }
    if (c.throughSelectWindow) {
        EXPECT_EQ(activated, running);
    }
    ASSERT_EQ(sim::StartedApplications().size(), 1u);
    char title[64];
    GetWindowText(sim::StartedApplications()[0], title, sizeof title);
    EXPECT_STREQ(title, "WORDPAD");
    EXPECT_TRUE(Saw(Sequence{}, Only({"msgbox", "beep"})));
}

INSTANTIATE_TEST_SUITE_P(ItemDialog, LongPathTest, ::testing::ValuesIn(LONG_PATH_CASES),
                         ByCaseName());

// What the Exec button and Select Window type for each form of path a backend gives: a drive path
// with a blank has no runnable form on a disk without short names; the native Linux program's
// POSIX paths come already written as EXEC splits them.
TEST(RunnableProgramPath, EachFormIsTypedAsExecSplitsIt) {
    struct Case {
        const char* path;
        int runnable;
        const char* typed;
    };
    const Case cases[] = {
        {"C:\\WINDOWS\\NOTEPAD.EXE", 1, "C:\\WINDOWS\\NOTEPAD.EXE"},
        {"C:\\No Such Folder\\TOOL.EXE", 0, ""},
        {"/usr/bin/xterm", 1, "/usr/bin/xterm"},
        {"/usr/bin/env \"/opt/My Apps/run\"", 1, "/usr/bin/env \"/opt/My Apps/run\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        char typed[260] = "junk";
        EXPECT_EQ(RunnableProgramPath(c.path, typed, sizeof typed), c.runnable);
        EXPECT_STREQ(typed, c.typed);
    }
    char small[8];
    EXPECT_EQ(RunnableProgramPath("/usr/bin/gnome-terminal", small, sizeof small), 0);
    EXPECT_STREQ(small, "");
}

// Treating the command as a single word means that blanks in it give an edit control no place to
// break or stop at.
TEST(WordBreakProc, TheWholeCommandIsOneWord) {
    char text[] = "<Exec C:\\WINDOWS\\NOTEPAD.EXE> and more";
    const int length = static_cast<int>(sizeof text - 1);
    // The start, the blank after "<Exec", where an ordinary word would end, and the position just
    // past the last character.
    for (int position : {0, 5, length}) {
        SCOPED_TRACE(position);
        EXPECT_EQ(WORDBREAKPROC(text, position, length, WB_LEFT), 0);
        EXPECT_EQ(WORDBREAKPROC(text, position, length, WB_RIGHT), length);
        EXPECT_EQ(WORDBREAKPROC(text, position, length, WB_ISDELIMITER), 0);
        // A code other than the three above must give 0 too.
        EXPECT_EQ(WORDBREAKPROC(text, position, length, 7), 0);
    }
}

} // namespace
} // namespace tv::test
