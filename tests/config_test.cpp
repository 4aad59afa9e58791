// Unit tests of the configuration file: loading the tables, escaping, settings and hot keys.
#include "tests/test_support.h"
#include "store/config.h"

#include "platform/api.h"
#include "platform/sim/sim.h"
#include "shell/popup.h"
#include "shell/shell.h"
#include "store/key_table.h"
#include "store/pair_list.h"
#include "store/text_routines.h"

#include "tests/desktop_test.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace tv {
namespace {

namespace fs = std::filesystem;
using Entries = std::vector<std::pair<std::string, std::string>>;

// The name is spelled as code page 932 bytes, so it does not depend on how the compiler reads the
// source. Its seven characters take two bytes each, fourteen bytes between the two parentheses,
// and several trail bytes have the values of ASCII letters or "_".
const char JAPANESE_DOUBLE_CLICK[] =
    "(\x83\x5f\x83\x75\x83\x8b\x83\x4e\x83\x8a\x83\x62\x83\x4e)"; // (ダブルクリック)

// The store on a fresh desktop, reading and writing a file of the test's own directory named by
// its full path.
class ConfigTest : public test::DesktopTest {
  protected:
    // The order matters. The base class prepares the desktop and the directory first;
    // ResetStoreState then puts ConfigFile back to the bare name "tavrin.ini", so UseFile has to
    // come after it, or the store would work on a file outside the test's directory. The automatic
    // IDOK answers the message boxes that the out-of-memory tests bring up.
    void SetUp() override {
        DesktopTest::SetUp();
        sim::State().messageBoxAutoAnswer = IDOK;
        SetActiveCodePage(1252);
        LanguageIndex = 0;
        ResetStoreState();
        directory = dir;
        UseFile("tavrin.ini");
    }
    // The store's tables, the language and the code page are globals that outlive a test. Several
    // tests switch to Japanese and code page 932, so the defaults are put back here for whatever
    // runs next in the process.
    void TearDown() override {
        ResetStoreState();
        LanguageIndex = 0;
        SetActiveCodePage(1252);
        DesktopTest::TearDown();
    }

