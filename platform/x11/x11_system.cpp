// X11 backend: the system around the program — modules, metrics, strings and resources, starting
// programs and documents, the profile files' place — and the parts of TAVRIN's own user
// interface that the native program does not have yet (pop-up menus, message boxes, dialogs).
#include "platform/x11/x11_internal.h"
#include "platform/x11/x11_words.h"
#include "platform/profile_host.h"
#include "resources/resources.h"

#include <X11/Xlib.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace tv::x11 {

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsDirectory(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string commandLineIniPath;

std::string ConfigDirectory() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/tavrin";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.config/tavrin";
}

namespace {

constexpr std::uintptr_t USER_MODULE = 0x30;      // the mark GetModuleHandle("USER") gives
constexpr std::uintptr_t COMPANION_MODULE = 0x40; // the companion library, built in
constexpr std::uintptr_t FILE_NOT_FOUND = 2, PATH_NOT_FOUND = 3, NO_ASSOCIATION = 31;
constexpr std::uintptr_t STARTED = 33;

bool IsExecutableFile(const std::string& path) {
    return IsRegularFile(path) && access(path.c_str(), X_OK) == 0;
}

std::string Absolute(const std::string& path) {
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved)) return resolved;
    return path;
}

std::string ExpandHome(const std::string& name) {
    if (name.rfind("~/", 0) == 0) {
        const char* home = std::getenv("HOME");
        if (home) return std::string(home) + name.substr(1);
    }
    return name;
}

} // namespace

// A program or document as a Linux user names it: a path (~/ for the home directory), or a
// program found on PATH, or a file of the current directory. Empty when there is none.
std::string Locate(const std::string& written) {
    if (written.empty()) return {};
    const std::string name = ExpandHome(written);
    if (name.find('/') != std::string::npos) return IsRegularFile(name) ? Absolute(name) : "";
    const char* path = std::getenv("PATH");
    std::string directories = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= directories.size()) {
        std::size_t end = directories.find(':', start);
        if (end == std::string::npos) end = directories.size();
        std::string directory = directories.substr(start, end - start);
        if (directory.empty()) directory = ".";
        const std::string candidate = directory + "/" + name;
        if (IsExecutableFile(candidate)) return Absolute(candidate);
        start = end + 1;
    }
    return IsRegularFile(name) ? Absolute(name) : "";
}

bool Spawn(const std::vector<std::string>& argv, const std::string& directory, int output) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    const int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (devNull >= 0) posix_spawn_file_actions_adddup2(&actions, devNull, 0);
    if (output >= 0) posix_spawn_file_actions_adddup2(&actions, output, 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults, empty;
    sigemptyset(&defaults);
    for (int signal : {SIGCHLD, SIGPIPE, SIGTERM, SIGINT, SIGHUP})
        sigaddset(&defaults, signal);
    sigemptyset(&empty);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &empty);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSID);
    std::vector<char*> pointers;
    for (const std::string& arg : argv)
        pointers.push_back(const_cast<char*>(arg.c_str()));
    pointers.push_back(nullptr);
    pid_t pid = 0;
    const int error =
        posix_spawn(&pid, argv[0].c_str(), &actions, &attributes, pointers.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (devNull >= 0) close(devNull);
    return error == 0;
}

namespace {

bool OpenDocument(const std::string& path) {
    const std::string opener = Locate("xdg-open");
    return !opener.empty() && Spawn({opener, path}, "");
}

// --- What the native program does not show yet: said once each on standard error ---------------
void NotYet(const char* what) {
    static std::map<std::string, bool> told;
    if (told[what]) return;
    told[what] = true;
    std::fprintf(stderr, "TAVRIN: %s is not there yet in the native program.\n", what);
}

HCURSOR currentCursor = nullptr;

} // namespace
} // namespace tv::x11

