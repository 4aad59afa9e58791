// tavrinctl: inspects a TAVRIN configuration and dry-runs its commands on a simulated desktop.
#include "tools/tavrinctl/ctl.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* HELP = R"HELP(usage: tavrinctl [--ini FILE] [--lang en|ja] COMMAND [ARGS]
       (--ini and --lang may also follow the command, anywhere before a "--")

Reads a TAVRIN configuration exactly as TAVRIN loads it at start-up, on a simulated
desktop, and answers questions about it. Texts are printed as they are in memory (blanks
for "~", double quotes for "@"), in the code page of the language: Shift-JIS for ja,
Windows-1252 for en. Each line ends with "\n".

options:
  --ini FILE     the configuration file (default: tavrin.ini in the Windows directory of
                 the Wine prefix that TAVRIN's run script uses: $TAVRIN_WINEPREFIX, or
                 ~/.local/share/tavrin/wineprefix, then drive_c/windows)
  --lang en|ja   the language (default: as TAVRIN chooses it, from WIN.INI [intl] iCountry
                 of that Windows directory: 81 or absent is Japanese)

commands:
  apps           one line per application in table order: the name, a TAB, its settings
                 (the double-click menu's entry comes last)
  menu NAME      the items of the menu of application NAME (exact name) or of the submenu
                 section NAME: the caption, a TAB, the definition; exit status 1 when there
                 is no such menu
  match TITLE    the name of the application whose name or title pattern fits the window
                 title TITLE first; exit status 1 when none fits
  play [--title TITLE] [--answer yes|no] [--file DOSPATH]... [--drag "x1,y1 x2,y2 ..."]
       COMMAND
                 starts TAVRIN on a simulated desktop, plays COMMAND (an item definition:
                 a hot-key prefix such as <2G> is skipped) into a notepad titled TITLE
                 (default "Notepad - (Untitled)") that has the focus, and prints what leaves
                 TAVRIN, one event a line, each starting with the tick it happened on
                 (0 = the first step, run at once; a tick is 50 ms):
                   keydown VK | keyup VK      a key event; VK as 0x and two lower-case hex
                                              digits
                   char BYTE                  a WM_CHAR sent to the target window (quoted
                                              text), BYTE as 0x and two hex digits
                   beep
                   msgbox TEXT                a MSG or YESNO box and its text, answered as
                                              --answer says (default yes)
                   exec FILE|PARAMS|DIR|SHOW  a ShellExecute call (SHOW in decimal)
                   activate TITLE             a window brought forward by ACTIVE
                   exitwindows CODE           CODE as 0x and two hex digits
                   scroll MODE SPEED          scroll mode starting
                   vscroll CODE | hscroll CODE
                                              a WM_VSCROLL / WM_HSCROLL with its code that
                                              the drag's window received
                   end                        the command has ended (last line)
                 The notepad's text afterwards goes to stderr as "text: " and the text.
                 The simulated disk holds a Windows 3.1 installation in C:\WINDOWS
                 (NOTEPAD.EXE, WRITE.EXE, CALC.EXE, CLOCK.EXE, README.WRI ...); --file adds
                 a file to it.
                 When scroll mode starts, --drag presses the left button at x1,y1, moves
                 to each further point one tick apart and releases the left and the right
                 button there; the drag runs over a window with scroll bars that covers
                 0,0 to 640,480 of the 1024 x 768 screen (points outside it are off the
                 window). Without --drag scroll mode is ended at once by a right-button
                 release, and the rest of the command plays.
                 A command still running after 36000 ticks (<WAIT -1>) is stopped there,
                 without "end", with exit status 1.
  popup [--double] TITLE
                 the pop-up menu that a request shows while a window titled TITLE is
                 active (with --double, the double-click menu), as built, depth first:
                   ID<TAB>LABEL[<TAB>HOT KEY]  a command item: its id (level * 100 +
                                              position), its caption and its hot key
                   -                          a separator
                   >CAPTION                   a submenu, its entries indented by two
                                              more blanks
                 An entry past the 99th of its menu has no id: it is shown grayed and
                 printed with the id 0. Exit status 1, and nothing printed, when no menu
                 would be shown.
  lint           reports what in the file TAVRIN would read otherwise than it seems to
                 say, or cannot use, one finding a line as compilers report them:
                   FILE:LINE: [SECTION] KEY: message
                 shadowed applications, hot keys used twice, unknown keywords and
                 unterminated tokens and quotes in commands, sections no menu reaches,
                 submenu names that differ only in case, settings, positions and hot
                 keys TAVRIN reads otherwise, texts and key lists longer than TAVRIN
                 reads, names the dialogs refuse or cannot write back, lines TAVRIN
                 ignores (the README lists every check). Exit status 0 when the file
                 is clean, 1 with findings, 2 when it cannot be read.

A message box that loading (or building a pop-up) shows is printed to stderr as
"TAVRIN: " and its text.
Exit status: 0 success, 1 nothing found, 2 usage error or a configuration that cannot be
read: a directory, a file without read permission, binary data, a path longer than the 259
characters TAVRIN holds, or a file named with --ini that does not exist (TAVRIN's own
default file may be missing: that is an empty configuration). The reason goes to stderr.
)HELP";

// Ties a command word to its handler. The handler gets the global options and only the arguments
// after the word, and what it returns becomes the exit status of the process.
struct Command {
    const char* name;
    int (*run)(const tv::ctl::Options&, const std::vector<std::string>&);
};

// A new command needs an entry here to be reachable, and its own paragraph in HELP, which is not
// generated from this table.
const Command COMMANDS[] = {{"apps", tv::ctl::Apps},   {"menu", tv::ctl::Menu},
                            {"match", tv::ctl::Match}, {"play", tv::ctl::Play},
                            {"popup", tv::ctl::Popup}, {"lint", tv::ctl::Lint}};

} // namespace

int main(int argc, char** argv) {
    // The options of every command (--ini, --lang) may stand before or after the command's name
    // and among its arguments, up to a "--": what follows it is the command's own, and the
    // command is given the "--" too, so it can tell a text that begins with "--".
    tv::ctl::Options options;
    std::vector<std::string> rest;
    bool literal = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (literal) {
            rest.push_back(arg);
        } else if (arg == "--") {
            literal = true;
            if (!rest.empty()) rest.push_back(arg); // before the command it only ends options
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(HELP, stdout);
            return 0;
        } else if (arg == "--ini") {
            if (++i >= argc) return tv::ctl::UsageError("--ini needs a file");
            options.ini = argv[i];
        } else if (arg == "--lang") {
            if (++i >= argc) return tv::ctl::UsageError("--lang needs en or ja");
            const std::string lang = argv[i];
            if (lang == "en")
                options.language = 0;
            else if (lang == "ja")
                options.language = 1;
            else
                return tv::ctl::UsageError("--lang takes en or ja, not " + lang);
        } else {
            rest.push_back(arg);
        }
    }
    if (rest.empty()) return tv::ctl::UsageError("no command given");
    const std::string name = rest[0];
    const std::vector<std::string> args(rest.begin() + 1, rest.end());
    for (const Command& command : COMMANDS)
        if (name == command.name) return command.run(options, args);
    return tv::ctl::UsageError("unknown command " + name);
}