    // Points the store and the fixture's own file helpers at the same file. It creates nothing, so
    // a test that calls no WriteFile afterwards starts with a missing file.
    void UseFile(const std::string& name) {
        path = (directory / name).string();
        // Strictly less, since strcpy also writes the terminating zero: a path of exactly sizeof
        // ConfigFile characters would already run over the buffer.
        ASSERT_LT(path.size(), sizeof ConfigFile);
        std::strcpy(ConfigFile, path.c_str());
    }
    void WriteFile(const std::string& text) {
        // Binary mode keeps line ends and zero bytes exactly as the test gives them, which the
        // comparisons with FileText and the cases with binary data rely on. An existing file is
        // replaced as a whole.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }
    // The file byte for byte, line ends included. A file that cannot be opened gives an empty
    // string, the same as an empty file, so a test that must tell them apart asks fs::exists.
    std::string FileText() {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Lists keys and values in list order. A null list gives the same empty result as a list
    // without items, so tests that care check the pointer first. Where a key occurs twice, both
    // entries show what FindValue finds for that key; KeysOf is the better choice for counting
    // duplicates.
    static Entries EntriesOf(PairList* list) {
        Entries entries;
        if (!list) return entries;
        const int mode = list->patternMode;
        // Keys such as "Notepad*" must be looked up literally here; in pattern mode the lookup
        // could match an earlier pattern instead of the key itself. The list's former mode is put
        // back before returning, so looking at a table does not change how it is searched.
        SetPatternMode(list, 0);
        for (const char* key = First(list); key; key = Next(list))
            entries.emplace_back(key, FindValue(list, key));
        SetPatternMode(list, mode);
        return entries;
    }
    // The application table without the item-list references: key and settings part.
    static Entries AppSettingsList() {
        // A table value has the form settings, "|", reference to the item list, and the reference
        // differs from load to load. Cutting at the first "|" leaves text that can be compared:
        // "1K2a|..." becomes "1K2a", and a value without "|" stays whole. Unlike EntriesOf, this
        // leaves AppTable in pattern mode whatever its mode was before.
        Entries entries;
        SetPatternMode(&AppTable, 0);
        for (const char* key = First(&AppTable); key; key = Next(&AppTable)) {
            std::string value = FindValue(&AppTable, key);
            entries.emplace_back(key, value.substr(0, value.find('|')));
        }
        SetPatternMode(&AppTable, 1);
        return entries;
    }
    // Reads the names alone, without looking up values, so repeated keys stay visible as separate
    // elements and a table entry that was added twice shows up.
    static std::vector<std::string> KeysOf(PairList* list) {
        std::vector<std::string> keys;
        for (const char* key = First(list); key; key = Next(list))
            keys.emplace_back(key);
        return keys;
    }
    // Filters the event log from its beginning, so boxes add up over a test and one shown by an
    // earlier step is still counted later. rfind with position 0 tests for the prefix only,
    // without searching the rest of the line.
    static std::vector<std::string> MessageBoxes() {
        std::vector<std::string> boxes;
        for (const std::string& line : sim::EventsSince(0))
            if (line.rfind("msgbox ", 0) == 0) boxes.push_back(line);
        return boxes;
    }
    static bool OutOfMemoryShown() {
        for (const std::string& line : MessageBoxes())
            if (line.find("TAVRIN: Out Of Memory.") != std::string::npos) return true;
        return false;
    }

    // The directory stays the same during a test, while path follows the latest UseFile call and
    // names the file that WriteFile and FileText work on.
    fs::path directory;
    std::string path;
};

// Runs the sample configuration through ReadSettings and checks the three things it fills: the
// application table, the item lists with their submenus, and the global settings.
TEST_F(ConfigTest, WorkedExampleFillsEveryTable) {
    WriteFile(test::WORKED_EXAMPLE);
    ReadSettings();

    EXPECT_EQ(AppSettingsList(), (Entries{{"Notepad*", "1K2a"},
                                          {"File Manager", "0M100,50,739,529"},
                                          {"(DoubleClick)", "0K6e"}}));
    // Items keep the order of the file. The item "-1" has an empty value and must still be listed,
    // not dropped as an incomplete line.
    EXPECT_EQ(EntriesOf(ItemListOf("Notepad*")), (Entries{{"Time stamp", "<F5>"},
                                                          {"Greeting", "<2G>\"Dear Sir,\"<ENTER>"},
                                                          {"-1", ""},
                                                          {"Tools", "<Menu Tools>"}}));
    EXPECT_EQ(EntriesOf(ItemListOf("Notepad*<Tools>")),
              (Entries{{"File Manager", "<ACTIVE \"File Manager\" WINFILE.EXE>"}}));
    EXPECT_EQ(EntriesOf(ItemListOf("(DoubleClick)")), (Entries{{"Notepad", "<EXEC NOTEPAD.EXE>"}}));
    // EntriesOf would report a missing list as empty, so the pointer is checked first: an
    // application without items still owns a list.
    ASSERT_NE(ItemListOf("File Manager"), nullptr);
    EXPECT_TRUE(EntriesOf(ItemListOf("File Manager")).empty());

    ASSERT_EQ(KeysOf(&SubmenuTable), (std::vector<std::string>{"Notepad*<Tools>"}));
    // A submenu's entry has the same form as an application's, settings, "|" and list reference,
    // with "0" as its settings.
    const std::string submenuValue = FindValue(&SubmenuTable, "Notepad*<Tools>");
    EXPECT_EQ(submenuValue.substr(0, 2), "0|");

    // Every table value names its own live list.
    std::vector<PairList*> lists;
    // Gathers the lists behind all application entries and the submenu, then compares each with
    // those before it. Two entries that shared a list would show each other's items, and filling
    // one would change the other.
    for (const auto& [key, value] : EntriesOf(&AppTable)) {
        (void)key;
        lists.push_back(ResolveItemList(value.c_str()));
    }
    lists.push_back(ResolveItemList(submenuValue.c_str()));
    for (size_t i = 0; i < lists.size(); ++i) {
        ASSERT_NE(lists[i], nullptr);
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(lists[i], lists[j]);
    }

    // The table is searched by title once the settings are read.
    EXPECT_EQ(AppTable.patternMode, 1);
    SetPatternMode(&AppTable, 1);
    // With pattern mode on, the key "Notepad*" matches a whole window title. The value found must
    // lead to the same list that ItemListOf finds by the exact name.
    const char* notepad = FindValue(&AppTable, "Notepad - README.TXT");
    ASSERT_NE(notepad, nullptr);
    EXPECT_EQ(ResolveItemList(notepad), ItemListOf("Notepad*"));
    EXPECT_EQ(Press, 1);
    EXPECT_EQ(SCursor, 1);
    EXPECT_EQ(Desktop, 1);
    // The delay is the double-click time in milliseconds divided by 50, plus 2 ticks: 500 / 50 + 2
    // = 12.
    EXPECT_EQ(PopupDelayTicks, 500 / 50 + 2);
    EXPECT_TRUE(MessageBoxes().empty());
}

// One file and the globals expected after reading it. A null file means that none is written,
// while "" writes an empty one. The delay follows from doubleClickTime in whole numbers: 200 gives
// 200 / 50 + 2 = 6, and 49 gives 0 + 2 = 2.
struct SettingsCase {
    const char* file;
    UINT doubleClickTime;
    WORD press, scursor, desktop, delay;
};

// gtest finds this overload through the argument's type and uses it to describe the parameter in
// its output; without it the struct would be printed as raw bytes.
void PrintTo(const SettingsCase& c, std::ostream* out) {
    *out << (c.file ? c.file : "(no file)");
}

class ConfigSettingsTest : public ConfigTest, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(ConfigSettingsTest, GlobalSettings) {
    const SettingsCase& c = GetParam();
    if (c.file) WriteFile(c.file);
    // Set before ReadSettings, which works out PopupDelayTicks from it; a later change would not
    // reach the delay checked below.
    sim::State().doubleClickTime = c.doubleClickTime;
    ReadSettings();
    EXPECT_EQ(Press, c.press);
    EXPECT_EQ(SCursor, c.scursor);
    EXPECT_EQ(Desktop, c.desktop);
    EXPECT_EQ(PopupDelayTicks, c.delay);
}

// Keys that the file lacks take the default 1, as the second and fourth rows show. The last row
// writes section and key in small letters, and they must be found all the same.
INSTANTIATE_TEST_SUITE_P(Files, ConfigSettingsTest,
                         ::testing::ValuesIn(std::vector<SettingsCase>{
                             {nullptr, 500, 1, 1, 1, 12},
                             {"", 500, 1, 1, 1, 12},
                             {"[System$$]\nPress=0\nSCursor=3\nDesktop=0\n", 200, 0, 3, 0, 6},
                             {"[System$$]\nSCursor=2\n", 49, 1, 2, 1, 2},
                             {"[system$$]\npress=0\n", 1000, 0, 1, 1, 22},
                         }));

// The text is a std::string because two of the cases contain zero bytes, at which a plain C string
// would end. With write false the file is never created and the text is not used.
struct BadFileCase {
    const char* name;
    std::string text;
    bool write;
};

void PrintTo(const BadFileCase& c, std::ostream* out) {
    *out << c.name;
}

class ConfigBadFileTest : public ConfigTest, public ::testing::WithParamInterface<BadFileCase> {};

// Only what must hold for any input is checked: there is at least one entry, the last one is the
// double-click menu, and no entry has a dangling list reference. Other entries may appear, as
// damaged text can still hold something that reads as a key.
TEST_P(ConfigBadFileTest, BadFilesGiveTheEmptyDefaultTable) {
    const BadFileCase& c = GetParam();
    if (c.write) WriteFile(c.text);
    ReadSettings();
    // Whatever the file held, the double-click menu comes last and every entry names its own
    // list.
    const Entries apps = EntriesOf(&AppTable);
    ASSERT_FALSE(apps.empty());
    EXPECT_EQ(apps.back().first, "(DoubleClick)");
    for (const auto& [key, value] : apps) {
        EXPECT_NE(ResolveItemList(value.c_str()), nullptr) << key;
    }
    EXPECT_FALSE(OutOfMemoryShown());
}

// Repeatable pseudo-binary data. As 7919 is odd, any 256 bytes in a row contain every byte value
// once, so zeros, line ends, brackets and "=" are all present. The first bytes are 13 and 252: 13
// % 256, then (7919 + 13) % 256.
std::string BinaryText() {
    std::string binary;
    for (int i = 0; i < 4096; ++i)
        binary += static_cast<char>((i * 7919 + 13) % 256);
    return binary;
}

INSTANTIATE_TEST_SUITE_P(Files, ConfigBadFileTest,
                         ::testing::ValuesIn(std::vector<BadFileCase>{
                             {"missing", "", false},
                             {"empty", "", true},
                             {"binary", BinaryText(), true},
                             {"zeros", std::string(100, '\0'), true},
                             {"garbled", "[AppsList$$\nno equals\n=\n[\n]\n[System$$]]\nPress\n",
                              true},
                         }),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a file the double-click menu is still there, with settings "0" and an empty list, so the
// program has a menu to show at its first start.
TEST_F(ConfigTest, MissingFileStartsWithDefaults) {
    ReadSettings();
    EXPECT_EQ(AppSettingsList(), (Entries{{"(DoubleClick)", "0"}}));
    EXPECT_TRUE(EntriesOf(ItemListOf("(DoubleClick)")).empty());
    EXPECT_FALSE(fs::exists(path)); // loading writes nothing
}

// A line without "=" must not end the section or upset the order. The first and the last key are
// fixed and the size is a lower bound, so the test does not depend on how the key list treats the
// stray line.
TEST_F(ConfigTest, LinesWithoutEqualsAddNoItems) {
    WriteFile("[AppsList$$]\nA=0\n[A]\nfirst=1\njust text\nsecond=2\n");
    LoadConfig();
    const std::vector<std::string> keys = KeysOf(ItemListOf("A"));
    ASSERT_GE(keys.size(), 2u);
    EXPECT_EQ(keys.front(), "first");
    EXPECT_EQ(keys.back(), "second");
}

// A menu with many items must load completely, in file order and without a message. The key list
// takes 200 names of 8 characters, each with its zero: 1800 bytes.
TEST_F(ConfigTest, TwoHundredItemsAreReadOnALaterAttempt) {
    std::string text = "[AppsList$$]\nBig=0\n[Big]\n";
    std::vector<std::string> expected;
    for (int i = 0; i < 200; ++i) {
        // Not in sorted order, so the file order is what is checked.
        const std::string key = "Item" + std::to_string((i * 37) % 200 + 1000);
        // 37 and 200 have no common factor, so (i * 37) % 200 takes each value from 0 to 199 once
        // and no key repeats. The keys start Item1000, Item1037, Item1074 and wrap at i = 6 to
        // Item1022. Adding 1000 keeps them all at the same length.
        expected.push_back(key);
        text += key + "=<" + std::to_string(i) + ">\n";
    }
    WriteFile(text);
    LoadConfig();
    const Entries items = EntriesOf(ItemListOf("Big"));
    ASSERT_EQ(items.size(), 200u);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(items[i].first, expected[i]);
        EXPECT_EQ(items[i].second, "<" + std::to_string(i) + ">");
    }
    EXPECT_TRUE(MessageBoxes().empty());
}

// A section whose key list takes exactly total bytes: names of equal length, each with its zero.
std::string SectionOfListSize(const std::string& section, size_t total, size_t* count) {
    std::string text = "[" + section + "]\n";
    // Each round uses up one name and its zero. A total of 58005 takes 2761 names of 20
    // characters, 21 bytes each, which leaves 24 bytes for a last name of 23. The bound 25 keeps
    // that last name from getting very short: 26 bytes left become 21 and 5. The total must be at
    // least 2, as 1 would give an empty name.
    size_t left = total;
    int i = 0;
    while (left > 0) {
        // Names of 20 bytes; the last one takes what is left (at least one byte).
        const size_t length = left > 25 ? 20 : left - 1;
        std::string key = std::to_string(i++);
        // The running number at the front makes the names distinct, and the padding brings them to
        // the wanted length: "7" becomes "7" and 19 times "x". A name too short for its number
        // consists of "z" instead, which cannot equal one that starts with a digit.
        if (key.size() > length) {
            key = std::string(length, 'z');
        } else {
            key += std::string(length - key.size(), 'x');
        }
        text += key + "=v\n";
        left -= length + 1;
    }
    *count = static_cast<size_t>(i);
    return text;
}

// The size of the menu's key list in bytes, zeros included, and whether the loader is expected to
// take it.
struct ListSizeCase {
    size_t total;
    bool fits;
};

void PrintTo(const ListSizeCase& c, std::ostream* out) {
    *out << c.total << " bytes";
}

class ConfigListSizeTest : public ConfigTest, public ::testing::WithParamInterface<ListSizeCase> {};

// A list that is too large is left out as a whole, not cut to a part that fits: the menu has
// either count items or none. The message appears just when it is left out, and loading must not
// touch the file in either case.
TEST_P(ConfigListSizeTest, KeyListsUpTo58005BytesAreRead) {
    const ListSizeCase& c = GetParam();
    size_t count = 0;
    WriteFile("[AppsList$$]\nMenu=0\n" + SectionOfListSize("Menu", c.total, &count));
    const std::string before = FileText();
    LoadConfig();
    EXPECT_EQ(KeysOf(ItemListOf("Menu")).size(), c.fits ? count : 0u);
    EXPECT_EQ(OutOfMemoryShown(), !c.fits);
    EXPECT_EQ(FileText(), before);
    // The other menus are loaded all the same.
    EXPECT_EQ(AppSettingsList(), (Entries{{"Menu", "0"}, {"(DoubleClick)", "0"}}));
}

// The sizes step by a single byte around 2006 and across 58005 and 58006, so a limit that is off
// by one, or forgets a terminating zero, makes a case fail.
INSTANTIATE_TEST_SUITE_P(Sizes, ConfigListSizeTest,
                         ::testing::Values(ListSizeCase{2, true}, ListSizeCase{6, true},
                                           ListSizeCase{7, true}, ListSizeCase{2005, true},
                                           ListSizeCase{2006, true}, ListSizeCase{2007, true},
                                           ListSizeCase{58005, true}, ListSizeCase{58006, false},
                                           ListSizeCase{58010, false}, ListSizeCase{70000, false}),
                         [](const auto& info) {
                             return std::to_string(info.param.total) + "Bytes";
                         });

// Here the list of applications itself is too large, not the list of one menu. The load stops
// after a single message, and even the double-click menu is left out although the file has
// settings and a section for it.
TEST_F(ConfigTest, ApplicationListTooLargeLeavesTheTableEmpty) {
    size_t count = 0;
    const std::string text = SectionOfListSize("AppsList$$", 60000, &count) +
                             "[System$$]\n(DoubleClick)=0K6e\n[(DoubleClick)]\nA=b\n";
    WriteFile(text);
    ReadSettings();
    EXPECT_TRUE(OutOfMemoryShown());
    EXPECT_EQ(MessageBoxes().size(), 1u);
    EXPECT_EQ(First(&AppTable), nullptr); // no double-click entry either
    EXPECT_EQ(ItemListOf("(DoubleClick)"), nullptr);
    EXPECT_EQ(FileText(), text);
}

// A submenu's section is named by its parent's section with the submenu's name in angle brackets:
// "<Menu Tools>" in [Notepad*] leads to [Notepad*<Tools>], and "<Menu More>" there to
// [Notepad*<Tools><More>]. Both levels land in the one flat SubmenuTable, the parent first.
TEST_F(ConfigTest, SubmenusInsideSubmenus) {
    WriteFile("[AppsList$$]\nNotepad*=1\n"
              "[Notepad*]\nTools=<Menu Tools>\nLast=x\n"
              "[Notepad*<Tools>]\nMore=<Menu More>\nT=t\n"
              "[Notepad*<Tools><More>]\nDeep=d\n");
    LoadConfig();
    EXPECT_EQ(KeysOf(&SubmenuTable),
              (std::vector<std::string>{"Notepad*<Tools>", "Notepad*<Tools><More>"}));
    EXPECT_EQ(EntriesOf(ItemListOf("Notepad*")),
              (Entries{{"Tools", "<Menu Tools>"}, {"Last", "x"}}));
    EXPECT_EQ(EntriesOf(ItemListOf("Notepad*<Tools>")),
              (Entries{{"More", "<Menu More>"}, {"T", "t"}}));
    EXPECT_EQ(EntriesOf(ItemListOf("Notepad*<Tools><More>")), (Entries{{"Deep", "d"}}));
    EXPECT_NE(ItemListOf("Notepad*<Tools>"), ItemListOf("Notepad*<Tools><More>"));
}

TEST_F(ConfigTest, ReloadBringsTheListsInLineWithTheFile) {
    WriteFile("[AppsList$$]\nA=0\n[A]\nS=<Menu S>\n[A<S>]\none=1\n");
    LoadConfig();
    // The pointer is kept to show that the reload refills the existing list: the address must be
    // the same afterwards while the contents follow the new file.
    PairList* submenu = ItemListOf("A<S>");
    WriteFile("[AppsList$$]\nA=0\n[A]\nnew=n\nS=<Menu S>\n[A<S>]\ntwo=2\none=1\n");
    // Only the top menu is named, yet its submenu's items must follow the file as well, so the
    // reload has to go down through "<Menu S>".
    LoadMenuSection("A");
    EXPECT_EQ(KeysOf(ItemListOf("A")), (std::vector<std::string>{"new", "S"}));
    // The submenu's entry receives its section again: a reload adds no second entry, which would
    // come to light once the first is removed.
    EXPECT_EQ(ItemListOf("A<S>"), submenu);
    EXPECT_EQ(EntriesOf(submenu), (Entries{{"two", "2"}, {"one", "1"}}));
    EXPECT_EQ(KeysOf(&SubmenuTable), (std::vector<std::string>{"A<S>"}));
    EXPECT_EQ(RemoveKey(&SubmenuTable, "A<S>"), 1);
    EXPECT_EQ(ItemListOf("A<S>"), nullptr);
}

// A file may list the double-click menu's name as an application: both entries read the one
// section, whose submenus are listed once.
TEST_F(ConfigTest, DoubleClickMenuListedAsAnApplicationIsLoadedOnce) {
    // The table has the name twice, once from the file's list and once from the entry that loading
    // adds at the end. Both lead to the section [(DoubleClick)], so its submenu is met twice and
    // must still get one entry.
    WriteFile("[AppsList$$]\n(DoubleClick)=0\n[(DoubleClick)]\no=<Menu t>\nl=x\n"
              "[(DoubleClick)<t>]\ninner=i\n");
    LoadConfig();
    EXPECT_EQ(KeysOf(&AppTable), (std::vector<std::string>{"(DoubleClick)", "(DoubleClick)"}));
    EXPECT_EQ(KeysOf(&SubmenuTable), (std::vector<std::string>{"(DoubleClick)<t>"}));
    EXPECT_EQ(EntriesOf(ItemListOf("(DoubleClick)")), (Entries{{"o", "<Menu t>"}, {"l", "x"}}));
    EXPECT_EQ(EntriesOf(ItemListOf("(DoubleClick)<t>")), (Entries{{"inner", "i"}}));
}

// The file's reader ignores blanks around a section's name: applications whose names differ only
// in them ("~" is a blank in a name) read one section, and its submenus have one entry each.
TEST_F(ConfigTest, NamesThatDifferOnlyInOuterBlanksShareTheirSubmenuEntries) {
    WriteFile("[AppsList$$]\n~Notepad*=0\nNotepad*=0\n[Notepad*]\ns=<Menu e>\n"
              "[Notepad*<e>]\ninner=i\n");
    LoadConfig();
    EXPECT_EQ(KeysOf(&AppTable),
              (std::vector<std::string>{" Notepad*", "Notepad*", "(DoubleClick)"}));
    // The submenu is entered under the name of the application that was loaded first, the one with
    // the leading blank. The lookup for the second application's submenu must arrive at that
    // entry, so both spellings give the same list.
    EXPECT_EQ(KeysOf(&SubmenuTable), (std::vector<std::string>{" Notepad*<e>"}));
    EXPECT_EQ(ItemListOf("Notepad*<e>"), ItemListOf(" Notepad*<e>"));
    EXPECT_EQ(EntriesOf(ItemListOf("Notepad*<e>")), (Entries{{"inner", "i"}}));
}

// "A<S>" is both an application in the file's list and the name of A's submenu section. Looking up
// the name must give the application's list.
TEST_F(ConfigTest, ApplicationNameWinsOverSubmenuSection) {
    WriteFile("[AppsList$$]\nA=0\nA<S>=0\n[A]\nS=<Menu S>\n[A<S>]\nitem=i\n");
    LoadConfig();
    // The literal lookup needs pattern mode off for the moment. It is switched on again before
    // ItemListOf is called, so the last check shows that ItemListOf leaves the table in the mode
    // in which it found it.
    SetPatternMode(&AppTable, 0);
    PairList* app = ResolveItemList(FindValue(&AppTable, "A<S>"));
    SetPatternMode(&AppTable, 1);
    EXPECT_EQ(ItemListOf("A<S>"), app);
    EXPECT_EQ(KeysOf(app), (std::vector<std::string>{"item"}));
    EXPECT_EQ(ItemListOf("nothing"), nullptr);
    EXPECT_EQ(AppTable.patternMode, 1);
}

TEST_F(ConfigTest, RepeatedSubmenusLoadOnceEach) {
    // Every level names its submenu twice; read naively, the load would take 2^40 steps.
    std::string text = "[AppsList$$]\nA=0\n";
    std::string section = "A";
    for (int level = 0; level < 40; ++level) {
        text += "[" + section + "]\nx=<Menu x>\ny=<Menu x>\nleaf=" + std::to_string(level) + "\n";
        section += "<x>";
    }
    WriteFile(text);
    LoadConfig();
    // Level 0 is the application itself, so the submenus start at "A<x>". Each of them has three
    // items, x, y and leaf, and the leaf's value is the level's number, which shows that each list
    // was filled from its own section.
    std::string name = "A<x>";
    for (int level = 1; level < 40; ++level, name += "<x>") {
        SCOPED_TRACE(level);
        const Entries items = EntriesOf(ItemListOf(name.c_str()));
        ASSERT_EQ(items.size(), 3u);
        EXPECT_EQ(items[2].second, std::to_string(level));
    }
}

// The file names a section in any case of its letters: [A<X>] and [A<x>] are one section, and so
// they are in the store. Every level names its submenu in two cases; were they two sections,
// the load would double at every level (2^13 submenu entries here, a second at 20 levels).
TEST_F(ConfigTest, ASectionNamedInSeveralCasesIsLoadedOncePerLevel) {
    // Levels 0 to 11 each name one further submenu, so there are twelve entries, the deepest being
    // "A" with twelve times "<X>". That one has no section in the file and still gets its entry,
    // which is why the loop below stops at level 11.
    constexpr int LEVELS = 12;
    std::string text = "[AppsList$$]\nA=0\n";
    std::string section = "A";
    for (int level = 0; level < LEVELS; ++level) {
        text += "[" + section + "]\np=<Menu X>\nq=<Menu x>\nleaf=" + std::to_string(level) + "\n";
        section += "<X>";
    }
    WriteFile(text);
    LoadConfig();
    // One entry for each section: one a level.
    EXPECT_EQ(KeysOf(&SubmenuTable).size(), static_cast<std::size_t>(LEVELS));
    std::string upper = "A";
    std::string mixed = "A";
    for (int level = 1; level < LEVELS; ++level) {
        SCOPED_TRACE(level);
        upper += "<X>";
        // Alternates the case from level to level, "A<x>", "A<x><X>" and so on, so the names
        // differ from the upper-case spelling in some places but not in others.
        mixed += level % 2 ? "<x>" : "<X>";
        PairList* list = ItemListOf(upper.c_str());
        EXPECT_EQ(ItemListOf(mixed.c_str()), list);
        const Entries items = EntriesOf(list);
        ASSERT_EQ(items.size(), 3u);
        EXPECT_EQ(items[2].second, std::to_string(level));
    }
}

TEST_F(ConfigTest, SubmenuSectionNamesCompareAsTheFileComparesThem) {
    // ASCII letters without regard to case; the trail byte of a double-byte character (here "a"
    // after the lead byte 0x83) is never folded.
    SetActiveCodePage(932);
    // The literal is split after \x83 because "a" is a hexadecimal digit: written together, the
    // escape would take it in as part of its number. The cases below are split for the same
    // reason.
    const char* sections[] = {"A<Tools>", "B<\x83"
                                          "a>"};
    for (const char* name : sections) {
        // Builds a table value by hand: settings "0", the "|", then the new list's reference,
        // which may use what is left of the buffer after those two characters.
        char value[16] = "0|";
        CopyText(value + 2, NewItemList(), sizeof value - 2);
        Append(&SubmenuTable, name, value);
    }
    const struct {
        const char* name;
        int section; // index in sections, -1: none
    } cases[] = {
        {"A<Tools>", 0},
        {"a<TOOLS>", 0},
        {"A<tools>", 0},
        {"A<Tool>", -1},
        {"B<\x83"
         "a>",
         1},
        {"b<\x83"
         "a>",
         1},
        {"B<\x83"
         "A>",
         -1},
    };
    // A case with index -1 expects no list. The last one differs from its section in a trail byte
    // alone, 0x41 against 0x61; these are two different characters, so folding them would join two
    // separate sections.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PairList* expected = c.section < 0
                                 ? nullptr
                                 : ResolveItemList(FindValue(&SubmenuTable, sections[c.section]));
        EXPECT_EQ(ItemListOf(c.name), expected);
    }
    // Removing must compare names by the same rule as looking up, or an entry found under one
    // spelling could not be removed by it.
    EXPECT_EQ(RemoveKey(&SubmenuTable, "a<tools>"), 1);
    EXPECT_EQ(ItemListOf("A<Tools>"), nullptr);
}

// The file nests 150 levels, but names grow by 3 characters from "A" and may have at most 255. The
// deepest that fits has 84 submenus: 1 + 84 * 3 = 253. One level more would need 256. The menu at
// that depth is still loaded with its item "s"; only the submenu behind the item is not.
TEST_F(ConfigTest, NestingEndsAtTheLongestSectionName) {
    std::string text = "[AppsList$$]\nA=0\n";
    std::string section = "A";
    for (int level = 0; level < 150; ++level) {
        text += "[" + section + "]\ns=<Menu s>\n";
        section += "<s>";
    }
    WriteFile(text);
    LoadConfig();
    size_t longest = 0;
    for (const std::string& key : KeysOf(&SubmenuTable))
        longest = std::max(longest, key.size());
    EXPECT_LE(longest, 255u);
    EXPECT_GT(longest, 250u);
    std::string deepest = "A";
    while (deepest.size() + 3 <= 255)
        deepest += "<s>";
    EXPECT_EQ(KeysOf(ItemListOf(deepest.c_str())), (std::vector<std::string>{"s"}));
}

// Settings keep 29 characters, here the 18 of "1M10,20,630,460K6e" and 11 of the nines.
// Definitions keep 254, and names at most 255. A line that is too long is cut, and the lines after
// it are read as usual.
TEST_F(ConfigTest, OverLongKeysAndValuesAreCut) {
    const std::string longName(300, 'N');
    const std::string longSettings = "1M10,20,630,460K6e" + std::string(50, '9');
    const std::string longDefinition(1000, 'd');
    WriteFile("[AppsList$$]\nShort=" + longSettings + "\n" + longName + "=0\nBar=1K2a|junk\n" +
              "[Short]\nitem=" + longDefinition + "\n" + std::string(400, 'c') + "=x\n");
    LoadConfig();
    const Entries apps = AppSettingsList();
    ASSERT_GE(apps.size(), 3u);
    EXPECT_EQ(apps[0], (std::pair<std::string, std::string>{"Short", longSettings.substr(0, 29)}));
    EXPECT_LE(apps[1].first.size(), 255u);
    // A "|" in the stored settings cannot break the reference that follows them.
    EXPECT_EQ(apps[2], (std::pair<std::string, std::string>{"Bar", "1K2a"}));
    SetPatternMode(&AppTable, 0);
    EXPECT_NE(ResolveItemList(FindValue(&AppTable, "Bar")), nullptr);
    SetPatternMode(&AppTable, 1);
    const Entries items = EntriesOf(ItemListOf("Short"));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].second, longDefinition.substr(0, 254));
    EXPECT_LE(items[1].first.size(), 255u);
}

