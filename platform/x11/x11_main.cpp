// The native X11 program `tavrin`: the command line, the configuration file's place (made on the
// first start), one instance per display, and the program's entry point between what the backend
// sets up and releases.
#include "platform/x11/x11_internal.h"
#include "platform/program.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

using namespace tv::x11;

// The configuration a first start writes: menus for a terminal and an editor, with item hot keys.
constexpr const char* FIRST_CONFIGURATION = "[AppsList$$]\r\n"
                                            "*gedit=0\r\n"
                                            "xterm*=0\r\n"
                                            "\r\n"
                                            "[System$$]\r\n"
                                            "Press=1\r\n"
                                            "SCursor=1\r\n"
                                            "Desktop=1\r\n"
                                            "(DoubleClick)=0\r\n"
                                            "\r\n"
                                            "[*gedit]\r\n"
                                            "Greeting=<2e>@Dear Sir,@<ENTER>\r\n"
                                            "Terminal=<2f><EXEC xterm>\r\n"
                                            "\r\n"
                                            "[xterm*]\r\n"
                                            "Long~list=<2e>ls -l<ENTER>\r\n"
                                            "Editor=<2f><ACTIVE @*gedit@ gedit>\r\n"
                                            "\r\n"
                                            "[(DoubleClick)]\r\n"
                                            "Editor=<ACTIVE @*gedit@ gedit>\r\n";

constexpr const char* USAGE =
    "Usage: tavrin [/E | /J] [/P FILE | --ini FILE]\n"
    "  /E, /J        English or Japanese (otherwise the locale: ja_* is Japanese)\n"
    "  /P FILE       the configuration file (also --ini FILE); by default\n"
    "                $XDG_CONFIG_HOME/tavrin/tavrin.ini, made at the first start\n";

bool MakeDirectories(const std::string& path) {
    for (std::size_t slash = 1; slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

void MakeFirstConfiguration() {
    const std::string directory = ConfigDirectory();
    const std::string path = directory + "/tavrin.ini";
    struct stat info {};
    if (lstat(path.c_str(), &info) == 0) return; // there, whatever it is: the program reads it
    if (!MakeDirectories(directory)) return;     // the program starts empty and says so on writes
    const std::string temporary = path + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << FIRST_CONFIGURATION;
        if (!out) return;
    }
    std::rename(temporary.c_str(), path.c_str());
}

bool LocaleIsJapanese() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return std::strncmp(value, "ja", 2) == 0;
    }
    return false;
}

std::string AbsolutePath(const std::string& written) {
    std::string path = written;
    if (path.rfind("~/", 0) == 0 && std::getenv("HOME"))
        path = std::getenv("HOME") + path.substr(1);
    if (!path.empty() && path[0] != '/') {
        char cwd[PATH_MAX];
        if (getcwd(cwd, sizeof cwd)) path = std::string(cwd) + "/" + path;
    }
    return path;
}

// Whether another TAVRIN serves this display; otherwise this one takes the display's mark.
bool AnotherInstance() {
    XGrabServer(display);
    const bool another = XGetSelectionOwner(display, atoms.instance) != None;
    if (!another) XSetSelectionOwner(display, atoms.instance, helperWindow, CurrentTime);
    XUngrabServer(display);
    XSync(display, False);
    return another;
}

tv::LRESULT PlainWindowProc(tv::HWND window, tv::UINT message, tv::WPARAM wParam,
                            tv::LPARAM lParam) {
    return tv::DefWindowProc(window, message, wParam, lParam);
}

} // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    int language = LocaleIsJapanese() ? 1 : 0;
    std::string iniFile;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "/E" || arg == "/e") {
            language = 0;
        } else if (arg == "/J" || arg == "/j") {
            language = 1;
        } else if ((arg == "/P" || arg == "/p" || arg == "--ini") && i + 1 < argc) {
            iniFile = argv[++i];
        } else if (arg.rfind("--ini=", 0) == 0) {
            iniFile = arg.substr(6);
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(USAGE, stdout);
            return 0;
        } else {
            std::fprintf(stderr, "tavrin: unknown argument \"%s\"\n%s", arg.c_str(), USAGE);
            return 2;
        }
    }
    // The program reads its options from a Windows command line, upper-cased: a named file is
    // handed to it by an alias that the profile engine's host path turns back into the path.
    std::string commandLine = language == 1 ? "/J" : "/E";
    if (!iniFile.empty()) {
        commandLineIniPath = AbsolutePath(iniFile);
        commandLine += std::string(" /P ") + COMMAND_LINE_INI_ALIAS;
    } else {
        MakeFirstConfiguration();
    }

    InstallSignalHandlers();
    if (!OpenDisplay()) return 1;
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        std::fprintf(stderr, "TAVRIN: the X server has no XTEST extension.\n");
        return 1;
    }
    if (!StartInputWatch()) {
        std::fprintf(stderr, "TAVRIN: the X server has no XInput 2.2 extension.\n");
        return 1;
    }
    StartOwnWindows();
    const bool another = AnotherInstance();
    tv::HINSTANCE instance = reinterpret_cast<tv::HINSTANCE>(static_cast<std::uintptr_t>(1));
    if (another) {
        // The window that owns the "already running" message is of the first instance's class.
        tv::WNDCLASS plain{};
        plain.lpfnWndProc = PlainWindowProc;
        plain.lpszClassName = "Tavrin";
        tv::RegisterClass(&plain);
    } else {
        // An earlier TAVRIN killed while a command held Ctrl left it down for every client.
        ReleaseStrandedModifiers();
    }
    tv::SetActiveCodePage(language == 1 ? 932 : 1252);
    const int code = tv::TavrinMain(instance, another ? instance : nullptr, commandLine.c_str(), 0);
    // Ended while a command held a key (Close during <CTRL><WAIT ...>, SIGTERM): let it go.
    ReleaseOwnKeys();
    // The user's CLIPBOARD outlives TAVRIN where the desktop keeps it.
    HandClipboardToManager();
    CloseOwnWindows();
    CloseDisplay();
    return another ? 1 : code;
}
