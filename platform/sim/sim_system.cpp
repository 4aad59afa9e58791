// The simulated system: a disk of DOS file names with a search path (OpenFile), program launch
// (ShellExecute, which may start a simulated application) and ExitWindows, each recorded.
#include "platform/sim/sim_internal.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace tv::sim {

namespace {

// Resolves DOS names against a set of full upper-case paths and starts simulated programs from
// what it finds. Names go through FullPath and Upper both when a file is added and when it is
// looked up, so a lookup is an exact match. Locate is the shared search: OpenFile copies its
// answer out, while ShellExecute goes on to the extension, the association table and StartProgram,
// which makes the window and records it. The disk, current directory and PATH live in
// State().system, which Reset replaces, so a test sets them up after a Reset, not before.
constexpr const char* WINDOWS_DIRECTORY = "C:\\WINDOWS"; // as GetWindowsDirectory says
constexpr const char* SYSTEM_DIRECTORY = "C:\\WINDOWS\\SYSTEM";

// ShellExecute's error codes (below 32) and the instance handles of started programs.
constexpr std::uintptr_t FILE_NOT_FOUND = 2;
constexpr std::uintptr_t NO_ASSOCIATION = 31;
constexpr std::uintptr_t FIRST_PROGRAM_INSTANCE = 0x1000;

// Works on a copy, over the text's own length; an empty text skips the call.
std::string Upper(const std::string& text) {
    std::string out = text;
    if (!out.empty()) AnsiUpperBuff(out.data(), static_cast<unsigned>(out.size()));
    return out;
}

// A slash counts as well. FullPath joins with backslashes only, so C:/WINDOWS/WIN.INI and
// C:\WINDOWS\WIN.INI end as the same entry.
bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// Splits a path at its separators, character by character (a trail byte is never a separator).
std::vector<std::string> Components(const std::string& path) {
    // Starts with one empty part, so parts[0] exists even for an empty path; FullPath relies on
    // that. "\A\B" gives "", "A" and "B".
    std::vector<std::string> parts(1);
    const char* p = path.c_str();
    while (*p) {
        const char* next = AnsiNext(p);
        // If AnsiNext did not advance, the walk would never end.
        if (next == p) break;
        if (next - p == 1 && IsSeparator(*p))
            parts.emplace_back();
        else
            parts.back().append(p, next);
        p = next;
    }
    return parts;
}

// A full path: the prefix ("C:" or "\\SERVER\SHARE") and its directories, "." and ".." applied.
std::string FullPath(const std::string& name) {
    std::string prefix;
    std::string rest;
    const std::string& cwd = State().system.currentDirectory;
    if (name.size() >= 2 && IsSeparator(name[0]) && IsSeparator(name[1])) {
        // \\SERVER\SHARE\...: the server and share stay, the rest is the path.
        std::vector<std::string> parts = Components(name.substr(2));
        // Server and share go into the prefix, out of reach of "..": \\SERVER\SHARE\..\X gives
        // \\SERVER\SHARE\X.
        prefix = "\\\\" + parts[0];
        if (parts.size() > 1) prefix += "\\" + parts[1];
        for (std::size_t i = 2; i < parts.size(); ++i)
            rest += "\\" + parts[i];
    } else if (name.size() >= 2 && name[1] == ':' && !IsDBCSLeadByte(name[0])) {
        prefix = name.substr(0, 2);
        rest = name.substr(2);
        if (rest.empty() || !IsSeparator(rest[0])) { // relative to that drive's directory
            // The current directory counts only for its own drive; for another drive the name
            // starts at the root. With C:\TAVRIN current, "C:A.TXT" becomes C:\TAVRIN\A.TXT and
            // "D:A.TXT" becomes D:\A.TXT.
            std::string base = Upper(prefix) == Upper(cwd.substr(0, 2)) ? cwd.substr(2) : "";
            rest = base + "\\" + rest;
        }
    } else if (!name.empty() && IsSeparator(name[0])) {
        // Rooted but without a drive: only the drive is borrowed, so \A.TXT becomes C:\A.TXT while
        // C:\TAVRIN is current.
        prefix = cwd.substr(0, 2);
        rest = name;
    } else {
        prefix = cwd.substr(0, 2);
        rest = cwd.substr(2) + "\\" + name;
    }
    std::vector<std::string> out;
    for (const std::string& part : Components(rest)) {
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // ".." at the root stays at the root.
            if (!out.empty()) out.pop_back();
            continue;
        }
        out.push_back(part);
    }
    std::string full = prefix;
    for (const std::string& part : out)
        full += "\\" + part;
    // A bare root keeps its backslash: C:\TAVRIN\.. gives "C:\", not "C:".
    if (out.empty()) full += "\\";
    return full;
}

