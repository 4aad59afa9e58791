// A random walk through the configuration dialogs on the simulated desktop. Each walk starts TAVRIN
// on a random configuration and plays a long run of dialog commands — New, Copy, Delete and
// Define in Application Definition; Add, Edit, Delete, Rename, Item Up, ItemDown, SubMenu, nested
// levels and the pop-up switches in Menu Definition; OK, Cancel and Escape in every dialog — with
// names and commands that hold "<", ">", "~", "@", blanks and Japanese text. A simple model of
// the menus follows every command the dialogs take. After each Close of Menu Definition the
// tables in memory show the model's menus, and so do the tables loaded afresh from the file (as
// at the next start); Escape, Cancel, a No and a refused name leave the file byte for byte as it
// was.
//
// TAVRIN_WALK_SEED (the first seed), TAVRIN_WALKS and TAVRIN_WALK_COMMANDS change the size of a
// run; TAVRIN_WALK_SECONDS walks on with new seeds until that time is up. Every failure names its
// seed: TAVRIN_WALK_SEED=n TAVRIN_WALKS=1 plays that walk again.
#include "context/program.h"
#include "store/config.h"
#include "store/menu_tree.h"
#include "store/pair_list.h"
#include "tests/menu_dialog_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace tv::test {
namespace {

// --- The model: each application's menu as a tree of items ---------------------------------------
struct ItemModel {
    std::string caption;
    std::string definition;
    bool submenu = false;
    std::vector<ItemModel> items; // a submenu's own items
};
using MenuModel = std::vector<ItemModel>;
struct AppModel {
    std::string settings;
    MenuModel menu;
};
using Model = std::map<std::string, AppModel>;

// The captions along the way from an application's menu down to a submenu.
struct MenuPath {
    std::string app;
    std::vector<std::string> submenus;
};

ItemModel* FindItem(MenuModel& menu, const std::string& caption) {
    for (ItemModel& item : menu)
        if (item.caption == caption) return &item;
    return nullptr;
}

MenuModel* Resolve(Model& model, const MenuPath& path) {
    auto app = model.find(path.app);
    if (app == model.end()) return nullptr;
    MenuModel* menu = &app->second.menu;
    for (const std::string& caption : path.submenus) {
        ItemModel* item = FindItem(*menu, caption);
        if (!item || !item->submenu) return nullptr;
        menu = &item->items;
    }
    return menu;
}

// The menus as lines: "[name] settings", then each item as caption=definition, a submenu's items
// indented under it. Applications in name order.
void DumpModelMenu(const MenuModel& menu, const std::string& indent,
                   std::vector<std::string>& out) {
    for (const ItemModel& item : menu) {
        out.push_back(indent + item.caption + "=" + item.definition);
        if (item.submenu) DumpModelMenu(item.items, indent + "  ", out);
    }
}

std::vector<std::string> ModelView(const Model& model) {
    std::vector<std::string> out;
    for (const auto& [name, app] : model) {
        out.push_back("[" + name + "] " + app.settings);
        DumpModelMenu(app.menu, "  ", out);
    }
    return out;
}

// The same lines from the tables in memory, each submenu found as the pop-up finds it.
void DumpTableMenu(const char* section, PairList* list, const std::string& indent, int depth,
                   std::vector<std::string>& out) {
    if (!list) return;
    std::vector<std::pair<std::string, std::string>> entries;
    for (Pair* pair = list->head; pair && pair != list->end; pair = pair->next)
        entries.emplace_back(pair->key, pair->value);
    for (const auto& [key, value] : entries) {
        out.push_back(indent + key + "=" + value);
        if (!IsSubmenuEntry(value.c_str())) continue;
        char sub[MENU_NAME_SIZE];
        if (depth < 8 && SubmenuSectionName(sub, section, value.c_str()))
            DumpTableMenu(sub, SubmenuList(sub), indent + "  ", depth + 1, out);
    }
}

std::vector<std::string> TableView() {
    std::map<std::string, std::vector<std::string>> apps;
    for (Pair* pair = AppTable.head; pair && pair != AppTable.end; pair = pair->next) {
        const std::string value = pair->value;
        std::vector<std::string>& lines = apps[pair->key];
        lines.push_back("[" + std::string(pair->key) + "] " + value.substr(0, value.find('|')));
        DumpTableMenu(pair->key, ResolveItemList(pair->value), "  ", 0, lines);
    }
    std::vector<std::string> out;
    for (auto& [name, lines] : apps)
        out.insert(out.end(), lines.begin(), lines.end());
    return out;
}

// Bytes outside ASCII as \\xNN, so that Shift-JIS reads in a failure report.
std::string Printable(const std::string& text) {
    static const char HEX[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += HEX[c >> 4];
            out += HEX[c & 15];
        }
    }
    return out;
}