TEST_F(ConfigTest, WriteKeyAndReadKeyRoundTrips) {
    const struct {
        const char* key;
        const char* value;
        const char* line; // as stored in the file
        const char* keyBack;
        const char* valueBack;
    } cases[] = {
        {"Save as", "<ALT>fa", "Save~as=<ALT>fa", "Save as", "<ALT>fa"},
        {"Greeting", "\"Dear Sir,\"<ENTER>", "Greeting=@Dear Sir,@<ENTER>", "Greeting",
         "\"Dear Sir,\"<ENTER>"},
        {"Mail", "a@b", "Mail=a@b", "Mail", "a\"b"},
        {" lead", "v", "~lead=v", " lead", "v"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        WriteKey("Menu", c.key, c.value);
        EXPECT_NE(FileText().find(c.line), std::string::npos) << FileText();
        char value[256];
        ReadKey("Menu", c.keyBack, nullptr, value, sizeof value);
        EXPECT_STREQ(value, c.valueBack);
    }
    Append(&AppTable, "Menu", (std::string("0|") + NewItemList()).c_str());
    LoadMenuSection("Menu");
    EXPECT_EQ(KeysOf(ItemListOf("Menu")),
              (std::vector<std::string>{"Save as", "Greeting", "Mail", " lead"}));
}

TEST_F(ConfigTest, WrittenTextsReadBackUnchangedOrAreRefused) {
    const struct {
        const char* key;
        const char* value;
        const char* line; // as stored in the file; null: refused, nothing written
    } cases[] = {
        // Blanks in a key are stored as "~", wherever they are.
        {" lead", "v", "~lead=v"},
        {"trail ", "v", "trail~=v"},
        {"   ", "v", "~~~=v"},
        {" [Draft] - Mail", "x", "~[Draft]~-~Mail=x"},
        {" ;Comment", "x", "~;Comment=x"},
        {"a[b]", "x", "a[b]=x"},
        {"x;y", "x", "x;y=x"},
        {"Tab\tinside", "x", "Tab\tinside=x"},
        // A value with a blank or a tab at either end goes between double quotes; its own quotes
        // are "@", so the reader's one pair is always ours.
        {"Lead", " <F5>", "Lead=\" <F5>\""},
        {"Trail", "text ", "Trail=\"text \""},
        {"Both", "  both  ", "Both=\"  both  \""},
        {"Tab", "\tx", "Tab=\"\tx\""},
        {"Blank", " ", "Blank=\" \""},
        {"Quoted", "\"Dear Sir\"", "Quoted=@Dear Sir@"},
        {"QuotedBlank", " \"x\" ", "QuotedBlank=\" @x@ \""},
        {"Empty", "", "Empty="},
        {"Equals", "a=b", "Equals=a=b"},
        {"Header", "[x]", "Header=[x]"},
        // Refused: these could not come back.
        {"Width=80", "<F5>", nullptr},    // would be the item "Width" with "80=<F5>"
        {"[Draft] - Mail", "x", nullptr}, // a section header
        {"[Draft", "x", nullptr},         // a line that is no key
        {";Comment", "x", nullptr},       // a comment
        {"", "x", nullptr},               // no key at all
        {"\tTab", "x", nullptr},          // tabs around a key are trimmed
        {"Tab\t", "x", nullptr},
        {"A~B", "x", nullptr},         // the file's blank: it would read back as "A B"
        {"Line\nBreak", "x", nullptr}, // a line break in a key
        {"Line\rBreak", "x", nullptr},
        {"Command", "one\r\ntwo", nullptr}, // or in a value
        {"Command", "one\ntwo", nullptr},
        {"Command", "end\r", nullptr},
    };
    WriteFile("[Menu]\nFirst=1\n");
    Entries expected = {{"First", "1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("key '") + c.key + "' value '" + c.value + "'");
        const std::string before = FileText();
        EXPECT_EQ(StorableKey(c.key) && StorableValue(c.value), c.line != nullptr);
        EXPECT_EQ(WriteKey("Menu", c.key, c.value), c.line ? 1 : 0);
        if (!c.line) {
            EXPECT_EQ(FileText(), before);
            continue;
        }
        EXPECT_NE(FileText().find(std::string("\r\n") + c.line + "\r\n"), std::string::npos)
            << FileText();
        char value[256];
        ReadKey("Menu", c.key, "?", value, sizeof value);
        EXPECT_STREQ(value, c.value);
        expected.emplace_back(c.key, c.value);
    }
    // The loader gives every caption and definition back as it was written, in order.
    Append(&AppTable, "Menu", (std::string("0|") + NewItemList()).c_str());
    LoadMenuSection("Menu");
    EXPECT_EQ(EntriesOf(ItemListOf("Menu")), expected);
    EXPECT_FALSE(StorableKey(nullptr));
    EXPECT_FALSE(StorableValue(nullptr));
}

// A command reads back unchanged when it holds no line break and no "@", which reading turns into
// a double quote; a hot-key prefix on the "@" row stays a storable value.
TEST(StorableCommand, RefusesLineBreaksAndAtSigns) {
    const struct {
        const char* command;
        bool storable;
    } cases[] = {
        {"\"Dear Sir,\"<ENTER>", true},
        {"", true},
        {" blank ", true},
        {"me@example.com", false},
        {"@", false},
        {"one\ntwo", false},
        {"end\r", false},
        {"<Menu a@b>", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StorableCommand(c.command) != 0, c.storable) << c.command;
    EXPECT_FALSE(StorableCommand(nullptr));
    EXPECT_TRUE(StorableValue("<5@>x"));
    EXPECT_TRUE(StorableValue("1K2@"));
}

// The code page belongs to the case because the same bytes can be whole in one and broken in
// another: "ab\x83" is three characters in 1252 but ends in half a character in 932. Blanks, tabs
// and line breaks that the reader would trim or split at make a name unstorable; a "]" inside it
// does not.
TEST_F(ConfigTest, StorableSectionNames) {
    const struct {
        unsigned codePage;
        const char* name;
        bool storable;
    } cases[] = {
        {1252, "Notepad*", true},
        {1252, "Notepad*<Tools><More>", true},
        {1252, "a]b", true},
        {1252, "File Manager", true},
        {1252, "", false},
        {1252, " Notepad*", false}, // would share the section "Notepad*"
        {1252, "Notepad* ", false},
        {1252, "\tNotepad*", false},
        {1252, "Two\nLines", false},
        {1252, "Two\rLines", false},
        {932, "\x83\x5D", true}, // its trail byte is "]"
        {932, "ab\x83", false},  // a lead byte without its trail byte
        {1252, "ab\x83", true},
    };
    for (const auto& c : cases) {
        SetActiveCodePage(c.codePage);
        EXPECT_EQ(StorableSection(c.name) != 0, c.storable) << c.name;
        if (!c.storable) continue;
        // What is storable is a section the file gives back under that name.
        ASSERT_EQ(WriteKey(c.name, "k", "v"), 1) << c.name;
        char value[8];
        ReadKey(c.name, "k", "?", value, sizeof value);
        EXPECT_STREQ(value, "v") << c.name;
        EXPECT_NE(FileText().find(std::string("[") + c.name + "]\r\n"), std::string::npos);
    }
    EXPECT_FALSE(StorableSection(nullptr));
}

// The result 1 means that the file is as the caller wanted it, not that something was written:
// deleting an absent key or section succeeds, even in a directory that does not exist. A null
// section, or a file that cannot be created, gives 0.
TEST_F(ConfigTest, WriteKeyReportsAFailedWrite) {
    EXPECT_EQ(WriteKey("Menu", "a", "1"), 1);
    EXPECT_EQ(WriteKey("Menu", "a", nullptr), 1);
    EXPECT_EQ(WriteKey("Menu", "absent", nullptr), 1);
    EXPECT_EQ(WriteKey("Menu", nullptr, nullptr), 1);
    EXPECT_EQ(WriteKey(nullptr, "a", "1"), 0);
    UseFile("no/such/directory/tavrin.ini");
    EXPECT_EQ(WriteKey("Menu", "a", "1"), 0);
    EXPECT_EQ(WriteKey("Menu", nullptr, nullptr), 1); // nothing there to delete
}

TEST_F(ConfigTest, AFileThatCannotBeReadIsNeverReplaced) {
    // Binary data loads as the empty configuration; a dialog's write must not then replace the
    // user's file with one that holds only the new key.
    std::string binary;
    for (int i = 0; i < 4096; ++i)
        binary += static_cast<char>((i * 7919 + 13) % 256);
    WriteFile(binary);
    ReadSettings();
    EXPECT_FALSE(ConfigFileReadable());
    EXPECT_EQ(AppSettingsList(), (Entries{{"(DoubleClick)", "0"}}));
    // A plain write, the deletion of a section and a batch are all refused. The write inside the
    // batch ignores the failed begin on purpose, as a careless caller might, and the commit must
    // still report 0 and leave the bytes alone.
    EXPECT_EQ(WriteKey("AppsList$$", "Notepad*", "0"), 0);
    EXPECT_EQ(WriteKey("Notepad*", nullptr, nullptr), 0);
    EXPECT_EQ(BeginConfigBatch(), 0);
    WriteKey("AppsList$$", "Notepad*", "0");
    EXPECT_EQ(CommitConfigBatch(), 0);
    EXPECT_EQ(FileText(), binary);

    // A missing file, and a readable one, are no such case; nor is a configuration with no name.
    UseFile("missing.ini");
    EXPECT_TRUE(ConfigFileReadable());
    UseFile("text.ini");
    WriteFile(tv::test::WORKED_EXAMPLE);
    EXPECT_TRUE(ConfigFileReadable());
    // This clears the store's file name but not the fixture's path, so the two no longer agree; it
    // comes last in the test for that reason.
    ConfigFile[0] = 0;
    EXPECT_TRUE(ConfigFileReadable());
}

TEST_F(ConfigTest, ABatchOfWritesIsOneChangeOfTheFile) {
    const std::string text =
        "[AppsList$$]\r\nNotepad*=1K2a\r\n\r\n[Notepad*]\r\nTools=<Menu Tools>\r\n"
        "\r\n[Notepad*<Tools>]\r\nTime~stamp=<F5>\r\n";
    // A copy and a delete, the way the dialogs write them.
    auto writes = [] {
        int results = 0;
        results += WriteKey("AppsList$$", "Copy*", "1");
        results += WriteKey("Copy*", "Tools", "<Menu Tools>");
        results += WriteKey("Copy*<Tools>", "Time stamp", "<F5>");
        results += WriteKey("Copy*<Tools>", "Greeting", "\"Dear Sir,\"<ENTER>");
        results += WriteKey("AppsList$$", "Notepad*", nullptr);
        results += WriteKey("Notepad*<Tools>", nullptr, nullptr);
        results += WriteKey("Notepad*", nullptr, nullptr);
        return results;
    };
    // The writes made one by one give the reference. The batch starts from the same text in a
    // second file and must end with exactly the same bytes.
    UseFile("singles.ini");
    WriteFile(text);
    ASSERT_EQ(writes(), 7);
    const std::string singles = FileText();

    UseFile("batch.ini");
    WriteFile(text);
    ASSERT_EQ(BeginConfigBatch(), 1);
    ASSERT_EQ(writes(), 7);
    EXPECT_EQ(FileText(), text); // nothing written yet
    char value[256];
    ReadKey("Copy*<Tools>", "Greeting", "?", value, sizeof value); // reads see the writes
    EXPECT_STREQ(value, "\"Dear Sir,\"<ENTER>");
    // The section was deleted within the batch, so the default comes back although the file still
    // holds the old text.
    ReadKey("Notepad*", "Tools", "?", value, sizeof value);
    EXPECT_STREQ(value, "?");
    ASSERT_EQ(CommitConfigBatch(), 1);
    EXPECT_EQ(FileText(), singles);

    // A refused write fails the whole batch; an abandoned one writes nothing either.
    const std::string committed = FileText();
    ASSERT_EQ(BeginConfigBatch(), 1);
    EXPECT_EQ(WriteKey("AppsList$$", "Width", "0"), 1);
    // The key contains "=", so it is refused. The write before it was accepted, yet the commit
    // must drop it too, as the file would otherwise get half of a change.
    EXPECT_EQ(WriteKey("Width", "Width=80", "<F5>"), 0);
    EXPECT_EQ(CommitConfigBatch(), 0);
    EXPECT_EQ(FileText(), committed);
    ASSERT_EQ(BeginConfigBatch(), 1);
    EXPECT_EQ(WriteKey("AppsList$$", "Width", "0"), 1);
    AbandonConfigBatch();
    EXPECT_EQ(FileText(), committed);
    // After the batch is abandoned, reads must no longer see its pending write, just as the file
    // does not hold it.
    ReadKey("AppsList$$", "Width", "?", value, sizeof value);
    EXPECT_STREQ(value, "?");
}

TEST_F(ConfigTest, EscapingLeavesTrailBytesAlone) {
    SetActiveCodePage(932);
    LanguageIndex = 1;
    // ミ ends in 0x7E ("~") and ァ in 0x40 ("@"): neither is a blank or a quote to be restored.
    const char key[] = "\x83\x7E \x83\x7E";
    const char value[] = "\x83\x40\"\x83\x40";
    WriteKey("Menu", key, value);
    EXPECT_NE(FileText().find("\x83\x7E~\x83\x7E=\x83\x40@\x83\x40"), std::string::npos);
    char back[256];
    ReadKey("Menu", key, nullptr, back, sizeof back);
    EXPECT_STREQ(back, value);
    Append(&AppTable, "Menu", (std::string("0|") + NewItemList()).c_str());
    LoadMenuSection("Menu");
    EXPECT_EQ(EntriesOf(ItemListOf("Menu")), (Entries{{key, value}}));
}

// A null value deletes one key, and a null key with it the whole section. The neighbours, key b at
// first and section [Other] later, must stay.
TEST_F(ConfigTest, WriteKeyDeletes) {
    WriteFile("[Menu]\na=1\nb=2\n[Other]\nc=3\n");
    WriteKey("Menu", "a", nullptr);
    char value[256];
    ReadKey("Menu", "a", "gone", value, sizeof value);
    EXPECT_STREQ(value, "gone");
    ReadKey("Menu", "b", "gone", value, sizeof value);
    EXPECT_STREQ(value, "2");
    WriteKey("Menu", nullptr, nullptr);
    ReadKey("Menu", "b", "gone", value, sizeof value);
    EXPECT_STREQ(value, "gone");
    ReadKey("Other", "c", "gone", value, sizeof value);
    EXPECT_STREQ(value, "3");
}

// Writing and reading cut the key in the same way, so the name of 400 characters finds its own
// line again. ReadKey returns the length without the terminating zero: 255 in a buffer of 256
// bytes, 4 in one of 5.
TEST_F(ConfigTest, OverLongWritesAreCut) {
    const std::string key(400, 'k');
    const std::string value(400, 'v');
    WriteKey("Menu", key.c_str(), value.c_str());
    char back[256];
    EXPECT_EQ(ReadKey("Menu", key.c_str(), nullptr, back, sizeof back), 255);
    EXPECT_EQ(std::string(back), value.substr(0, 255));
    char small[5];
    EXPECT_EQ(ReadKey("Menu", key.c_str(), nullptr, small, sizeof small), 4);
    EXPECT_STREQ(small, "vvvv");
}

TEST_F(ConfigTest, SettingsEndingWithALoneLeadByteKeepTheirMenu) {
    // In Japanese mode a value that ends with a lead byte (cut, or garbage) would take the "|"
    // after it for its trail byte, and the application would lose its menu.
    LanguageIndex = 1;
    SetActiveCodePage(932);
    // The byte 0x8D is a lead byte in code page 932 with no trail byte after it. It must be
    // dropped from the stored settings, so the "|" that follows them is still seen as the
    // separator.
    WriteFile("[AppsList$$]\r\nA=0M1,2,3,4\x8d\r\nB=1\r\n[A]\r\nx=1\r\n[B]\r\ny=2\r\n");
    ReadSettings();
    // Loaded, then reloaded as the Menu Definition dialog reloads a menu.
    for (const bool reloaded : {false, true}) {
        for (const char* name : {"A", "B"}) {
            SCOPED_TRACE(std::string(name) + (reloaded ? " reloaded" : ""));
            if (reloaded) LoadMenuSection(name);
            PairList* list = ItemListOf(name);
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(EntriesOf(list).size(), 1u);
        }
        EXPECT_EQ(AppSettingsList()[0], (std::pair<std::string, std::string>{"A", "0M1,2,3,4"}));
    }
}

// The language's index, the menu name that belongs to it, and the settings and the single item
// that must be loaded from that menu's lines in the file.
struct DoubleClickCase {
    WORD language;
    const char* name;
    const char* settings;
    const char* item;
};

void PrintTo(const DoubleClickCase& c, std::ostream* out) {
    *out << "language " << c.language;
}

class ConfigDoubleClickTest : public ConfigTest,
                              public ::testing::WithParamInterface<DoubleClickCase> {};

// The file holds settings and a section for both languages. Only the menu of the active one may
// appear in the table, with its own settings and items. Language and code page are set before
// ReadSettings, as the name to look for depends on them.
TEST_P(ConfigDoubleClickTest, EachLanguageHasItsOwnDoubleClickMenu) {
    const DoubleClickCase& c = GetParam();
    WriteFile(std::string("[AppsList$$]\nA=0\n[System$$]\n(DoubleClick)=0K6e\n") +
              JAPANESE_DOUBLE_CLICK + "=1K2a\n[(DoubleClick)]\nEnglish=e\n[" +
              JAPANESE_DOUBLE_CLICK + "]\n\x93\xfa\x96\x7b=j\n"); // 日本
    LanguageIndex = c.language;
    SetActiveCodePage(c.language ? 932 : 1252);
    EXPECT_STREQ(DoubleClickMenuName(), c.name);
    ReadSettings();
    EXPECT_EQ(AppSettingsList(), (Entries{{"A", "0"}, {c.name, c.settings}}));
    EXPECT_EQ(KeysOf(ItemListOf(c.name)), (std::vector<std::string>{c.item}));
}

INSTANTIATE_TEST_SUITE_P(
    Languages, ConfigDoubleClickTest,
    ::testing::Values(DoubleClickCase{0, "(DoubleClick)", "0K6e", "English"},
                      DoubleClickCase{1, JAPANESE_DOUBLE_CLICK, "1K2a", "\x93\xfa\x96\x7b"}),
    [](const auto& info) { return std::string(info.param.language ? "Japanese" : "English"); });

TEST_F(ConfigTest, ResetReturnsTheStoreToItsStartState) {
    WriteFile(test::WORKED_EXAMPLE);
    ReadSettings();
    // Copied into a string, as the reset empties the table that holds it. The old reference must
    // lead nowhere afterwards, or a kept value could reach a list that is gone.
    const std::string value = FindValue(&SubmenuTable, "Notepad*<Tools>");
    ResetStoreState();
    EXPECT_STREQ(ConfigFile, "tavrin.ini");
    EXPECT_EQ(First(&AppTable), nullptr);
    EXPECT_EQ(First(&SubmenuTable), nullptr);
    EXPECT_EQ(AppTable.patternMode, 0);
    EXPECT_EQ(ResolveItemList(value.c_str()), nullptr);
    EXPECT_EQ(Press, 1);
    EXPECT_EQ(SCursor, 1);
    EXPECT_EQ(Desktop, 1);
}

TEST_F(ConfigTest, AppSettingsTextsReadBack) {
    const struct {
        const char* settings;
        int clientArea, titleBar, menuBar; // 1 when a right click there shows the pop-up
        char placement;                    // 'M', 'W' or 0
        const char* hotKey;                // modifier digit and key name, or ""
    } cases[] = {
        {"0", 0, 1, 1, 0, ""},
        {"1K2a", 1, 1, 1, 0, "2F1"},
        {"5W10,20,630,460K3e", 1, 1, 0, 'W', "3F5"},
        {"1M10,20,630,460K6e", 1, 1, 1, 'M', "6F5"},
        {"6K4Z", 0, 0, 0, 0, "4Z"},
        {"0M-5,-5,100,100", 0, 1, 1, 'M', ""},
    };
    std::string text = "[AppsList$$]\n";
    for (const auto& c : cases)
        text += std::string("App") + c.settings + "=" + c.settings + "\n";
    WriteFile(text);
    LoadConfig();
    const Entries apps = AppSettingsList();
    // One more than the cases, for the double-click entry that loading adds at the end.
    ASSERT_EQ(apps.size(), std::size(cases) + 1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.settings);
        const std::string& s = apps[i].second;
        EXPECT_EQ(s, c.settings);
        // The low three bits of the first digit. Bit 0 switches the client area on, while bits 1
        // and 2 switch the title bar and the menu bar off, so "0" still shows the pop-up on both
        // bars. "5" is binary 101: client area and title bar, but no menu bar.
        const int flags = s[0] & 7;
        EXPECT_EQ((flags & 1) != 0, c.clientArea == 1);
        EXPECT_EQ((flags & 2) == 0, c.titleBar == 1);
        EXPECT_EQ((flags & 4) == 0, c.menuBar == 1);
        EXPECT_EQ(s.size() > 1 && (s[1] == 'M' || s[1] == 'W') ? s[1] : 0, c.placement);
        std::string hotKey;
        // After "K" come the modifier digit and a one-character key code, which is looked up in
        // the key table: "K6e" gives "6" and the row named F5, so "6F5". "K4Z" keeps its letter.
        if (const char* k = FindChar(s.c_str(), 'K'); k && k[1] && k[2])
            hotKey = std::string(1, k[1]) + KeyCodeTable[KeyRowOfCode(k[2])].name;
        EXPECT_EQ(hotKey, c.hotKey);
    }
}

// A hot key on the "@" row, written as the dialogs write it: the file keeps its "@", reading gives
// a double quote in its place, and that is the "@" row again.
TEST_F(ConfigTest, HotKeysOnTheAtRowReadBackAsWritten) {
    // Both places that store a key code are covered, the application's settings and the prefix of
    // an item's definition.
    WriteKey("AppsList$$", "A", "1K2@");
    WriteKey("A", "Item", "<5@>x");
    EXPECT_EQ(FileText(), "[AppsList$$]\r\nA=1K2@\r\n\r\n[A]\r\nItem=<5@>x\r\n");
    LoadConfig();
    const Entries apps = AppSettingsList();
    ASSERT_FALSE(apps.empty());
    const char* k = FindChar(apps[0].second.c_str(), 'K');
    ASSERT_NE(k, nullptr);
    EXPECT_STREQ(KeyCodeTable[KeyRowOfCode(k[2])].name, "@");
    const Entries items = EntriesOf(ItemListOf("A"));
    ASSERT_EQ(items.size(), 1u);
    char modifier = 0;
    int row = 0;
    EXPECT_EQ(ParseHotKeyPrefix(items[0].second.c_str(), &modifier, &row), 1);
    EXPECT_EQ(modifier, '5');
    EXPECT_STREQ(KeyCodeTable[row].name, "@");
    EXPECT_STREQ(CommandTextOf(items[0].second.c_str()), "x");
}

TEST_F(ConfigTest, FillListFromSectionShowsKeysInFileOrder) {
    // Registers the window class LISTBOX, without which the CreateWindow call below could not
    // succeed. The box has no sorting style, so its lines stay in the order in which they are
    // added.
    sim::RegisterStandardControls();
    const HWND owner = nullptr;
    const HWND listBox =
        CreateWindow("LISTBOX", "", WS_CHILD, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(listBox, nullptr);
    WriteFile("[Menu]\nZeta=1\nSave~as=2\nAlpha=3\n");
    EXPECT_EQ(FillListFromSection(owner, listBox, "Menu"), 1);
    std::vector<std::string> lines;
    const LRESULT count = SendMessage(listBox, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char line[256] = {};
        SendMessage(listBox, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line));
        lines.emplace_back(line);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"Zeta", "Save as", "Alpha"}));

    size_t keys = 0;
    // A key list above the limit must also clear the three lines from the first call; old lines
    // left in the box would look like items of this section.
    WriteFile(SectionOfListSize("Menu", 60000, &keys));
    EXPECT_EQ(FillListFromSection(owner, listBox, "Menu"), 0);
    EXPECT_EQ(SendMessage(listBox, LB_GETCOUNT, 0, 0), 0);
    EXPECT_TRUE(OutOfMemoryShown());
}