// A colon counts too, so "C:README.WRI" is no bare name and Locate does not search the directories
// for it. Stepping with AnsiNext keeps a trail byte from passing for a backslash.
bool HasDirectory(const std::string& name) {
    const char* p = name.c_str();
    while (*p) {
        const char* next = AnsiNext(p);
        if (next == p) break;
        if (next - p == 1 && (IsSeparator(*p) || *p == ':')) return true;
        p = next;
    }
    return false;
}

// A root such as "C:\" already ends in its separator and gets no second one.
std::string Join(const std::string& directory, const std::string& name) {
    if (!directory.empty() && IsSeparator(directory.back())) return directory + name;
    return directory + "\\" + name;
}

// --- Short (8.3) names, made as FAT and NTFS make them: a name that is no 8.3 name gets the
// first six characters of its stem without blanks and dots, "~", a number counting the names of
// its directory that give the same stem and extension (in name order), and three characters of
// its extension: C:\PROGRAM FILES gives C:\PROGRA~1. The same disk always gives the same names.
bool IsShortNameCharacter(char c) {
    return static_cast<unsigned char>(c) > ' ' && !std::strchr("\"*+,/:;<=>?[\\]|.", c);
}

bool IsShortName(const std::string& name) {
    const std::size_t dot = name.find('.');
    const std::string stem = name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
    auto plain = [](const std::string& part) {
        return std::all_of(part.begin(), part.end(), IsShortNameCharacter);
    };
    return !stem.empty() && stem.size() <= 8 && extension.size() <= 3 && plain(stem) &&
           plain(extension);
}

// The stem and extension a long name's short name is made of, "STEM.EXT" ("STEM" without one).
std::string ShortBasis(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    auto keep = [](const std::string& part, std::size_t limit) {
        std::string out;
        for (char c : part)
            if (IsShortNameCharacter(c) && out.size() < limit) out += c;
        return out;
    };
    const std::string stem = keep(name.substr(0, dot), 6);
    const std::string extension = dot == std::string::npos ? "" : keep(name.substr(dot + 1), 3);
    return extension.empty() ? stem : stem + "." + extension;
}

// The short name of the entry name of directory parent (both upper case).
std::string ShortNameIn(const std::string& parent, const std::string& name) {
    if (IsShortName(name)) return name;
    // The entries of the directory with the same basis, in name order, number from 1.
    std::set<std::string> alike;
    const std::string inside = parent + "\\";
    for (const std::string& file : State().system.files) {
        if (file.compare(0, inside.size(), inside) != 0) continue;
        const std::string entry =
            file.substr(inside.size(), file.find('\\', inside.size()) - inside.size());
        if (!IsShortName(entry) && ShortBasis(entry) == ShortBasis(name)) alike.insert(entry);
    }
    const auto number = std::distance(alike.begin(), alike.find(name)) + 1;
    const std::string basis = ShortBasis(name);
    const std::size_t dot = basis.find('.');
    return basis.substr(0, dot) + "~" + std::to_string(number) +
           (dot == std::string::npos ? "" : basis.substr(dot));
}

// The short form of a full path on the disk (upper case).
std::string ShortPathOf(const std::string& full) {
    const std::vector<std::string> parts = Components(full);
    std::string longSoFar = parts[0], shortSoFar = parts[0];
    for (std::size_t i = 1; i < parts.size(); ++i) {
        shortSoFar += "\\" + ShortNameIn(longSoFar, parts[i]);
        longSoFar += "\\" + parts[i];
    }
    return shortSoFar;
}

// The file of the disk whose short form is full, or empty.
std::string FileOfShortPath(const std::string& full) {
    if (!State().system.shortNames) return "";
    for (const std::string& file : State().system.files)
        if (ShortPathOf(file) == full) return file;
    return "";
}

