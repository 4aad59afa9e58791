// Scenario tests of Application Definition, its name dialogs, Define Current Application,
// Preferences and About: the controls, the tables in memory and the file after each step.
#include "context/program.h"
#include "dialogs/dialogs.h"
#include "store/config.h"
#include "store/pair_list.h"
#include "tests/case_table.h"
#include "tests/popup_harness.h"

#include <algorithm>
#include <csignal>
#include <functional>
#include <sstream>

#include <sys/resource.h>

namespace tv::test {
namespace {

// Plays scripted user input against the program's dialogs and compares what the user would see
// with what ends up in memory and on disk. A test starts the program on a given configuration
// text, queues menu choices, clicks, keys, message-box answers and probes in the order the user
// would make them, and then lets Play run the whole script. Probes passed to InDialog therefore
// run in the middle of Play, while checks written after Play see the final tables, file and event
// record. Queue order matters: a step aimed at a dialog has to follow the step that opens it, and
// each dialog opened needs a later step that closes it.
constexpr const char* DEFINE_MENU = "Define Menu  (S)...";
// Control numbers belong to a dialog. 102 to 105 and 110 are used here in the application list and
// 101 is the box of the two name dialogs, but Preferences has controls of its own under 101 to
// 105.
constexpr int ID_LIST = 103;
constexpr int ID_NEW = 104;
constexpr int ID_COPY = 105;
constexpr int ID_DELETE = 102;
constexpr int ID_DEFINE = 110;
constexpr int ID_NAME = 101;

// An application with placement and a hot key, items with hot keys, a submenu holding a submenu.
const char* const NESTED = "[AppsList$$]\r\n"
                           "Notepad*=1M10,20,630,460K2a\r\n"
                           "File~Manager=0\r\n"
                           "\r\n"
                           "[Notepad*]\r\n"
                           "Greeting=<2G>@Dear Sir,@<ENTER>\r\n"
                           "-1=\r\n"
                           "Tools=<Menu Tools>\r\n"
                           "\r\n"
                           "[Notepad*<Tools>]\r\n"
                           "Stamp=<4c><F5>\r\n"
                           "More=<Menu More>\r\n"
                           "\r\n"
                           "[Notepad*<Tools><More>]\r\n"
                           "Deep=deep\r\n"
                           "\r\n"
                           "[File Manager]\r\n"
                           "Run=<EXEC WINFILE.EXE>\r\n";

// The helpers that read the file or the tables report the state at the moment of the call. Called
// before Play they show what Start loaded, called after it what the script left.
class AppDialogTest : public PopupScenario {
  protected:
    // Reads the file afresh on each call, so a copy taken before Play can be compared with a later
    // one.
    std::string File() const { return Read("tavrin.ini"); }
    // The message box of a change that could not be written to the file.
    std::string NotStored() const {
        // 0x30 is the exclamation icon with a single OK button. The message names the file by its
        // full path, so the path is built from the test's own Windows directory.
        return "msgbox 0x30 TAVRIN: The change could not be written to " +
               (windows() / "tavrin.ini").string() + ": it is not stored.";
    }
    // Opens Application Definition; the steps pushed after this run inside it.
    void OpenApplications() { sim::ChooseSystemMenu(ResidentWindow, DEFINE_MENU); }
    // The rows of the application list, read when the dialog is on top.
    void ExpectRows(const std::vector<std::string>& rows, const std::string& when) {
        // The lambda holds copies: it runs during Play, when the list and text passed by the
        // caller no longer exist.
        sim::InDialog(IDD_APPLICATIONS, "the list " + when, [rows, when](HWND dialog) {
            EXPECT_EQ(sim::Control(dialog, ID_LIST).rows, rows) << when;
        });
    }
    // The settings part of an application's table value ("1" of "1|7"), or "(none)".
    static std::string SettingsOf(const char* name) {
        // With patterns on, "Calculator" would find the entry "Calc*", and a refused name would
        // look as if it had been added. The exact lookup tells the two apart; pattern mode is then
        // switched back on, because the program's own lookups by window title depend on it.
        SetPatternMode(&AppTable, 0);
        const char* value = FindValue(&AppTable, name);
        SetPatternMode(&AppTable, 1);
        if (!value) return "(none)";
        std::string text = value;
        // Without a bar find gives npos, and substr then returns the whole value.
        return text.substr(0, text.find('|'));
    }
    // Returns the items in list order as "key=value". A missing list gives the single row "(no
    // list)", so it can't be mistaken for an application that exists but has no items, which gives
    // an empty vector.
    static std::vector<std::string> Items(const char* name) {
        std::vector<std::string> out;
        PairList* list = ItemListOf(name);
        if (!list) return {"(no list)"};
        // The end node is a marker without an item of its own; an empty list has head equal to
        // end.
        for (Pair* p = list->head; p != list->end; p = p->next)
            out.push_back(std::string(p->key) + "=" + p->value);
        return out;
    }
};

TEST_F(AppDialogTest, ListsTheDoubleClickMenuFirstThenTheApplicationsSorted) {
    ASSERT_TRUE(Start(WORKED_EXAMPLE));
    OpenApplications();
    // -1 is what a list box reports when no row is selected.
    sim::InDialog(IDD_APPLICATIONS, "nothing selected",
                  [](HWND dialog) { EXPECT_EQ(sim::Control(dialog, ID_LIST).selection, -1); });
    ExpectRows({"(DoubleClick)", "File Manager", "Notepad*"}, "at opening");
    sim::PressEscape(IDD_APPLICATIONS);
    ASSERT_TRUE(Play());
    // An event gives the dialog's number and, at its end, its result: 0 here after Escape, 1 where
    // a name dialog is accepted.
    EXPECT_TRUE(Saw({"dialog 2 open", "dialog 2 end 0"}));
}

TEST_F(AppDialogTest, TheJapaneseListStartsWithItsDoubleClickMenu) {
    ASSERT_TRUE(Start(WORKED_EXAMPLE, "/J"));
    // Text 5 is the menu label in the language chosen at start, so it can be loaded only after
    // Start. The ampersand that marks the underlined key is taken out, leaving the label as the
    // user reads it.
    std::string label = LoadText(5, nullptr, nullptr);
    label.erase(std::remove(label.begin(), label.end(), '&'), label.end());
    sim::ChooseSystemMenu(ResidentWindow, label);
    // The Japanese dialogs carry the English numbers plus 1000.
    sim::InDialog(IDD_APPLICATIONS + 1000, "the list", [](HWND dialog) {
        const auto rows = sim::Control(dialog, ID_LIST).rows;
        // Guards rows[0] below. A failed assertion leaves just this lambda; the script goes on and
        // still closes the dialog.
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[0], DoubleClickMenuName());
    });
    sim::PressEscape(IDD_APPLICATIONS + 1000);
    ASSERT_TRUE(Play());
}

// --- New --------------------------------------------------------------------------------------
struct NewCase {
    const char* typed;
    const char* refusal; // the message shown, or null when the name is added as stored
    // The name as the file spells it, with a tilde for a blank: "Paint Shop" becomes "Paint~Shop".
    // It stays null for a refused name, where the test returns before using it.
    const char* stored = nullptr;
};

// Holds a plain name, a pattern open at the end, one open at the start and a submenu section, so a
// typed name can collide in different ways. "*Mail" comes last in its section because the test
// looks for the new line right after it.
const char* const NAMES = "[AppsList$$]\r\n"
                          "Notepad=0\r\n"
                          "Calc*=0\r\n"
                          "*Mail=0\r\n"
                          "\r\n"
                          "[Notepad]\r\n"
                          "Tools=<Menu Tools>\r\n"
                          "\r\n"
                          "[Notepad<Tools>]\r\n"
                          "x=y\r\n";

constexpr const char* SECTION_IN_USE_SYSTEM =
    "The configuration file already has a section \"system$$\" for another menu or for "
    "TAVRIN's own settings (capital and small letters count as the same there). Choose another "
    "name.";

std::string SectionInUse(const std::string& section) {
    return "The configuration file already has a section \"" + section +
           "\" for another menu or for TAVRIN's own settings (capital and small letters count as "
           "the same there). Choose another name.";
}

class NewApplicationTest : public AppDialogTest, public ::testing::WithParamInterface<NewCase> {};

TEST_P(NewApplicationTest, RefusesTakenAndUnstorableNamesAndAddsTheRest) {
    // The parameter outlives Play, so the probe below may keep a reference to it.
    const NewCase& c = GetParam();
    ASSERT_TRUE(Start(NAMES));
    const std::string before = File();
    OpenApplications();
    sim::ClickControl(IDD_APPLICATIONS, ID_NEW);
    sim::TypeInto(IDD_ADD_CURRENT, ID_NAME, c.typed);
    sim::PressEnter(IDD_ADD_CURRENT);
    // A refusal leaves two windows to close, the message and the name dialog under it. After an
    // accepted name Enter has already ended the dialog, and a further Escape for it would have no
    // target.
    if (c.refusal) {
        sim::AnswerMessageBox(c.refusal, IDOK);
        // The dialog stays open with the name in its box.
        sim::InDialog(IDD_ADD_CURRENT, "the name kept", [&c](HWND dialog) {
            EXPECT_EQ(sim::Control(dialog, ID_NAME).text, c.typed);
        });
        sim::PressEscape(IDD_ADD_CURRENT);
    }
    sim::PressEscape(IDD_APPLICATIONS);
    ASSERT_TRUE(Play());
    // The events expected between the opening of the name dialog and the end of the list: the
    // message and result 0 for a refusal, result 1 alone for an accepted name.
    const Sequence named =
        c.refusal ? Sequence{"msgbox 0x00 TAVRIN: " + std::string(c.refusal), "dialog 4 end 0"}
                  : Sequence{"dialog 4 end 1"};
    EXPECT_TRUE(
        Saw(Sequence{"dialog 2 open", "dialog 4 open"} + named + Sequence{"dialog 2 end 0"}));
    if (c.refusal) {
        EXPECT_EQ(File(), before);
        // Holds for "notepad" as well, since the exact lookup tells it from the stored "Notepad"
        // by its case.
        EXPECT_EQ(SettingsOf(c.typed), "(none)");
        return;
    }
    // A new application goes after the last line of the application section, with the settings
    // "0".
    EXPECT_NE(File().find("*Mail=0\r\n" + std::string(c.stored) + "=0\r\n"), std::string::npos)
        << File();
    // The table is asked for the name as typed, with its blank; the tilde form exists in the file
    // alone.
    EXPECT_EQ(SettingsOf(c.typed), "0");
    // An empty vector, not "(no list)": New has to create the item list too, so that the menu can
    // be defined afterwards.
    EXPECT_EQ(Items(c.typed), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Names, NewApplicationTest,
    ::testing::Values(NewCase{"notepad", "Same Name Exist."},        // the same name, other case
                      NewCase{"Note*", "Same Name Exist."},          // as a pattern it fits Notepad
                      NewCase{"Calculator", "Same Name Exist."},     // Calc* fits it
                      NewCase{"Notepad<Tools>", "Same Name Exist."}, // a submenu section
                      NewCase{"Width=80", "\"Width=80\" cannot be stored in the configuration "
                                          "file: a name may not be empty, contain \"=\", \"~\" or "
                                          "a line break, begin with \"[\" or \";\", nor begin or "
                                          "end with a blank or a tab."},
                      // The file's blank: the name would read back as "A B", whose section
                      // does not exist.
                      NewCase{"A~B", "\"A~B\" cannot be stored in the configuration file: a name "
                                     "may not be empty, contain \"=\", \"~\" or a line break, "
                                     "begin with \"[\" or \";\", nor begin or end with a blank "
                                     "or a tab."},
                      // TAVRIN's own sections, in any case.
                      NewCase{"system$$", SECTION_IN_USE_SYSTEM},
                      NewCase{"Paint", nullptr, "Paint"},
                      NewCase{"Paint Shop", nullptr, "Paint~Shop"}));

TEST_F(AppDialogTest, NewTakesSeventyNineCharactersAndIgnoresAnEmptyName) {
    ASSERT_TRUE(Start(NAMES));
    const std::string long79(79, 'q');
    OpenApplications();
    sim::ClickControl(IDD_APPLICATIONS, ID_NEW);
    sim::PressEnter(IDD_ADD_CURRENT); // empty: nothing happens, the dialog stays
    // 83 characters are typed and the box keeps the first 79, which drops the four r's.
    sim::TypeInto(IDD_ADD_CURRENT, ID_NAME, long79 + "rrrr");
    sim::InDialog(IDD_ADD_CURRENT, "the limit",
                  [&](HWND dialog) { EXPECT_EQ(sim::Control(dialog, ID_NAME).text, long79); });
    sim::PressEnter(IDD_ADD_CURRENT);
    // Sorted for display, while the file has Notepad before Calc* and *Mail.
    ExpectRows({"(DoubleClick)", "*Mail", "Calc*", "Notepad", long79}, "after New");
    sim::PressEscape(IDD_APPLICATIONS);
    ASSERT_TRUE(Play());
    EXPECT_EQ(SettingsOf(long79.c_str()), "0");
    // The name dialog opens and ends once, so Enter on the empty box caused neither a message nor
    // an end.
    EXPECT_TRUE(Saw({"dialog 2 open", "dialog 4 open", "dialog 4 end 1", "dialog 2 end 0"}));
}

// --- Copy -------------------------------------------------------------------------------------
TEST_F(AppDialogTest, CopyTakesEveryItemAndSubmenuButNeitherPlacementNorHotKey) {
    ASSERT_TRUE(Start(NESTED));
    OpenApplications();
    sim::SelectRow(IDD_APPLICATIONS, ID_LIST, "Notepad*");
    sim::ClickControl(IDD_APPLICATIONS, ID_COPY);
    // The copy's name isn't proposed from the selected application; the user has to type one.
    sim::InDialog(IDD_COPY_MENU, "an empty box",
                  [](HWND dialog) { EXPECT_EQ(sim::Control(dialog, ID_NAME).text, ""); });
    sim::TypeInto(IDD_COPY_MENU, ID_NAME, "Memo");
    sim::PressEnter(IDD_COPY_MENU);
    ExpectRows({"(DoubleClick)", "File Manager", "Memo", "Notepad*"}, "after Copy");
    sim::PressEscape(IDD_APPLICATIONS);
    ASSERT_TRUE(Play());

    // 16 is the length of "File~Manager=0" with its line end, so the replacement puts the Memo
    // line directly after it. The copied sections go to the end of the file in the order of the
    // originals. Only the section names change: "<Menu Tools>" stays as it is, because a submenu
    // is named relative to the menu that holds it.
    EXPECT_EQ(File(), std::string(NESTED).replace(std::string(NESTED).find("File~Manager=0\r\n"),
                                                  16, "File~Manager=0\r\nMemo=1\r\n") +
                          "\r\n"
                          "[Memo]\r\n"
                          "Greeting=<2G>@Dear Sir,@<ENTER>\r\n"
                          "-1=\r\n"
                          "Tools=<Menu Tools>\r\n"
                          "\r\n"
                          "[Memo<Tools>]\r\n"
                          "Stamp=<4c><F5>\r\n"
                          "More=<Menu More>\r\n"
                          "\r\n"
                          "[Memo<Tools><More>]\r\n"
                          "Deep=deep\r\n");
    // Of "1M10,20,630,460K2a" the copy keeps the leading 1; the placement after M and the hot key
    // after K stay with the original. Hot keys of items, such as "<2G>", are copied.
    EXPECT_EQ(SettingsOf("Memo"), "1");
    EXPECT_EQ(SettingsOf("Notepad*"), "1M10,20,630,460K2a");
    // Two levels down, which shows that the copy follows submenus of submenus.
    EXPECT_EQ(Items("Memo<Tools><More>"), std::vector<std::string>{"Deep=deep"});
    EXPECT_EQ(Items("Memo"), Items("Notepad*"));
    EXPECT_EQ(Items("Memo<Tools>"), Items("Notepad*<Tools>"));
}

// Copy writes the source's submenu sections under the new name: a name that would give one of
// them another menu's section, or one too long for a section name, is refused before anything is
// written, and stays in the box.
struct CopyRefusalCase {
    const char* name;
    std::string config;
    const char* source;
    std::string typed;
    const char* language;
    std::string message; // English; the Japanese ones are the string table's
};

std::string Deep(int levels) {
    std::string file = "[AppsList$$]\r\nA=0\r\n";
    std::string section = "A";
    for (int level = 1; level <= levels; ++level) {
        const std::string name(79, static_cast<char>('0' + level));
        file += "\r\n[" + section + "]\r\n" + name + "=<Menu " + name + ">\r\n";
        section += "<" + name + ">";
    }
    return file + "\r\n[" + section + "]\r\nLeaf=x\r\n";
}
// 60 Japanese characters, 120 bytes in Shift-JIS (あ).
std::string Japanese60() {
    std::string name;
    for (int i = 0; i < 60; ++i)
        name += "\x82\xA0";
    return name;
}

const CopyRefusalCase COPY_REFUSALS[] = {
    {"another application's section", std::string(NESTED) + "\r\n[Memo<Tools>]\r\nMine=mine\r\n",
     "Notepad*", "Memo", "/E", SectionInUse("Memo<Tools>")},
    {"a section below, in other case",
     std::string(NESTED) + "\r\n[memo<TOOLS><more>]\r\nMine=mine\r\n", "Notepad*", "MEMO", "/E",
     SectionInUse("MEMO<Tools><More>")},
    // A<1..><2..><3..> is 244 bytes: the new name may have 12.
    {"a section below too long", Deep(3), "A", "Thirteen12345", "/E",
     "Too long to be stored in the configuration file."},
    {"a Japanese name too long", Deep(2), "A", Japanese60(), "/J", ""},
};

class CopyRefusalTest : public AppDialogTest,
                        public ::testing::WithParamInterface<CopyRefusalCase> {};

TEST_P(CopyRefusalTest, RefusesANameWhoseSectionsAreTakenOrTooLong) {
    const CopyRefusalCase& c = GetParam();
    std::string config = c.config;
    if (c.config.find("[Memo<Tools>]") != std::string::npos)
        config.insert(config.find("File~Manager=0\r\n"), "Memo<Tools>=0\r\n");
    if (c.config.find("[memo<TOOLS><more>]") != std::string::npos)
        config.insert(config.find("File~Manager=0\r\n"), "memo<TOOLS><more>=0\r\n");
    ASSERT_TRUE(Start(config, c.language));
    const std::string before = File();
    const int offset = c.language[1] == 'J' ? 1000 : 0;
    std::string label = LoadText(5, nullptr, nullptr);
    label.erase(std::remove(label.begin(), label.end(), '&'), label.end());
    sim::ChooseSystemMenu(ResidentWindow, label);
    sim::SelectRow(IDD_APPLICATIONS + offset, ID_LIST, c.source);
    sim::ClickControl(IDD_APPLICATIONS + offset, ID_COPY);
    // Typed, or (longer than the simulated box takes in bytes) set as a paste of characters would.
    const std::string typed = c.typed;
    sim::InDialog(IDD_COPY_MENU + offset, "the name",
                  [typed](HWND dialog) { SetDlgItemText(dialog, ID_NAME, typed.c_str()); });
    sim::PressEnter(IDD_COPY_MENU + offset);
    const std::string message = offset ? LoadText(27, nullptr, nullptr) : c.message;
    sim::AnswerMessageBox(message, IDOK);
    sim::InDialog(IDD_COPY_MENU + offset, "the name kept",
                  [typed](HWND dialog) { EXPECT_EQ(sim::Control(dialog, ID_NAME).text, typed); });
    sim::PressEscape(IDD_COPY_MENU + offset);
    sim::PressEscape(IDD_APPLICATIONS + offset);
    ASSERT_TRUE(Play());
    EXPECT_EQ(File(), before);
    EXPECT_EQ(SettingsOf(c.typed.c_str()), "(none)");
}

INSTANTIATE_TEST_SUITE_P(AppDialog, CopyRefusalTest, ::testing::ValuesIn(COPY_REFUSALS),
                         ByCaseName());

TEST_F(AppDialogTest, CopyTakesANameWhoseDeepestSectionJustFits) {
    ASSERT_TRUE(Start(Deep(3)));
    OpenApplications();
    sim::SelectRow(IDD_APPLICATIONS, ID_LIST, "A");
    sim::ClickControl(IDD_APPLICATIONS, ID_COPY);
    sim::TypeInto(IDD_COPY_MENU, ID_NAME, "Twelve123456");
    sim::PressEnter(IDD_COPY_MENU);
    sim::PressEscape(IDD_APPLICATIONS);
    ASSERT_TRUE(Play());
    const std::string deepest = "Twelve123456<" + std::string(79, '1') + "><" +
                                std::string(79, '2') + "><" + std::string(79, '3') + ">";
    ASSERT_EQ(deepest.size(), 255u);
    EXPECT_NE(File().find("[" + deepest + "]\r\nLeaf=x\r\n"), std::string::npos) << File();
    EXPECT_EQ(Items(deepest.c_str()), std::vector<std::string>{"Leaf=x"});
}

TEST_F(AppDialogTest, CancelledCopyAddsNothing) {
    ASSERT_TRUE(Start(NESTED));
    const std::string before = File();
    OpenApplications();
    sim::SelectRow(IDD_APPLICATIONS, ID_LIST, "File Manager");
    sim::ClickControl(IDD_APPLICATIONS, ID_COPY);
    // A name is typed before Escape, so the test covers discarded input and not just an empty box.
    sim::TypeInto(IDD_COPY_MENU, ID_NAME, "Memo");
    sim::PressEscape(IDD_COPY_MENU);
    ExpectRows({"(DoubleClick)", "File Manager", "Notepad*"}, "after a cancelled Copy");
    sim::PressEscape(IDD_APPLICATIONS);
    ASSERT_TRUE(Play());
    EXPECT_EQ(File(), before);
    EXPECT_EQ(SettingsOf("Memo"), "(none)");
}

// --- Delete -----------------------------------------------------------------------------------
TEST_F(AppDialogTest, DeleteRemovesTheApplicationWithEverySubmenu) {
    ASSERT_TRUE(Start(NESTED));
    // Proves that the submenu list exists at the start; otherwise the null checks after Play would
    // pass without any deletion.
    PairList* tools = ItemListOf("Notepad*<Tools>");
    ASSERT_NE(tools, nullptr);
    OpenApplications();
    sim::SelectRow(IDD_APPLICATIONS, ID_LIST, "Notepad*");
    sim::ClickControl(IDD_APPLICATIONS, ID_DELETE);
    sim::AnswerMessageBox("Delete Notepad* OK?", IDYES);
    ExpectRows({"(DoubleClick)", "File Manager"}, "after Delete");
    sim::PressEscape(IDD_APPLICATIONS);
    ASSERT_TRUE(Play());
    // The sections of the application and of both its submenus are gone along with the blank lines
    // that followed them, so no gap is left before [File Manager].
    EXPECT_EQ(File(), "[AppsList$$]\r\n"
                      "File~Manager=0\r\n"
                      "\r\n"
                      "[File Manager]\r\n"
                      "Run=<EXEC WINFILE.EXE>\r\n");
    EXPECT_EQ(SettingsOf("Notepad*"), "(none)");
    EXPECT_EQ(ItemListOf("Notepad*<Tools>"), nullptr);
    EXPECT_EQ(ItemListOf("Notepad*<Tools><More>"), nullptr);
    // Submenus have a table of their own, keyed by the full section name. An entry left there
    // would still name a menu whose list is gone.
    EXPECT_EQ(FindValue(&SubmenuTable, "Notepad*<Tools>"), nullptr);
    EXPECT_EQ(Items("File Manager"), std::vector<std::string>{"Run=<EXEC WINFILE.EXE>"});
}

TEST_F(AppDialogTest, DeleteAnsweredNoChangesNothing) {
    ASSERT_TRUE(Start(NESTED));
    const std::string before = File();
    OpenApplications();
    sim::SelectRow(IDD_APPLICATIONS, ID_LIST, "Notepad*");
    sim::ClickControl(IDD_APPLICATIONS, ID_DELETE);
    sim::AnswerMessageBox("Delete Notepad* OK?", IDNO);
    ExpectRows({"(DoubleClick)", "File Manager", "Notepad*"}, "after No");
    sim::PressEscape(IDD_APPLICATIONS);
    ASSERT_TRUE(Play());
    EXPECT_EQ(File(), before);
    // The deepest submenu is checked because Delete would have to reach it as well.
    EXPECT_EQ(Items("Notepad*<Tools><More>"), std::vector<std::string>{"Deep=deep"});
}

// An application added to the file while TAVRIN runs is listed but has no table entry: Delete
// removes what the file holds of it and nothing else.
TEST_F(AppDialogTest, DeleteOfANameWithoutEntryRemovesWhatTheFileHolds) {
    ASSERT_TRUE(Start(NESTED));
    std::string late =
        std::string(NESTED) + "\r\n[Late]\r\nSub=<Menu S>\r\n\r\n[Late<S>]\r\na=b\r\n";
    late.insert(late.find("File~Manager=0\r\n"), "Late=0\r\n");
    // Written after Start, so the tables were loaded without Late, while the dialog opened later
    // lists it from the file.
    Write("tavrin.ini", late);
    OpenApplications();
    sim::SelectRow(IDD_APPLICATIONS, ID_LIST, "Late");
    sim::ClickControl(IDD_APPLICATIONS, ID_DELETE);
    sim::AnswerMessageBox("Delete Late OK?", IDYES);
    sim::PressEscape(IDD_APPLICATIONS);
    ASSERT_TRUE(Play());
    // A section is removed from its heading up to the next heading or the end of the file. The
    // blank line put before [Late] belongs to the section above it and therefore stays, which is
    // the extra line end here.
    EXPECT_EQ(File(), std::string(NESTED) + "\r\n");
    // The missing table entry must not make Delete take another application's entry instead.
    EXPECT_EQ(SettingsOf("Notepad*"), "1M10,20,630,460K2a");
}

// --- The first line, double clicks, Define ----------------------------------------------------
TEST_F(AppDialogTest, TheFirstLineIsNeitherCopiedNorDeletedButCanBeDefined) {
    ASSERT_TRUE(Start(WORKED_EXAMPLE));
    const std::string before = File();
    OpenApplications();
    // Row 0 is the double-click menu's line, chosen by its position.
    sim::SelectRow(IDD_APPLICATIONS, ID_LIST, 0);
    sim::ClickControl(IDD_APPLICATIONS, ID_COPY);
    // No answer to a confirmation is queued, since Delete must not even ask about this line.
    sim::ClickControl(IDD_APPLICATIONS, ID_DELETE);
    sim::ClickControl(IDD_APPLICATIONS, ID_DEFINE);
    sim::PressEscape(IDD_MENU);
    sim::DoubleClickRow(IDD_APPLICATIONS, ID_LIST, "Notepad*");
    sim::PressEscape(IDD_MENU);
    sim::PressEscape(IDD_APPLICATIONS);
    ASSERT_TRUE(Play());
    EXPECT_EQ(File(), before);
    // Copy and Delete did nothing; Define and the double click each opened the menu editor.
    EXPECT_TRUE(Saw({"dialog 2 open", "dialog 3 open", "dialog 3 end 0", "dialog 3 open",
                     "dialog 3 end 0", "dialog 2 end 0"}));
    // The last menu opened for editing, which shows that the double click acted on its own row and
    // not on the first line defined before it.
    EXPECT_STREQ(CurrentMenuName, "Notepad*");
}

// A name that sorts before the double-click menu's line goes below it: the line stays first, and
// Copy and Delete still leave the double-click menu alone.
TEST_F(AppDialogTest, TheDoubleClickLineStaysFirstAndIsNeverDeleted) {
    ASSERT_TRUE(Start(WORKED_EXAMPLE));
    OpenApplications();
    sim::ClickControl(IDD_APPLICATIONS, ID_NEW);
    // "!" (0x21) and "#" (0x23) come before "(" (0x28), so a plain sort of all rows would push the
    // double-click line down to third place.
    sim::TypeInto(IDD_ADD_CURRENT, ID_NAME, "!Bang");
    sim::PressEnter(IDD_ADD_CURRENT);
    sim::ClickControl(IDD_APPLICATIONS, ID_NEW);
    sim::TypeInto(IDD_ADD_CURRENT, ID_NAME, "#Hash");
    sim::PressEnter(IDD_ADD_CURRENT);
    ExpectRows({"(DoubleClick)", "!Bang", "#Hash", "File Manager", "Notepad*"}, "after New");
    // Selected by its text after the two insertions, so the test depends on what the row is and
    // not on where it ended up.
    sim::SelectRow(IDD_APPLICATIONS, ID_LIST, "(DoubleClick)");
    sim::ClickControl(IDD_APPLICATIONS, ID_DELETE);
    sim::ClickControl(IDD_APPLICATIONS, ID_COPY);
    sim::PressEscape(IDD_APPLICATIONS);
    ASSERT_TRUE(Play());
    // The two name dialogs come from New. Delete and Copy add no event, neither a question nor a
    // dialog.
    EXPECT_TRUE(Saw({"dialog 2 open", "dialog 4 open", "dialog 4 end 1", "dialog 4 open",
                     "dialog 4 end 1", "dialog 2 end 0"}));
    EXPECT_NE(File().find("[(DoubleClick)]\r\nNotepad=<EXEC NOTEPAD.EXE>"), std::string::npos);
}

TEST_F(AppDialogTest, CopyDeleteAndDefineWithoutASelectionDoNothing) {
    ASSERT_TRUE(Start(WORKED_EXAMPLE));
    OpenApplications();
    for (int id : {ID_COPY, ID_DELETE, ID_DEFINE})
        sim::ClickControl(IDD_APPLICATIONS, id);
    sim::PressEscape(IDD_APPLICATIONS);
    ASSERT_TRUE(Play());
    // Neither a name dialog, a confirmation nor the menu editor was opened.
    EXPECT_TRUE(Saw({"dialog 2 open", "dialog 2 end 0"}));
}

// --- Define Current Application -----------------------------------------------------------------
class DefineCurrentTest : public AppDialogTest {
  protected:
    // Activates a notepad, then the icon's system menu (the icon becomes active).
    void FromNotepad(const char* title) {
        // Copied into the step below, which runs in Play after this method has returned.
        sim::Notepad pad = sim::StartNotepad(title);
        // A click on the icon activates it; the notepad was active before.
        sim::Do("activate the notepad, then the icon", [pad] {
            SetActiveWindow(pad.frame);
            SetActiveWindow(ResidentWindow);
        });
        sim::ChooseSystemMenu(ResidentWindow, "Define Current Application...");
    }
};

TEST_F(DefineCurrentTest, NoFittingApplicationProposesANameAndOpensItsMenu) {
    ASSERT_TRUE(Start(NESTED));
    // "Notepad*" doesn't fit this title: "Notes" differs from it at the fifth character. With no
    // fitting application the command has to ask for a name.
    FromNotepad("Notes - README.TXT");
    sim::InDialog(IDD_ADD_CURRENT, "the proposed name",
                  [](HWND dialog) { EXPECT_EQ(sim::Control(dialog, ID_NAME).text, "Notes*"); });
    sim::PressEnter(IDD_ADD_CURRENT);
    // Leaving the menu editor with Escape doesn't take back the application added just before; the
    // checks below still find it.
    sim::PressEscape(IDD_MENU);
    ASSERT_TRUE(Play());
    EXPECT_TRUE(Saw({"dialog 4 open", "dialog 4 end 1", "dialog 3 open", "dialog 3 end 0"}));
    EXPECT_NE(File().find("File~Manager=0\r\nNotes*=0\r\n"), std::string::npos) << File();
    EXPECT_EQ(SettingsOf("Notes*"), "0");
    EXPECT_STREQ(CurrentMenuName, "Notes*");
}

// The name proposed from a long title is cut to the 79 characters that New takes.
TEST_F(DefineCurrentTest, AProposedNameFromALongTitleIsCutToSeventyNineCharacters) {
    ASSERT_TRUE(Start(NESTED));
    const std::string title(120, 'T'), name(79, 'T');
    FromNotepad(title.c_str());
    sim::InDialog(IDD_ADD_CURRENT, "the proposed name",
                  [&](HWND dialog) { EXPECT_EQ(sim::Control(dialog, ID_NAME).text, name); });
    sim::PressEnter(IDD_ADD_CURRENT);
    sim::PressEscape(IDD_MENU);
    ASSERT_TRUE(Play());
    EXPECT_NE(File().find("File~Manager=0\r\n" + name + "=0\r\n"), std::string::npos) << File();
    EXPECT_EQ(SettingsOf(name.c_str()), "0");
    EXPECT_EQ(SettingsOf(title.c_str()), "(none)");
    EXPECT_EQ(std::string(CurrentMenuName), name);
}

TEST_F(DefineCurrentTest, CancelAddsNothingAndOpensNothing) {
    ASSERT_TRUE(Start(NESTED));
    const std::string before = File();
    FromNotepad("Notes - README.TXT");
    sim::PressEscape(IDD_ADD_CURRENT);
    ASSERT_TRUE(Play());
    // After the cancelled name no menu editor follows, unlike after an accepted one.
    EXPECT_TRUE(Saw({"dialog 4 open", "dialog 4 end 0"}));
    EXPECT_EQ(File(), before);
}

TEST_F(DefineCurrentTest, AFittingApplicationOpensItsMenuAtOnce) {
    ASSERT_TRUE(Start(NESTED));
    // This title fits "Notepad*", so the name dialog is skipped and the script has no step for it.
    FromNotepad("Notepad - README.TXT");
    sim::PressEscape(IDD_MENU);
    ASSERT_TRUE(Play());
    EXPECT_TRUE(Saw({"dialog 3 open", "dialog 3 end 0"}));
    EXPECT_STREQ(CurrentMenuName, "Notepad*");
}

// --- Preferences ------------------------------------------------------------------------------
constexpr int ID_PRESS = 101;
// Numbers 103 to 105 in the same dialog are the choices of cursor; 103 is the one checked for
// SCursor 1.
constexpr int ID_DESKTOP = 102;

// Serves both as the input and as the expected file, so a comparison covers the text around the
// settings as well.
std::string WithSystem(const std::string& settings) {
    return "[AppsList$$]\r\nNotepad*=1\r\n\r\n[System$$]\r\n" + settings;
}

TEST_F(AppDialogTest, PreferencesOkWithoutChangesWritesTheThreeSettings) {
    ASSERT_TRUE(Start("[AppsList$$]\r\nNotepad*=1\r\n"));
    sim::ChooseSystemMenu(ResidentWindow, "Preferences...");
    sim::InDialog(IDD_SETUP, "the settings", [](HWND dialog) {
        // The file has no [System$$] section, so these are the defaults: Press, Desktop and
        // SCursor are all 1.
        EXPECT_EQ(sim::Control(dialog, ID_PRESS).checked, 1);
        EXPECT_EQ(sim::Control(dialog, ID_DESKTOP).checked, 1);
        EXPECT_EQ(sim::Control(dialog, 103).checked, 1);
        EXPECT_EQ(sim::Control(dialog, 104).checked, 0);
    });
    sim::PressEnter(IDD_SETUP);
    ASSERT_TRUE(Play());
    // OK stores the defaults explicitly and creates the section for them, even though nothing was
    // changed.
    EXPECT_EQ(File(), "[AppsList$$]\r\nNotepad*=1\r\n\r\n[System$$]\r\nPress=1\r\nDesktop=1\r\n"
                      "SCursor=1\r\n");
}

TEST_F(AppDialogTest, PreferencesCancelKeepsToggledSwitchesInMemoryOnly) {
    ASSERT_TRUE(Start(WithSystem("Press=1\r\nSCursor=2\r\nDesktop=1\r\n")));
    const std::string before = File();
    sim::ChooseSystemMenu(ResidentWindow, "Preferences...");
    sim::ClickControl(IDD_SETUP, ID_DESKTOP);
    sim::ClickControl(IDD_SETUP, 105); // the third cursor
    sim::InDialog(IDD_SETUP, "after the clicks", [](HWND dialog) {
        EXPECT_EQ(sim::Control(dialog, ID_DESKTOP).checked, 0);
        EXPECT_EQ(sim::Control(dialog, 104).checked, 0);
        EXPECT_EQ(sim::Control(dialog, 105).checked, 1);
        EXPECT_EQ(Desktop, 0); // at once
    });
    sim::PressEscape(IDD_SETUP);
    ASSERT_TRUE(Play());
    // The two controls behave differently on Cancel. The Desktop switch acts on its variable with
    // the click, so it stays 0, while the cursor choice waits for OK and SCursor keeps the 2 from
    // the file.
    EXPECT_EQ(Desktop, 0);
    EXPECT_EQ(SCursor, 2);
    EXPECT_EQ(File(), before);
}

TEST_F(AppDialogTest, PreferencesWithACursorOutsideTheChoicesWritesItBack) {
    ASSERT_TRUE(Start(WithSystem("Press=0\r\nSCursor=7\r\nDesktop=1\r\n")));
    sim::ChooseSystemMenu(ResidentWindow, "Preferences...");
    sim::InDialog(IDD_SETUP, "no cursor chosen", [](HWND dialog) {
        EXPECT_EQ(sim::Control(dialog, ID_PRESS).checked, 0);
        // 7 has no button, and the dialog must not check another one in its place, because OK
        // would then store that choice.
        for (int id : {103, 104, 105})
            EXPECT_EQ(sim::Control(dialog, id).checked, 0) << id;
    });
    sim::ClickControl(IDD_SETUP, ID_PRESS);
    sim::ClickControl(IDD_SETUP, IDOK);
    ASSERT_TRUE(Play());
    EXPECT_EQ(Press, 1);
    // Existing lines are changed where they stand: SCursor remains before Desktop, although a
    // newly created section has them the other way round. The 7 is written back unchanged.
    EXPECT_EQ(File(), WithSystem("Press=1\r\nSCursor=7\r\nDesktop=1\r\n"));
}

// --- About and the look of every dialog ---------------------------------------------------------
struct CloseCase {
    const char* how;
    // Called while the script is being built; it queues the closing step, which takes effect in
    // Play.
    std::function<void()> close;
};
const CloseCase ABOUT_CLOSES[] = {
    {"Enter", [] { sim::PressEnter(IDD_ABOUT); }},
    {"Escape", [] { sim::PressEscape(IDD_ABOUT); }},
    {"OK", [] { sim::ClickControl(IDD_ABOUT, IDOK); }},
    {"system menu", [] { sim::CloseBySystemMenu(IDD_ABOUT); }},
};

class AboutTest : public AppDialogTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(AboutTest, AboutClosesInEachOfItsFourWays) {
    ASSERT_TRUE(Start(WORKED_EXAMPLE));
    sim::ChooseSystemMenu(ResidentWindow, "About TAVRIN...");
    GetParam().close();
    ASSERT_TRUE(Play());
    // Result 0 in all four cases, OK and Enter included, so the result doesn't tell how the dialog
    // was closed.
    EXPECT_TRUE(Saw({"dialog 1 open", "dialog 1 end 0"}));
}

// googletest allows just letters, digits and underscores in a test name, and "system menu"
// contains a blank, so the label is converted.
INSTANTIATE_TEST_SUITE_P(AppDialog, AboutTest, ::testing::ValuesIn(ABOUT_CLOSES),
                         [](const auto& info) { return CaseName(info.param.how); });

TEST_F(AppDialogTest, EveryControlIsPaintedLightGreyWithBlackText) {
    ASSERT_TRUE(Start(WORKED_EXAMPLE));
    // Compared by handle below: a new brush of the same colour would not pass.
    const auto grey = reinterpret_cast<std::uintptr_t>(GetStockObject(LTGRAY_BRUSH));
    auto checkAll = [grey](HWND dialog) {
        for (const sim::ControlView& c : sim::Controls(dialog)) {
            if (c.className == "Rimframe") continue; // TAVRIN.DLL's frames ask for no colours
            const sim::ControlPaint paint = sim::LastPaint(c.handle);
            // Without a recorded paint the colours below would say nothing about the control.
            ASSERT_GT(paint.count, 0) << c.className << " " << c.id;
            EXPECT_EQ(paint.background, 0xC0C0C0u) << c.className << " " << c.id;
            EXPECT_EQ(paint.textColor, 0u) << c.className << " " << c.id;
            EXPECT_EQ(paint.brush, grey) << c.className << " " << c.id;
        }
        // For the dialog itself the brush alone is checked, since it has a background to fill but
        // no text of its own.
        EXPECT_EQ(sim::LastPaint(dialog).brush, grey);
    };
    sim::ChooseSystemMenu(ResidentWindow, DEFINE_MENU);
    sim::InDialog(IDD_APPLICATIONS, "colours", checkAll);
    sim::ClickControl(IDD_APPLICATIONS, ID_NEW);
    sim::InDialog(IDD_ADD_CURRENT, "colours", checkAll);
    sim::PressEscape(IDD_ADD_CURRENT);
    sim::PressEscape(IDD_APPLICATIONS);
    sim::ChooseSystemMenu(ResidentWindow, "Preferences...");
    sim::InDialog(IDD_SETUP, "colours", checkAll);
    sim::PressEscape(IDD_SETUP);
    sim::ChooseSystemMenu(ResidentWindow, "About TAVRIN...");
    sim::InDialog(IDD_ABOUT, "colours", checkAll);
    sim::PressEscape(IDD_ABOUT);
    ASSERT_TRUE(Play());
}

// --- A change that cannot be stored -------------------------------------------------------------

// Writes of more than a few bytes fail while it lives (a full disk, for any user, root included).
class FullDisk {
  public:
    // Writing past the file size limit raises SIGXFSZ, which by default ends the process. With the
    // signal ignored the write fails with an error instead, so it has to be ignored before the
    // limit is set.
    FullDisk() {
        getrlimit(RLIMIT_FSIZE, &saved_);
        handler_ = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limited = saved_;
        // Only the soft limit goes down, so the destructor can raise it again without special
        // rights. It counts bytes of a file and not of one write: anything that would reach beyond
        // byte 64 fails, in any file the process writes.
        limited.rlim_cur = 64;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FullDisk() {
        // Undone in reverse order, so the old signal handling returns only when the limit is gone.
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, handler_);
    }

  private:
    // The limit and the signal handler found at construction, kept for the destructor.
    struct rlimit saved_;
    void (*handler_)(int);
};

// Each command that changes the file tells the user once, naming the file, in the language of
// the program; the file stays as it was.
struct StoreFailureCase {
    const char* name;
    std::function<void(int offset)> steps;     // offset: 1000 in Japanese
    std::function<Sequence(int offset)> shown; // in Application Definition, the box of the failure
                                               // last
};
// Builds an event line from a dialog number, because the number depends on the language here.
std::string Dialog(int id, const char* what) {
    return "dialog " + std::to_string(id) + " " + what;
}
const StoreFailureCase STORE_FAILURES[] = {
    {"New",
     [](int offset) {
         sim::ClickControl(IDD_APPLICATIONS + offset, ID_NEW);
         sim::TypeInto(IDD_ADD_CURRENT + offset, ID_NAME, "Memo");
         sim::PressEnter(IDD_ADD_CURRENT + offset);
         // Answered without giving the text, which differs between the languages; the test checks
         // the wording itself.
         sim::AnswerMessageBox(IDOK);
     },
     [](int offset) {
         // The name dialog ends with 1 before the write is tried, so the failure box comes after
         // these events and not over the open dialog.
         return Sequence{Dialog(IDD_ADD_CURRENT + offset, "open"),
                         Dialog(IDD_ADD_CURRENT + offset, "end 1")};
     }},
    {"Copy",
     [](int offset) {
         sim::SelectRow(IDD_APPLICATIONS + offset, ID_LIST, "Notepad*");
         sim::ClickControl(IDD_APPLICATIONS + offset, ID_COPY);
         sim::TypeInto(IDD_COPY_MENU + offset, ID_NAME, "Memo");
         sim::PressEnter(IDD_COPY_MENU + offset);
         sim::AnswerMessageBox(IDOK);
     },
     [](int offset) {
         return Sequence{Dialog(IDD_COPY_MENU + offset, "open"),
                         Dialog(IDD_COPY_MENU + offset, "end 1")};
     }},
    {"Delete",
     [](int offset) {
         sim::SelectRow(IDD_APPLICATIONS + offset, ID_LIST, "Notepad*");
         sim::ClickControl(IDD_APPLICATIONS + offset, ID_DELETE);
         // Two boxes appear in turn: the question whether to delete (0x04, Yes and No), then the
         // report of the failure. Swapping the answers would give OK to the question.
         sim::AnswerMessageBox(IDYES);
         sim::AnswerMessageBox(IDOK);
     },
     [](int) { return Sequence{AnyArgs("msgbox 0x04")}; }},
};

// Pairs each of the three commands with both languages, which makes six tests.
class StoreFailureTest
    : public AppDialogTest,
      public ::testing::WithParamInterface<std::tuple<StoreFailureCase, const char*>> {};

TEST_P(StoreFailureTest, EveryCommandThatCannotStoreItsChangeSaysSoOnce) {
    const auto& [c, language] = GetParam();
    // The second character of "/E" or "/J" decides the language and with it the numbers of the
    // dialogs.
    const int offset = language[1] == 'J' ? 1000 : 0;
    ASSERT_TRUE(Start(NESTED, language));
    const std::string before = File();
    std::string label = LoadText(5, nullptr, nullptr);
    label.erase(std::remove(label.begin(), label.end(), '&'), label.end());
    sim::ChooseSystemMenu(ResidentWindow, label);
    c.steps(offset);
    sim::PressEscape(IDD_APPLICATIONS + offset);
    {
        // Covers Play alone: Start has to write the configuration first, and that would fail under
        // the limit too.
        FullDisk full;
        ASSERT_TRUE(Play());
    }
    const Lines boxes = recorder.Untimed(Only({"msgbox"}));
    // Must hold before the search below, whose result is dereferenced without a check.
    ASSERT_EQ(std::count_if(boxes.begin(), boxes.end(),
                            [](const std::string& b) { return b.rfind("msgbox 0x30", 0) == 0; }),
              1);
    const std::string& box = *std::find_if(boxes.begin(), boxes.end(), [](const std::string& b) {
        return b.rfind("msgbox 0x30", 0) == 0;
    });
    const std::string path = (windows() / "tavrin.ini").string();
    EXPECT_NE(box.find(path), std::string::npos) << box;
    // A fragment of the message is enough to show its language; the Japanese one is given as the
    // bytes the program displays.
    EXPECT_NE(box.find(offset ? "\x8f\x91\x82\xab\x8d\x9e\x82\xdf" // 書き込め
                              : "could not be written"),
              std::string::npos)
        << box;
    // The failure box comes after the command's own events, and the list dialog stays open behind
    // it until Escape ends it.
    EXPECT_TRUE(Saw(Sequence{Dialog(IDD_APPLICATIONS + offset, "open")} + c.shown(offset) +
                    Sequence{AnyArgs("msgbox 0x30"), Dialog(IDD_APPLICATIONS + offset, "end 0")}));
    // The limit would let the first 64 bytes through, so an equal file also shows that no cut-off
    // version replaced it.
    EXPECT_EQ(File(), before);
}

INSTANTIATE_TEST_SUITE_P(AppDialog, StoreFailureTest,
                         ::testing::Combine(::testing::ValuesIn(STORE_FAILURES),
                                            ::testing::Values("/E", "/J")),
                         [](const auto& info) {
                             // Joins command and language, for example "CopyJapanese" or
                             // "DeleteEnglish".
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param)[1] == 'J' ? "Japanese" : "English");
                         });

