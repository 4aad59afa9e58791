// Dialogs on the simulated desktop: the modal loop, the dialog manager's keys, the controls and
// their notifications, and the user's steps with the screen they describe when they fail.
#include "platform/sim/sim.h"
#include "resources/resources.h"
#include "tests/case_table.h"
#include "tests/popup_harness.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tv {
namespace {

using test::ByCaseName;
using test::Lines;
using test::SameLines;

constexpr int TEST_DIALOG = 9001;
constexpr int SMALL_DIALOG = 9002;     // no default button, no OK button, no tab stop
constexpr int BOXES_DIALOG = 9003;     // edit boxes of several kinds
constexpr int MNEMONICS_DIALOG = 9004; // controls with "&" letters in their texts
constexpr std::uint32_t SHOWN = WS_CHILD | WS_VISIBLE;

// The order of the controls is also the order of Tab and of the mouse's search. 103 sorts and
// notifies while 104 does neither and is no tab stop. WS_GROUP on 107 opens the group of radio
// buttons and WS_GROUP on 110 ends it, which keeps 107 to 109 together.
sim::TestDialog TestTemplate() {
    return {
        TEST_DIALOG,
        "Test Dialog",
        {
            // The frame comes first so that only its letting the mouse through lets 101 be
            // clicked.
            {120, "Rimframe", SHOWN | 1, 8, 8, 104, 16, ""},
            {101, "EDIT", SHOWN | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 10, 10, 100, 12, ""},
            {102, "EDIT",
             SHOWN | WS_BORDER | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL, 10, 30,
             100, 30, ""},
            {103, "LISTBOX", SHOWN | WS_BORDER | WS_TABSTOP | WS_VSCROLL | LBS_SORT | LBS_NOTIFY,
             120, 10, 70, 35, ""},
            {104, "LISTBOX", SHOWN | WS_BORDER | WS_VSCROLL, 120, 50, 70, 20, ""},
            {105, "COMBOBOX", SHOWN | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 10, 65, 80, 60,
             ""},
            {106, "BUTTON", SHOWN | WS_TABSTOP | BS_CHECKBOX, 100, 65, 60, 10, "Check"},
            {107, "BUTTON", SHOWN | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 10, 95, 40, 10,
             "One"},
            {108, "BUTTON", SHOWN | BS_AUTORADIOBUTTON, 55, 95, 40, 10, "Two"},
            {109, "BUTTON", SHOWN | BS_AUTORADIOBUTTON, 100, 95, 40, 10, "Three"},
            {110, "BUTTON", SHOWN | WS_TABSTOP | WS_GROUP, 150, 95, 40, 14, "Ask"},
            {-1, "STATIC", SHOWN, 10, 112, 40, 8, "&Label:"},
            {-1, "STATIC", SHOWN | SS_ICON, 60, 110, 20, 20, "ICON_1"},
            {1, "BUTTON", SHOWN | WS_TABSTOP | BS_DEFPUSHBUTTON, 20, 130, 40, 14, "OK"},
            {2, "BUTTON", SHOWN | WS_TABSTOP, 70, 130, 40, 14, "Cancel"},
            {8, "BUTTON", SHOWN | WS_TABSTOP, 120, 130, 40, 14, "Help"},
        },
        0,
        200,
        150};
}

// Its one button is a plain push button with id 3, so an IDOK from this dialog can come only from
// the dialog manager.
sim::TestDialog SmallTemplate() {
    return {SMALL_DIALOG,
            "Small",
            {{-1, "STATIC", SHOWN, 5, 5, 90, 8, "Nothing here"},
             {3, "BUTTON", SHOWN, 30, 20, 40, 14, "Go"}},
            0,
            100,
            40};
}

sim::TestDialog MnemonicsTemplate() {
    return {MNEMONICS_DIALOG,
            "Mnemonics",
            {{-1, "STATIC", SHOWN, 5, 5, 40, 8, "&Name:"},
             {301, "EDIT", SHOWN | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 50, 5, 80, 12, "Ann"},
             {302, "BUTTON", SHOWN | WS_TABSTOP, 5, 25, 40, 14, "&Go"},
             {303, "BUTTON", SHOWN | WS_TABSTOP | BS_AUTOCHECKBOX, 50, 25, 60, 10, "&Check"},
             {304, "BUTTON", SHOWN | WS_TABSTOP, 5, 45, 60, 14, "Save && &Quit"},
             {-1, "STATIC", SHOWN | SS_NOPREFIX, 5, 65, 40, 8, "&Raw"},
             {305, "BUTTON", SHOWN | WS_TABSTOP, 50, 65, 40, 14, "Raw target"},
             {306, "BUTTON", SHOWN | WS_TABSTOP | WS_DISABLED, 5, 85, 40, 14, "&Off"},
             {307, "BUTTON", SHOWN | WS_TABSTOP, 50, 85, 40, 14, "&Go on"},
             {1, "BUTTON", SHOWN | WS_TABSTOP | BS_DEFPUSHBUTTON, 100, 85, 40, 14, "OK"}},
            0,
            150,
            110};
}

// Characters a line: (dialog units × 2 − frame − scroll bar) / 8 pixels.
sim::TestDialog BoxesTemplate() {
    // These boxes have no scroll bar. 201 is 20 units or 40 pixels wide; less its frame that is
    // not quite 5 characters of 8 pixels, so 4 fit. The others are 80 pixels wide, which gives 9.
    const std::uint32_t box = SHOWN | WS_BORDER | WS_TABSTOP;
    return {
        BOXES_DIALOG,
        "Boxes",
        {
            {201, "EDIT", box, 10, 10, 20, 12, ""}, // 4 characters, no scrolling
            {202, "EDIT", box | ES_MULTILINE | ES_AUTOVSCROLL, 10, 30, 40, 40, ""}, // 9 a line
            {203, "EDIT", box | ES_MULTILINE, 60, 30, 40, 20, ""}, // 9 a line, 2 lines
            {204, "EDIT", box | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, 110, 30, 40, 40, ""},
            {1, "BUTTON", SHOWN | WS_TABSTOP | BS_DEFPUSHBUTTON, 10, 80, 40, 14, "OK"},
        },
        0,
        160,
        100};
}

// --- A dialog procedure that records its commands -----------------------------------------------

// WM_COMMAND as the procedure got it: "ID notification", the notification by name; "!" at the
// end when lParam is not the control's window.
Lines commands;
// The test's own handling, asked first; FALSE leaves the message to the defaults below.
std::function<BOOL(HWND, UINT, WPARAM, LPARAM)> handler;
BOOL initAnswer = TRUE; // the answer to WM_INITDIALOG when the handler leaves it
// wParam of the last WM_INITDIALOG, the control that is offered the focus first.
HWND initialFocusParameter = nullptr;

// The class has to be asked first because the codes overlap: 4 is the focus coming to a list box
// but leaving a combo box.
std::string NotificationName(HWND control, int code) {
    // Starts empty, so that a command without a control matches none of the classes and reaches
    // the button branch.
    char cls[32] = "";
    GetClassName(control, cls, sizeof cls);
    const std::string c = cls;
    if (c == "Edit") {
        switch (code) {
        case EN_CHANGE:
            return "change";
        case EN_SETFOCUS:
            return "setfocus";
        case EN_KILLFOCUS:
            return "killfocus";
        case EN_MAXTEXT:
            return "maxtext";
        }
    } else if (c == "ListBox") {
        switch (code) {
        case LBN_SELCHANGE:
            return "selchange";
        case LBN_DBLCLK:
            return "dblclk";
        case LBN_SETFOCUS:
            return "setfocus";
        case LBN_KILLFOCUS:
            return "killfocus";
        }
    } else if (c == "ComboBox") {
        switch (code) {
        case CBN_SELCHANGE:
            return "selchange";
        case CBN_SETFOCUS:
            return "setfocus";
        case CBN_KILLFOCUS:
            return "killfocus";
        case CBN_DROPDOWN:
            return "dropdown";
        case CBN_CLOSEUP:
            return "closeup";
        }
    } else if (code == BN_CLICKED) {
        return "clicked"; // a button, or a command without a control (IDOK from Enter)
    }
    // A code without a name here shows as its number, so an unexpected notification still turns up
    // in the comparison.
    return std::to_string(code);
}

// Records first, then asks the handler, then falls back to defaults. A command is thus on record
// even when the handler deals with it, and in the order in which it was sent.
BOOL TestDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) initialFocusParameter = reinterpret_cast<HWND>(wParam);
    if (message == WM_COMMAND) {
        // The id sits in 16 bits, where -1 arrives as 65535; the cast to short brings the sign
        // back.
        const int id = static_cast<short>(LOWORD(wParam));
        HWND control = GetDlgItem(dialog, id);
        std::string line = std::to_string(id) + " " + NotificationName(control, HIWORD(wParam));
        // For Enter in a dialog without an OK button both sides are null, so the line reads "1
        // clicked" without the mark.
        if (lParam != reinterpret_cast<LPARAM>(control)) line += " !";
        commands.push_back(line);
    }
    // Any answer but 0 is passed on as it is, which lets a handler return a brush for the colour
    // messages.
    if (handler)
        if (BOOL answer = handler(dialog, message, wParam, lParam)) return answer;
    switch (message) {
    case WM_INITDIALOG:
        return initAnswer;
    case WM_COMMAND:
        // The whole wParam is compared, so the notification in its high word must be 0, a click.
        // The dialog's result is then the id itself, 1 or 2.
        if (wParam == IDOK || wParam == IDCANCEL) {
            EndDialog(dialog, static_cast<int>(wParam));
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

// The commands without the focus coming and going.
Lines CommandsWithoutFocus() {
    // Focus notifications depend on which control had the focus before, so most tests leave them
    // out and compare the commands that matter to them.
    Lines out;
    for (const std::string& line : commands)
        if (line.find("setfocus") == std::string::npos &&
            line.find("killfocus") == std::string::npos)
            out.push_back(line);
    return out;
}

class SimDialogTest : public test::DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        SetActiveCodePage(1252);
        commands.clear();
        handler = nullptr;
        initAnswer = TRUE;
        initialFocusParameter = nullptr;
        LoadLibrary("TAVRIN.DLL"); // the frame class
        sim::AddTestDialog(TestTemplate());
        sim::AddTestDialog(SmallTemplate());
        sim::AddTestDialog(BoxesTemplate());
        sim::AddTestDialog(MnemonicsTemplate());
        recorder.Restart();
    }
    void TearDown() override {
        handler = nullptr;
        SetActiveCodePage(1252);
        DesktopTest::TearDown();
    }

    // The steps have to be queued before this call: DialogBox does not come back until one of them
    // closes the dialog. Its return value becomes the run's exitCode.
    static sim::RunResult Open(int id = TEST_DIALOG, HWND owner = nullptr) {
        return sim::Run([=] { return DialogBox(nullptr, id, owner, TestDialogProc); });
    }

    // What the user sees of the dialogs since the test began, and the answers given to message
    // boxes.
    ::testing::AssertionResult Saw(const test::Sequence& expected) const {
        return recorder.Matches(expected, test::VisibleAnd({"msgbox-answer"}));
    }

    test::Recorder recorder;
};

// Holds at most 511 characters; a longer text would come back cut.
std::string Text(HWND dialog, int id) {
    char buffer[512];
    GetDlgItemText(dialog, id, buffer, sizeof buffer);
    return buffer;
}

// Equal numbers mean a bare caret at that position with nothing selected.
std::pair<DWORD, DWORD> Selection(HWND dialog, int id) {
    DWORD start = 0, end = 0;
    SendDlgItemMessage(dialog, id, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                       reinterpret_cast<LPARAM>(&end));
    return {start, end};
}

// Answers FALSE even after the preparation, so TestDialogProc goes on to initAnswer and a test can
// set up its controls without deciding where the focus goes.
BOOL OnInit(UINT message, const std::function<void()>& init) {
    if (message == WM_INITDIALOG) init();
    return FALSE;
}

// --- The modal loop
// -------------------------------------------------------------------------------