// Where the system finds a file: a name with a directory there; a bare name in the first of
// the first directory given (ShellExecute's), the current directory, the Windows and system
// directories and the PATH. Empty when it is not on the disk.
std::string Locate(const std::string& name, const std::string& firstDirectory = "") {
    if (name.empty()) return "";
    if (HasDirectory(name)) {
        std::string full = FullPath(firstDirectory.empty() || IsSeparator(name[0]) ||
                                            (name.size() > 1 && name[1] == ':')
                                        ? name
                                        : Join(firstDirectory, name));
        if (State().system.files.count(Upper(full))) return Upper(full);
        // A short form names the file as well, and is what the system then reports.
        return FileOfShortPath(Upper(full)).empty() ? "" : Upper(full);
    }
    std::vector<std::string> directories;
    if (!firstDirectory.empty()) directories.push_back(firstDirectory);
    directories.push_back(State().system.currentDirectory);
    directories.push_back(WINDOWS_DIRECTORY);
    directories.push_back(SYSTEM_DIRECTORY);
    directories.insert(directories.end(), State().system.path.begin(), State().system.path.end());
    for (const std::string& directory : directories) {
        std::string full = Upper(FullPath(Join(directory, name)));
        if (State().system.files.count(full)) return full;
    }
    return "";
}

// Cuts after the last separator or colon. The walk runs from the front because a byte seen from
// the end could be the trail byte of a double-byte character. A path ending in a separator gives
// an empty name.
std::string FileNameOf(const std::string& path) {
    std::size_t cut = 0;
    const char* start = path.c_str();
    for (const char* p = start; *p;) {
        const char* next = AnsiNext(p);
        if (next == p) break;
        if (next - p == 1 && (IsSeparator(*p) || *p == ':'))
            cut = static_cast<std::size_t>(next - start);
        p = next;
    }
    return path.substr(cut);
}

// Looks only at the file name, so a dot in a directory does not count: C:\A.B\README has no
// extension, README.WRI gives "WRI".
std::string Extension(const std::string& path) {
    std::string name = FileNameOf(path);
    std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? "" : Upper(name.substr(dot + 1));
}

// The first word of a parameter text, upper case, as a program would take it for its document.
std::string FirstWord(const char* params) {
    std::string text = params ? params : "";
    std::size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos) return "";
    std::size_t end = text.find(' ', start);
    // When no space follows, the count is npos and substr takes the rest. For "  c:\docs\a.txt /p"
    // start is 2 and end 15, and the result is "A.TXT".
    return Upper(FileNameOf(text.substr(start, end == std::string::npos ? end : end - start)));
}

// The title a simulated program gives its main window.
std::string TitleFor(const std::string& program, const std::string& document) {
    // The comparisons are exact; both sources of the program name, Locate and the association
    // table, give upper case.
    std::string name = FileNameOf(program);
    std::string untitled = document.empty() ? "(Untitled)" : document;
    if (name == "NOTEPAD.EXE") return "Notepad - " + untitled;
    if (name == "WRITE.EXE") return "Write - " + untitled;
    if (name == "PBRUSH.EXE") return "Paintbrush - " + untitled;
    if (name == "CARDFILE.EXE") return "Cardfile - " + untitled;
    if (name == "CALC.EXE") return "Calculator";
    if (name == "CLOCK.EXE") return "Clock";
    if (name == "WINFILE.EXE") return "File Manager";
    if (name == "PROGMAN.EXE") return "Program Manager";
    // An unlisted program is titled with its file name less the extension: TOOL.EXE gives "TOOL".
    std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Starts the simulated application of a program, shown as the show command says.
HWND StartProgram(const std::string& program, const std::string& document, int show) {
    // These commands start the program without asking for activation. SW_SHOWMINIMIZED is not
    // among them, so an iconic start can still ask for it.
    const bool activate = show != SW_HIDE && show != SW_SHOWNOACTIVATE &&
                          show != SW_SHOWMINNOACTIVE && show != SW_SHOWNA && show != SW_MINIMIZE;
    std::string title = TitleFor(program, document);
    HWND frame;
    if (FileNameOf(program) == "NOTEPAD.EXE") {
        frame = MakeNotepad(title, {120, 120, 620, 520}, activate).frame;
    } else {
        std::string className = FileNameOf(program);
        // PBRUSH.EXE gives the class "PBRUSH"; without a dot rfind returns npos and the name stays
        // whole.
        className = className.substr(0, className.rfind('.'));
        frame =
            StartAppWindow(className, title, WS_OVERLAPPEDWINDOW, {140, 140, 540, 440}, activate);
    }
    Window* w = Find(frame);
    SetTaskModule(w->task, program);
    // Sets the fields of the record directly, not through ShowWindow, so this step logs nothing
    // and sends no messages.
    switch (show) {
    case SW_HIDE:
        w->visible = false;
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        w->iconic = true;
        break;
    case SW_SHOWMAXIMIZED:
        w->zoomed = true;
        w->rect = {0, 0, State().screenWidth, State().screenHeight};
        break;
    default:
        break;
    }
    State().system.started.push_back(frame);
    return frame;
}

} // namespace

