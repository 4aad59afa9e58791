// The host files under the profile engine: what identifies a version of a file, reading one whole,
// and replacing one atomically. One implementation per OS; CMake builds the host's.
#pragma once

#include <cstdint>
#include <string>

namespace tv::profile_files {

// What identifies one version of a file on disk.
struct Stamp {
    bool exists = false;  // something is there (or stat failed for another reason than absence)
    bool regular = false; // a regular file
    bool directory = false;
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t mtimeNs = 0, ctimeNs = 0;
    bool operator==(const Stamp&) const = default;
};

constexpr std::int64_t NS_PER_SECOND = 1000000000;

// The stamp of whatever is at path (exists false when nothing is).
Stamp StatPath(const std::string& path);
// The time file systems stamp files with, now.
std::int64_t NowNs();
// The whole content of a regular file, and the stamp of what was read. False when the file is
// not a regular file or cannot be read; error is then the system's error number (0 for what is
// no regular file). A FIFO in the file's place does not block the read.
bool ReadWholeFile(const std::string& path, std::string& bytes, Stamp& stamp, int& error);
// Replaces the file with bytes through a temporary file in the same directory, written, flushed
// and renamed over it; the new file keeps the old one's permissions (POSIX mode, owner where
// allowed; Windows attributes). False, writing nothing, for a read-only file: one that may not be
// opened for writing, whose mode grants writing to nobody, or that has the read-only attribute.
// On failure the old file stays as it was. stamp: what was written. The
// temporary files of writers killed before their rename are removed first, so they never pile
// up.
bool ReplaceFile(const std::string& path, const std::string& bytes, Stamp& stamp);

} // namespace tv::profile_files
