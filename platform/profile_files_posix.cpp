// The profile engine's host files on POSIX systems.
#include "platform/profile_files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace tv::profile_files {

namespace {

Stamp FromStat(const struct stat& st) {
    Stamp stamp;
    stamp.exists = true;
    stamp.regular = S_ISREG(st.st_mode);
    stamp.directory = S_ISDIR(st.st_mode);
    stamp.device = static_cast<std::uint64_t>(st.st_dev);
    stamp.inode = static_cast<std::uint64_t>(st.st_ino);
    stamp.size = static_cast<std::uint64_t>(st.st_size);
#ifdef __APPLE__
    stamp.mtimeNs = st.st_mtimespec.tv_sec * NS_PER_SECOND + st.st_mtimespec.tv_nsec;
    stamp.ctimeNs = st.st_ctimespec.tv_sec * NS_PER_SECOND + st.st_ctimespec.tv_nsec;
#else
    stamp.mtimeNs = st.st_mtim.tv_sec * NS_PER_SECOND + st.st_mtim.tv_nsec;
    stamp.ctimeNs = st.st_ctim.tv_sec * NS_PER_SECOND + st.st_ctim.tv_nsec;
#endif
    return stamp;
}

bool WriteAll(int fd, const std::string& bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Temporary files. A writer holds an exclusive lock on its temporary file from creation to the
// rename; the system drops the lock when the writer dies. A temporary file that can be locked
// therefore belongs to a writer killed before its rename, and the next write removes it.
bool HoldTemporary(int fd) {
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return false;
    struct stat st;
    return ::fstat(fd, &st) == 0 && st.st_nlink > 0; // still there, not removed as stale
}

void RemoveStaleTemporaries(const std::string& directory, const std::string& prefix) {
    DIR* listing = ::opendir(directory.empty() ? "." : directory.c_str());
    if (!listing) return;
    while (const struct dirent* entry = ::readdir(listing)) {
        if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) != 0) continue;
        const std::string name = directory + entry->d_name;
        const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat held, named;
        // Remove only the very file locked, in case the name was reused meanwhile.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 &&
            ::lstat(name.c_str(), &named) == 0 && held.st_ino == named.st_ino &&
            held.st_dev == named.st_dev && S_ISREG(named.st_mode))
            ::unlink(name.c_str());
        ::close(fd);
    }
    ::closedir(listing);
}

// A file the user has made read-only is left alone, as the system's own profile writer leaves
// it: one this process may not open for writing, or one whose mode grants writing to nobody
// (chmod 444, and the read-only attribute under Wine), which the system would let root replace.
bool IsReadOnly(const std::string& path, const struct stat& st) {
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0;
}

} // namespace

Stamp StatPath(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) return FromStat(st);
    Stamp stamp;
    // Absent: an empty profile that a write may create. Any other failure: unusable.
    stamp.exists = !(errno == ENOENT || errno == ENOTDIR);
    return stamp;
}

std::int64_t NowNs() {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec * NS_PER_SECOND + now.tv_nsec;
}

bool ReadWholeFile(const std::string& path, std::string& bytes, Stamp& stamp, int& error) {
    error = 0;
    // Not blocking: a FIFO in the file's place must not stall the program until a writer comes.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = errno;
        stamp = StatPath(path);
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        error = errno;
        ::close(fd);
        stamp = StatPath(path);
        return false;
    }
    stamp = FromStat(st);
    if (!stamp.regular) {
        ::close(fd);
        return false;
    }
    bytes.clear();
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = errno;
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

bool ReplaceFile(const std::string& path, const std::string& bytes, Stamp& stamp) {
    static unsigned counter = 0;
    // A symbolic link stays a link: its target is replaced.
    std::string target = path;
    struct stat linkStat;
    if (::lstat(path.c_str(), &linkStat) == 0 && S_ISLNK(linkStat.st_mode)) {
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
    }
    const std::size_t slash = target.rfind('/');
    const std::string directory = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);

    struct stat old;
    const bool hasOld = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    if (hasOld && IsReadOnly(target, old)) return false;

    const std::string prefix = "." + base + ".~";
    RemoveStaleTemporaries(directory, prefix);
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary =
            directory + prefix + std::to_string(::getpid()) + "-" + std::to_string(++counter);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return false;
        if (fd >= 0 && !HoldTemporary(fd)) {
            ::close(fd); // taken for a stale one by another writer's clean-up: try another name
            fd = -1;
        }
    }
    if (fd < 0) return false;

    bool ok = true;
    if (hasOld) {
        // Keep the old file's permissions (and, where allowed, its owner).
        if (::fchmod(fd, old.st_mode & 07777) != 0) ok = false;
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
            // Not permitted for an ordinary user on another's file: keep our own ownership.
        }
    }
    if (ok) ok = WriteAll(fd, bytes);
    if (ok && ::fsync(fd) != 0 && errno != EINVAL) ok = false;
    struct stat written;
    if (ok && ::fstat(fd, &written) != 0) ok = false;
    // The lock lasts until the rename: a copy of the descriptor keeps it past the close.
    const int lockHolder = ::dup(fd);
    if (lockHolder < 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) ok = false;
    if (!ok) ::unlink(temporary.c_str());
    if (lockHolder >= 0) ::close(lockHolder);
    if (!ok) return false;
    // Make the rename itself durable (best effort: not every file system allows it).
    const int dirFd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_CLOEXEC);
    if (dirFd >= 0) {
        (void)::fsync(dirFd);
        ::close(dirFd);
    }
    stamp = StatPath(path);
    if (!stamp.regular) stamp = FromStat(written);
    return true;
}

} // namespace tv::profile_files