struct ClosingCase {
    const char* name;
    int dialog;
    // Null in the cases that need nothing beyond the defaults of TestDialogProc.
    std::function<BOOL(HWND, UINT, WPARAM, LPARAM)> handling;
    std::function<void()> steps;
    int result;
    Lines commands;
    // What the user sees between the dialog's opening and its end; the test adds those two rows
    // itself.
    Lines shown;
};
// Makes a handler that disables one control before the dialog is shown. The id is captured by
// value because the handler is used long after this call has returned.
const auto DISABLING = [](int id) {
    return [id](HWND d, UINT m, WPARAM, LPARAM) {
        return OnInit(m, [&] { EnableWindow(GetDlgItem(d, id), FALSE); });
    };
};
// Result and commands go together: 1 comes with "1 clicked" and 2 with "2 clicked", whichever key,
// click or menu led there. The commands leave out the focus notifications.
const ClosingCase CLOSING_CASES[] = {
    {"Enter presses the default button",
     TEST_DIALOG,
     nullptr,
     [] { sim::PressEnter(TEST_DIALOG); },
     IDOK,
     {"1 clicked"},
     {}},
    {"Escape sends IDCANCEL",
     TEST_DIALOG,
     nullptr,
     [] { sim::PressEscape(TEST_DIALOG); },
     IDCANCEL,
     {"2 clicked"},
     {}},
    {"Close on the system menu sends IDCANCEL",
     TEST_DIALOG,
     nullptr,
     [] { sim::CloseBySystemMenu(TEST_DIALOG); },
     IDCANCEL,
     {"2 clicked"},
     {}},
    {"a click on OK",
     TEST_DIALOG,
     nullptr,
     [] { sim::ClickControl(TEST_DIALOG, 1); },
     IDOK,
     {"1 clicked"},
     {}},
    {"the dialog named by its caption",
     TEST_DIALOG,
     nullptr,
     [] { sim::PressEscape("Test Dialog"); },
     IDCANCEL,
     {"2 clicked"},
     {}},
    {"Enter presses the push button that has the focus",
     TEST_DIALOG,
     nullptr,
     [] {
         // The click presses Help and leaves the focus on it, so Enter presses Help again and not
         // the default OK: "8 clicked" twice. Help closes nothing, hence the Escape.
         sim::ClickControl(TEST_DIALOG, 8);
         sim::PressEnter(TEST_DIALOG);
         sim::PressEscape(TEST_DIALOG);
     },
     IDCANCEL,
     {"8 clicked", "8 clicked", "2 clicked"},
     {}},
    {"Enter in a one-line box",
     TEST_DIALOG,
     nullptr,
     [] {
         // One character gives one change notification, and then Enter passes over the box to the
         // default button.
         sim::TypeInto(TEST_DIALOG, 101, "x");
         sim::PressEnter(TEST_DIALOG);
     },
     IDOK,
     {"101 change", "1 clicked"},
     {}},
    {"Enter in a multi-line box without ES_WANTRETURN",
     TEST_DIALOG,
     nullptr,
     [] {
         // Without that style the box leaves Enter to the dialog, so no line break is typed and
         // there is no second change.
         sim::TypeInto(TEST_DIALOG, 102, "x");
         sim::PressEnter(TEST_DIALOG);
     },
     IDOK,
     {"102 change", "1 clicked"},
     {}},
    {"Escape in a multi-line box",
     TEST_DIALOG,
     nullptr,
     [] {
         sim::TypeInto(TEST_DIALOG, 102, "x");
         sim::PressEscape(TEST_DIALOG);
     },
     IDCANCEL,
     {"102 change", "2 clicked"},
     {}},
    {"Enter without a default button sends IDOK",
     SMALL_DIALOG,
     nullptr,
     [] { sim::PressEnter(SMALL_DIALOG); },
     IDOK,
     {"1 clicked"},
     {}},
    {"Enter does nothing while the default button is disabled",
     TEST_DIALOG,
     DISABLING(1),
     [] {
         // Enter has no effect here, neither a command nor a beep, so the dialog stays open until
         // Escape: the commands hold a single line.
         sim::PressEnter(TEST_DIALOG);
         sim::PressEscape(TEST_DIALOG);
     },
     IDCANCEL,
     {"2 clicked"},
     {}},
    {"Close beeps while Cancel is disabled",
     TEST_DIALOG,
     DISABLING(2),
     [] {
         // The beep takes the place of the command. The dialog is still open afterwards and has to
         // be closed with OK.
         sim::CloseBySystemMenu(TEST_DIALOG);
         sim::ClickControl(TEST_DIALOG, 1);
     },
     IDOK,
     {"1 clicked"},
     {"beep"}},
};

class ClosingTest : public SimDialogTest, public ::testing::WithParamInterface<ClosingCase> {};

