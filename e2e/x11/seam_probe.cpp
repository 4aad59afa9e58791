// The e2e tests' way into the native program's services where its dialogs are not on the screen:
// the program browser, Select Window's list and the help, each asked as the dialogs ask it, the
// answers on standard output.
//
//   seam_probe [/J] browse          the item editor's open-file dialog: the text Exec types
//   seam_probe [/J] windows         Select Window's rows: "TITLE<TAB>WindowChoice", in the order
//                                   the windows were found (the list box sorts them)
//   seam_probe [/J] help CONTEXT    Help of a dialog (0: the index): "page PAGE", after the
//                                   message that no browser showed it
//   seam_probe [/J] put-clipboard TEXT   an edit box's Ctrl+C of TEXT (UTF-8 here, the code page
//   seam_probe [/J] put-selection TEXT   in the box), or its selection: "owned", then the probe
//                                   serves it until another client takes it (30 s at most)
//   seam_probe [/J] clipboard       an edit box's Ctrl+V and middle click: what it would paste,
//   seam_probe [/J] selection       "bytes HEX" (the code page's) and "text UTF-8"
//   seam_probe [/J] paste-keeps TEXT TYPED   TEXT put on the clipboard by an edit box, then TYPED
//                                   typed by a command through the paste (its characters have no
//                                   key); then what the clipboard holds, as "clipboard" shows
//                                   it, and the probe serves it as put-clipboard does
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
// browser shows it, TAVRIN's message naming it (its box answered at once, its text on standard
// error).
int Help(int context) {
    ShowHelp(context ? HELP_CONTEXT : HELP_INDEX, static_cast<DWORD>(context));
    char page[1024];
    LastHelpPage(page, sizeof page);
    std::printf("page %s\n", x11::Utf8OfCodePage(page).c_str());
    return 0;
}

// What an edit box would paste, as its bytes and as UTF-8.
int ShowPaste(const std::string& text) {
    std::printf("bytes ");
    for (unsigned char c : text)
        std::printf("%02x", c);
    std::printf("\ntext %s\n", x11::Utf8OfCodePage(text.c_str()).c_str());
    std::fflush(stdout);
    return 0;
}

// Serves the selection TAVRIN owns until another client takes it.
int Serve(Atom selection) {
    std::puts(XGetSelectionOwner(x11::display, selection) == x11::helperWindow ? "owned"
                                                                               : "not owned");
    std::fflush(stdout);
    const DWORD start = x11::Milliseconds();
    while (XGetSelectionOwner(x11::display, selection) == x11::helperWindow &&
           x11::Milliseconds() - start < 30000)
        x11::WaitForXEvent(50, [](const XEvent&) { return false; });
    return 0;
}

int PasteKeeps(const std::string& text, const std::string& typed) {
    wm::PutClipboardText(x11::CodePageOfUtf8(text));
    for (char c : x11::CodePageOfUtf8(typed))
        x11::QueueCharacter(static_cast<unsigned char>(c));
    x11::FlushTypedText();
    ShowPaste(wm::ClipboardText());
    return Serve(x11::atoms.clipboard);
}

LRESULT TickProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(window, message, wParam, lParam);
}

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
    x11::StartOwnWindows();
    // TAVRIN's messages are answered at once and said on standard error, so that the probe needs
    // nobody to answer them.
    wm::Model().messageBoxAutoAnswer = IDOK;
    wm::Model().messageBoxSink = [](const std::string& text) {
        std::fprintf(stderr, "TAVRIN: %s\n", x11::Utf8OfCodePage(text.c_str()).c_str());
    };
    // The waits for the chooser and the browser hand TAVRIN's messages on: a window's tick brings
    // them back.
    WNDCLASS tickClass{};
    tickClass.lpfnWndProc = TickProc;
    tickClass.lpszClassName = "ProbeTick";
    RegisterClass(&tickClass);
    HWND tickWindow =
        CreateWindow("ProbeTick", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    SetTimer(tickWindow, 1, 50, nullptr);
    const std::string command = argv[next];
    if (command == "browse") return Browse();
    if (command == "windows") return Windows();
    if (command == "help" && next + 1 < argc) return Help(std::atoi(argv[next + 1]));
    if (command == "put-clipboard" && next + 1 < argc) {
        wm::PutClipboardText(x11::CodePageOfUtf8(argv[next + 1]));
        return Serve(x11::atoms.clipboard);
    }
    if (command == "put-selection" && next + 1 < argc) {
        wm::PutSelectionText(x11::CodePageOfUtf8(argv[next + 1]));
        return Serve(x11::atoms.primary);
    }
    if (command == "clipboard") return ShowPaste(wm::ClipboardText());
    if (command == "selection") return ShowPaste(wm::SelectionText());
    if (command == "paste-keeps" && next + 2 < argc)
        return PasteKeeps(argv[next + 1], argv[next + 2]);
    return 2;
}
