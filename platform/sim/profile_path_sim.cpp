// The simulated desktop's ProfileHostPath: Windows file names mapped into host directories.
#include "platform/profile_host.h"
#include "platform/sim/sim_paths.h"
#include "platform/text.h"

#include <string>

namespace tv {

namespace {

std::string& WindowsDirectory() {
    static std::string directory;
    return directory;
}

// Backslashes become '/'; the trail byte of a double-byte character (which may be 0x5C, as in
// the Shift-JIS "表") is left alone.
std::string Slashes(std::string text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsDBCSLeadByte(static_cast<unsigned char>(text[i])))
            ++i;
        else if (text[i] == '\\')
            text[i] = '/';
    }
    return text;
}

// Whether the name has a directory or drive part ('\\', '/' or ':' outside double-byte characters).
bool HasDirectory(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsDBCSLeadByte(static_cast<unsigned char>(text[i])))
            ++i;
        else if (text[i] == '\\' || text[i] == '/' || text[i] == ':')
            return true;
    }
    return false;
}

// "<windows directory>/" or "" for the current directory.
std::string WindowsPrefix() {
    std::string prefix = WindowsDirectory();
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    return prefix;
}

std::string DriveRoot(char letter) {
    if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
    const std::string windows = WindowsDirectory().empty() ? "." : WindowsDirectory();
    return windows + (windows.back() == '/' ? "" : "/") + "../drive_" + letter;
}

} // namespace

void SimSetWindowsDirectory(const std::string& hostDir) {
    WindowsDirectory() = hostDir;
}
const std::string& SimWindowsDirectory() {
    return WindowsDirectory();
}

std::string SimHostPath(const std::string& name) {
    if (name.empty()) return std::string();
    if (name[0] == '/') return name;
    if (!HasDirectory(name)) return WindowsPrefix() + name;
    const bool drive = name.size() >= 2 && name[1] == ':' &&
                       ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
    if (drive) {
        std::string rest = Slashes(name.substr(2));
        if (rest.empty() || rest[0] != '/') rest.insert(rest.begin(), '/');
        return DriveRoot(name[0]) + rest;
    }
    if (name[0] == '\\') return DriveRoot('c') + Slashes(name);
    return Slashes(name);
}

void ProfileHostPath(const char* fileName, char* out, int size) {
    if (!out || size <= 0) return;
    const std::string path = SimHostPath(fileName ? fileName : "");
    // A path that does not fit is not handed out cut: the caller gets an empty name.
    if (path.size() + 1 > static_cast<std::size_t>(size)) {
        out[0] = 0;
        return;
    }
    CopyText(out, path.c_str(), static_cast<std::size_t>(size));
}

} // namespace tv
