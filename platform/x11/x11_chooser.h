// The pieces of the program browser and of Select Window that need no X server: how a program's
// path is written in an EXEC command, the open-file dialog's filter list as a Linux file chooser
// takes it, and the chooser's command line.
#pragma once

#include <string>
#include <vector>

namespace tv::x11 {

// The text that EXEC (and ACTIVE after its pattern) reads as the program at path (UTF-8,
// absolute). EXEC takes the first word that exists as the program and splits the rest as a
// shell splits words (without running one), so a path with a blank or a tab is handed to
// /usr/bin/env, quoted. Empty when no command can name the path: a ">" ends the command, a line
// break the configuration file's line.
std::string ExecTextOfPath(const std::string& path);

// One pair of an open-file dialog's filter list: a description and its patterns.
struct ChooserFilter {
    std::string name;
    std::vector<std::string> patterns;
};
// The pairs of a filter list (texts ended by zero bytes, the list by an empty text), with the
// patterns split at ";". A Linux program is known by its execute permission, not by its name:
// the patterns of Windows programs (*.EXE, *.COM, *.PIF, *.BAT) widen to every file, "*.*" too.
std::vector<ChooserFilter> ChooserFilters(const char* filterList);

enum class Chooser { Zenity, Yad, Kdialog };
// The command line that asks chooser for one existing file, starting in directory (empty: the
// chooser's own choice), with the filters, the first one selected.
std::vector<std::string> ChooserCommand(Chooser chooser, const std::string& program,
                                        const std::string& title, const std::string& directory,
                                        const std::vector<ChooserFilter>& filters);

} // namespace tv::x11
