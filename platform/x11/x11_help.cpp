// X11 backend: the help, HTML pages opened in the user's browser with xdg-open.
#include "platform/help_pages.h"
#include "platform/x11/x11_internal.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace tv::x11 {

namespace {

// How long xdg-open may take to say that no browser can show the page; a browser that is still
// starting after that counts as shown.
constexpr int HELP_BROWSER_WAIT_MS = 3000;

std::string lastHelpPage; // UTF-8

// The pages beside the program (help/ next to tavrin), else where the build found them.
std::string HelpDirectory() {
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        std::string directory(self, static_cast<std::size_t>(n));
        directory = directory.substr(0, directory.rfind('/')) + "/help";
        if (IsDirectory(directory)) return directory;
    }
    return TAVRIN_HELP_DIRECTORY;
}

// The help file's folder ("ja\") as a folder of the help directory ("ja/").
std::string PageFolder(const char* helpFile) {
    std::string folder = HelpFolderOf(helpFile);
    for (char& c : folder)
        if (c == '\\') c = '/';
    return folder;
}

// xdg-open's own answer: it ends at once with a status other than 0 when it finds no browser.
// A shell waits for it and tells the status; the page is its argument, never read as a command.
bool OpenInBrowser(const std::string& page) {
    const std::string opener = Locate("xdg-open");
    const std::string shell = Locate("/bin/sh");
    if (opener.empty() || shell.empty()) return false;
    std::string status;
    const ChildOutcome outcome =
        RunCollectingOutput({shell, "-c", "\"$1\" \"$2\" </dev/null >/dev/null 2>&1; echo $?",
                             "tavrin-help", opener, page},
                            &status, HELP_BROWSER_WAIT_MS);
    if (outcome == ChildOutcome::Running) return true;
    return outcome == ChildOutcome::Ended && status == "0\n";
}

} // namespace

} // namespace tv::x11

namespace tv {
using namespace x11;

// The page of the help context, in the folder of the help file's language; a page missing there
// is taken from the English pages.
BOOL WinHelp(HWND, const char* helpFile, UINT command, DWORD data) {
    if (command == HELP_QUIT) return TRUE;
    const std::string page = HelpPageOf(command, data);
    const std::string folder = HelpDirectory() + "/" + PageFolder(helpFile);
    std::string path = folder + page;
    if (!IsRegularFile(path)) path = folder + "index.html";
    if (!IsRegularFile(path)) path = HelpDirectory() + "/" + page;
    if (!IsRegularFile(path)) path = HelpDirectory() + "/index.html";
    lastHelpPage = path;
    return OpenInBrowser(path) ? TRUE : FALSE;
}

int LastHelpPage(char* out, int size) {
    if (!out || size <= 0) return 0;
    CopyText(out, CodePageOfUtf8(lastHelpPage).c_str(), static_cast<std::size_t>(size));
    return lstrlen(out);
}

} // namespace tv