// Two views side by side, the lines that differ marked.
std::string DescribeLines(const std::vector<std::string>& expected,
                          const std::vector<std::string>& actual) {
    std::string out = "expected | actual\n";
    const std::size_t n = std::max(expected.size(), actual.size());
    for (std::size_t i = 0; i < n; ++i) {
        const std::string e = i < expected.size() ? expected[i] : "";
        const std::string a = i < actual.size() ? actual[i] : "";
        out += (e == a ? "  " : "* ") + e + " | " + a + "\n";
    }
    return out;
}

// --- Random inputs ----------------------------------------------------------------------------
// Pieces of names and commands; Shift-JIS among them, one with a backslash as its trail byte.
const char* const NAME_PIECES[] = {
    "Item",
    "Tools",
    "a b",
    "x~y",
    "<b>",
    "a>b",
    "c<d",
    "\x83\x65\x83\x58\x83\x67" /* テスト */,
    "\x83\x5c\x83\x74\x83\x67" /* ソフト */,
    "Up",
    "Q",
    "me@home",
    "-",
    "Z z",
    "More",
};
const char* const COMMANDS[] = {
    "abc",
    "two words",
    "\"quoted text\"",
    "<Enter>",
    "x~y",
    "\x83\x65\x83\x58\x83\x67",
    "a<Tab>b",
    "me@example.com",
    " spaced ",
    "",
    "<Alt>FS",
    "1 > 0 < 2",
};
// Settings a configuration starts with: flag digits, a placement, a hot key.
const char* const SETTINGS[] = {"0", "1", "5W10,20,630,460K3e", "3M10,20,630,460", "2K2a", "7"};

class Walk;

// --- The walk
// -------------------------------------------------------------------------------------
class Walk {
  public:
    Walk(unsigned seed, int commands) : rng_(seed), commandsLeft_(commands) {}

    // The configuration file the walk starts with; the model holds the same.
    std::string RandomConfig() {
        std::string apps = "[AppsList$$]\r\n", sections;
        const int count = Pick(1, 4);
        for (int i = 0; i < count; ++i) {
            const std::string name = "App" + std::to_string(i) + (Chance(2) ? " one" : "");
            AppModel& app = model_[name];
            app.settings = SETTINGS[Pick(0, std::size(SETTINGS) - 1)];
            apps += Stored(name) + "=" + app.settings + "\r\n";
            sections += RandomMenu(name, app.menu, 0);
        }
        return apps + "\r\n" + sections;
    }

    // Once TAVRIN runs: the double-click menu, which every start adds, joins the model.
    void AddDoubleClickMenu() {
        const std::string name = DoubleClickMenuName();
        const char* value = ExactAppValue(name.c_str());
        if (!value || model_.count(name)) return;
        const std::string text = value;
        model_[name].settings = text.substr(0, text.find('|'));
    }

    void Begin(int languageOffset) {
        offset_ = languageOffset;
        OpenApplications();
    }

    const Model& model() const { return model_; }
    int commandsMade() const { return made_; }
    const std::vector<std::string>& findings() const { return findings_; }

