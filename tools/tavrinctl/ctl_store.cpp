// tavrinctl apps, menu and match: the menu store as TAVRIN loads it.
#include "tools/tavrinctl/ctl.h"

#include "platform/profile.h"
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

// An environment variable that is set but empty counts as unset, so the search goes on from
// TAVRIN_WINEPREFIX to HOME and then to a directory relative to the current one. With HOME=/home/u
// alone the result is /home/u/.local/share/tavrin/wineprefix/drive_c/windows. Whether the
// directory exists is not checked here.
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

int UsageError(const std::string& message) {
    std::fprintf(stderr, "tavrinctl: %s (see tavrinctl --help)\n", message.c_str());
    return 2;
}

namespace {

// Why the configuration file cannot be used, or an empty text when it can.
std::string WhyUnusable(bool named) {
    // Stays 0 unless the status call stores an error number; the Unusable case relies on that to
    // decide whether there is a system message to add.
    int error = 0;
    switch (ProfileFileStatus(ConfigFile, &error)) {
    case ProfileStatus::Readable:
        return std::string();
    case ProfileStatus::Missing:
        // TAVRIN's own file may be missing (its first start); a file the user names must be there.
        return named ? "no such file" : std::string();
    case ProfileStatus::Directory:
        return "is a directory";
    case ProfileStatus::NotPermitted:
        return std::string("cannot be read: ") + std::strerror(error);
    case ProfileStatus::NotText:
        return "is not a text file (binary data or UTF-16)";
    case ProfileStatus::Unusable:
        return error ? std::string("cannot be read: ") + std::strerror(error)
                     : std::string("cannot be read");
    }
    // Reached only by a status outside the cases above, since each of them returns.
    return "cannot be read";
}

} // namespace

int LoadAsTavrin(const Options& options) {
    sim::Reset();
    // Must come before GetProfileInt below, which reads WIN.INI from this directory.
    SimSetWindowsDirectory(WineWindowsDirectory());
    // Boxes raised while loading are answered at once and their text goes to stderr, so stdout
    // carries only the command's results. Play changes both settings again before it runs its
    // command.
    sim::State().messageBoxAutoAnswer = IDOK;
    sim::State().messageBoxSink = [](const std::string& text) {
        std::fprintf(stderr, "TAVRIN: %s\n", text.c_str());
    };
    // The language as TAVRIN chooses it, unless --lang says otherwise.
    LanguageIndex = GetProfileInt("intl", "iCountry", 81) == 81 ? 1 : 0;
    // A negative value means that --lang was not given, and the choice from iCountry stands.
    if (options.language >= 0) LanguageIndex = static_cast<WORD>(options.language);
    SetActiveCodePage(LanguageIndex == 1 ? 932 : 1252);
    if (!options.ini.empty()) {
        const std::string path = std::filesystem::absolute(options.ini).string();
        // The limit applies to the absolute path, so a short relative name can fail in a deep
        // directory. One byte is kept for the terminating NUL. Testing before the copy ensures
        // that a shortened path is never opened in place of the one named.
        if (path.size() >= sizeof ConfigFile) {
            std::fprintf(stderr,
                         "tavrinctl: %s: the path is longer than the %zu characters "
                         "that TAVRIN holds\n",
                         options.ini.c_str(), sizeof ConfigFile - 1);
            return 2;
        }
        CopyText(ConfigFile, path.c_str(), sizeof ConfigFile);
    }
    char path[4096];
    ConfigFilePath(path, sizeof path);
    const std::string reason = WhyUnusable(!options.ini.empty());
    if (!reason.empty()) {
        std::fprintf(stderr, "tavrinctl: %s: %s\n",
                     options.ini.empty() ? path : options.ini.c_str(), reason.c_str());
        return 2;
    }
    ReadSettings();
    return 0;
}

namespace {
// The list's end node stops the walk and is not printed itself. With settingsOnly a value is cut
// at its first bar: "a|b" prints as "a", and a value without a bar prints whole.
void PrintPairs(const PairList& list, bool settingsOnly) {
    if (!list.head) return;
    for (const Pair* pair = list.head; pair && pair != list.end; pair = pair->next) {
        std::string value = pair->value;
        if (settingsOnly) value = value.substr(0, value.find('|'));
        std::printf("%s\t%s\n", pair->key, value.c_str());
    }
}
} // namespace

std::vector<std::string> Operands(const std::vector<std::string>& args) {
    if (!args.empty() && args[0] == "--") return {args.begin() + 1, args.end()};
    return args;
}

int Apps(const Options& options, const std::vector<std::string>& args) {
    if (!Operands(args).empty()) return UsageError("apps takes no arguments");
    if (const int status = LoadAsTavrin(options)) return status;
    PrintPairs(AppTable, true);
    return 0;
}

int Menu(const Options& options, const std::vector<std::string>& arguments) {
    const std::vector<std::string> args = Operands(arguments);
    if (args.size() != 1) return UsageError("menu takes one name");
    if (const int status = LoadAsTavrin(options)) return status;
    PairList* list = ItemListOf(args[0].c_str());
    if (!list) return 1;
    PrintPairs(*list, false);
    return 0;
}

int Match(const Options& options, const std::vector<std::string>& arguments) {
    const std::vector<std::string> args = Operands(arguments);
    if (args.size() != 1) return UsageError("match takes one title");
    if (const int status = LoadAsTavrin(options)) return status;
    const char* value = FindValue(&AppTable, args[0].c_str());
    if (!value) return 1;
    const char* name = FindKeyOfValue(&AppTable, value);
    if (!name) return 1;
    std::printf("%s\n", name);
    return 0;
}

} // namespace tv::ctl