// --- Key table and hot-key prefixes -----------------------------------------------------------

TEST(KeyTable, RowsAndCodes) {
    const struct {
        int row;
        const char* name;
        char code;
        int virtualKey; // on the US keyboard of the simulated desktop
    } cases[] = {
        {0, "(None)", 0, 0},    {1, "0", '0', 0x30},  {10, "9", '9', 0x39},  {11, "A", 'A', 0x41},
        {36, "Z", 'Z', 0x5A},   {37, "-", '-', 0xBD}, {38, "^", '^', 0x36},  {39, "\\", '\\', 0xDC},
        {40, "@", '@', 0x32},   {48, "_", '_', 0xBD}, {49, "F1", 'a', 0x70}, {53, "F5", 'e', 0x74},
        {68, "F20", 't', 0x83},
    };
    sim::Reset();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_STREQ(KeyCodeTable[c.row].name, c.name);
        EXPECT_EQ(KeyCodeTable[c.row].code, c.code);
        EXPECT_EQ(KeyRowOfCode(c.code), c.row);
        EXPECT_EQ(VirtualKeyOfRow(c.row), c.virtualKey);
    }
    // Each row must be found again by its code, which also proves that no two rows share one. Row
    // 0 has the code 0 and is among the cases above.
    for (int row = 1; row < KEY_CODE_ROWS; ++row)
        EXPECT_EQ(KeyRowOfCode(KeyCodeTable[row].code), row);
    // The codes just outside the range of the function keys, "u" after "t" and the character
    // before "a", are the likeliest to slip through. "\x95" is negative where char is signed.
    // Unknown codes give row 0, which is a valid index.
    const char unknown[] = {'u', 'z', 'a' - 1, '~', '|', ' ', '\x95'};
    for (char c : unknown)
        EXPECT_EQ(KeyRowOfCode(c), 0) << c;
    EXPECT_EQ(VirtualKeyOfRow(-1), 0);
    EXPECT_EQ(VirtualKeyOfRow(KEY_CODE_ROWS), 0);
}