  private:
    std::mt19937 rng_;
    int commandsLeft_;
    int made_ = 0;
    int offset_ = 0;
    Model model_;
    std::vector<std::string> findings_;
    // The menu dialogs open, depth first; the settings toggled at depth 0.
    std::vector<MenuPath> levels_;
    int flagToggles_ = 0;
    int typedSubmenus_ = 0;

    int Pick(int low, std::size_t high) {
        return std::uniform_int_distribution<int>(low, static_cast<int>(high))(rng_);
    }
    bool Chance(int oneIn) { return Pick(1, static_cast<std::size_t>(oneIn)) == 1; }
    int Id(int dialog) const { return dialog + offset_; }

    static std::string Stored(std::string text) {
        std::replace(text.begin(), text.end(), ' ', '~');
        return text;
    }
    static std::string StoredValue(std::string text) {
        std::replace(text.begin(), text.end(), '"', '@');
        return text;
    }

    std::string RandomMenu(const std::string& section, MenuModel& menu, int depth) {
        std::string text = "[" + section + "]\r\n";
        std::string below;
        const int count = Pick(0, 4);
        for (int i = 0; i < count; ++i) {
            ItemModel item;
            item.caption = std::string(depth ? "Sub" : "Item") + std::to_string(i);
            if (depth < 2 && Chance(4)) {
                item.caption = "Menu" + std::to_string(depth) + std::to_string(i);
                item.submenu = true;
                item.definition = "<Menu " + item.caption + ">";
                below += RandomMenu(section + "<" + item.caption + ">", item.items, depth + 1);
            } else {
                item.definition = Chance(3) ? "<2e>plain" : "plain " + std::to_string(i);
            }
            text += Stored(item.caption) + "=" + StoredValue(item.definition) + "\r\n";
            menu.push_back(item);
        }
        if (!count) text.clear(); // an empty menu has no section
        return text + "\r\n" + below;
    }

    std::string RandomName() {
        std::string name;
        const int pieces = Pick(1, 3);
        for (int i = 0; i < pieces; ++i)
            name += NAME_PIECES[Pick(0, std::size(NAME_PIECES) - 1)];
        if (Chance(2)) name += std::to_string(Pick(0, 9));
        return name;
    }
    std::string RandomCommand() { return COMMANDS[Pick(0, std::size(COMMANDS) - 1)]; }

    // The first finding of a walk is told; the walk then closes its dialogs and ends, so that
    // one fault is not told again at every later command.
    void Note(const std::string& finding) {
        commandsLeft_ = 0;
        if (!findings_.empty()) return;
        findings_.push_back(finding);
        // What led there: the last steps and what TAVRIN did, from the desktop's log.
        const std::vector<std::string>& events = sim::State().events;
        std::string recent;
        for (std::size_t i = events.size() > 60 ? events.size() - 60 : 0; i < events.size(); ++i)
            recent += "    " + events[i] + "\n";
        ADD_FAILURE() << Printable(finding) << "\nthe last events:\n"
                      << Printable(recent) << "the file:\n"
                      << Printable(FileBytes());
    }

    // A step of the walk: runs whatever is on screen then (a message box, a dialog, nothing).
    static void Then(const std::string& what, std::function<void(sim::ModalFrame*)> step) {
        sim::Push({"walk: " + what, sim::ModalKind::None, std::move(step)});
    }