TEST_F(DefineCurrentTest, ANewApplicationThatCannotBeStoredIsReportedOnce) {
    ASSERT_TRUE(Start(NESTED));
    const std::string before = File();
    FromNotepad("Notes - README.TXT");
    sim::PressEnter(IDD_ADD_CURRENT);
    sim::AnswerMessageBox(IDOK);
    // The menu editor opens in spite of the failure, so it needs its own Escape after the message
    // is answered.
    sim::PressEscape(IDD_MENU);
    {
        FullDisk full;
        ASSERT_TRUE(Play());
    }
    EXPECT_TRUE(
        Saw({"dialog 4 open", "dialog 4 end 1", NotStored(), "dialog 3 open", "dialog 3 end 0"}));
    EXPECT_EQ(File(), before);
    EXPECT_EQ(SettingsOf("Notes*"), "0"); // it lasts until TAVRIN ends
}

// The Close of the Menu Definition dialog after a failure changes nothing, and tells nothing:
// neither after an item that could not be stored, nor after a new application.
TEST_F(DefineCurrentTest, CloseAfterAFailureDoesNotTellItAgain) {
    ASSERT_TRUE(Start(NESTED));
    const std::string before = File();
    OpenApplications();
    sim::SelectRow(IDD_APPLICATIONS, ID_LIST, "Notepad*");
    sim::ClickControl(IDD_APPLICATIONS, ID_DEFINE);
    sim::ClickControl(IDD_MENU, 105); // Add
    sim::TypeInto(IDD_ADD_ITEM, 101, "Lost");
    sim::ClickControl(IDD_ADD_ITEM, IDOK);
    sim::AnswerMessageBox(IDOK);
    sim::ClickControl(IDD_MENU, 106); // Close
    sim::ClickControl(IDD_APPLICATIONS, 101);
    FromNotepad("Notes - README.TXT");
    sim::PressEnter(IDD_ADD_CURRENT);
    sim::AnswerMessageBox(IDOK);
    sim::ClickControl(IDD_MENU, 106);
    {
        FullDisk full;
        ASSERT_TRUE(Play());
    }
    EXPECT_TRUE(Saw({"dialog 2 open", "dialog 3 open", "dialog 5 open", "dialog 5 end 1",
                     NotStored(), "dialog 3 end 0", "dialog 2 end 0", "dialog 4 open",
                     "dialog 4 end 1", NotStored(), "dialog 3 open", "dialog 3 end 0"},
                    Only({"dialog", "msgbox"})));
    EXPECT_EQ(File(), before);
}

TEST_F(AppDialogTest, PreferencesThatCannotBeStoredAreReportedOnce) {
    ASSERT_TRUE(Start(NESTED));
    const std::string before = File();
    sim::ChooseSystemMenu(ResidentWindow, "Preferences...");
    sim::PressEnter(IDD_SETUP);
    sim::AnswerMessageBox(IDOK);
    {
        FullDisk full;
        ASSERT_TRUE(Play());
    }
    // Here the box appears while the dialog is still open, in contrast to the name dialogs, which
    // have ended by then.
    EXPECT_TRUE(Saw({"dialog 13 open", NotStored(), "dialog 13 end 0"}));
    EXPECT_EQ(File(), before);
}

} // namespace
} // namespace tv::test
