// tavrinctl: the shared options and the subcommands, each over the store and the simulated desktop.
#pragma once

#include <string>
#include <vector>

namespace tv::ctl {

struct Options {
    std::string ini;   // host path of the configuration; empty: TAVRIN's own default
    int language = -1; // 0 English, 1 Japanese, -1: as TAVRIN chooses it
};

// A fresh simulated desktop with the configuration loaded as TAVRIN loads it at start-up.
// Message boxes shown while loading go to stderr as "TAVRIN: " and their text. Returns 0, or the
// exit status 2 after saying why on stderr: the file exists but cannot be read, --ini names a
// file that does not exist, or its path is longer than TAVRIN holds.
int LoadAsTavrin(const Options& options);

// The Windows directory of the Wine prefix that the run script uses.
std::string WineWindowsDirectory();

int Apps(const Options& options, const std::vector<std::string>& args);
int Menu(const Options& options, const std::vector<std::string>& args);
int Match(const Options& options, const std::vector<std::string>& args);
int Play(const Options& options, const std::vector<std::string>& args);
int Popup(const Options& options, const std::vector<std::string>& args);
int Lint(const Options& options, const std::vector<std::string>& args);

// One thing in the configuration that TAVRIN reads otherwise than it seems to say.
struct LintFinding {
    unsigned line;
    std::string section; // empty: the line belongs to no section
    std::string key;     // empty: about the section (or the line) itself
    std::string message;
};
// The findings about the configuration file that LoadAsTavrin loaded, in line order.
std::vector<LintFinding> LintFindings();

// Prints a usage error to stderr; returns the exit status 2.
int UsageError(const std::string& message);
// A command's arguments without the "--" that may end the options before them.
std::vector<std::string> Operands(const std::vector<std::string>& args);

} // namespace tv::ctl