    // Answers every message box that comes, noting its text, then goes on: an OK box with OK, a
    // question (Yes and No) with either, the answer Yes noted with it.
    void Settle(std::function<void(const std::vector<std::string>&)> next,
                std::vector<std::string> seen = {}) {
        Then("settle", [this, next, seen](sim::ModalFrame* frame) mutable {
            if (frame && frame->kind == sim::ModalKind::MessageBox) {
                const bool question = (LastMessageBoxType() & 0x0F) == MB_YESNO;
                const bool yes = question && Chance(2);
                seen.push_back((yes ? "(Yes) " : "") + frame->description);
                frame->result = question ? (yes ? IDYES : IDNO) : IDOK;
                frame->done = true;
                Settle(next, seen);
                return;
            }
            next(seen);
        });
    }
    static unsigned LastMessageBoxType() {
        const std::vector<std::string>& events = sim::State().events;
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->rfind("msgbox 0x", 0) == 0) return std::stoul(it->substr(7, 4), nullptr, 16);
        return 0;
    }
    // Messages other than questions answered Yes: a command that went through said something.
    static std::vector<std::string> Told(const std::vector<std::string>& seen) {
        std::vector<std::string> told;
        for (const std::string& text : seen)
            if (text.rfind("(Yes) ", 0) != 0) told.push_back(text);
        return told;
    }

    static std::string FileBytes() {
        char path[512];
        ConfigFilePath(path, sizeof path);
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Checks, in the next step, that the file is byte for byte as it was.
    void ExpectFileUnchanged(const std::string& before, const std::string& what,
                             std::function<void()> next) {
        Then("compare the file", [this, before, what, next](sim::ModalFrame*) {
            if (FileBytes() != before) Note(what + " changed the file");
            next();
        });
    }

    bool Spend() {
        if (commandsLeft_ <= 0) return false;
        --commandsLeft_;
        ++made_;
        return true;
    }

    // --- Application Definition ---------------------------------------------------------------
    void OpenApplications() {
        sim::Do("choose Define Menu", [] { PostMessage(ResidentWindow, WM_SYSCOMMAND, 100, 0); });
        Then("Application Definition", [this](sim::ModalFrame*) { InApplications(); });
    }

    // The check of every Close: the tables in memory, and the file loaded afresh, show the model.
    void CheckTables(const std::string& when) {
        const std::vector<std::string> expected = ModelView(model_);
        const std::vector<std::string> inMemory = TableView();
        if (inMemory != expected)
            Note(when + ": the tables in memory differ from the model\n" +
                 Describe(expected, inMemory));
        LoadConfig();
        const std::vector<std::string> loaded = TableView();
        if (loaded != inMemory)
            Note(when + ": the file loads to other tables than those in memory\n" +
                 Describe(inMemory, loaded));
    }

    static std::string Describe(const std::vector<std::string>& expected,
                                const std::vector<std::string>& actual) {
        return DescribeLines(expected, actual);
    }

    std::vector<std::string> AppNames() const {
        std::vector<std::string> names;
        for (const auto& [name, app] : model_)
            if (name != DoubleClickMenuName()) names.push_back(name);
        return names;
    }

    void InApplications() {
        const int dialogId = Id(APPLICATIONS);
        HWND dialog = sim::TopDialog();
        if (!dialog || sim::DialogTemplateId(dialog) != dialogId) {
            Note("Application Definition is not on top:\n" + sim::DescribeScreen());
            return;
        }
        std::vector<std::string> rows = sim::Control(dialog, 103).rows;
        std::vector<std::string> shown(rows.begin() + (rows.empty() ? 0 : 1), rows.end());
        std::sort(shown.begin(), shown.end());
        std::vector<std::string> names = AppNames();
        std::sort(names.begin(), names.end());
        if (shown != names) {
            Note("the application list differs from the model\n" + Describe(names, shown));
            return;
        }
        if (!Spend()) {
            sim::ClickControl(dialogId, 101);
            return;
        }
        const int choice = Pick(0, 9);
        const int row = Pick(0, rows.size() - 1);
        const std::string name = rows.empty() ? "" : rows[row];
        const std::string before = FileBytes();
        if (choice <= 3) { // Define, the most common: the menus are where the items are
            sim::SelectRow(dialogId, 103, row);
            if (Chance(2))
                sim::ClickControl(dialogId, 110);
            else
                sim::DoubleClickRow(dialogId, 103, row);
            levels_ = {MenuPath{name, {}}};
            flagToggles_ = 0;
            Then("Menu Definition", [this](sim::ModalFrame*) { InMenu(); });
        } else if (choice <= 5) {
            NameApplication(before, "", IDD_NEW);
        } else if (choice == 6 && row > 0) {
            sim::SelectRow(dialogId, 103, row);
            NameApplication(before, name, IDD_COPY);
        } else if (choice == 7 && row > 0) {
            sim::SelectRow(dialogId, 103, row);
            sim::ClickControl(dialogId, 102);
            const bool yes = Chance(2);
            sim::AnswerMessageBox(yes ? IDYES : IDNO);
            Settle([this, yes, name, before](const std::vector<std::string>& seen) {
                if (!seen.empty()) Note("Delete of " + name + " said: " + seen.front());
                if (yes)
                    model_.erase(name);
                else if (FileBytes() != before)
                    Note("Delete of " + name + " answered No changed the file");
                InApplications();
            });
        } else if (choice == 8) { // Close, and open it again
            sim::ClickControl(dialogId, 101);
            ExpectFileUnchanged(before, "Close of Application Definition", [this] {
                CheckTables("after Application Definition");
                OpenApplications();
            });
        } else {
            sim::PressEscape(dialogId);
            ExpectFileUnchanged(before, "Escape in Application Definition",
                                [this] { OpenApplications(); });
        }
    }

    static constexpr int IDD_NEW = ADD_ITEM - 1; // dialog 4
    static constexpr int IDD_COPY = 9;

    // New (source empty) or Copy of source: the name dialog, OK or Cancel.
    void NameApplication(const std::string& before, const std::string& source, int nameDialog) {
        const int dialogId = Id(APPLICATIONS);
        sim::ClickControl(dialogId, nameDialog == IDD_NEW ? 104 : 105);
        const std::string name = RandomName();
        sim::TypeInto(Id(nameDialog), 101, name);
        if (Chance(6)) {
            sim::PressEscape(Id(nameDialog));
            ExpectFileUnchanged(before, "Cancel of a new application's name",
                                [this] { InApplications(); });
            return;
        }
        sim::ClickControl(Id(nameDialog), IDOK);
        Settle([this, before, source, nameDialog, name](const std::vector<std::string>& seen) {
            HWND top = sim::TopDialog();
            if (top && sim::DialogTemplateId(top) == Id(nameDialog)) { // refused
                const std::string typed = sim::Control(top, 101).text;
                if (!seen.empty() && typed != name)
                    Note("a refused name is not kept in its box: " + typed);
                sim::PressEscape(Id(nameDialog));
                ExpectFileUnchanged(before, "a refused application name \"" + name + "\"",
                                    [this] { InApplications(); });
                return;
            }
            if (!seen.empty()) Note("\"" + name + "\" was taken with a message: " + seen.front());
            AppModel app;
            if (source.empty()) {
                app.settings = "0";
            } else {
                const AppModel& from = model_[source];
                app.settings = from.settings.substr(0, 1);
                app.menu = from.menu;
            }
            model_[name] = app;
            InApplications();
        });
    }

    // --- Menu Definition ----------------------------------------------------------------------
    void InMenu() {
        const int dialogId = Id(MENU);
        HWND dialog = sim::TopDialog();
        if (!dialog || sim::DialogTemplateId(dialog) != dialogId) {
            Note("Menu Definition is not on top:\n" + sim::DescribeScreen());
            return;
        }
        MenuModel* menu = Resolve(model_, levels_.back());
        if (!menu) {
            Note("the model has no menu for the open dialog");
            return;
        }
        const std::vector<std::string> rows = sim::Control(dialog, menu::ITEMS).rows;
        std::vector<std::string> captions;
        for (const ItemModel& item : *menu)
            captions.push_back(item.caption);
        if (rows != captions) {
            Note("the item list of " + levels_.back().app + " differs from the model\n" +
                 Describe(captions, rows));
        }
        const std::string before = FileBytes();
        const int depth = static_cast<int>(levels_.size()) - 1;
        if (!Spend()) return CloseMenu(before, true);
        const int choice = Pick(0, 19);
        const int count = static_cast<int>(menu->size());
        const int row = count ? Pick(0, count - 1) : -1;
        const std::string caption = row >= 0 ? (*menu)[row].caption : "";
        if (choice <= 4) {
            Add(before);
        } else if (choice <= 6 && row >= 0) {
            if ((*menu)[row].submenu) {
                sim::DoubleClickRow(dialogId, menu::ITEMS, row);
                MenuPath path = levels_.back();
                path.submenus.push_back(caption);
                levels_.push_back(path);
                Then("a nested Menu Definition", [this](sim::ModalFrame*) { InMenu(); });
            } else {
                Edit(before, row, caption);
            }
        } else if (choice == 7 && row >= 0) {
            sim::SelectRow(dialogId, menu::ITEMS, row);
            sim::ClickControl(dialogId, menu::DELETE);
            const bool yes = !Chance(3);
            sim::AnswerMessageBox(yes ? IDYES : IDNO);
            Settle([this, yes, caption, before](const std::vector<std::string>& seen) {
                if (!seen.empty()) Note("Delete of " + caption + " said: " + seen.front());
                MenuModel* m = Resolve(model_, levels_.back());
                if (yes && m)
                    m->erase(std::find_if(m->begin(), m->end(), [&](const ItemModel& item) {
                        return item.caption == caption;
                    }));
                else if (!yes && FileBytes() != before)
                    Note("Delete of " + caption + " answered No changed the file");
                InMenu();
            });
        } else if (choice <= 9 && row >= 0) {
            Rename(before, row, caption);
        } else if (choice <= 12 && row >= 0) {
            const bool up = choice != 12;
            sim::SelectRow(dialogId, menu::ITEMS, row);
            sim::ClickControl(dialogId, up ? menu::UP : menu::DOWN);
            const int other = up ? row - 1 : row + 1;
            if (other >= 0 && other < count) std::swap((*menu)[row], (*menu)[other]);
            Settle([this, caption](const std::vector<std::string>& seen) {
                if (!seen.empty()) Note("moving " + caption + " said: " + seen.front());
                InMenu();
            });
        } else if (choice <= 14 && depth < 2) {
            Submenu(before);
        } else if (choice == 15 && depth == 0) {
            const int bit = Pick(0, 2);
            sim::ClickControl(dialogId, bit == 0   ? menu::WINDOW
                                        : bit == 1 ? menu::TITLE_BAR
                                                   : menu::MENU_BAR);
            flagToggles_ ^= 1 << bit;
            Then("Menu Definition", [this](sim::ModalFrame*) { InMenu(); });
        } else if (choice == 16) {
            CloseMenu(before, Chance(2));
        } else {
            Add(before);
        }
    }

    // Close (or Escape) of the Menu Definition dialog on top.
    void CloseMenu(const std::string& before, bool close) {
        const int dialogId = Id(MENU);
        const bool outer = levels_.size() == 1;
        if (close)
            sim::ClickControl(dialogId, menu::CLOSE);
        else
            sim::PressEscape(dialogId);
        const MenuPath path = levels_.back();
        levels_.pop_back();
        if (!outer) {
            ExpectFileUnchanged(before, "closing a nested level", [this] { InMenu(); });
            return;
        }
        if (!close)
            return ExpectFileUnchanged(before, "Escape in Menu Definition", [this] {
                CheckTables("after Escape in Menu Definition");
                InApplications();
            });
        auto app = model_.find(path.app);
        if (app != model_.end() && !app->second.settings.empty())
            app->second.settings[0] = static_cast<char>(app->second.settings[0] ^ flagToggles_);
        Then("after Close", [this](sim::ModalFrame*) {
            CheckTables("after Close of Menu Definition");
            InApplications();
        });
    }

    // After OK in an item dialog: refused (the dialog stays, a message was shown), or taken.
    void AfterItemOk(int itemDialog, const std::string& before, const std::string& what,
                     std::function<void(const std::vector<std::string>&)> taken) {
        Settle([this, itemDialog, before, what, taken](const std::vector<std::string>& seen) {
            HWND top = sim::TopDialog();
            if (top && sim::DialogTemplateId(top) == Id(itemDialog)) {
                sim::PressEscape(Id(itemDialog));
                ExpectFileUnchanged(before, "a refused " + what, [this] { InMenu(); });
                return;
            }
            taken(seen);
            InMenu();
        });
    }

    void Add(const std::string& before) {
        const int dialogId = Id(MENU);
        sim::ClickControl(dialogId, menu::ADD);
        const std::string caption = RandomName();
        // Now and then a submenu typed as a command, under a name no section has yet.
        const bool typedSubmenu = Chance(12);
        const std::string command =
            typedSubmenu ? "<Menu Typed" + std::to_string(++typedSubmenus_) + ">" : RandomCommand();
        sim::TypeInto(Id(ADD_ITEM), editor::CAPTION, caption);
        if (!command.empty()) sim::TypeInto(Id(ADD_ITEM), editor::COMMAND, command);
        std::string prefix;
        if (!typedSubmenu && Chance(4)) {
            const bool ctrl = Chance(2);
            if (ctrl) sim::ClickControl(Id(ADD_ITEM), editor::CTRL);
            sim::ChooseComboRow(Id(ADD_ITEM), editor::HOT_KEY, "F5");
            prefix = ctrl ? "<2e>" : "<0e>";
        }
        if (Chance(6)) {
            sim::PressEscape(Id(ADD_ITEM));
            ExpectFileUnchanged(before, "Cancel in Add Menu Item", [this] { InMenu(); });
            return;
        }
        sim::ClickControl(Id(ADD_ITEM), IDOK);
        AfterItemOk(
            ADD_ITEM, before, "caption \"" + caption + "\"",
            [this, caption, command, prefix, typedSubmenu](const std::vector<std::string>& seen) {
                if (!Told(seen).empty())
                    Note("Add of \"" + caption + "\" said: " + Told(seen).front());
                if (MenuModel* m = Resolve(model_, levels_.back()))
                    m->push_back(ItemModel{caption, prefix + command, typedSubmenu, {}});
            });
    }

    void Edit(const std::string& before, int row, const std::string& caption) {
        const int dialogId = Id(MENU);
        sim::SelectRow(dialogId, menu::ITEMS, row);
        sim::ClickControl(dialogId, menu::EDIT);
        const std::string command = RandomCommand();
        sim::ReplaceText(Id(EDIT_ITEM), editor::COMMAND, command);
        if (Chance(5)) {
            sim::PressEscape(Id(EDIT_ITEM));
            ExpectFileUnchanged(before, "Cancel in Edit Menu Item", [this] { InMenu(); });
            return;
        }
        sim::ClickControl(Id(EDIT_ITEM), IDOK);
        AfterItemOk(EDIT_ITEM, before, "command of \"" + caption + "\"",
                    [this, caption, command](const std::vector<std::string>& seen) {
                        if (!Told(seen).empty())
                            Note("Edit of \"" + caption + "\" said: " + Told(seen).front());
                        MenuModel* m = Resolve(model_, levels_.back());
                        ItemModel* item = m ? FindItem(*m, caption) : nullptr;
                        if (!item) return;
                        const std::string& d = item->definition;
                        const bool prefixed = d.size() >= 2 && d[0] == '<' && d[1] >= '0' &&
                                              d[1] <= '9' && d.size() >= 4;
                        item->definition = (prefixed ? d.substr(0, 4) : "") + command;
                    });
    }

    void Rename(const std::string& before, int row, const std::string& caption) {
        const int dialogId = Id(MENU);
        sim::SelectRow(dialogId, menu::ITEMS, row);
        sim::ClickControl(dialogId, menu::RENAME);
        const std::string name = RandomName();
        sim::ReplaceText(Id(RENAME_ITEM), 101, name);
        if (Chance(6)) {
            sim::PressEscape(Id(RENAME_ITEM));
            ExpectFileUnchanged(before, "Cancel in Rename Menu Item", [this] { InMenu(); });
            return;
        }
        sim::ClickControl(Id(RENAME_ITEM), IDOK);
        AfterItemOk(RENAME_ITEM, before, "new name \"" + name + "\"",
                    [this, caption, name](const std::vector<std::string>& seen) {
                        if (!Told(seen).empty())
                            Note("Rename to \"" + name + "\" said: " + Told(seen).front());
                        MenuModel* m = Resolve(model_, levels_.back());
                        if (!m) return;
                        auto it = std::find_if(m->begin(), m->end(), [&](const ItemModel& item) {
                            return item.caption == caption;
                        });
                        if (it == m->end()) return;
                        ItemModel item = *it;
                        m->erase(it);
                        item.caption = name;
                        if (item.submenu) item.definition = "<Menu " + name + ">";
                        m->push_back(item);
                    });
    }

    void Submenu(const std::string& before) {
        const int dialogId = Id(MENU);
        sim::ClickControl(dialogId, menu::SUBMENU);
        const std::string name = RandomName();
        sim::TypeInto(Id(CREATE_SUBMENU), 101, name);
        if (Chance(6)) {
            sim::PressEscape(Id(CREATE_SUBMENU));
            ExpectFileUnchanged(before, "Cancel in Create Sub Menu", [this] { InMenu(); });
            return;
        }
        sim::ClickControl(Id(CREATE_SUBMENU), IDOK);
        AfterItemOk(CREATE_SUBMENU, before, "submenu name \"" + name + "\"",
                    [this, name, before](const std::vector<std::string>& seen) {
                        // A name that the pop-up would show as a separator is refused after
                        // the dialog has closed.
                        if (!seen.empty()) {
                            if (FileBytes() != before)
                                Note("a submenu refused with \"" + seen.front() +
                                     "\" changed the file");
                            return;
                        }
                        if (MenuModel* m = Resolve(model_, levels_.back()))
                            m->push_back(ItemModel{name, "<Menu " + name + ">", true, {}});
                    });
    }
};