// Stores the form Locate looks for. A relative name lands in the directory current at the time of
// the call, and adding a file twice changes nothing.
void AddFile(const std::string& dosPath) {
    State().system.files.insert(Upper(FullPath(dosPath)));
}

// Adds to the files already there. The names are full paths, so the current directory plays no
// part.
void AddStandardFiles() {
    for (const char* name : {"C:\\COMMAND.COM",
                             "C:\\AUTOEXEC.BAT",
                             "C:\\CONFIG.SYS",
                             "C:\\WINDOWS\\WIN.COM",
                             "C:\\WINDOWS\\NOTEPAD.EXE",
                             "C:\\WINDOWS\\WRITE.EXE",
                             "C:\\WINDOWS\\CALC.EXE",
                             "C:\\WINDOWS\\CLOCK.EXE",
                             "C:\\WINDOWS\\PBRUSH.EXE",
                             "C:\\WINDOWS\\CARDFILE.EXE",
                             "C:\\WINDOWS\\WINFILE.EXE",
                             "C:\\WINDOWS\\PROGMAN.EXE",
                             "C:\\WINDOWS\\README.WRI",
                             "C:\\WINDOWS\\WIN.INI",
                             "C:\\WINDOWS\\SYSTEM.INI",
                             "C:\\WINDOWS\\SYSTEM\\USER.EXE",
                             "C:\\WINDOWS\\SYSTEM\\GDI.EXE",
                             "C:\\WINDOWS\\SYSTEM\\KRNL386.EXE",
                             "C:\\TAVRIN\\TAVRIN.EXE",
                             "C:\\TAVRIN\\TAVRIN.DLL",
                             "C:\\TAVRIN\\TAVRIN.HLP"})
        AddFile(name);
}

// The directory is not checked against the disk, and a relative name starts from the directory
// current until now.
void SetCurrentDirectory(const std::string& dosPath) {
    State().system.currentDirectory = Upper(FullPath(dosPath));
    if (State().system.currentDirectory.size() > 3 &&
        State().system.currentDirectory.back() == '\\')
        State().system.currentDirectory.pop_back();
}

// Kept as given: Locate resolves and upper-cases the entries at each search, so relative ones
// follow later changes of the current directory.
void SetPath(const std::vector<std::string>& directories) {
    State().system.path = directories;
}

void SetShortNames(bool kept) {
    State().system.shortNames = kept;
}

// Zero brings back the normal lookup. With any other value ShellExecute still logs the call but
// starts nothing.
void SetShellExecuteResult(int result) {
    State().system.shellExecuteResult = result;
}

// Refers to the live list, in the order started; later starts and a Reset show through it.
const std::vector<HWND>& StartedApplications() {
    return State().system.started;
}

} // namespace tv::sim

// =================================================================================================
// The platform functions of the system.

