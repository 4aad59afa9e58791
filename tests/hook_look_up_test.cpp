// The hooks' kept look-ups: random configurations, titles, keys and changes of the tables, played
// once with the look-ups kept and once looked up afresh for every event; both must decide alike.
#include "context/program.h"
#include "context/modifiers.h"
#include "context/requests.h"
#include "hooks/hooks.h"
#include "platform/sim/sim.h"
#include "platform/sim/sim_paths.h"
#include "platform/text.h"
#include "shell/popup.h"
#include "shell/shell.h"
#include "store/config.h"
#include "store/menu_tree.h"
#include "store/pair_list.h"

#include "tests/desktop_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace tv::test {
namespace {

// Pieces of patterns and titles: few enough that they often fit each other, with stars at the
// ends and inside, blanks, and lead bytes that a star or a letter may follow.
const char* const PIECES[] = {"a", "b", "ab", "*", "*", " - ", "\x83", "\xE0", "x", "\x82\xA0"};
// Key code characters of hot keys: F1, F2, A, B, 1, "@", and one outside the table.
const char CODES[] = {'a', 'b', 'A', 'B', '1', '@', '!'};
const BYTE KEYS[] = {VK_F1, VK_F1 + 1, 'A', 'B', '1', 'Z', VK_SPACE};

class Script {
  public:
    explicit Script(unsigned seed) : random_(seed) {}

    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    bool Chance(int percent) { return Below(100) < percent; }

    std::string Text(int maxPieces) {
        std::string text;
        for (int i = Below(maxPieces + 1); i > 0; --i)
            text += PIECES[Below(std::size(PIECES))];
        return text;
    }
    std::string HotKeyPrefix() {
        return std::string("<") + static_cast<char>('0' + Below(8)) +
               CODES[Below(std::size(CODES))] + ">";
    }
    std::string Settings() {
        std::string settings(1, static_cast<char>('0' + Below(8)));
        if (Chance(60))
            settings += std::string("K") + static_cast<char>('0' + Below(8)) +
                        CODES[Below(std::size(CODES))];
        return settings;
    }
    // One menu section and, depth first, the sections of its submenus (some left out, so that a
    // submenu entry can name no section). A deep chain now and then meets the level limit.
    void Menu(std::string& out, const std::string& section, int depth) {
        std::vector<std::string> submenus;
        out += "[" + section + "]\r\n";
        const int entries = Below(7);
        for (int i = 0; i < entries; ++i) {
            const int kind = Below(10);
            if (kind == 0) {
                out += "-" + std::to_string(i) + "=\r\n";
            } else if (kind <= 2 && depth < 4) {
                const std::string name = "S" + std::to_string(i);
                out += name + "=<Menu " + name + ">\r\n";
                if (Chance(85)) submenus.push_back(section + "<" + name + ">");
            } else {
                out += "I" + std::to_string(i) + "=" + (Chance(70) ? HotKeyPrefix() : "") + "t\r\n";
            }
        }
        if (depth == 0 && Chance(5)) {
            for (int i = 0; i < 100; ++i)
                out += "D" + std::to_string(i) + "=<Menu D" + std::to_string(i) + ">\r\n";
            out += "Late=" + HotKeyPrefix() + "t\r\n";
        }
        for (const std::string& submenu : submenus)
            Menu(out, submenu, depth + 1);
    }
    std::string Configuration(std::vector<std::string>& names) {
        names.clear();
        std::string apps = "[AppsList$$]\r\n";
        std::string menus;
        for (int i = Below(8); i > 0; --i) {
            std::string name = Text(3);
            if (name.empty() || name.find_first_of("[]=;") != std::string::npos) continue;
            if (name.front() == ' ' || name.back() == ' ') name = "a" + name + "b";
            names.push_back(name);
            apps += name + "=" + Settings() + "\r\n";
            if (Chance(90)) Menu(menus, name, 0);
        }
        std::string system = "[System$$]\r\n";
        const std::string doubleClick =
            LanguageIndex == 1 ? DoubleClickMenuName() : "(DoubleClick)";
        if (Chance(80)) {
            system += doubleClick + "=" + Settings() + "\r\n";
            Menu(menus, doubleClick, 0);
        }
        return apps + system + menus;
    }

  private:
    std::mt19937 random_;
};

class HookLookUpTest : public DesktopTest {
  protected:
    void TearDown() override {
        LookUpsKept = true;
        LanguageIndex = 0;
        SetActiveCodePage(1252);
        DesktopTest::TearDown();
    }