namespace tv {
using namespace x11;

void ProfileHostPath(const char* fileName, char* out, int size) {
    if (!out || size <= 0) return;
    out[0] = '\0';
    if (!fileName) return;
    std::string path;
    if (std::strcmp(fileName, COMMAND_LINE_INI_ALIAS) == 0)
        path = commandLineIniPath;
    else if (std::strchr(fileName, '/'))
        path = fileName;
    else
        path = ConfigDirectory() + "/" + fileName;
    CopyText(out, path.c_str(), static_cast<std::size_t>(size));
}

DWORD GetVersion() {
    return 0x0A03; // 3.10: the program knows no other numbering
}

UINT GetDoubleClickTime() {
    return 500;
}

int GetSystemMetrics(int index) {
    if (!display) return 0;
    switch (index) {
    case SM_CXSCREEN:
        return DisplayWidth(display, DefaultScreen(display));
    case SM_CYSCREEN:
        return DisplayHeight(display, DefaultScreen(display));
    case SM_CYCAPTION: {
        // The title bar of the window manager's frames, as the active client's frame shows it.
        const ::Window client = FocusClient();
        if (client != None) {
            std::vector<unsigned long> e = CardinalsOf(client, atoms.netFrameExtents, 6, 4);
            if (e.size() == 4 && e[2] > 0) return static_cast<int>(e[2]);
        }
        return 20;
    }
    default:
        return 0;
    }
}

HMODULE LoadLibrary(const char* name) {
    std::string upper = name ? name : "";
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    // The companion's frame class is the window model's, drawn by the renderer: the dialogs
    // have it while the companion is loaded, as they have TAVRIN.DLL's on Windows.
    if (upper == "TAVRIN.DLL") {
        WNDCLASS frame{};
        frame.lpfnWndProc = wm::CompanionFrameProc;
        frame.lpszClassName = "Rimframe";
        wm::Model().classes["RIMFRAME"] = frame;
        return reinterpret_cast<HMODULE>(COMPANION_MODULE);
    }
    return reinterpret_cast<HMODULE>(FILE_NOT_FOUND);
}

void FreeLibrary(HMODULE module) {
    if (module == reinterpret_cast<HMODULE>(COMPANION_MODULE))
        wm::Model().classes.erase("RIMFRAME");
}

HMODULE GetModuleHandle(const char* name) {
    if (name && std::strcmp(name, "USER") == 0) return reinterpret_cast<HMODULE>(USER_MODULE);
    return nullptr;
}

FARPROC GetProcAddress(HMODULE module, const char* name) {
    if (reinterpret_cast<std::uintptr_t>(module) != USER_MODULE || !name) return nullptr;
    if (std::strcmp(name, "Keybd_Event") == 0) return reinterpret_cast<FARPROC>(&keybd_event);
    if (std::strcmp(name, "Mouse_Event") == 0) return reinterpret_cast<FARPROC>(&mouse_event);
    return nullptr;
}

int GetModuleFileName(HINSTANCE, char* out, int size) {
    if (!out || size <= 0) return 0;
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    const std::string path =
        n > 0 ? CodePageOfUtf8(std::string(self, static_cast<std::size_t>(n))) : "";
    CopyText(out, path.c_str(), static_cast<std::size_t>(size));
    return lstrlen(out);
}

UINT GetWindowsDirectory(char* out, UINT size) {
    if (!out || size == 0) return 0;
    const std::string directory = ConfigDirectory();
    CopyText(out, directory.c_str(), size);
    return static_cast<UINT>(lstrlen(out));
}

FARPROC MakeProcInstance(FARPROC proc, HINSTANCE) {
    return proc;
}

void FreeProcInstance(FARPROC) {}

BOOL MessageBeep(UINT) {
    if (!display) return FALSE;
    XBell(display, 0);
    XFlush(display);
    return TRUE;
}

HCURSOR LoadCursor(HINSTANCE, const char*) {
    return nullptr;
}

HCURSOR LoadCursorById(HINSTANCE instance, int id) {
    if (!instance) return reinterpret_cast<HCURSOR>(static_cast<std::uintptr_t>(id));
    return reinterpret_cast<HCURSOR>(const_cast<PictureResource*>(ResourceCursor(id)));
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR previous = currentCursor;
    currentCursor = cursor;
    return previous;
}

BOOL DestroyCursor(HCURSOR) {
    return TRUE;
}

// --- Programs ---------------------------------------------------------------------------------

int OpenFile(const char* name, OFSTRUCT* info, UINT) {
    if (info) {
        *info = OFSTRUCT{};
        info->cBytes = sizeof(OFSTRUCT);
        info->nErrCode = 2;
    }
    const std::string found = Locate(Utf8OfCodePage(name ? name : ""));
    if (found.empty()) return HFILE_ERROR;
    const std::string text = CodePageOfUtf8(found);
    if (!info) return 1;
    if (text.size() >= sizeof info->szPathName) { // the record cannot hold the path
        info->nErrCode = 3;
        return HFILE_ERROR;
    }
    info->nErrCode = 0;
    CopyText(info->szPathName, text.c_str(), sizeof info->szPathName);
    return 1;
}

HINSTANCE ShellExecute(HWND, const char*, const char* file, const char* params,
                       const char* directory, int) {
    auto result = [](std::uintptr_t value) { return reinterpret_cast<HINSTANCE>(value); };
    const std::string path = Locate(Utf8OfCodePage(file ? file : ""));
    if (path.empty()) return result(FILE_NOT_FOUND);
    const std::string where = ExpandHome(Utf8OfCodePage(directory ? directory : ""));
    if (!where.empty() && !IsDirectory(where)) return result(PATH_NOT_FOUND);
    if (IsExecutableFile(path)) {
        std::vector<std::string> argv{path};
        for (const std::string& word : SplitParameters(Utf8OfCodePage(params ? params : "")))
            argv.push_back(word);
        return result(Spawn(argv, where) ? STARTED : FILE_NOT_FOUND);
    }
    // A document: the desktop's opener chooses the program.
    return result(OpenDocument(path) ? STARTED : NO_ASSOCIATION);
}

BOOL ExitWindows(DWORD, UINT) {
    NotYet("Ending the desktop session (WINEXIT, WINRESTART, REBOOT)");
    MessageBeep(0);
    return FALSE;
}

} // namespace tv