namespace tv {
using namespace sim;

// Tells only whether Locate finds the name. Success is the fixed value 1 and no file is opened, so
// it is no handle to read from.
int OpenFile(const char* name, OFSTRUCT* info, UINT style) {
    (void)style; // only the existence test (OF_EXIST) is used
    // Filled in as a failure first, so that the early returns leave a defined record.
    if (info) {
        *info = OFSTRUCT{};
        info->cBytes = sizeof(OFSTRUCT);
        info->nErrCode = 2; // file not found
    }
    std::string found = Locate(name ? name : "");
    if (found.empty()) return HFILE_ERROR;
    // sizeof does not evaluate info, so the limit holds for a null info as well. A name exactly as
    // long as the buffer is refused, since the closing zero needs a byte.
    if (found.size() >= sizeof info->szPathName) { // the record cannot hold the name
        if (info) info->nErrCode = 3;
        return HFILE_ERROR;
    }
    if (info) {
        CopyText(info->szPathName, found.c_str(), sizeof info->szPathName);
        info->nErrCode = 0;
        // A drive path has its colon in second place; a \\SERVER\SHARE path has a backslash there
        // and counts as not fixed.
        info->fFixedDisk = found[1] == ':';
    }
    return 1;
}

int GetShortPathName(const char* longPath, char* out, int size) {
    if (!out || size <= 0) return 0;
    out[0] = '\0';
    const std::string found = Locate(longPath ? longPath : "");
    if (found.empty() || !HasDirectory(longPath)) return 0;
    std::string file = State().system.files.count(found) ? found : FileOfShortPath(found);
    const std::string shortPath = State().system.shortNames ? ShortPathOf(file) : file;
    if (shortPath.size() >= static_cast<std::size_t>(size)) return 0;
    CopyText(out, shortPath.c_str(), static_cast<std::size_t>(size));
    return static_cast<int>(shortPath.size());
}

HINSTANCE ShellExecute(HWND owner, const char* operation, const char* file, const char* params,
                       const char* directory, int show) {
    (void)owner;
    // README.WRI with null texts and show 1 logs "shellexecute README.WRI|||1". The operation is
    // added at the end only when there is one, so lines without it keep four fields.
    std::string line = std::string("shellexecute ") + (file ? file : "") + "|" +
                       (params ? params : "") + "|" + (directory ? directory : "") + "|" +
                       std::to_string(show);
    if (operation && *operation) {
        line += '|';
        line += operation;
    }
    Log(line);
    // Comes after the log line, so a launch that is made to fail is still recorded.
    if (State().system.shellExecuteResult)
        return reinterpret_cast<HINSTANCE>(
            static_cast<std::uintptr_t>(State().system.shellExecuteResult));
    std::string found = Locate(file ? file : "", directory ? directory : "");
    if (found.empty()) return reinterpret_cast<HINSTANCE>(FILE_NOT_FOUND);
    std::string extension = Extension(found);
    std::string program = found;
    std::string document = FirstWord(params);
    // A file without an extension comes here as well and ends as NO_ASSOCIATION.
    if (extension != "EXE" && extension != "COM" && extension != "BAT" && extension != "PIF") {
        // A document opens with the program associated with its extension ([extensions]).
        static const std::map<std::string, std::string> associations = {
            {"TXT", "NOTEPAD.EXE"}, {"INI", "NOTEPAD.EXE"}, {"LOG", "NOTEPAD.EXE"},
            {"WRI", "WRITE.EXE"},   {"BMP", "PBRUSH.EXE"},  {"CRD", "CARDFILE.EXE"}};
        auto it = associations.find(extension);
        if (it == associations.end()) return reinterpret_cast<HINSTANCE>(NO_ASSOCIATION);
        // Now a bare file name, not a full path; StartProgram chooses window and title through
        // FileNameOf, which takes both.
        program = it->second;
        // The file itself is the document, in place of the first word of the parameters.
        document = FileNameOf(found);
    }
    HWND frame = StartProgram(program, document, show);
    const auto task = static_cast<std::uintptr_t>(Find(frame)->task);
    // Tasks have different numbers and so different instances: task 1 gives 0x1000 + 2 * 1 =
    // 0x1002, well above the error codes.
    return reinterpret_cast<HINSTANCE>(FIRST_PROGRAM_INSTANCE + HANDLE_STEP * task);
}

// No window is asked or told; the log line is the only trace of the call.
BOOL ExitWindows(DWORD code, UINT reserved) {
    (void)reserved;
    Log("exitwindows " + Hex2(code));
    // The simulated Windows never ends: as when an application refuses, the program goes on.
    return FALSE;
}

} // namespace tv
