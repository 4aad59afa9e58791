// libFuzzer target for the store's loader: any bytes as tavrin.ini, loaded as TAVRIN loads it at
// start-up. Input: a flags byte (bit 0: Japanese mode), then the file.
// Invariants: the double-click menu's entry comes last (unless the application list could not
// be read); every table entry names a live item list; the loader's work stays linear in the
// file's size (no more items and applications than the file has key lines); each submenu section
// has one entry, and each entry is named by an item of a loaded menu; loading again gives the
// same menus.
#include "platform/profile.h"
#include "platform/sim/sim.h"
#include "platform/text.h"
#include "shell/shell.h"
#include "store/config.h"
#include "store/menu_tree.h"
#include "store/pair_list.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "loader_fuzz: %s\n", what.c_str());
    std::abort();
}

const std::string& Path() {
    static const std::string path = [] {
        const char* dir = std::getenv("TMPDIR");
        if (!dir || !*dir) dir = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        return std::string(dir) + "/tavrin_loader_fuzz_" + std::to_string(::getpid()) + ".ini";
    }();
    static const bool cleanup = std::atexit([] { std::remove(Path().c_str()); }) == 0;
    (void)cleanup;
    return path;
}

std::size_t Count(const tv::PairList* list) {
    std::size_t n = 0;
    if (list && list->head)
        for (const tv::Pair* p = list->head; p != list->end; p = p->next)
            ++n;
    return n;
}

using Menu = std::vector<std::pair<std::string, std::string>>;

// Every application with its settings and the items of its menu, in table order.
std::vector<std::pair<std::string, Menu>> Menus() {
    std::vector<std::pair<std::string, Menu>> menus;
    for (const tv::Pair* p = tv::AppTable.head; p && p != tv::AppTable.end; p = p->next) {
        std::string value = p->value;
        Menu items = {{"(settings)", value.substr(0, value.find('|'))}};
        const tv::PairList* list = tv::ResolveItemList(p->value);
        if (!list) Fail(std::string("no item list for ") + p->key);
        for (const tv::Pair* item = list->head; item != list->end; item = item->next)
            items.emplace_back(item->key, item->value);
        menus.emplace_back(p->key, std::move(items));
    }
    return menus;
}

void CountKeyLine(const tv::ProfileLine& line, void* context) {
    if (line.kind == tv::ProfileLineKind::Key) ++*static_cast<std::size_t*>(context);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const unsigned flags = size ? data[0] : 0;
    if (std::FILE* file = std::fopen(Path().c_str(), "wb")) {
        if (size > 1) std::fwrite(data + 1, 1, size - 1, file);
        std::fclose(file);
    } else {
        return 0;
    }
    tv::sim::Reset();
    tv::sim::State().messageBoxAutoAnswer = tv::IDOK; // "Out Of Memory." for a huge key list
    tv::LanguageIndex = flags & 1 ? 1 : 0;
    tv::SetActiveCodePage(flags & 1 ? 932 : 1252);
    tv::CopyText(tv::ConfigFile, Path().c_str(), sizeof tv::ConfigFile);
    tv::ProfileFlushCache();
    tv::ReadSettings();

    bool outOfMemory = false;
    for (const std::string& e : tv::sim::State().events)
        if (e.find("Out Of Memory.") != std::string::npos) outOfMemory = true;
    const tv::Pair* last = nullptr;
    for (const tv::Pair* p = tv::AppTable.head; p && p != tv::AppTable.end; p = p->next)
        last = p;
    if (!outOfMemory && (!last || std::strcmp(last->key, tv::DoubleClickMenuName()) != 0))
        Fail("the double-click menu is not the last entry");

    std::size_t keyLines = 0;
    tv::ProfileVisitLines(tv::ConfigFile, CountKeyLine, &keyLines);
    const std::vector<std::pair<std::string, Menu>> first = Menus();
    // Each section of the file counts once: names that differ only in case name one section,
    // which the tables still hold once per spelling (the loader's own affair).
    std::size_t items = 0;
    std::set<std::string> sections;
    for (const auto& [name, menu] : first)
        if (sections.insert(tv::ProfileComparableName(name)).second) items += menu.size() - 1;
    // A submenu's section is its menu's name, "<" and the item's text, so two names of one menu
    // section can name two submenu sections: "Notepad* " reads [Notepad*] but its submenu e is
    // [Notepad* <e>], not [Notepad*<e>]. What the table must not do is hold one section twice, as
    // the file's reader names it, or hold an entry that no loaded item names.
    std::size_t submenuItems = 0;
    std::set<std::string> submenuSections;
    for (const tv::Pair* p = tv::SubmenuTable.head; p && p != tv::SubmenuTable.end; p = p->next) {
        if (!tv::ResolveItemList(p->value)) Fail(std::string("no item list for ") + p->key);
        const std::string section = tv::ProfileComparableName(p->key);
        if (!submenuSections.insert(section).second)
            Fail(std::string("a submenu section has two entries: ") + p->key);
        if (sections.insert(section).second) submenuItems += Count(tv::ResolveItemList(p->value));
    }
    if (Count(&tv::AppTable) > keyLines + 1) Fail("more applications than key lines");
    std::set<const tv::PairList*> loadedLists;
    for (const tv::PairList* table : {&tv::AppTable, &tv::SubmenuTable})
        for (const tv::Pair* p = table->head; p && p != table->end; p = p->next)
            loadedLists.insert(tv::ResolveItemList(p->value));
    std::size_t submenuItemsLoaded = 0;
    for (const tv::PairList* list : loadedLists)
        for (const tv::Pair* item = list->head; item && item != list->end; item = item->next)
            if (tv::IsSubmenuEntry(item->value)) ++submenuItemsLoaded;
    if (Count(&tv::SubmenuTable) > submenuItemsLoaded) Fail("a submenu entry that no item names");
    if (items + submenuItems > keyLines) Fail("more items than key lines");

    // The menus again, as the dialogs reload them: the same.
    tv::LoadConfig();
    if (Menus() != first) Fail("loading again gave other menus");
    std::set<std::string> seen; // a name listed twice has its menu in the first entry only
    for (const auto& [name, menu] : first) {
        if (!seen.insert(name).second) continue;
        tv::LoadMenuSection(name.c_str());
        tv::PairList* list = tv::ItemListOf(name.c_str());
        if (Count(list) != menu.size() - 1) Fail("reloading a menu changed it: " + name);
    }
    tv::SetActiveCodePage(1252);
    tv::LanguageIndex = 0;
    // Each input frees what it built: with as many frees as allocations, libFuzzer has no cause
    // to rerun the input for a leak check (which scans the whole heap).
    tv::sim::Reset();
    tv::ProfileFlushCache();
    return 0;
}