// --- The test ---------------------------------------------------------------------------------
int Setting(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::atoi(text) : fallback;
}

class DialogWalkTest : public MenuDialogScenario {};

TEST_F(DialogWalkTest, EveryCloseLeavesTheFileAndTheTablesAsTheModelHasThem) {
    const unsigned firstSeed = static_cast<unsigned>(Setting("TAVRIN_WALK_SEED", 1));
    const int walks = Setting("TAVRIN_WALKS", 8);
    const int commands = Setting("TAVRIN_WALK_COMMANDS", 150);
    const int seconds = Setting("TAVRIN_WALK_SECONDS", 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int walked = 0, made = 0, failed = 0;
    for (unsigned seed = firstSeed;; ++seed) {
        if (seconds ? std::chrono::steady_clock::now() >= deadline : walked >= walks) break;
        SCOPED_TRACE("TAVRIN_WALK_SEED=" + std::to_string(seed));
        if (walked) {
            ResetDesktop();
        }
        Walk walk(seed, commands);
        const bool japanese = seed % 3 == 2;
        ASSERT_TRUE(Start(walk.RandomConfig(), japanese ? "/J" : "/E"));
        walk.AddDoubleClickMenu();
        {
            const std::vector<std::string> expected = ModelView(walk.model());
            EXPECT_EQ(TableView(), expected) << "the configuration the walk starts with";
        }
        walk.Begin(japanese ? 1000 : 0);
        const ::testing::AssertionResult played = Play();
        EXPECT_TRUE(played) << "seed " << seed;
        if (played && walk.findings().empty()) {
            const std::vector<std::string> expected = ModelView(walk.model());
            const std::vector<std::string> actual = TableView();
            EXPECT_TRUE(actual == expected) << "at the end of the walk\n"
                                            << Printable(DescribeLines(expected, actual));
        }
        ++walked;
        made += walk.commandsMade();
        if (!walk.findings().empty() || !played) ++failed;
        sim::State().events.clear();
    }
    std::printf("dialog walk: %d walks, %d commands, %d walks with findings\n", walked, made,
                failed);
}

} // namespace
} // namespace tv::test
