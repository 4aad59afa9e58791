// X11 backend: the open-file dialog (the item editor's program browser) as the file chooser of
// the Linux desktop — zenity, yad or kdialog, whichever is installed — and what it answers,
// written as EXEC runs it.
#include "platform/x11/x11_chooser.h"
#include "platform/x11/x11_internal.h"
#include "resources/string_ids.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

namespace tv::x11 {

namespace {

struct InstalledChooser {
    Chooser kind;
    std::string path;
};

// The chooser of the user's desktop first: kdialog on KDE, else zenity (GTK), yad, kdialog.
bool FindChooser(InstalledChooser* found) {
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    const bool kde = desktop && std::strstr(desktop, "KDE");
    const struct {
        Chooser kind;
        const char* name;
    } order[] = {{Chooser::Kdialog, "kdialog"},
                 {Chooser::Zenity, "zenity"},
                 {Chooser::Yad, "yad"},
                 {Chooser::Kdialog, "kdialog"}};
    for (std::size_t i = kde ? 0 : 1; i < sizeof order / sizeof order[0]; ++i) {
        const std::string path = Locate(order[i].name);
        if (path.empty()) continue;
        *found = {order[i].kind, path};
        return true;
    }
    return false;
}

// The program's name for the file as the program keeps texts, exactly, or empty when its code
// page cannot hold it.
std::string InCodePage(const std::string& utf8) {
    const std::string text = CodePageOfUtf8(utf8);
    return Utf8OfCodePage(text.c_str()) == utf8 ? text : std::string();
}

} // namespace

bool IsExistingFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace tv::x11

namespace tv {
using namespace x11;

// The answer in lpstrFile is what the item editor types after "<Exec ": the file's path, or,
// when the path has a blank, the command that EXEC splits into that path (x11_chooser.h). A
// file that no command can name is told and not chosen.
BOOL GetOpenFileName(OPENFILENAME* ofn) {
    if (!ofn || !ofn->lpstrFile || ofn->nMaxFile == 0) return FALSE;
    InstalledChooser chooser;
    if (!FindChooser(&chooser)) {
        ShowBackendMessage(STRING_NO_FILE_CHOOSER, "");
        return FALSE;
    }
    // Where the Windows program starts it, the Windows directory (TAVRIN's configuration
    // directory here); the home directory when that is not there.
    std::string directory = Utf8OfCodePage(ofn->lpstrInitialDir);
    if (!IsDirectory(directory)) directory = Utf8OfCodePage(std::getenv("HOME"));
    if (!IsDirectory(directory)) directory.clear();
    std::vector<ChooserFilter> filters = ChooserFilters(ofn->lpstrFilter);
    for (ChooserFilter& filter : filters) {
        filter.name = Utf8OfCodePage(filter.name.c_str());
        for (std::string& pattern : filter.patterns)
            pattern = Utf8OfCodePage(pattern.c_str());
    }
    const std::vector<std::string> argv = ChooserCommand(
        chooser.kind, chooser.path, Utf8OfCodePage(ofn->lpstrTitle), directory, filters);
    // Modal over its owner, as the Windows dialog: the owner takes no input meanwhile.
    const bool ownerWasEnabled = ofn->hwndOwner && !EnableWindow(ofn->hwndOwner, FALSE);
    std::string answer;
    const ChildOutcome outcome = RunCollectingOutput(argv, &answer, -1);
    if (ownerWasEnabled) EnableWindow(ofn->hwndOwner, TRUE);
    if (outcome != ChildOutcome::Ended) return FALSE;
    while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r'))
        answer.pop_back();
    // Cancel: nothing; the flags ask for an existing file, as the chooser was asked for one.
    if (answer.empty()) return FALSE;
    if ((ofn->Flags & OFN_FILEMUSTEXIST) && !IsExistingFile(answer)) return FALSE;
    const std::string text = InCodePage(ExecTextOfPath(answer));
    if (text.empty() || text.size() >= ofn->nMaxFile) {
        ShowBackendMessage(STRING_PROGRAM_NOT_TYPABLE, answer);
        return FALSE;
    }
    CopyText(ofn->lpstrFile, text.c_str(), ofn->nMaxFile);
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle) {
        const std::string name = answer.substr(answer.rfind('/') + 1);
        CopyText(ofn->lpstrFileTitle, CodePageOfUtf8(name).c_str(), ofn->nMaxFileTitle);
    }
    return TRUE;
}

// Linux file systems keep no short names: an existing file's path is its only form.
int GetShortPathName(const char* longPath, char* out, int size) {
    if (!out || size <= 0) return 0;
    out[0] = '\0';
    if (!longPath || !IsExistingFile(Utf8OfCodePage(longPath))) return 0;
    if (static_cast<int>(std::strlen(longPath)) >= size) return 0;
    CopyText(out, longPath, static_cast<std::size_t>(size));
    return lstrlen(out);
}

} // namespace tv
