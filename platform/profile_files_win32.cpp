// The profile engine's host files on Windows: the C runtime's low-level I/O and std::filesystem.
#include "platform/profile_files.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <time.h>
#include <windows.h>
// The system's ReplaceFile macro would rename ours.
#undef ReplaceFile

namespace tv::profile_files {

namespace {

// Counts from the file clock's own epoch, so a result is only comparable with others made here, as
// StatPath and NowNs do.
std::int64_t ToNs(std::filesystem::file_time_type time) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
}

// Temporary files of writers killed before their rename. The system refuses to delete a file that
// a live writer has open; the age spares one between its close and its rename.
void RemoveStaleTemporaries(const std::string& pattern) {
    struct _finddata_t found;
    const intptr_t search = _findfirst(pattern.c_str(), &found);
    if (search == -1) return;
    // _findfirst returns bare names, so the directory comes from the pattern with its separator
    // kept: "C:\WINDOWS\win.ini.~*.tmp" gives "C:\WINDOWS\".
    const std::size_t slash = pattern.find_last_of("/\\:");
    const std::string directory = slash == std::string::npos ? "" : pattern.substr(0, slash + 1);
    const time_t now = time(nullptr);
    do {
        // Both times are in whole seconds: a file written 10 seconds ago stays, one written 11
        // seconds ago goes.
        if (!(found.attrib & _A_SUBDIR) && now - found.time_write > 10)
            _unlink((directory + found.name).c_str());
    } while (_findnext(search, &found) == 0);
    _findclose(search);
}

// The attributes a replace carries over to the new file (a new file has the archive attribute
// already). Read-only is not among them: a file that has it is never replaced, as the system's
// own profile writer leaves it alone.
constexpr DWORD KEPT_ATTRIBUTES =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

} // namespace

// Device, inode and ctime stay 0 here, so two stamps differ only by existence, kind, size or
// modification time.
Stamp StatPath(const std::string& path) {
    namespace fs = std::filesystem;
    Stamp stamp;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    // Tested before error, which may also be set for a missing file; the other order would report
    // absence as an unusable file.
    if (status.type() == fs::file_type::not_found) return stamp;
    stamp.exists = true;
    if (error) return stamp; // there, but not usable
    stamp.regular = status.type() == fs::file_type::regular;
    stamp.directory = status.type() == fs::file_type::directory;
    if (!stamp.regular) return stamp;
    stamp.size = fs::file_size(path, error);
    // A file that vanishes or fails between these calls is left as existing but not regular, which
    // ReadWholeFile refuses.
    if (error) stamp.regular = false;
    const fs::file_time_type time = fs::last_write_time(path, error);
    if (error) stamp.regular = false;
    stamp.mtimeNs = ToNs(time);
    return stamp;
}

std::int64_t NowNs() {
    return ToNs(std::filesystem::file_time_type::clock::now());
}

bool ReadWholeFile(const std::string& path, std::string& bytes, Stamp& stamp, int& error) {
    error = 0;
    // Taken before the read: if the file changes meanwhile, the stamp is the older one and a later
    // StatPath can show the difference.
    stamp = StatPath(path);
    if (!stamp.regular) return false;
    // Text mode would turn CRLF into LF and stop at a Ctrl+Z byte.
    const int fd = _open(path.c_str(), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        error = errno;
        return false;
    }
    bytes.clear();
    char chunk[65536];
    for (;;) {
        const int n = _read(fd, chunk, sizeof chunk);
        if (n < 0) {
            error = errno;
            _close(fd);
            return false;
        }
        if (n == 0) break;
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    _close(fd);
    return true;
}

bool ReplaceFile(const std::string& path, const std::string& bytes, Stamp& stamp) {
    static unsigned counter = 0;
    const std::size_t slash = path.find_last_of("/\\:");
    const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    const DWORD oldAttributes = GetFileAttributesA(path.c_str());
    const bool hasOld =
        oldAttributes != INVALID_FILE_ATTRIBUTES && (oldAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    if (hasOld && (oldAttributes & FILE_ATTRIBUTE_READONLY)) return false;
    RemoveStaleTemporaries(directory + base + ".~*.tmp");
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = directory + base + ".~" + std::to_string(_getpid()) + "-" +
                    std::to_string(++counter) + ".tmp";
        fd = _open(temporary.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY,
                   _S_IREAD | _S_IWRITE);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    bool ok = true;
    for (std::size_t done = 0; ok && done < bytes.size();) {
        const std::size_t chunk = std::min<std::size_t>(bytes.size() - done, 1 << 20);
        const int n = _write(fd, bytes.data() + done, static_cast<unsigned>(chunk));
        if (n <= 0)
            ok = false;
        else
            done += static_cast<std::size_t>(n);
    }
    if (ok && _commit(fd) != 0) ok = false;
    if (_close(fd) != 0) ok = false;
    // The new file shows the old one's attributes from the moment it takes the old one's place.
    const DWORD kept = hasOld ? oldAttributes & KEPT_ATTRIBUTES : 0;
    if (ok && kept && !SetFileAttributesA(temporary.c_str(), kept | FILE_ATTRIBUTE_ARCHIVE))
        ok = false;
    std::error_code error;
    if (ok) {
        std::filesystem::rename(temporary, path, error); // replaces an existing file
        if (error) ok = false;
    }
    if (!ok) {
        _unlink(temporary.c_str());
        return false;
    }
    stamp = StatPath(path);
    return true;
}

} // namespace tv::profile_files
