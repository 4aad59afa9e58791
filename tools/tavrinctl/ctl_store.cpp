// tavrinctl apps, menu and match: the menu store as TAVRIN loads it.
#include "tools/tavrinctl/ctl.h"

#include "platform/sim/sim.h"
#include "platform/sim/sim_paths.h"
#include "shell/shell.h"
#include "store/config.h"
#include "store/pair_list.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace tv::ctl {

std::string WineWindowsDirectory() {
    std::string prefix;
    if (const char* p = std::getenv("TAVRIN_WINEPREFIX"); p && *p)
        prefix = p;
    else if (const char* home = std::getenv("HOME"); home && *home)
        prefix = std::string(home) + "/.local/share/tavrin/wineprefix";
    else
        prefix = ".tavrin-wineprefix";
    return prefix + "/drive_c/windows";
}

void LoadAsTavrin(const Options& options) {
    sim::Reset();
    SimSetWindowsDirectory(WineWindowsDirectory());
    sim::D().messageBoxAutoAnswer = IDOK;
    sim::D().messageBoxSink = [](const std::string& text) {
        std::fprintf(stderr, "TAVRIN: %s\n", text.c_str());
    };
    // The language as TAVRIN chooses it, unless --lang says otherwise.
    LanguageIndex = GetProfileInt("intl", "iCountry", 81) == 81 ? 1 : 0;
    if (options.language >= 0) LanguageIndex = static_cast<WORD>(options.language);
    SetActiveCodePage(LanguageIndex == 1 ? 932 : 1252);
    if (!options.ini.empty()) {
        std::string path = std::filesystem::absolute(options.ini).string();
        CopyText(ConfigFile, path.c_str(), sizeof ConfigFile);
    }
    ReadSettings();
}

namespace {
void PrintPairs(const PairList& list, bool settingsOnly) {
    if (!list.head) return;
    for (const Pair* pair = list.head; pair && pair != list.end; pair = pair->next) {
        std::string value = pair->value;
        if (settingsOnly) value = value.substr(0, value.find('|'));
        std::printf("%s\t%s\n", pair->key, value.c_str());
    }
}
} // namespace

int Apps(const Options& options, const std::vector<std::string>& args) {
    if (!args.empty()) return UsageError("apps takes no arguments");
    LoadAsTavrin(options);
    PrintPairs(AppTable, true);
    return 0;
}

int Menu(const Options& options, const std::vector<std::string>& args) {
    if (args.size() != 1) return UsageError("menu takes one name");
    LoadAsTavrin(options);
    PairList* list = ItemListOf(args[0].c_str());
    if (!list) return 1;
    PrintPairs(*list, false);
    return 0;
}

int Match(const Options& options, const std::vector<std::string>& args) {
    if (args.size() != 1) return UsageError("match takes one title");
    LoadAsTavrin(options);
    const char* value = FindValue(&AppTable, args[0].c_str());
    if (!value) return 1;
    const char* name = FindKeyOfValue(&AppTable, value);
    if (!name) return 1;
    std::printf("%s\n", name);
    return 0;
}

} // namespace tv::ctl