// A prefix is "<", a digit, a key code and one closing character. The digit decides: "<F5>" and
// "<Menu Tools>" are commands. The closing character is skipped whatever it is, so "<1Qzcmd"
// leaves "cmd". An unknown key still counts as a prefix, with row 0, and a text that ends early
// leaves an empty command.
TEST(KeyTable, HotKeyPrefixes) {
    const struct {
        const char* definition;
        int result;
        char modifier;
        const char* keyName;
        const char* command;
    } cases[] = {
        {"<5X>abc", 1, '5', "X", "abc"},
        {"<2G>\"Dear Sir,\"<ENTER>", 1, '2', "G", "\"Dear Sir,\"<ENTER>"},
        {"<F5>", 0, '0', "(None)", "<F5>"},
        {"<Menu Tools>", 0, '0', "(None)", "<Menu Tools>"},
        {"<1Qz", 1, '1', "Q", ""},
        {"<1Qzcmd", 1, '1', "Q", "cmd"},
        {"<9a>", 1, '9', "F1", ""},
        {"<2~>x", 1, '2', "(None)", "x"},
        {"<2\">x", 1, '2', "@", "x"}, // the "@" row as reading gives it back
        {"<1", 1, '1', "(None)", ""},
        {"<", 0, '0', "(None)", "<"},
        {"", 0, '0', "(None)", ""},
        {"2G>x", 0, '0', "(None)", "2G>x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.definition);
        // Start values that no result has. The row is used as an index right after the call, so
        // the parser has to set it even when it finds no prefix.
        char modifier = 'x';
        int row = -1;
        EXPECT_EQ(ParseHotKeyPrefix(c.definition, &modifier, &row), c.result);
        EXPECT_EQ(modifier, c.modifier);
        EXPECT_STREQ(KeyCodeTable[row].name, c.keyName);
        EXPECT_STREQ(CommandTextOf(c.definition), c.command);
    }
    char modifier = 'x';
    int row = -1;
    EXPECT_EQ(ParseHotKeyPrefix(nullptr, &modifier, &row), 0);
    EXPECT_EQ(modifier, '0');
    EXPECT_EQ(row, 0);
}

struct TitleCase {
    const char* title;
    const char* name;
};

// The name is what stands before the first " - " with "*" added, provided that at least two
// characters come before it: "AB - C" gives "AB*", while "A - B" stays whole. "Calc -x" has no
// blank after the dash and is kept as it is.
TEST(AppNames, FromWindowTitles) {
    const TitleCase cases[] = {
        {"Notepad - README.TXT", "Notepad*"},
        {"File Manager", "File Manager"},
        {"A - B", "A - B"},
        {"AB - C", "AB*"},
        {" - X", " - X"},
        {"Paint - a - b", "Paint*"},
        {"Calc -x", "Calc -x"},
        {"", ""},
    };
    for (const TitleCase& c : cases) {
        SCOPED_TRACE(c.title);
        char out[256];
        AppNameFromTitle(out, c.title);
        EXPECT_STREQ(out, c.name);
    }
    // The "*" is added only where it fits. The 255 characters fill the buffer and so do the seven
    // of "Notepad" in the small one, so both go without it, while "Cal*" has room.
    const std::string longTitle = std::string(300, 'w') + " - x";
    char out[256];
    AppNameFromTitle(out, longTitle.c_str());
    EXPECT_EQ(std::string(out), std::string(255, 'w'));
    char small[8];
    AppNameFromTitle(small, "Notepad - README.TXT", sizeof small);
    EXPECT_STREQ(small, "Notepad");
    AppNameFromTitle(small, "Cal - c", sizeof small);
    EXPECT_STREQ(small, "Cal*");
}

} // namespace
} // namespace tv