    // Plays one random scenario and returns what the hooks did, event by event.
    std::vector<std::string> Play(unsigned seed, bool kept) {
        LookUpsKept = kept;
        Script script(seed);
        sim::Reset(); // the program's state too; the Windows directory and its win.ini kept
        SimSetWindowsDirectory(windows().string());
        LanguageIndex = script.Chance(30) ? 1 : 0;
        SetActiveCodePage(LanguageIndex == 1 ? 932 : 1252);
        std::vector<std::string> names;
        Write("tavrin.ini", script.Configuration(names));
        ReadSettings();
        std::vector<HWND> windows;
        for (int i = 0; i < 3; ++i)
            windows.push_back(sim::StartNotepad(script.Text(4)).frame);

        std::vector<std::string> trace;
        auto note = [&](const std::string& what) { trace.push_back(what); };
        auto state = [&](LRESULT result) {
            std::string line =
                std::to_string(result) + " pending " + std::to_string(PendingHotKeyItem) +
                " countdown " + std::to_string(PopupCountdown) + " hotkey " +
                std::to_string(HotKeyPopup) + " double " + std::to_string(UseDoubleClickMenu) +
                " limit " + std::to_string(SubmenuLimitMessagePending) + " lists";
            for (int level = 0; level < 4; ++level)
                line += " " + std::to_string(HotKeyListNumbers[level]);
            note(line);
            // Each key starts from no request, as after the resident window has handled it.
            PopupCountdown = HotKeyPopup = UseDoubleClickMenu = 0;
            SubmenuLimitMessagePending = PendingHotKeyItem = 0;
        };
        auto key = [&](BYTE vk, bool up) {
            const LPARAM word = up ? static_cast<LPARAM>(0xC0000001u) : 1;
            state(KEYHOOKPROC(0, vk, word));
        };
        // The pop-up's look-up and the hooks' agree on the active window's application.
        auto compareWithPopup = [&] {
            char title[256];
            GetWindowText(GetActiveWindow(), title, sizeof title);
            const Pair* application = FindApplication(title);
            char name[MENU_NAME_SIZE] = "";
            PairList* menu = ActiveAppMenu(name);
            EXPECT_EQ(application ? ResolveItemList(application->value) : nullptr, menu);
            if (application) {
                EXPECT_STREQ(application->key, name);
            }
            note(std::string("application ") + (application ? application->key : "(none)"));
        };

        for (int step = 0; step < 120; ++step) {
            switch (script.Below(12)) {
            case 0: // another title
                SetWindowText(windows[0], script.Text(4).c_str());
                note("title");
                break;
            case 1: // another window comes to the front
                SetActiveWindow(windows[script.Below(3)]);
                note("window");
                break;
            case 2: { // the whole configuration read again, as after Preferences
                Write("tavrin.ini", script.Configuration(names));
                script.Chance(50) ? ReadSettings() : LoadConfig();
                note("reload");
                break;
            }
            case 3: // one menu read again, as the Menu Definition dialog's opener does
                if (!names.empty()) LoadMenuSection(names[script.Below(names.size())].c_str());
                note("menu reloaded");
                break;
            case 4: { // an application appended, as Application Definition does
                std::string name = script.Text(3);
                if (name.empty()) name = "n";
                const std::string value = script.Settings() + "|" + NewItemList();
                Append(&AppTable, name.c_str(), value.c_str());
                names.push_back(name);
                note("appended");
                break;
            }
            case 5: // an application removed
                if (!names.empty()) RemoveKey(&AppTable, names[script.Below(names.size())].c_str());
                note("removed");
                break;
            case 6: { // an item's definition changed in place
                PairList* list =
                    names.empty() ? nullptr : ItemListOf(names[script.Below(names.size())].c_str());
                const char* first = list ? First(list) : nullptr;
                const std::string definition = script.HotKeyPrefix() + "t";
                if (first) ReplaceValue(list, first, definition.c_str());
                note("replaced");
                break;
            }
            case 7: // the exact look-ups of the dialogs turn the pattern switch off for a while
                SetPatternMode(&AppTable, script.Chance(50) ? 0 : 1);
                note("pattern switch");
                break;
            default: { // a key, with modifiers held around it
                const BYTE modifiers[] = {VK_MENU, VK_CONTROL, VK_SHIFT};
                std::vector<BYTE> held;
                for (BYTE m : modifiers)
                    if (script.Chance(35)) held.push_back(m);
                const BYTE vk = KEYS[script.Below(std::size(KEYS))];
                for (BYTE m : held)
                    key(m, false);
                key(vk, false);
                if (script.Chance(30)) key(vk, false); // a repeat
                key(vk, true);
                for (auto it = held.rbegin(); it != held.rend(); ++it)
                    key(*it, true);
                break;
            }
            }
            compareWithPopup();
        }
        SetPatternMode(&AppTable, 1);
        return trace;
    }
};

TEST_F(HookLookUpTest, KeptLookUpsDecideAsFreshOnes) {
    // What the scenarios went through, so that a change of the generator cannot leave the
    // interesting cases out unnoticed.
    int popups = 0, items = 0, limits = 0, applications = 0;
    for (unsigned seed = 1; seed <= 100; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::vector<std::string> fresh = Play(seed, false);
        const std::vector<std::string> kept = Play(seed, true);
        ASSERT_EQ(fresh.size(), kept.size());
        for (std::size_t i = 0; i < fresh.size(); ++i) {
            ASSERT_EQ(fresh[i], kept[i]) << "event " << i;
            const std::string& e = fresh[i];
            popups += e.find(" hotkey 1") != std::string::npos;
            items += e.rfind("1 pending ", 0) == 0 && e.find(" hotkey 0") != std::string::npos;
            limits += e.find(" limit 1") != std::string::npos;
            applications += e.rfind("application ", 0) == 0 && e != "application (none)";
        }
    }
    EXPECT_GT(popups, 0);
    EXPECT_GT(items, 0);
    EXPECT_GT(limits, 0);
    EXPECT_GT(applications, 0);
    std::printf(
        "pop-up hot keys %d, item hot keys %d, level limits %d, windows of applications %d\n",
        popups, items, limits, applications);
}

// The chord list that a backend claims its hot keys by: over random configurations and windows,
// exactly the chords on which the keyboard hook acts, and a change count that moves when, and only
// when, the list changes.
TEST_F(HookLookUpTest, TheChordListIsWhatTheKeyboardHookMatches) {
    int chordsSeen = 0, changes = 0;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Script script(seed);
        sim::Reset();
        SimSetWindowsDirectory(windows().string());
        LanguageIndex = script.Chance(30) ? 1 : 0;
        SetActiveCodePage(LanguageIndex == 1 ? 932 : 1252);
        std::vector<std::string> names;
        std::vector<HotKeyChord> previous;
        std::uint32_t previousCount = HotKeyChords("").changeCount;
        for (int round = 0; round < 3; ++round) {
            Write("tavrin.ini", script.Configuration(names));
            ReadSettings();
            // Titles that fit the applications, and others.
            std::vector<std::string> titles = names;
            for (int i = 0; i < 3; ++i)
                titles.push_back(script.Text(4));
            HWND window = sim::StartNotepad("x").frame;
            for (const std::string& title : titles) {
                SetWindowText(window, title.c_str());
                SetActiveWindow(window);
                const HotKeyChordList& list = HotKeyChords(title.c_str());
                const std::vector<HotKeyChord> chords(list.chords, list.chords + list.count);
                EXPECT_EQ(list.changeCount != previousCount, chords != previous) << title;
                changes += list.changeCount != previousCount;
                previousCount = list.changeCount;
                previous = chords;
                EXPECT_EQ(HotKeyChords(title.c_str()).changeCount, previousCount)
                    << "asked again, nothing changed";
                chordsSeen += list.count;
                for (WORD modifiers = 0; modifiers < 8; ++modifiers) {
                    for (int vk = 1; vk < 256; ++vk) {
                        if (ModifierBitOf(static_cast<WPARAM>(vk))) continue;
                        HeldModifiers = modifiers;
                        const bool acted = KEYHOOKPROC(0, static_cast<WPARAM>(vk), 1) != 0;
                        HeldModifiers = 0;
                        PopupCountdown = HotKeyPopup = UseDoubleClickMenu = 0;
                        SubmenuLimitMessagePending = PendingHotKeyItem = 0;
                        const bool listed =
                            std::find(chords.begin(), chords.end(),
                                      HotKeyChord{modifiers, static_cast<BYTE>(vk)}) !=
                            chords.end();
                        ASSERT_EQ(acted, listed)
                            << "title " << title << " modifiers " << modifiers << " key " << vk;
                    }
                }
            }
        }
    }
    EXPECT_GT(chordsSeen, 100);
    EXPECT_GT(changes, 20);
}

} // namespace
} // namespace tv::test