// Handler and steps must both be in place before Open, which runs the dialog to its end. The
// command list is complete after that, and no dialog may be left on the screen.
TEST_P(ClosingTest, EachWayOfClosingGivesItsCommandAndResult) {
    const ClosingCase& c = GetParam();
    handler = c.handling;
    c.steps();
    sim::RunResult r = Open(c.dialog);
    ASSERT_TRUE(r.returned) << r.failure;
    EXPECT_EQ(r.exitCode, c.result);
    EXPECT_TRUE(SameLines(c.commands, CommandsWithoutFocus()));
    // For the last case this builds "dialog 9001 open", "beep", "dialog 9001 end 1".
    Lines shown = {"dialog " + std::to_string(c.dialog) + " open"};
    shown.insert(shown.end(), c.shown.begin(), c.shown.end());
    shown.push_back("dialog " + std::to_string(c.dialog) + " end " + std::to_string(c.result));
    EXPECT_TRUE(Saw(shown));
    EXPECT_EQ(sim::TopDialog(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(SimDialog, ClosingTest, ::testing::ValuesIn(CLOSING_CASES), ByCaseName());

struct FirstFocusCase {
    const char* name;
    std::function<void(HWND)> init;
    // The answer to WM_INITDIALOG: TRUE lets the dialog manager set the focus, FALSE keeps it
    // where the procedure has put it.
    BOOL answer;
    int focus;
    std::pair<DWORD, DWORD> selection; // of 101
};
// When Windows gives an edit box the focus in this way it selects all of its text, so "abc" gives
// 0 to 3. Where 101 does not get the focus its selection stays empty.
const FirstFocusCase FIRST_FOCUS_CASES[] = {
    {"TRUE: the first tab stop, its text selected",
     [](HWND d) { SetDlgItemText(d, 101, "abc"); },
     TRUE,
     101,
     {0, 3}},
    {"FALSE after setting the focus",
     [](HWND d) { SetFocus(GetDlgItem(d, 103)); },
     FALSE,
     103,
     {0, 0}},
    {"TRUE with the first tab stop disabled",
     [](HWND d) { EnableWindow(GetDlgItem(d, 101), FALSE); },
     TRUE,
     102,
     {0, 0}},
};

class FirstFocusTest : public SimDialogTest,
                       public ::testing::WithParamInterface<FirstFocusCase> {};

TEST_P(FirstFocusTest, TheFirstTabStopHasTheFocusUnlessTheProcedureSetsItself) {
    const FirstFocusCase& c = GetParam();
    initAnswer = c.answer;
    // init runs inside WM_INITDIALOG, before initAnswer is given, so it can still change which
    // control is the first that can take the focus.
    handler = [&c](HWND d, UINT m, WPARAM, LPARAM) { return OnInit(m, [&] { c.init(d); }); };
    int focus = 0;
    std::pair<DWORD, DWORD> selection;
    HWND first = nullptr;
    // The values are fetched while the dialog is open, because its windows are gone once Open has
    // returned.
    sim::InDialog(TEST_DIALOG, "look at the focus", [&](HWND d) {
        focus = GetDlgCtrlID(GetFocus());
        selection = Selection(d, 101);
        first = GetDlgItem(d, 101);
    });
    sim::PressEscape(TEST_DIALOG);
    sim::RunResult r = Open();
    ASSERT_TRUE(r.returned) << r.failure;
    EXPECT_EQ(focus, c.focus);
    EXPECT_EQ(selection, c.selection);
    // This holds in the third case too: wParam was settled before init disabled 101, though the
    // focus then goes to 102.
    EXPECT_EQ(initialFocusParameter, first) << "wParam of WM_INITDIALOG: the first tab stop";
}

INSTANTIATE_TEST_SUITE_P(SimDialog, FirstFocusTest, ::testing::ValuesIn(FIRST_FOCUS_CASES),
                         ByCaseName());

struct NoLoopCase {
    const char* name;
    // Installs the handler when the test runs. Done any earlier, SetUp would clear it again.
    std::function<void()> prepare;
    int dialog;
    int result;
    Lines shown;
};
const NoLoopCase NO_LOOP_CASES[] = {
    {"ended while being opened",
     [] {
         // The dialog ends with 7 before it is shown, so the log has its end but no opening row.
         handler = [](HWND d, UINT m, WPARAM, LPARAM) {
             return OnInit(m, [&] { EndDialog(d, 7); });
         };
     },
     TEST_DIALOG,
     7,
     {"dialog 9001 end 7"}},
    {"no such template", [] {}, 9999, -1, {"dialog 9999 missing"}},
};

class NoLoopTest : public SimDialogTest, public ::testing::WithParamInterface<NoLoopCase> {};

// No steps are queued: if a loop did run, the script would run out with the dialog on the screen
// and the run would not count as returned.
TEST_P(NoLoopTest, DialogBoxThatCannotOrNeedNotRunItsLoop) {
    const NoLoopCase& c = GetParam();
    c.prepare();
    sim::RunResult r = Open(c.dialog);
    ASSERT_TRUE(r.returned) << r.failure;
    EXPECT_EQ(r.exitCode, c.result);
    EXPECT_TRUE(Saw(c.shown));
    EXPECT_EQ(sim::FindWindowByTitle("Test Dialog"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(SimDialog, NoLoopTest, ::testing::ValuesIn(NO_LOOP_CASES), ByCaseName());

// Without TAVRIN.DLL the "Rimframe" controls cannot be made, as on Windows.
TEST_F(SimDialogTest, WithoutTheLibraryItsFramesCannotBeMade) {
    // SetUp has already loaded the library, so the class is taken away again by hand.
    sim::State().classes.erase("RIMFRAME");
    sim::RunResult r = Open();
    // -1 is what DialogBox returns when the dialog cannot be created.
    EXPECT_EQ(r.exitCode, -1);
    EXPECT_TRUE(Saw({"dialog 9001 fails: no window class \"Rimframe\""}));
}

// A window of the program: counts its ticks and a private message, as the resident window gets
// them.
int ownerTicks = 0;
int ownerPrivate = 0;
// Counts and then hands every message on, so the window otherwise behaves like any other.
LRESULT OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER) ++ownerTicks;
    if (message == WM_USER + 1000) ++ownerPrivate;
    return DefWindowProc(window, message, wParam, lParam);
}

// The owner is made active so that there is a window for the activation to return to after the
// dialog. The counters are cleared after the window exists and before the timer starts, so they
// hold just what arrives from then on.
HWND MakeOwner() {
    WNDCLASS wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = "TestOwner";
    RegisterClass(&wc);
    HWND owner = CreateWindow("TestOwner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300,
                              200, nullptr, nullptr, nullptr, nullptr);
    SetActiveWindow(owner);
    GetSystemMenu(owner, FALSE);
    ownerTicks = ownerPrivate = 0;
    SetTimer(owner, 1, 50, nullptr);
    return owner;
}

TEST_F(SimDialogTest, TheOwnerWaitsDisabledWhileItsTicksAndMessagesGoOn) {
    HWND owner = MakeOwner();
    // Both start as the opposite of what is expected, so a look that never took place fails the
    // test as well.
    bool enabledInside = true;
    HWND activeInside = nullptr;
    // The wait takes place inside the dialog's own loop. At 50 ms a tick it brings the 10 ticks
    // expected below, which shows that this loop serves other windows too.
    sim::WaitMs(500);
    // Posted rather than sent, so that it has to pass through the modal loop to reach the owner.
    sim::Do("post a private message", [owner] { PostMessage(owner, WM_USER + 1000, 0, 0); });
    sim::InDialog(TEST_DIALOG, "look at the owner", [&](HWND d) {
        enabledInside = IsWindowEnabled(owner) != FALSE;
        activeInside = GetActiveWindow() == d ? d : nullptr;
    });
    sim::PressEscape(TEST_DIALOG);
    sim::RunResult r = Open(TEST_DIALOG, owner);
    ASSERT_TRUE(r.returned) << r.failure;
    EXPECT_FALSE(enabledInside);
    EXPECT_NE(activeInside, nullptr);
    EXPECT_EQ(ownerTicks, 10);
    EXPECT_EQ(ownerPrivate, 1);
    // Closing must undo all that opening did: the owner is enabled again and has both the
    // activation and the focus.
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
    EXPECT_EQ(GetFocus(), owner);

    // A disabled window's system menu cannot be opened.
    sim::ChooseSystemMenu(owner, "Close\tAlt+F4");
    // Opening the dialog again disables the owner, so the queued menu step cannot be carried out
    // and the run ends with the reason in failure.
    sim::RunResult blocked = Open(TEST_DIALOG, owner);
    EXPECT_NE(blocked.failure.find("is disabled"), std::string::npos) << blocked.failure;
}

TEST_F(SimDialogTest, MessageBoxesAndDialogsOpenAboveADialog) {
    // The handler serves the inner dialog as well, since both use TestDialogProc. Comparing the
    // whole wParam makes it react to clicks alone.
    handler = [](HWND d, UINT m, WPARAM w, LPARAM) -> BOOL {
        if (m != WM_COMMAND) return FALSE;
        if (w == 110) {
            // The box runs a loop of its own inside this call, and the next queued step answers
            // it. The text is set once the answer is back.
            const int answer = MessageBox(d, "Sure?", "TAVRIN", MB_YESNO);
            SetDlgItemText(d, 101, answer == IDYES ? "yes" : "no");
            return TRUE;
        }
        if (w == 8) {
            DialogBox(nullptr, SMALL_DIALOG, d, TestDialogProc);
            return TRUE;
        }
        return FALSE;
    };
    std::string answerShown;
    bool outerEnabled = true;
    int focusAfter = 0;
    sim::ClickControl(TEST_DIALOG, 110);
    // Names the text it expects, so an answer cannot go to the wrong box.
    sim::AnswerMessageBox("Sure?", IDYES);
    sim::ClickControl(TEST_DIALOG, 8);
    sim::InDialog(SMALL_DIALOG, "look at the dialog below",
                  [&](HWND small) { outerEnabled = IsWindowEnabled(GetParent(small)) != FALSE; });
    sim::PressEscape(SMALL_DIALOG);
    sim::InDialog(TEST_DIALOG, "look at the answer", [&](HWND d) {
        answerShown = Text(d, 101);
        focusAfter = GetDlgCtrlID(GetFocus());
    });
    sim::PressEscape(TEST_DIALOG);
    sim::RunResult r = Open();
    ASSERT_TRUE(r.returned) << r.failure;
    EXPECT_EQ(answerShown, "yes");
    EXPECT_FALSE(outerEnabled);
    // The click on Help gave it the focus before the inner dialog opened.
    EXPECT_EQ(focusAfter, 8) << "the focus comes back to where it was";
    // 0x04 is the flag for Yes and No, and 6 is IDYES. The rows nest: the inner dialog opens and
    // ends between the opening and the end of the outer one.
    EXPECT_TRUE(Saw({"dialog 9001 open", "msgbox 0x04 TAVRIN: Sure?", "msgbox-answer 6",
                     "dialog 9002 open", "dialog 9002 end 2", "dialog 9001 end 2"}));
}

struct OtherScreenCase {
    const char* name;
    std::function<void(HWND)> init;
    std::function<void()> steps;
    // Pieces that must all occur in the failure text; their order in the list does not matter.
    std::vector<std::string> said;
};
const auto NO_INIT = [](HWND) {};
// Button 110 brings up the "Sure?" box, so a step after it meets a box where it expects a dialog
// or another text. Clicks go to whatever lies under the mouse: a static control passes them on, so
// the message names the dialog's window and not control -1.
const OtherScreenCase OTHER_SCREEN_CASES[] = {
    {"another dialog",
     NO_INIT,
     [] { sim::ClickControl(SMALL_DIALOG, 3); },
     {"\"click 3 in dialog 9002\" expects dialog 9002, but the screen shows:",
      "open: a dialog: dialog 9001 \"Test Dialog\"", "101 Edit \"\", focus",
      "103 ListBox rows [], none selected", "106 Button \"Check\", check box, unchecked",
      "1 Button \"OK\", default push button", "-1 Static \"ICON_1\", icon", "120 Rimframe \"\""}},
    {"another caption", NO_INIT, [] { sim::PressEnter("Other"); }, {"expects dialog \"Other\""}},
    {"a message box on top",
     NO_INIT,
     [] {
         sim::ClickControl(TEST_DIALOG, 110);
         sim::ClickControl(TEST_DIALOG, 1);
     },
     {"needs a dialog", "open: a message box: TAVRIN: Sure?", "open: a dialog: dialog 9001"}},
    {"another message box",
     NO_INIT,
     [] {
         sim::ClickControl(TEST_DIALOG, 110);
         sim::AnswerMessageBox("Delete it?", IDYES);
     },
     {"finds another message box", "TAVRIN: Sure?"}},
    {"nothing more to do",
     NO_INIT,
     [] {},
     {"the script ran out while the screen shows:", "dialog 9001"}},
    {"a disabled button",
     [](HWND d) { EnableWindow(GetDlgItem(d, 8), FALSE); },
     [] { sim::ClickControl(TEST_DIALOG, 8); },
     {"control 8 is disabled", "8 Button \"Help\", push button, disabled"}},
    {"a hidden button",
     [](HWND d) { ShowWindow(GetDlgItem(d, 110), SW_HIDE); },
     [] { sim::ClickControl(TEST_DIALOG, 110); },
     {"control 110 is hidden"}},
    {"no such control",
     NO_INIT,
     [] { sim::ClickControl(TEST_DIALOG, 555); },
     {"the dialog has no control 555"}},
    {"a static lets the mouse through",
     NO_INIT,
     [] { sim::ClickControl(TEST_DIALOG, -1); },
     {"the mouse reaches the window \"Test Dialog\" (#32770), not control -1"}},
    {"no such row",
     NO_INIT,
     [] { sim::SelectRow(TEST_DIALOG, 103, "Nope"); },
     {"control 103 has no \"Nope\""}},
    {"text into a list box",
     NO_INIT,
     [] { sim::TypeInto(TEST_DIALOG, 103, "x"); },
     {"control 103 is a ListBox, not a Edit"}},
};

class OtherScreenTest : public SimDialogTest,
                        public ::testing::WithParamInterface<OtherScreenCase> {};

TEST_P(OtherScreenTest, AStepThatMeetsAnotherScreenSaysWhatIsOnIt) {
    const OtherScreenCase& c = GetParam();
    // init may change the controls, but the handler answers FALSE throughout, so OK, Cancel and
    // the first focus work as usual.
    handler = [&c](HWND d, UINT m, WPARAM w, LPARAM) -> BOOL {
        if (m == WM_INITDIALOG) c.init(d);
        if (m == WM_COMMAND && w == 110) MessageBox(d, "Sure?", "TAVRIN", MB_YESNO);
        return FALSE;
    };
    c.steps();
    sim::RunResult r = Open();
    // Stops if the step succeeded after all. Otherwise each piece is looked for, and a missing one
    // is printed with the whole text.
    ASSERT_FALSE(r.failure.empty());
    for (const std::string& part : c.said)
        EXPECT_NE(r.failure.find(part), std::string::npos) << part << "\nin:\n" << r.failure;
    // A failed step must also take its dialog off the screen, or it would stand in the way of the
    // next test.
    EXPECT_EQ(sim::FindWindowByTitle("Test Dialog"), nullptr) << "the failed dialog is gone";
    EXPECT_EQ(sim::TopDialog(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(SimDialog, OtherScreenTest, ::testing::ValuesIn(OTHER_SCREEN_CASES),
                         ByCaseName());

TEST_F(SimDialogTest, ADialogStepWhenNoDialogIsOpenSaysSo) {
    sim::PressEnter(TEST_DIALOG);
    // A bare wait for a message gives the script its turn to carry out the step with no dialog
    // open.
    sim::RunResult r = sim::Run([] {
        MSG msg;
        return GetMessage(&msg, nullptr, 0, 0);
    });
    EXPECT_NE(r.failure.find("\"press Enter in dialog 9001\" needs a dialog"), std::string::npos)
        << r.failure;
}

// --- Edit boxes ----------------------------------------------------------------------------------

TEST_F(SimDialogTest, TheLimitHoldsForTypingAndReplacingButNotForTextTheProgramSets) {
    handler = [](HWND d, UINT m, WPARAM, LPARAM) {
        return OnInit(m, [&] { SendDlgItemMessage(d, 101, EM_LIMITTEXT, 5, 0); });
    };
    std::string typed, set, typedAfterSet, replaced;
    // Seven characters against a limit of 5: five go in with a change each, and the last two are
    // refused with maxtext.
    sim::TypeInto(TEST_DIALOG, 101, "abcdefg");
    sim::InDialog(TEST_DIALOG, "typed", [&](HWND d) {
        typed = Text(d, 101);
        // Ten characters, twice the limit, go in whole. The box is then over its limit, so the "x"
        // typed next finds no room.
        SetDlgItemText(d, 101, "0123456789");
        set = Text(d, 101);
    });
    sim::TypeInto(TEST_DIALOG, 101, "x");
    sim::InDialog(TEST_DIALOG, "replaced", [&](HWND d) {
        typedAfterSet = Text(d, 101);
        SetDlgItemText(d, 101, "ab");
        // Puts the caret behind "ab". With a limit of 5 there is room for three more, so "cdefg"
        // goes in as "cde".
        SendDlgItemMessage(d, 101, EM_SETSEL, 2, 2);
        SendDlgItemMessage(d, 101, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("cdefg"));
        replaced = Text(d, 101);
    });
    sim::PressEscape(TEST_DIALOG);
    sim::RunResult r = Open();
    ASSERT_TRUE(r.returned) << r.failure;
    EXPECT_EQ(typed, "abcde");
    EXPECT_EQ(set, "0123456789") << "the limit is for what the user types";
    EXPECT_EQ(typedAfterSet, "0123456789");
    EXPECT_EQ(replaced, "abcde") << "EM_REPLACESEL puts in what fits";
    // For the replacement maxtext comes before the change: the box first reports that not all fits
    // and then puts in the part that does.
    const Lines expected = {"101 change",  "101 change",  "101 change",  "101 change",
                            "101 change",  "101 maxtext", "101 maxtext", // f, g
                            "101 change",                                // the text set
                            "101 maxtext",                               // x
                            "101 change",  "101 maxtext", "101 change",  // "ab", replaced
                            "2 clicked"};
    EXPECT_TRUE(SameLines(expected, CommandsWithoutFocus()));
}

TEST_F(SimDialogTest, TypedAndSentCharactersGoInAtTheCaretReplacingTheSelection) {
    handler = [](HWND d, UINT m, WPARAM w, LPARAM) -> BOOL {
        if (m == WM_INITDIALOG) {
            // The two boxes get the same text by two ways, SetDlgItemText and a WM_SETTEXT sent
            // directly.
            SetDlgItemText(d, 101, "abcdef");
            SendDlgItemMessage(d, 102, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("abcdef"));
        }
        // A button that types a key name into the command box, as the item editor's do.
        if (m == WM_COMMAND && w == 110) {
            // The click had moved the focus to the button. The selection in 102 must outlast both
            // changes of focus for the typed name to replace it.
            SetFocus(GetDlgItem(d, 102));
            for (char c : std::string("<Enter>"))
                SendDlgItemMessage(d, 102, WM_CHAR, static_cast<unsigned char>(c), 0);
            return TRUE;
        }
        return FALSE;
    };
    std::string one, multi;
    std::pair<DWORD, DWORD> caret;
    // Positions 1 to 4 hold "bcd", so "XY" in their place gives "aXYef".
    sim::SelectText(TEST_DIALOG, 101, 1, 4);
    sim::TypeInto(TEST_DIALOG, 101, "XY");
    sim::SelectText(TEST_DIALOG, 102, 0, 3);
    sim::ClickControl(TEST_DIALOG, 110);
    sim::InDialog(TEST_DIALOG, "look", [&](HWND d) {
        one = Text(d, 101);
        multi = Text(d, 102);
        // The first character sent replaces the selected "abc" and the others follow at the caret.
        // "<Enter>" has 7 characters, so the caret ends at 7, in front of "def".
        caret = Selection(d, 102);
    });
    sim::PressEscape(TEST_DIALOG);
    sim::RunResult r = Open();
    ASSERT_TRUE(r.returned) << r.failure;
    EXPECT_EQ(one, "aXYef");
    EXPECT_EQ(multi, "<Enter>def");
    EXPECT_EQ(caret, (std::pair<DWORD, DWORD>{7, 7}));
}

// Keys typed faster than the dialog handles them (all queued at once): each key's character is
// handled before the next key, as Windows retrieves TranslateMessage's characters first, so the
// caret moved by Left puts the later character in its place.
TEST_F(SimDialogTest, KeysTypedAheadAreHandledInTheOrderTyped) {
    std::string text;
    sim::InDialog(TEST_DIALOG, "type a, b, Left, c at once", [](HWND) {
        for (BYTE vk : {BYTE{'A'}, BYTE{'B'}, BYTE{VK_LEFT}, BYTE{'C'}}) {
            sim::InjectKey(vk, false);
            sim::InjectKey(vk, true);
        }
    });
    sim::InDialog(TEST_DIALOG, "look", [&](HWND d) { text = Text(d, 101); });
    sim::PressEscape(TEST_DIALOG);
    sim::RunResult r = Open();
    ASSERT_TRUE(r.returned) << r.failure;
    EXPECT_EQ(text, "acb");
}

// A real desktop's system-wide hook sees each key itself (InjectKey's throughHook false): the
// program's hook is not shown it again, but the key state still follows it, so Shift makes a
// capital.
TEST_F(SimDialogTest, KeysTheBackendsHookSawSetTheKeyStateWithoutTheHook) {
    static std::vector<WPARAM> hooked;
    hooked.clear();
    sim::State().hooks.push_back({WH_KEYBOARD, [](int, WPARAM vk, LPARAM) -> LRESULT {
                                      hooked.push_back(vk);
                                      return 0;
                                  }});
    std::string text;
    sim::InDialog(TEST_DIALOG, "type Shift+a past the hook", [](HWND) {
        wm::InjectKey(VK_SHIFT, 0x2A, false, false);
        wm::InjectKey('A', 0x1E, false, false);
        wm::InjectKey('A', 0x1E, true, false);
        wm::InjectKey(VK_SHIFT, 0x2A, true, false);
    });
    sim::InDialog(TEST_DIALOG, "look", [&](HWND d) { text = Text(d, 101); });
    sim::PressEscape(TEST_DIALOG);
    sim::RunResult r = Open();
    ASSERT_TRUE(r.returned) << r.failure;
    EXPECT_EQ(text, "A");
    EXPECT_EQ(hooked, (std::vector<WPARAM>{VK_ESCAPE})); // the simulated user's key only
}

TEST_F(SimDialogTest, DoubleByteCharactersAreTypedAndDeletedWhole) {
    // Shift-JIS, in which these characters take two bytes each. SetUp and TearDown put the
    // single-byte page back for the other tests.
    SetActiveCodePage(932);
    handler = [](HWND d, UINT m, WPARAM, LPARAM) {
        return OnInit(m, [&] { SendDlgItemMessage(d, 101, EM_LIMITTEXT, 3, 0); });
    };
    const std::string a = "\x82\xa0", i = "\x82\xa2"; // two hiragana of Shift-JIS
    std::string typed, afterBack;
    // Four bytes against a limit of 3. The first character takes two of them; the second must be
    // refused as a whole rather than leave half a character in the box.
    sim::TypeInto(TEST_DIALOG, 101, a + i);
    sim::InDialog(TEST_DIALOG, "typed", [&](HWND d) { typed = Text(d, 101); });
    // One press of Backspace has to remove both bytes.
    sim::PressKey(TEST_DIALOG, VK_BACK);
    sim::InDialog(TEST_DIALOG, "deleted", [&](HWND d) { afterBack = Text(d, 101); });
    sim::PressEscape(TEST_DIALOG);
    sim::RunResult r = Open();
    ASSERT_TRUE(r.returned) << r.failure;
    EXPECT_EQ(typed, a) << "the second character needs two bytes, only one is left";
    EXPECT_EQ(afterBack, "");
}

struct BoxLimitCase {
    const char* name;
    int box;
    std::string typed;
    std::string text;
    Lines commands; // besides the changes
};
// 201 shows 4 of 6 characters and refuses 2. 203 has 2 lines of 9, so 18 of 20 go in and again 2
// are refused. In the typed text \n stands for Ctrl+Enter, and the box keeps it as a carriage
// return and a line feed.
const BoxLimitCase BOX_LIMIT_CASES[] = {
    {"one line without ES_AUTOHSCROLL: its width",
     201,
     "abcdef",
     "abcd",
     {"201 maxtext", "201 maxtext"}},
    {"multi-line without ES_AUTOVSCROLL: its height",
     203,
     std::string(20, 'x'),
     std::string(18, 'x'),
     {"203 maxtext", "203 maxtext"}},
    {"Ctrl+Enter breaks a multi-line box's line", 202, "a\nb", "a\r\nb", {}},
};

class BoxLimitTest : public SimDialogTest, public ::testing::WithParamInterface<BoxLimitCase> {};

// Besides the text this checks that each refused character brings exactly one maxtext.
TEST_P(BoxLimitTest, ABoxTakesWhatItCanShow) {
    const BoxLimitCase& c = GetParam();
    std::string text;
    sim::TypeInto(BOXES_DIALOG, c.box, c.typed);
    sim::InDialog(BOXES_DIALOG, "look", [&](HWND d) { text = Text(d, c.box); });
    sim::PressEscape(BOXES_DIALOG);
    sim::RunResult r = Open(BOXES_DIALOG);
    ASSERT_TRUE(r.returned) << r.failure;
    EXPECT_EQ(text, c.text);
    Lines others;
    // Leaves out the changes and the Cancel that closes the dialog, so what remains are the
    // refusals.
    for (const std::string& line : CommandsWithoutFocus())
        if (line.find("change") == std::string::npos && line != "2 clicked") others.push_back(line);
    EXPECT_TRUE(SameLines(c.commands, others));
}

INSTANTIATE_TEST_SUITE_P(SimDialog, BoxLimitTest, ::testing::ValuesIn(BOX_LIMIT_CASES),
                         ByCaseName());

TEST_F(SimDialogTest, EnterBreaksTheLineOnlyInABoxThatWantsIt) {
    std::string wanting, notWanting;
    // The same three steps could not be done in 202: there Enter goes to the default button, which
    // is why 202 comes last and no Escape follows.
    sim::TypeInto(BOXES_DIALOG, 204, "a");
    sim::PressEnter(BOXES_DIALOG);
    sim::TypeInto(BOXES_DIALOG, 204, "b");
    sim::InDialog(BOXES_DIALOG, "look", [&](HWND d) { wanting = Text(d, 204); });
    sim::TypeInto(BOXES_DIALOG, 202, "a");
    sim::PressEnter(BOXES_DIALOG);
    sim::RunResult r = Open(BOXES_DIALOG);
    ASSERT_TRUE(r.returned) << r.failure;
    // IDOK comes from the Enter typed in 202; the earlier one in 204 became a line break and left
    // the dialog open.
    EXPECT_EQ(r.exitCode, IDOK);
    EXPECT_EQ(wanting, "a\r\nb");
}

// The command box's procedure: no word boundary anywhere, so long lines break where they are full.
int wordBreakCalls = 0;
// Follows the Win32 rule for word break procedures: given the text, a position in it, its length
// and a question, it answers with a position, or for a delimiter with yes or no.
int NoWordBreaks(char*, int, int length, int action) {
    ++wordBreakCalls;
    switch (action) {
    case WB_LEFT:
        // No word starts to the left, so the box has nowhere earlier to break and fills the line.
        return 0;
    case WB_RIGHT:
        // The next word starts at the end of the text: all of it counts as one word.
        return length;
    default:
        // The remaining question is whether a character is a delimiter, and none is.
        return 0;
    }
}

struct WrapCase {
    const char* name;
    bool ownProcedure;
    // Whether the text that the box hands out also holds the breaks made by wrapping.
    bool formatLines;
    Lines shown;
    std::string handedOut;
};
const std::string WRAPPED = "aaa bbb ccc ddd"; // the box holds 9 characters a line
// The ninth character is the first "c". At blanks the line goes back to the end of "bbb " and has
// 8 characters; where full it keeps the "c" and has 9. A soft break is handed out as two carriage
// returns and a line feed, which tells it from a typed one.
const WrapCase WRAP_CASES[] = {
    {"at blanks", false, false, {"aaa bbb ", "ccc ddd"}, WRAPPED},
    {"where full", true, false, {"aaa bbb c", "cc ddd"}, WRAPPED},
    {"where full, with the soft breaks handed out",
     true,
     true,
     {"aaa bbb c", "cc ddd"},
     "aaa bbb c\r\r\ncc ddd"},
    {"at blanks, with the soft breaks handed out",
     false,
     true,
     {"aaa bbb ", "ccc ddd"},
     "aaa bbb \r\r\nccc ddd"},
};

class WrapTest : public SimDialogTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(WrapTest, AMultiLineBoxWrapsAsItsWordBreakProcedureSays) {
    const WrapCase& c = GetParam();
    wordBreakCalls = 0;
    // The procedure and the format are set before the text, so the text is wrapped with them from
    // the start.
    handler = [&c](HWND d, UINT m, WPARAM, LPARAM) {
        return OnInit(m, [&] {
            if (c.ownProcedure)
                SendDlgItemMessage(d, 202, EM_SETWORDBREAKPROC, 0,
                                   reinterpret_cast<LPARAM>(&NoWordBreaks));
            SendDlgItemMessage(d, 202, EM_FMTLINES, c.formatLines, 0);
            SetDlgItemText(d, 202, WRAPPED.c_str());
        });
    };
    Lines shown;
    std::string handedOut;
    sim::InDialog(BOXES_DIALOG, "look", [&](HWND d) {
        // The lines as shown and the text as handed out are taken apart, because the soft breaks
        // are in the second only when asked for.
        shown = sim::EditLines(GetDlgItem(d, 202));
        handedOut = Text(d, 202);
    });
    sim::PressEscape(BOXES_DIALOG);
    sim::RunResult r = Open(BOXES_DIALOG);
    ASSERT_TRUE(r.returned) << r.failure;
    EXPECT_TRUE(SameLines(c.shown, shown));
    EXPECT_EQ(handedOut, c.handedOut);
    // Counted in both directions: the procedure must be asked once it is installed and must not be
    // when it is not.
    EXPECT_EQ(wordBreakCalls > 0, c.ownProcedure);
}

INSTANTIATE_TEST_SUITE_P(SimDialog, WrapTest, ::testing::ValuesIn(WRAP_CASES), ByCaseName());

TEST_F(SimDialogTest, KeysPassTheKeyboardHookAsTheUserTypesThem) {
    // A hook that swallows X, as TAVRIN's keyboard hook swallows a hot key.
    sim::State().hooks.push_back(
        {WH_KEYBOARD, [](int, WPARAM vk, LPARAM) -> LRESULT { return vk == 'X' ? 1 : 0; }});
    std::string text;
    // The hook sees virtual keys, which are capital letters: "a" and "b" pass it, and the X is
    // stopped before it becomes a character.
    sim::TypeInto(TEST_DIALOG, 101, "aXb");
    sim::InDialog(TEST_DIALOG, "look", [&](HWND d) { text = Text(d, 101); });
    sim::PressEscape(TEST_DIALOG);
    sim::RunResult r = Open();
    ASSERT_TRUE(r.returned) << r.failure;
    EXPECT_EQ(text, "ab");
    // 101 has the focus from the start: typing needs no click.
    EXPECT_TRUE(recorder.Matches({"dialog 9001 open", "user types \"aXb\" into 101 in dialog 9001",
                                  "user presses Escape in dialog 9001", "dialog 9001 end 2"},
                                 test::VisibleAnd({"user"})));
}

// Keys a real desktop's system-wide hook saw already enter past the program's hook, and still
// count for the key state: Shift makes capitals and selects. Keys that come in together act in
// the order typed: a key's character is retrieved before the keys after it, as on Windows.
int keyboardHookCalls = 0;
LRESULT CountingKeyboardHook(int, WPARAM, LPARAM) {
    ++keyboardHookCalls;
    return 0;
}

TEST_F(SimDialogTest, KeysThatTheBackendsHookSawStillHoldShift) {
    keyboardHookCalls = 0;
    sim::State().hooks.push_back({WH_KEYBOARD, CountingKeyboardHook});
    std::string text;
    std::pair<DWORD, DWORD> selection;
    int hookCalls = -1;
    const auto key = [](BYTE vk, bool up) {
        wm::InjectKey(vk, static_cast<BYTE>(MapVirtualKey(vk, 0)), up, false);
    };
    sim::InDialog(TEST_DIALOG, "Shift+A b, then Shift+Home", [&](HWND) {
        key(VK_SHIFT, false);
        key('A', false);
        key('A', true);
        key(VK_SHIFT, true);
        key('B', false);
        key('B', true);
        key(VK_SHIFT, false);
        key(VK_HOME, false);
        key(VK_HOME, true);
        key(VK_SHIFT, true);
    });
    sim::InDialog(TEST_DIALOG, "look", [&](HWND d) {
        text = Text(d, 101);
        selection = Selection(d, 101);
        hookCalls = keyboardHookCalls;
    });
    sim::PressEscape(TEST_DIALOG);
    sim::RunResult r = Open();
    ASSERT_TRUE(r.returned) << r.failure;
    EXPECT_EQ(text, "Ab");
    EXPECT_EQ(selection, (std::pair<DWORD, DWORD>{0, 2}));
    EXPECT_EQ(sim::State().primarySelection, "Ab");
    EXPECT_EQ(hookCalls, 0) << "the keys passed the program's hook";
}

TEST_F(SimDialogTest, TabMovesThroughTheTabStopsAndSelectsAnEditBoxsText) {
    handler = [](HWND d, UINT m, WPARAM, LPARAM) {
        return OnInit(m, [&] { SetDlgItemText(d, 101, "abc"); });
    };
    Lines focus;
    std::pair<DWORD, DWORD> selection;
    // Queues a look that notes the control with the focus when the script gets there, not now. The
    // text only labels the step.
    const auto note = [&focus](const char* what) {
        sim::InDialog(TEST_DIALOG, what, [&focus](HWND) {
            focus.push_back(std::to_string(GetDlgCtrlID(GetFocus())));
        });
    };
    note("at opening");
    sim::PressKey(TEST_DIALOG, VK_TAB); // out of a one-line box
    note("after Tab");
    sim::PressKey(TEST_DIALOG, VK_TAB); // out of a multi-line box
    note("after Tab");
    // Twice back from 103 leads over 102 to 101.
    sim::PressKey(TEST_DIALOG, VK_TAB, sim::MOD_SHIFT);
    sim::PressKey(TEST_DIALOG, VK_TAB, sim::MOD_SHIFT);
    note("back");
    // Takes the selection away, so that finding all of "abc" selected at the end must be the work
    // of the last Tab.
    sim::SelectText(TEST_DIALOG, 101, 1, 1);
    // Backwards from the first tab stop leads to the last, 8, and the Tab after it goes round to
    // 101 again.
    sim::PressKey(TEST_DIALOG, VK_TAB, sim::MOD_SHIFT); // round to the last
    note("round");
    sim::PressKey(TEST_DIALOG, VK_TAB);
    sim::InDialog(TEST_DIALOG, "selection", [&](HWND d) { selection = Selection(d, 101); });
    sim::PressEscape(TEST_DIALOG);
    sim::RunResult r = Open();
    ASSERT_TRUE(r.returned) << r.failure;
    // 104 does not occur because it is no tab stop, and 120 cannot take the focus at all.
    EXPECT_TRUE(SameLines({"101", "102", "103", "101", "8"}, focus));
    EXPECT_EQ(selection, (std::pair<DWORD, DWORD>{0, 3}));
}

// --- List and combo boxes
// -------------------------------------------------------------------------

TEST_F(SimDialogTest, ListBoxMessagesKeepRowsAndSelectionInStep) {
    Lines sorted;
    std::vector<LRESULT> answers;
    sim::InDialog(TEST_DIALOG, "fill and ask", [&](HWND d) {
        // Messages without a text pass a null lParam.
        const auto send = [d](UINT m, WPARAM w, const char* text = nullptr) {
            return SendDlgItemMessage(d, 103, m, w, reinterpret_cast<LPARAM>(text));
        };
        for (const char* row : {"pear", "Apple", "fig"})
            send(LB_ADDSTRING, 0, row);
        // LB_ADDSTRING sorts without regard to case, while LB_INSERTSTRING puts the row where it
        // is told. The list is now "(first)", "Apple", "fig", "pear".
        send(LB_INSERTSTRING, 0, "(first)");
        // The messages change the list as they go, so they depend on the rule that a braced list
        // is evaluated from left to right. Deleting row 0 leaves 3 rows and moves the selection
        // from 2 to 1; deleting row 1 then leaves 2 and no selection.
        answers = {send(LB_GETCOUNT, 0),
                   send(LB_GETCURSEL, 0),
                   send(LB_SETCURSEL, 2), // fig
                   send(LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), "PEAR"),
                   send(LB_FINDSTRING, static_cast<WPARAM>(-1), "a"),
                   send(LB_FINDSTRING, 1, "(f"), // wraps round to the top
                   send(LB_DELETESTRING, 0),     // the selection moves up with fig
                   send(LB_GETCURSEL, 0),
                   send(LB_DELETESTRING, 1), // fig itself: no selection
                   send(LB_GETCURSEL, 0),
                   send(LB_GETTEXT, 9),
                   send(LB_SETCURSEL, static_cast<WPARAM>(-1))};
        char row[256];
        for (LRESULT i = 0; i < send(LB_GETCOUNT, 0); ++i) {
            SendDlgItemMessage(d, 103, LB_GETTEXT, static_cast<WPARAM>(i),
                               reinterpret_cast<LPARAM>(row));
            sorted.push_back(row);
        }
    });
    sim::PressEscape(TEST_DIALOG);
    sim::RunResult r = Open();
    ASSERT_TRUE(r.returned) << r.failure;
    // The last LB_ERR is no failure: it is the answer when the selection is taken away with -1.
    // "PEAR" finds row 3 because searches ignore case.
    EXPECT_EQ(answers,
              (std::vector<LRESULT>{4, LB_ERR, 2, 3, 1, 0, 3, 1, 2, LB_ERR, LB_ERR, LB_ERR}));
    EXPECT_TRUE(SameLines({"Apple", "pear"}, sorted));
}

TEST_F(SimDialogTest, ClicksOnRowsSelectAndNotifyAsTheListAsks) {
    handler = [](HWND d, UINT m, WPARAM, LPARAM) {
        return OnInit(m, [&] {
            // 103 sorts these to "Apple", "fig", "pear", so row 2 in the double click below is
            // "pear".
            for (const char* row : {"pear", "Apple", "fig"})
                SendDlgItemMessage(d, 103, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row));
            for (int i = 0; i < 10; ++i) // more rows than the box shows
                SendDlgItemMessage(d, 104, LB_ADDSTRING, 0,
                                   reinterpret_cast<LPARAM>(("row " + std::to_string(i)).c_str()));
        });
    };
    std::vector<int> selections;
    // Each look adds two numbers, the selection of 103 and then that of 104, with -1 for none.
    const auto note = [&selections] {
        sim::InDialog(TEST_DIALOG, "selections", [&selections](HWND d) {
            selections.push_back(static_cast<int>(SendDlgItemMessage(d, 103, LB_GETCURSEL, 0, 0)));
            selections.push_back(static_cast<int>(SendDlgItemMessage(d, 104, LB_GETCURSEL, 0, 0)));
        });
    };
    sim::SelectRow(TEST_DIALOG, 103, "fig");
    sim::SelectRow(TEST_DIALOG, 103, "fig"); // again: a click of its own, no double click
    // Its first click selects and its second makes the double click, so it brings both a selchange
    // and a dblclk.
    sim::DoubleClickRow(TEST_DIALOG, 103, 2);
    note();
    sim::SelectRow(TEST_DIALOG, 104, "row 9"); // scrolled into view; this list does not notify
    sim::DoubleClickRow(TEST_DIALOG, 104, 0);
    note();
    sim::PressEscape(TEST_DIALOG);
    sim::RunResult r = Open();
    ASSERT_TRUE(r.returned) << r.failure;
    // After the first look 103 is at 2 and 104 has no selection; after the second 104 is at 0,
    // where the double click moved it from row 9.
    EXPECT_EQ(selections, (std::vector<int>{2, -1, 2, 0}));
    // The clicks in 104 leave no trace here because it lacks LBS_NOTIFY. Selecting "fig" a second
    // time still counts, though the selection did not change.
    EXPECT_TRUE(
        SameLines({"103 selchange", "103 selchange", "103 selchange", "103 dblclk", "2 clicked"},
                  CommandsWithoutFocus()));
}

TEST_F(SimDialogTest, AComboBoxOpensItsListAndChoosesARow) {
    handler = [](HWND d, UINT m, WPARAM, LPARAM) {
        return OnInit(m, [&] {
            for (int i = 0; i < 20; ++i) // more rows than its open list shows
                SendDlgItemMessage(d, 105, CB_ADDSTRING, 0,
                                   reinterpret_cast<LPARAM>(("F" + std::to_string(i)).c_str()));
            // Inserted at the top after the others, which moves each of them down by one: F0 is
            // row 1, F12 row 13 and F19 row 20, with 21 rows in all.
            SendDlgItemMessage(d, 105, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("(None)"));
            SendDlgItemMessage(d, 105, CB_SETCURSEL, 0, 0);
        });
    };
    std::vector<LRESULT> answers;
    std::string shownBefore, shownAfter;
    // The start values are again the opposite of what is expected.
    bool openAfterClick = false, openAfterSecondClick = true;
    sim::InDialog(TEST_DIALOG, "ask", [&](HWND d) {
        const auto send = [d](UINT m, WPARAM w, const char* text = nullptr) {
            return SendDlgItemMessage(d, 105, m, w, reinterpret_cast<LPARAM>(text));
        };
        char row[256] = "";
        // The exact search ignores case and finds F12 at 13. The search by beginning takes the
        // first match, F1 at 2, though F10 to F19 begin alike. The last value is the length of
        // "F0".
        answers = {send(CB_GETCOUNT, 0), send(CB_GETCURSEL, 0),
                   send(CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), "f12"),
                   send(CB_FINDSTRING, static_cast<WPARAM>(-1), "F1"),
                   SendDlgItemMessage(d, 105, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(row))};
        shownBefore = Text(d, 105);
    });
    sim::ClickControl(TEST_DIALOG, 105);
    sim::InDialog(TEST_DIALOG, "open", [&](HWND d) {
        openAfterClick = SendDlgItemMessage(d, 105, CB_GETDROPPEDSTATE, 0, 0) != 0;
    });
    sim::ClickControl(TEST_DIALOG, 105); // closes it again
    sim::InDialog(TEST_DIALOG, "closed", [&](HWND d) {
        openAfterSecondClick = SendDlgItemMessage(d, 105, CB_GETDROPPEDSTATE, 0, 0) != 0;
    });
    // The list is closed at this point and is opened again for the choice; F19 lies beyond the
    // rows shown and must be scrolled to.
    sim::ChooseComboRow(TEST_DIALOG, 105, "F19");
    sim::InDialog(TEST_DIALOG, "chosen", [&](HWND d) {
        answers.push_back(SendDlgItemMessage(d, 105, CB_GETCURSEL, 0, 0));
        // The text and the selection are read before CB_RESETCONTENT, which empties the list and
        // leaves no selection.
        shownAfter = Text(d, 105);
        SendDlgItemMessage(d, 105, CB_RESETCONTENT, 0, 0);
        answers.push_back(SendDlgItemMessage(d, 105, CB_GETCOUNT, 0, 0));
        answers.push_back(SendDlgItemMessage(d, 105, CB_GETCURSEL, 0, 0));
    });
    sim::PressEscape(TEST_DIALOG);
    sim::RunResult r = Open();
    ASSERT_TRUE(r.returned) << r.failure;
    EXPECT_EQ(answers, (std::vector<LRESULT>{21, 0, 13, 2, 2, 20, 0, CB_ERR}));
    EXPECT_EQ(shownBefore, "(None)");
    EXPECT_EQ(shownAfter, "F19");
    EXPECT_TRUE(openAfterClick);
    EXPECT_FALSE(openAfterSecondClick);
    // On a choice the list closes before the new selection is reported. Opening and closing it
    // without a choice reports no selection.
    EXPECT_TRUE(SameLines({"105 dropdown", "105 closeup", "105 dropdown", "105 closeup",
                           "105 selchange", "2 clicked"},
                          CommandsWithoutFocus()));
}

// --- Buttons
// --------------------------------------------------------------------------------------

TEST_F(SimDialogTest, PlainCheckBoxesOnlyNotifyAndAutomaticRadioButtonsKeepToTheirGroup) {
    // The dialog keeps its own copy of the setting and sets the box from it.
    bool setting = false;
    handler = [&setting](HWND d, UINT m, WPARAM w, LPARAM) -> BOOL {
        if (m == WM_COMMAND && w == 106) {
            // A plain BS_CHECKBOX does not change by itself when clicked. Without this handler 106
            // would stay unchecked and the first state would begin with 0.
            setting = !setting;
            CheckDlgButton(d, 106, setting ? BST_CHECKED : BST_UNCHECKED);
            return TRUE;
        }
        return FALSE;
    };
    Lines states;
    // Each look gives four digits, for 106, 107, 108 and 109 in this order, with 1 for checked.
    const auto note = [&states] {
        sim::InDialog(TEST_DIALOG, "states", [&states](HWND d) {
            std::string line;
            for (int id : {106, 107, 108, 109})
                line += std::to_string(IsDlgButtonChecked(d, id));
            states.push_back(line);
        });
    };
    // Checks 106 and 108, which gives "1010".
    sim::ClickControl(TEST_DIALOG, 106);
    sim::ClickControl(TEST_DIALOG, 108);
    note();
    // Unchecks 106 again, and 107 takes the mark from 108: "0100".
    sim::ClickControl(TEST_DIALOG, 106);
    sim::ClickControl(TEST_DIALOG, 107);
    note();
    sim::Do("check 109 as a program does", [] {
        CheckDlgButton(sim::TopDialog(), 109, BST_CHECKED); // clears the others, as on Win32
    });
    note();
    sim::PressEscape(TEST_DIALOG);
    sim::RunResult r = Open();
    ASSERT_TRUE(r.returned) << r.failure;
    EXPECT_TRUE(SameLines({"1010", "0100", "0001"}, states));
    // There is no line for 109: a program that checks a button gets no notification for it.
    EXPECT_TRUE(SameLines({"106 clicked", "108 clicked", "106 clicked", "107 clicked", "2 clicked"},
                          CommandsWithoutFocus()));
}

// --- Colours
// ----------------------------------------------------------------------------------------

BOOL GreyColours(HWND, UINT message, WPARAM wParam, LPARAM) {
    // The colour messages have consecutive numbers from the message box's to the static control's,
    // so one range covers them all.
    if (message < WM_CTLCOLORMSGBOX || message > WM_CTLCOLORSTATIC) return FALSE;
    // wParam is the device context in which the control is about to paint, so colours set on it
    // hold for that painting.
    HDC dc = reinterpret_cast<HDC>(wParam);
    SetBkColor(dc, 0xC0C0C0);
    SetTextColor(dc, 0x000000);
    // The brush itself is the answer. It is not 0, so TestDialogProc passes it on unchanged.
    return static_cast<BOOL>(reinterpret_cast<std::intptr_t>(GetStockObject(LTGRAY_BRUSH)));
}

class ColoursTest : public SimDialogTest, public ::testing::WithParamInterface<bool> {};

// With the parameter true the dialog procedure answers the colour messages; false, it leaves them.
TEST_P(ColoursTest, EachControlAsksItsColoursWhenItPaints) {
    const bool answered = GetParam();
    struct Row {
        int id; // 0: the dialog itself
        UINT message;
    };
    // The controls differ in what they ask: a check box or radio button asks as a static control,
    // a push button as a button, and a closed combo box as an edit box.
    const Row rows[] = {{0, WM_CTLCOLORDLG},       {101, WM_CTLCOLOREDIT}, {102, WM_CTLCOLOREDIT},
                        {103, WM_CTLCOLORLISTBOX}, {105, WM_CTLCOLOREDIT}, {106, WM_CTLCOLORSTATIC},
                        {107, WM_CTLCOLORSTATIC},  {110, WM_CTLCOLORBTN},  {-1, WM_CTLCOLORSTATIC},
                        {1, WM_CTLCOLORBTN}};
    const auto grey = reinterpret_cast<std::uintptr_t>(GetStockObject(LTGRAY_BRUSH));
    if (answered) handler = GreyColours;
    std::vector<sim::ControlPaint> paints;
    int paintsBefore = 0, paintsAfter = 0;
    sim::ControlPaint openList;
    sim::InDialog(TEST_DIALOG, "look", [&](HWND d) {
        // Row 0 has no control to look up and takes the dialog's own window.
        for (const Row& row : rows)
            paints.push_back(sim::LastPaint(row.id ? GetDlgItem(d, row.id) : d));
        // The count is read before the text changes, and again in a later step, when the control
        // has had its chance to paint.
        paintsBefore = sim::LastPaint(GetDlgItem(d, 101)).count;
        SetDlgItemText(d, 101, "changed");
    });
    sim::ClickControl(TEST_DIALOG, 105);
    sim::InDialog(TEST_DIALOG, "after the change", [&](HWND d) {
        paintsAfter = sim::LastPaint(GetDlgItem(d, 101)).count;
        // The open list is a window of its own with an empty title, and it exists only while the
        // combo box is open, so it is read before the first Escape.
        openList = sim::LastPaint(sim::FindWindowByTitle(""));
    });
    sim::PressEscape(TEST_DIALOG); // closes the list
    sim::PressEscape(TEST_DIALOG);
    sim::RunResult r = Open();
    ASSERT_TRUE(r.returned) << r.failure;
    // The loop below uses one index for both lists, so they must be of equal length.
    ASSERT_EQ(paints.size(), std::size(rows));
    for (std::size_t i = 0; i < paints.size(); ++i) {
        SCOPED_TRACE("control " + std::to_string(rows[i].id));
        // Opening the dialog paints each control once.
        EXPECT_EQ(paints[i].count, 1);
        EXPECT_EQ(paints[i].message, rows[i].message);
        // Left to itself a control is painted black on white without a brush from the dialog. When
        // the procedure answers, the background and the brush are its grey.
        EXPECT_EQ(paints[i].background, answered ? 0xC0C0C0u : 0xFFFFFFu);
        EXPECT_EQ(paints[i].textColor, 0u);
        EXPECT_EQ(paints[i].brush, answered ? grey : 0u);
    }
    // The new text causes exactly one painting, no matter that a list was opened in between.
    EXPECT_EQ(paintsAfter, paintsBefore + 1) << "a change paints the control again";
    EXPECT_EQ(openList.message, WM_CTLCOLORLISTBOX);
    EXPECT_EQ(openList.brush, answered ? grey : 0u);
}

INSTANTIATE_TEST_SUITE_P(SimDialog, ColoursTest, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "TheProcedureAnswers" : "TheProcedureLeavesIt");
});

// --- The program's own templates ---------------------------------------------------------------

// Application Definition and Preferences first; then every other dialog of the program.
std::vector<int> ProgramDialogs() {
    // An id plus 1000 is the same dialog in the other language: 2 goes with 1002 and 13 with 1013.
    // These four are taken without a check, so a missing one fails its test rather than dropping
    // out.
    std::vector<int> ids = {2, 1002, 13, 1013};
    for (int id : {1, 3, 4, 5, 6, 9, 10, 11, 12})
        for (int language : {0, 1000})
            if (ResourceDialog(id + language)) ids.push_back(id + language);
    return ids;
}

class TemplateTest : public SimDialogTest, public ::testing::WithParamInterface<int> {};

TEST_P(TemplateTest, TheProgramsTemplatesOpenWithEveryControlInBothLanguages) {
    const int id = GetParam();
    const DialogResource* t = ResourceDialog(id);
    // Everything below reads from the template, so a missing one ends the test here.
    ASSERT_NE(t, nullptr);
    std::vector<sim::ControlView> controls;
    std::string caption, description;
    // Copies all that is needed while the dialog is open. The comparison comes after it has
    // closed, when its windows no longer exist.
    sim::InDialog(id, "look at the controls", [&](HWND d) {
        controls = sim::Controls(d);
        char text[256];
        GetWindowText(d, text, sizeof text);
        caption = text;
        description = sim::DescribeDialog(d);
    });
    sim::PressEscape(id);
    sim::RunResult r = Open(id);
    ASSERT_TRUE(r.returned) << r.failure;
    // Escape has to close each of the program's dialogs through the test's procedure; the
    // program's own procedures take no part.
    EXPECT_EQ(r.exitCode, IDCANCEL);
    EXPECT_EQ(caption, t->caption);
    // Stops on a different number of controls, since the loop goes through both lists by position.
    // The description shows what was there.
    ASSERT_EQ(controls.size(), static_cast<std::size_t>(t->controlCount)) << description;
    for (int i = 0; i < t->controlCount; ++i) {
        const DialogControl& c = t->controls[i];
        SCOPED_TRACE("control " + std::to_string(c.id) + " " + c.className);
        EXPECT_EQ(controls[static_cast<std::size_t>(i)].id, c.id);
        // The template may write "EDIT" where the window says "Edit", so the case is ignored.
        EXPECT_EQ(lstrcmpi(controls[static_cast<std::size_t>(i)].className.c_str(), c.className),
                  0);
        EXPECT_TRUE(controls[static_cast<std::size_t>(i)].visible);
        EXPECT_TRUE(controls[static_cast<std::size_t>(i)].enabled);
        // A combo box's text is that of its chosen row and not the template's, so it is left out.
        // A template text of null counts as empty.
        if (std::string(c.className) != "COMBOBOX") {
            EXPECT_EQ(controls[static_cast<std::size_t>(i)].text, c.text ? c.text : "");
        }
    }
    // A missing icon does not stop the dialog from opening; it shows in the description alone.
    EXPECT_EQ(description.find("icon not found"), std::string::npos) << description;
}

INSTANTIATE_TEST_SUITE_P(SimDialog, TemplateTest, ::testing::ValuesIn(ProgramDialogs()),
                         [](const auto& info) { return "Dialog" + std::to_string(info.param); });

// --- Mnemonics: the "&" letters of the controls' texts -------------------------------------------

struct MnemonicCase {
    const char* name;
    int focusFirst; // the control given the focus before the key
    BYTE key;
    int modifiers;
    Lines commands; // besides the focus coming and going
    int focusAfter;
    int checked;      // of 303
    std::string text; // of 301
};

const MnemonicCase MNEMONIC_CASES[] = {
    {"Alt and a label's letter focus the box it names, its text selected",
     302,
     'N',
     sim::MOD_ALT,
     {},
     301,
     0,
     "Ann"},
    {"Alt and a push button's letter click it where the focus is",
     301,
     'G',
     sim::MOD_ALT,
     {"302 clicked"},
     301,
     0,
     "Ann"},
    {"Alt and a check box's letter focus and click it",
     301,
     'C',
     sim::MOD_ALT,
     {"303 clicked"},
     303,
     1,
     "Ann"},
    {"A doubled ampersand is no mnemonic, the letter after a single one is",
     301,
     'Q',
     sim::MOD_ALT,
     {"304 clicked"},
     301,
     0,
     "Ann"},
    {"A static without prefixes has no mnemonic", 301, 'R', sim::MOD_ALT, {}, 301, 0, "Ann"},
    {"A disabled control is passed over for the next with the letter",
     303,
     'O',
     sim::MOD_ALT,
     {},
     303,
     0,
     "Ann"},
    {"Two with one letter: the next after the focus acts",
     302,
     'G',
     sim::MOD_ALT,
     {"307 clicked"},
     302,
     0,
     "Ann"},
    {"The letter alone works where the focus takes no characters",
     303,
     'Q',
     0,
     {"304 clicked"},
     303,
     0,
     "Ann"},
    {"The letter alone is typed where the focus takes characters",
     301,
     'G',
     0,
     {"301 change"},
     301,
     0,
     "Anng"},
};

class MnemonicTest : public SimDialogTest, public ::testing::WithParamInterface<MnemonicCase> {};

TEST_P(MnemonicTest, TheControlWithTheLetterActs) {
    const MnemonicCase& c = GetParam();
    int focusAfter = 0, checked = -1;
    std::string text;
    sim::InDialog(MNEMONICS_DIALOG, "before the key", [&](HWND d) {
        SetFocus(GetDlgItem(d, c.focusFirst));
        SendDlgItemMessage(d, 301, EM_SETSEL, 3, 3); // the caret at the end, nothing selected
    });
    sim::PressKey(MNEMONICS_DIALOG, c.key, c.modifiers);
    sim::InDialog(MNEMONICS_DIALOG, "after the key", [&](HWND d) {
        focusAfter = GetDlgCtrlID(GetFocus());
        checked = static_cast<int>(IsDlgButtonChecked(d, 303));
        text = Text(d, 301);
        if (c.focusAfter == 301 && c.focusFirst != 301) {
            EXPECT_EQ(Selection(d, 301), std::make_pair(DWORD{0}, DWORD{3}))
                << "the box named gets its text selected";
        }
    });
    sim::PressEscape(MNEMONICS_DIALOG);
    sim::RunResult r = Open(MNEMONICS_DIALOG);
    ASSERT_TRUE(r.returned) << r.failure;
    Lines expected = c.commands;
    expected.push_back("2 clicked");
    EXPECT_TRUE(SameLines(expected, CommandsWithoutFocus()));
    EXPECT_EQ(focusAfter, c.focusAfter);
    EXPECT_EQ(checked, c.checked);
    EXPECT_EQ(text, c.text);
}

INSTANTIATE_TEST_SUITE_P(SimDialog, MnemonicTest, ::testing::ValuesIn(MNEMONIC_CASES),
                         ByCaseName());

TEST_F(SimDialogTest, ArrowsMoveTheFocusRoundItsGroupCheckingTheRadioButtons) {
    std::vector<std::pair<int, int>> seen; // the focus and the radio button checked, after each
    auto note = [&](HWND d) {
        int checked = 0;
        for (int id : {107, 108, 109})
            if (IsDlgButtonChecked(d, id)) checked = id;
        seen.emplace_back(GetDlgCtrlID(GetFocus()), checked);
    };
    sim::InDialog(TEST_DIALOG, "the first radio button", [&](HWND d) {
        SetFocus(GetDlgItem(d, 107));
        CheckDlgButton(d, 107, 1);
    });
    for (BYTE key : {VK_DOWN, VK_RIGHT, VK_DOWN, VK_UP, VK_LEFT}) {
        sim::PressKey(TEST_DIALOG, key);
        sim::InDialog(TEST_DIALOG, "after an arrow", note);
    }
    sim::PressEscape(TEST_DIALOG);
    sim::RunResult r = Open();
    ASSERT_TRUE(r.returned) << r.failure;
    const std::vector<std::pair<int, int>> expected = {
        {108, 108}, {109, 109}, {107, 107}, {109, 109}, {108, 108}};
    EXPECT_EQ(seen, expected) << "round the group of 107 to 109, never to 110 of the next";
}

TEST_F(SimDialogTest, ClicksOnAListsScrollBarMoveItsRowsAndKeepTheSelection) {
    // List 103: 140 by 70 pixels, four rows in view, its bar 16 pixels wide inside the frame.
    RECT list{};
    std::vector<int> tops;
    int selection = -2;
    sim::InDialog(TEST_DIALOG, "ten rows", [&](HWND d) {
        for (const char* row : {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"})
            SendDlgItemMessage(d, 103, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row));
        SendDlgItemMessage(d, 103, LB_SETCURSEL, 0, 0);
        GetWindowRect(GetDlgItem(d, 103), &list);
    });
    auto click = [&](int fromTop, bool fromBottom) {
        // The point is known once the dialog is open: the click enters the model from there.
        sim::InDialog(TEST_DIALOG, "a click on the bar", [&list, fromTop, fromBottom](HWND) {
            const POINT at{list.right - 1 - 8,
                           fromBottom ? list.bottom - 1 - fromTop : list.top + 1 + fromTop};
            wm::InjectMouse(WM_LBUTTONDOWN, at);
            wm::InjectMouse(WM_LBUTTONUP, at);
        });
        sim::InDialog(TEST_DIALOG, "after a click on the bar", [&](HWND d) {
            tops.push_back(static_cast<int>(SendDlgItemMessage(d, 103, LB_GETTOPINDEX, 0, 0)));
            selection = static_cast<int>(SendDlgItemMessage(d, 103, LB_GETCURSEL, 0, 0));
        });
    };
    click(8, true);   // the down arrow
    click(8, true);   // again
    click(8, false);  // the up arrow
    click(20, true);  // the track below the thumb: a page
    click(20, true);  // the last page: no further than the last row
    click(20, false); // the track above the thumb: a page back
    sim::PressEscape(TEST_DIALOG);
    sim::RunResult r = Open();
    ASSERT_TRUE(r.returned) << r.failure;
    EXPECT_EQ(tops, (std::vector<int>{1, 2, 1, 5, 6, 2}));
    EXPECT_EQ(selection, 0) << "scrolling leaves the selection where it was";
}

// The thumb of a list's scroll bar follows the mouse while the button holds it, the rows with it,
// in a list box and in a combo box's open list alike; the selection stays, nothing is chosen.
TEST_F(SimDialogTest, TheThumbOfAListsScrollBarIsDraggedWithItsRows) {
    struct Case {
        const char* name;
        int id;
        bool dropped; // the combo box's open list
    };
    // List 103: 4 of 10 rows in view; its bar beside 68 pixels of rows: arrows of 16, a track of
    // 36, a thumb of 14, which travels 22 pixels for 6 rows. The open list of 105: 5 of 20 rows in
    // view, a track of 48 and a thumb of 12, 36 pixels for 15 rows.
    const Case cases[] = {{"a list box", 103, false}, {"a combo box's open list", 105, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        std::vector<int> tops;
        int selection = -2;
        RECT list{};
        sim::InDialog(TEST_DIALOG, "rows", [&](HWND d) {
            for (int i = 0; i < (c.dropped ? 20 : 10); ++i)
                SendDlgItemMessage(d, c.id, c.dropped ? CB_ADDSTRING : LB_ADDSTRING, 0,
                                   reinterpret_cast<LPARAM>(("row " + std::to_string(i)).c_str()));
            SendDlgItemMessage(d, c.id, c.dropped ? CB_SETCURSEL : LB_SETCURSEL, 1, 0);
        });
        if (c.dropped) sim::ClickControl(TEST_DIALOG, c.id);
        sim::InDialog(TEST_DIALOG, "the list", [&](HWND d) {
            GetWindowRect(c.dropped ? sim::FindWindowByTitle("") : GetDlgItem(d, c.id), &list);
        });
        // The mouse at y pixels below the top of the thumb's track (1 frame pixel, 16 of arrow).
        const auto mouse = [&](UINT message, int y) {
            sim::InDialog(TEST_DIALOG, "the mouse on the bar", [&list, message, y](HWND) {
                wm::InjectMouse(message, {list.right - 1 - 8, list.top + 1 + 16 + y});
            });
        };
        const auto note = [&] {
            sim::InDialog(TEST_DIALOG, "the rows in view", [&](HWND d) {
                HWND control = GetDlgItem(d, c.id);
                tops.push_back(wm::Find(control)->listTop);
                selection = static_cast<int>(
                    SendMessage(control, c.dropped ? CB_GETCURSEL : LB_GETCURSEL, 0, 0));
            });
        };
        mouse(WM_LBUTTONDOWN, 5); // on the thumb, 5 pixels below its top
        mouse(WM_MOUSEMOVE, 5 + 11);
        note(); // half its travel down
        mouse(WM_MOUSEMOVE, 500);
        note(); // as far as it goes
        mouse(WM_MOUSEMOVE, -500);
        note(); // back at the top
        mouse(WM_MOUSEMOVE, 5 + 4);
        mouse(WM_LBUTTONUP, 5 + 4);
        note(); // let go a few rows down
        mouse(WM_MOUSEMOVE, 500);
        note(); // the mouse goes on alone
        sim::PressEscape(TEST_DIALOG);
        if (c.dropped) sim::PressEscape(TEST_DIALOG);
        commands.clear();
        sim::RunResult r = Open();
        ASSERT_TRUE(r.returned) << r.failure;
        const std::vector<int> expected =
            c.dropped ? std::vector<int>{5, 15, 0, 2, 2} : std::vector<int>{3, 6, 0, 1, 1};
        EXPECT_EQ(tops, expected);
        EXPECT_EQ(selection, 1) << "the thumb leaves the selection where it was";
        for (const std::string& line : CommandsWithoutFocus())
            EXPECT_EQ(line.find("selchange"), std::string::npos) << line;
        TearDown();
    }
}

// A turn of the wheel over a list scrolls it by three rows a notch, down for notches towards the
// user; over any other control nothing moves.
TEST_F(SimDialogTest, TheWheelScrollsTheListUnderThePointer) {
    std::vector<int> tops; // 103's, then the open list's rows of 105
    std::string edit;
    const auto wheel = [](const std::function<POINT(HWND)>& where, int notches) {
        sim::InDialog(TEST_DIALOG, "a turn of the wheel",
                      [where, notches](HWND d) { wm::InjectWheel(where(d), notches); });
    };
    const auto middleOf = [](int id) {
        return [id](HWND d) {
            RECT r{};
            GetWindowRect(id ? GetDlgItem(d, id) : sim::FindWindowByTitle(""), &r);
            return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        };
    };
    const auto note = [&](int id) {
        sim::InDialog(TEST_DIALOG, "the rows in view", [&tops, &edit, id](HWND d) {
            tops.push_back(wm::Find(GetDlgItem(d, id))->listTop);
            edit = Text(d, 101) + "|" + std::to_string(wm::Find(GetDlgItem(d, 101))->listTop);
        });
    };
    sim::InDialog(TEST_DIALOG, "rows", [](HWND d) {
        for (int i = 0; i < 20; ++i) {
            const std::string row = "row " + std::to_string(100 + i);
            SendDlgItemMessage(d, 103, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
            SendDlgItemMessage(d, 105, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
        }
        SetDlgItemText(d, 101, "text");
    });
    wheel(middleOf(103), 1);
    note(103); // three rows down
    wheel(middleOf(103), 5);
    note(103); // no further than the last row: 20 rows, 4 in view
    wheel(middleOf(103), -2);
    note(103); // six rows up
    wheel(middleOf(101), 1);
    note(103); // over the edit box: nothing moves
    sim::ClickControl(TEST_DIALOG, 105);
    wheel(middleOf(0), 2);
    note(105); // the open list: six rows down
    wheel(middleOf(0), -1);
    note(105);
    sim::PressEscape(TEST_DIALOG);
    sim::PressEscape(TEST_DIALOG);
    sim::RunResult r = Open();
    ASSERT_TRUE(r.returned) << r.failure;
    EXPECT_EQ(tops, (std::vector<int>{3, 16, 10, 10, 6, 3}));
    EXPECT_EQ(edit, "text|0");
}

TEST_F(SimDialogTest, TheMousePutsTheCaretAndDragsTheSelectionInEditBoxes) {
    // 101: one line from 1 pixel inside its frame, 8 pixels a byte; 102: three lines in view, its
    // text 1 pixel further right.
    std::vector<std::pair<DWORD, DWORD>> selections;
    int firstLine = -1;
    auto at = [](HWND d, int id, int byte, int line) {
        RECT box{};
        GetWindowRect(GetDlgItem(d, id), &box); // its text area begins inside its 1-pixel frame
        const int left = box.left + 1 + (id == 102 ? 1 : 0);
        return POINT{left + byte * 8 + 2, box.top + 1 + line * 16 + 8};
    };
    auto note = [&](HWND d) {
        selections.push_back(Selection(d, 101));
        selections.push_back(Selection(d, 102));
    };
    sim::InDialog(TEST_DIALOG, "texts", [&](HWND d) {
        SetDlgItemText(d, 101, "hello world");
        SetDlgItemText(d, 102, "line one\r\nline two\r\nline three\r\nline four");
        wm::InjectMouse(WM_LBUTTONDOWN, at(d, 101, 3, 0)); // a click after "hel"
        wm::InjectMouse(WM_LBUTTONUP, at(d, 101, 3, 0));
    });
    sim::InDialog(TEST_DIALOG, "clicked", [&](HWND d) {
        note(d);
        wm::InjectMouse(WM_LBUTTONDOWN, at(d, 101, 3, 0)); // dragged on to "hello wor"
        wm::InjectMouse(WM_MOUSEMOVE, at(d, 101, 6, 0));
        wm::InjectMouse(WM_MOUSEMOVE, at(d, 101, 9, 0));
        wm::InjectMouse(WM_LBUTTONUP, at(d, 101, 9, 0));
    });
    sim::InDialog(TEST_DIALOG, "dragged", [&](HWND d) {
        note(d);
        wm::InjectMouse(WM_LBUTTONDOWN, at(d, 102, 20, 2)); // beyond the end of "line three"
        wm::InjectMouse(WM_LBUTTONUP, at(d, 102, 20, 2));
    });
    sim::InDialog(TEST_DIALOG, "the third line", [&](HWND d) {
        note(d);
        SendDlgItemMessage(d, 102, EM_SETSEL, 40, 40); // the caret in the fourth line
        firstLine = wm::Find(GetDlgItem(d, 102))->listTop;
        wm::InjectMouse(WM_LBUTTONDOWN, at(d, 102, 4, 0)); // the first line in view: "line two"
        wm::InjectMouse(WM_LBUTTONUP, at(d, 102, 4, 0));
    });
    sim::InDialog(TEST_DIALOG, "scrolled", note);
    sim::PressEscape(TEST_DIALOG);
    sim::RunResult r = Open();
    ASSERT_TRUE(r.returned) << r.failure;
    using S = std::pair<DWORD, DWORD>;
    const std::vector<S> expected = {S{3, 3}, S{0, 0},    // the caret after "hel"
                                     S{3, 9}, S{0, 0},    // "lo wor" selected by the drag
                                     S{3, 9}, S{30, 30},  // the end of the third line
                                     S{3, 9}, S{14, 14}}; // "line" of the second line
    EXPECT_EQ(selections, expected);
    EXPECT_EQ(firstLine, 1) << "the caret's line is kept in view";
}

TEST_F(SimDialogTest, EditBoxesCopyCutAndPasteThroughTheClipboard) {
    std::vector<std::string> seen; // the box's text and the clipboard after each key
    auto select = [](int start, int end) {
        sim::InDialog(TEST_DIALOG, "a selection", [start, end](HWND d) {
            SendDlgItemMessage(d, 101, EM_SETSEL, static_cast<WPARAM>(start), end);
        });
    };
    auto press = [&](BYTE key, int modifiers) {
        sim::PressKey(TEST_DIALOG, key, modifiers);
        sim::InDialog(TEST_DIALOG, "after the key",
                      [&](HWND d) { seen.push_back(Text(d, 101) + "|" + sim::State().clipboard); });
    };
    sim::InDialog(TEST_DIALOG, "a text", [](HWND d) {
        SetDlgItemText(d, 101, "hello world");
        SendDlgItemMessage(d, 101, EM_LIMITTEXT, 18, 0);
    });
    sim::ClickControl(TEST_DIALOG, 101);
    select(0, 5);
    press('C', sim::MOD_CTRL); // copies "hello"
    select(11, 11);
    press('V', sim::MOD_CTRL); // pastes it at the end
    select(0, 6);
    press('X', sim::MOD_CTRL); // cuts "hello "
    sim::InDialog(TEST_DIALOG, "two lines on the clipboard",
                  [](HWND) { sim::State().clipboard = "ab\r\ncd"; });
    select(0, 0);
    press(VK_INSERT, sim::MOD_SHIFT); // a one-line box takes the first line
    sim::InDialog(TEST_DIALOG, "a long text on the clipboard",
                  [](HWND) { sim::State().clipboard = "0123456789"; });
    select(17, 17);
    press('V', sim::MOD_CTRL); // as much as the limit of 18 lets in
    select(0, 0);
    press('C', sim::MOD_CTRL); // nothing selected: the clipboard stays
    sim::PressEscape(TEST_DIALOG);
    sim::RunResult r = Open();
    ASSERT_TRUE(r.returned) << r.failure;
    EXPECT_EQ(seen, (std::vector<std::string>{"hello world|hello", "hello worldhello|hello",
                                              "worldhello|hello ", "abworldhello|ab\r\ncd",
                                              "abworldhello012345|0123456789",
                                              "abworldhello012345|0123456789"}));
}

// Where a byte of a box's first line is on the screen: the text area begins inside the 1-pixel
// frame (a multi-line box's text 1 pixel further right), 8 pixels a byte.
POINT BytePoint(HWND dialog, int id, int byte) {
    RECT box{};
    GetWindowRect(GetDlgItem(dialog, id), &box);
    const int left = box.left + 1 + (id == 102 ? 1 : 0);
    return POINT{left + byte * 8 + 2, box.top + 1 + 8};
}

// What the user selects in an edit box, with the mouse or with Shift and the keys, is the
// desktop's selection (X's PRIMARY); a click that selects nothing and a selection the program
// makes leave it as it was.
TEST_F(SimDialogTest, WhatTheUserSelectsInAnEditBoxIsTheDesktopsSelection) {
    std::vector<std::string> seen;
    const auto note = [&] {
        sim::InDialog(TEST_DIALOG, "the selection",
                      [&](HWND) { seen.push_back(sim::State().primarySelection); });
    };
    sim::InDialog(TEST_DIALOG, "a text", [](HWND d) {
        SetDlgItemText(d, 101, "hello world");
        wm::InjectMouse(WM_LBUTTONDOWN, BytePoint(d, 101, 0)); // dragged over "hello"
        wm::InjectMouse(WM_MOUSEMOVE, BytePoint(d, 101, 5));
        wm::InjectMouse(WM_LBUTTONUP, BytePoint(d, 101, 5));
    });
    note();
    sim::InDialog(TEST_DIALOG, "a click after the blank", [](HWND d) {
        wm::InjectMouse(WM_LBUTTONDOWN, BytePoint(d, 101, 6));
        wm::InjectMouse(WM_LBUTTONUP, BytePoint(d, 101, 6));
    });
    note();
    for (int i = 0; i < 3; ++i)
        sim::PressKey(TEST_DIALOG, VK_RIGHT, sim::MOD_SHIFT);
    note();
    sim::InDialog(TEST_DIALOG, "the program selects",
                  [](HWND d) { SendDlgItemMessage(d, 101, EM_SETSEL, 0, 11); });
    note();
    sim::PressEscape(TEST_DIALOG);
    sim::RunResult r = Open();
    ASSERT_TRUE(r.returned) << r.failure;
    EXPECT_EQ(seen, (std::vector<std::string>{"hello", "hello", "wor", "wor"}));
}

// A middle click pastes the desktop's selection where it is: a one-line box takes its first line,
// as much as the limit lets in; a read-only or disabled box takes nothing, nor does any box while
// the selection is empty.
TEST_F(SimDialogTest, AMiddleClickPastesTheDesktopsSelectionAtThePoint) {
    struct Case {
        const char* name;
        int id;
        std::string selection;
        std::function<void(HWND, HWND)> prepare; // the dialog, the box
        std::string text;                        // the box's text after the click
        DWORD caret;
    };
    const Case cases[] = {
        {"a one-line box", 101, "XY\r\nZ", [](HWND, HWND) {}, "heXYllo", 4},
        {"a multi-line box", 102, "XY\r\nZ", [](HWND, HWND) {}, "heXY\r\nZllo", 7},
        {"up to the limit", 101, "XYZ",
         [](HWND, HWND box) { SendMessage(box, EM_LIMITTEXT, 6, 0); }, "heXllo", 3},
        {"a read-only box", 101, "XY",
         [](HWND, HWND box) { SendMessage(box, EM_SETREADONLY, 1, 0); }, "hello", 0},
        {"a disabled box", 101, "XY", [](HWND, HWND box) { EnableWindow(box, FALSE); }, "hello", 0},
        {"an empty selection", 101, "", [](HWND, HWND) {}, "hello", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        std::string text;
        std::pair<DWORD, DWORD> selection;
        sim::InDialog(TEST_DIALOG, "a text", [&c](HWND d) {
            SetDlgItemText(d, c.id, "hello");
            c.prepare(d, GetDlgItem(d, c.id));
            sim::State().primarySelection = c.selection;
            wm::InjectMouse(wm::WM_MBUTTONDOWN, BytePoint(d, c.id, 2));
            wm::InjectMouse(wm::WM_MBUTTONUP, BytePoint(d, c.id, 2));
        });
        sim::InDialog(TEST_DIALOG, "pasted", [&](HWND d) {
            text = Text(d, c.id);
            selection = Selection(d, c.id);
        });
        sim::PressEscape(TEST_DIALOG);
        sim::RunResult r = Open();
        ASSERT_TRUE(r.returned) << r.failure;
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(selection, (std::pair<DWORD, DWORD>{c.caret, c.caret}));
        TearDown();
    }
}

TEST_F(SimDialogTest, DialogUnitsAreQuartersAndEighthsOfTheFacesMeasures) {
    // A face 6 pixels wide on average and 13 high, as a backend that draws might measure it.
    sim::State().dialogMetrics = {6, 13};
    RECT dialog{}, edit{}, combo{};
    sim::InDialog(TEST_DIALOG, "measured", [&](HWND d) {
        GetWindowRect(d, &dialog);
        GetWindowRect(GetDlgItem(d, 101), &edit);
        GetWindowRect(GetDlgItem(d, 105), &combo);
    });
    sim::PressEscape(TEST_DIALOG);
    sim::RunResult r = Open();
    ASSERT_TRUE(r.returned) << r.failure;
    // 200 by 150 units: 300 by 243 pixels inside a 1-pixel frame and the 20-pixel caption.
    EXPECT_EQ(dialog.right - dialog.left, 302);
    EXPECT_EQ(dialog.bottom - dialog.top, 265);
    // 101 at 10, 10, 100 by 12 units: each edge from its own units (15, 16 to 165, 35).
    const POINT client{dialog.left + 1, dialog.top + 21};
    EXPECT_EQ(edit.left - client.x, 15);
    EXPECT_EQ(edit.top - client.y, 16);
    EXPECT_EQ(edit.right - client.x, 165);
    EXPECT_EQ(edit.bottom - client.y, 35);
    // The closed combo box: 12 units of 13 / 8 pixels.
    EXPECT_EQ(combo.bottom - combo.top, 19);
}

} // namespace
} // namespace tv
