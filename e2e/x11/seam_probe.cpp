// The e2e tests' way into the native program's services where its dialogs are not on the screen:
// the program browser, Select Window's list and the help, each asked as the dialogs ask it, the
// answers on standard output.
//
//   seam_probe [/J] browse          the item editor's open-file dialog: the text Exec types
//   seam_probe [/J] windows         Select Window's rows: "TITLE<TAB>WindowChoice", in the order
//                                   the windows were found (the list box sorts them)
//   seam_probe [/J] help CONTEXT    Help of a dialog (0: the index): "page PAGE", after the
//                                   message that no browser showed it
//
// /J: Japanese (code page 932, the Japanese strings and help file), as tavrin /J.
#include "context/program.h"
#include "dialogs/dialogs.h"
#include "platform/text.h"
#include "platform/x11/x11_internal.h"
#include "resources/string_ids.h"
#include "store/config.h"
#include "store/pair_list.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using namespace tv;

// What the item editor does for Exec: the filter of string 16 cut at its last character, title
// string 17, the Windows directory to start in.
int Browse() {
    char filter[256];
    LoadText(STRING_PROGRAM_FILTER, filter, nullptr);
    const std::size_t length = std::strlen(filter);
    const char separator = length ? filter[length - 1] : 0;
    for (char *p = filter, *end = filter + length; p < end;) {
        char* next = const_cast<char*>(AnsiNext(p));
        if (*p == separator) *p = '\0';
        p = next;
    }
    char title[256], directory[256] = "", file[256] = "", name[256] = "";
    LoadText(STRING_BROWSER_TITLE, title, nullptr);
    GetWindowsDirectory(directory, sizeof directory);
    OPENFILENAME ofn{};
    ofn.lpstrFilter = filter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrFileTitle = name;
    ofn.nMaxFileTitle = sizeof name;
    ofn.lpstrInitialDir = directory;
    ofn.lpstrTitle = title;
    ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    if (!GetOpenFileName(&ofn)) {
        std::puts("nothing");
        return 0;
    }
    std::printf("<Exec %s>\n", x11::Utf8OfCodePage(file).c_str());
    return 0;
}

// Select Window's list, made by its own enumeration callback, and the choice each row gives.
int Windows() {
    PairList* list = CreatePairList();
    EnumWindows(reinterpret_cast<WNDENUMPROC_T>(ENUMPROC2), reinterpret_cast<LPARAM>(list));
    for (const char* title = First(list); title; title = Next(list)) {
        char pattern[256];
        AppNameFromTitle(pattern, title, sizeof pattern);
        const char* module = FindValue(list, title);
        std::string choice = std::string("\"") + pattern + "\"";
        if (module && *module) choice += std::string(" ") + module;
        std::printf("%s\t%s\n", x11::Utf8OfCodePage(title).c_str(),
                    x11::Utf8OfCodePage(choice.c_str()).c_str());
    }
    DestroyPairList(list);
    return 0;
}

// Help as every dialog's Help button asks it: the page in the language's folder, and when no
// browser shows it, TAVRIN's message naming it (on standard error until the native program has
// its boxes).
int Help(int context) {
    ShowHelp(context ? HELP_CONTEXT : HELP_INDEX, static_cast<DWORD>(context));
    char page[1024];
    LastHelpPage(page, sizeof page);
    std::printf("page %s\n", x11::Utf8OfCodePage(page).c_str());
    return 0;
}

void Tick(HWND, UINT, UINT, DWORD) {}

} // namespace

int main(int argc, char** argv) {
    int next = 1;
    if (next < argc && std::strcmp(argv[next], "/J") == 0) {
        LanguageIndex = 1;
        ++next;
    }
    SetActiveCodePage(LanguageIndex ? 932 : 1252);
    if (next >= argc) return 2;
    if (!x11::OpenDisplay()) return 1;
    // The waits for the chooser and the browser hand TAVRIN's messages on: a tick brings them back.
    SetTimer(nullptr, 1, 50, Tick);
    const std::string command = argv[next];
    if (command == "browse") return Browse();
    if (command == "windows") return Windows();
    if (command == "help" && next + 1 < argc) return Help(std::atoi(argv[next + 1]));
    return 2;
}
