// The profile functions over our own ini engine: parsed once, cached, written atomically.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tv {

// With key null: every key name of the section, each ended by a zero byte, the last followed by
// a second zero. Returns the bytes copied (not counting the final zero); cut to fit the buffer.
int GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                            char* out, int size, const char* fileName);
unsigned GetPrivateProfileInt(const char* section, const char* key, int defaultValue,
                              const char* fileName);
// value null deletes the key; key null deletes the section. Returns 0 when the write failed.
int WritePrivateProfileString(const char* section, const char* key, const char* value,
                              const char* fileName);
// The same on WIN.INI of the Windows directory.
int GetProfileString(const char* section, const char* key, const char* defaultValue, char* out,
                     int size);
unsigned GetProfileInt(const char* section, const char* key, int defaultValue);
int WriteProfileString(const char* section, const char* key, const char* value);

// A batch: the writes to one file between ProfileBeginBatch and ProfileCommitBatch become one
// change of the file. Each WritePrivateProfileString on that file (and only that file) goes into
// the batch and returns 0 when a single write would have refused it; reads of the file see the
// pending state. The commit replaces the file once, giving the text that the same single writes
// would have given, and returns 0 when it could not: a refused write in the batch, a file that
// cannot be written, or a failed replace. The file is then as it was. Begin returns 0 when the
// batch cannot succeed. Batches nest (the outermost commit writes; an inner abandon makes the
// whole batch fail); a nested begin on another file makes it fail too.
int ProfileBeginBatch(const char* fileName);
int ProfileCommitBatch();
// Drops the open batch's writes.
void ProfileAbandonBatch();
// Makes the open batch on fileName (if there is one) fail, for a writer that refuses a write of
// its own: the commit then writes nothing.
void ProfileFailBatch(const char* fileName);

// What a profile file is to the engine. Only a readable or a missing file is ever written (a
// missing one reads as empty and the first write creates it); the others read as empty and
// every write to them fails, leaving them as they are.
enum class ProfileStatus {
    Readable,     // a text file
    Missing,      // nothing of that name
    Directory,    // a directory of that name
    NotPermitted, // the system does not let us read it
    NotText,      // binary data, or UTF-16 text: control bytes that no ini file holds
    Unusable,     // anything else: a device, an I/O error, a name that maps to no host path
};
// The status of a profile file as the engine sees it now; *error (when given) gets the system's
// error number behind NotPermitted and Unusable, or 0.
ProfileStatus ProfileFileStatus(const char* fileName, int* error = nullptr);

// A number for what the file holds as last read from disk: it changes when the file changed on
// disk (by its size and modification time, and then its content), never through the engine's
// own writes. The program compares it to the one its tables were loaded from.
std::uint64_t ProfileContentVersion(const char* fileName);

// One line of a profile file as the engine reads it, for tools that report on a file. The views
// are valid during the visit only.
enum class ProfileLineKind { Other, Blank, Comment, Header, Key };
struct ProfileLine {
    unsigned number = 0; // from 1, as editors count: LF, CRLF and a lone CR each end a line
    ProfileLineKind kind = ProfileLineKind::Other;
    std::string_view text;  // the whole line without its end
    std::string_view name;  // Header: the section name; Key: the key name (both trimmed)
    std::string_view value; // Key: the value as read (trimmed, one pair of quotes removed)
};
using ProfileLineVisitor = void (*)(const ProfileLine& line, void* context);
// Visits every line of the file in order. 0, visiting nothing, when the file exists but cannot
// be read (ProfileFileStatus); a missing file has no lines.
int ProfileVisitLines(const char* fileName, ProfileLineVisitor visit, void* context);
// A section or key name as the engine compares names: trimmed of blanks and tabs, ASCII letters
// upper-cased (never the trail byte of a double-byte character, in the active code page).
std::string ProfileComparableName(std::string_view name);

// Forget every cached file (tests that change files behind the engine's back do not need it:
// a change on disk is noticed by its size and modification time).
void ProfileFlushCache();

// Between ProfileHoldCache(true) and ProfileHoldCache(false) each file is checked on disk only at
// its first use: a loader reading thousands of keys in a row sees one consistent file and pays
// for one check. Holds nest.
void ProfileHoldCache(bool hold);

// The host path the engine reads and writes for fileName (null: win.ini), for messages that name
// the file. Empty when the name gives no usable path (empty, or too long for out).
void ProfileFilePath(const char* fileName, char* out, int size);

} // namespace tv
