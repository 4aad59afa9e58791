// libFuzzer target for the ini engine: any bytes as a profile file, read, then written to with a
// key and value from the input, as single writes and as one batch.
// Input: a flags byte (bit 0: code page 932), a length byte and that many bytes of key, a length
// byte and that many bytes of value, then the file.
// Invariants: a write that succeeds reads back as the reader reads its line, and leaves every
// other key as it was; a refused write (or any write to a file that cannot be read) leaves the
// file byte for byte; the directory holds no temporary file afterwards; a batch of the same
// writes gives exactly the file of the single writes.
#include "platform/profile.h"
#include "platform/text.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "profile_fuzz: %s\n", what.c_str());
    std::abort();
}

const std::string& Directory() {
    // Never destroyed: the clean-up at exit still needs it.
    static const std::string& dir = *new std::string([] {
        // A memory file system when there is one: every write of the engine syncs its file.
        const char* base = std::getenv("TMPDIR");
        if (!base || !*base) base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string path = std::string(base) + "/tavrin_profile_fuzz_" + std::to_string(::getpid());
        ::mkdir(path.c_str(), 0700);
        std::atexit([] {
            const std::string& d = Directory();
            if (DIR* listing = ::opendir(d.c_str())) {
                while (const dirent* e = ::readdir(listing))
                    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                        std::remove((d + "/" + e->d_name).c_str());
                ::closedir(listing);
            }
            ::rmdir(d.c_str());
        });
        return path;
    }());
    return dir;
}

std::string Path() {
    return Directory() + "/fuzz.ini";
}

void WriteFile(const std::string& bytes) {
    std::FILE* file = std::fopen(Path().c_str(), "wb");
    if (!file) Fail("cannot write the input file");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

std::string ReadFile() {
    std::string bytes;
    if (std::FILE* file = std::fopen(Path().c_str(), "rb")) {
        char chunk[65536];
        std::size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
            bytes.append(chunk, n);
        std::fclose(file);
    }
    return bytes;
}

void ExpectOnlyTheFile() {
    DIR* listing = ::opendir(Directory().c_str());
    if (!listing) return;
    while (const dirent* e = ::readdir(listing)) {
        const std::string name = e->d_name;
        if (name != "." && name != ".." && name != "fuzz.ini") Fail("left behind: " + name);
    }
    ::closedir(listing);
}

// The names of a zero-separated list (at most a few, to keep each run short).
std::vector<std::string> Names(const char* list, std::size_t limit) {
    std::vector<std::string> names;
    for (const char* p = list; *p && names.size() < limit; p += names.back().size() + 1)
        names.emplace_back(p);
    return names;
}

char buffer[70000];

std::vector<std::string> List(const char* section) {
    tv::GetPrivateProfileString(section, nullptr, nullptr, buffer, sizeof buffer, Path().c_str());
    return Names(buffer, 16);
}

std::string Read(const std::string& section, const std::string& key) {
    tv::GetPrivateProfileString(section.c_str(), key.c_str(), "\x01missing", buffer, sizeof buffer,
                                Path().c_str());
    return buffer;
}

using Snapshot = std::map<std::pair<std::string, std::string>, std::string>;

// The keys of the first sections, by comparable names, with their values.
Snapshot
Take(std::map<std::pair<std::string, std::string>, std::pair<std::string, std::string>>& spelled) {
    Snapshot snapshot;
    for (const std::string& section : List(nullptr)) {
        if (snapshot.size() > 64) break;
        for (const std::string& key : List(section.c_str())) {
            const auto id =
                std::make_pair(tv::ProfileComparableName(section), tv::ProfileComparableName(key));
            snapshot[id] = Read(section, key);
            spelled[id] = {section, key};
        }
    }
    return snapshot;
}

// A value as the reader gives it back: trimmed, and one pair of surrounding quotes dropped.
std::string AsRead(std::string value) {
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.erase(0, 1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
        value.pop_back();
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    return value;
}

struct Write {
    std::string section;
    bool hasKey, hasValue;
    std::string key, value;
};

int Apply(const Write& w) {
    return tv::WritePrivateProfileString(w.section.c_str(), w.hasKey ? w.key.c_str() : nullptr,
                                         w.hasValue ? w.value.c_str() : nullptr, Path().c_str());
}

// Applies one write and checks what it did against the snapshot, which it then brings up to date.
bool CheckedApply(const Write& w, Snapshot& before, bool readable) {
    const std::string bytesBefore = ReadFile();
    const int result = Apply(w);
    ExpectOnlyTheFile();
    if (!readable && result) Fail("a write to a file that cannot be read succeeded");
    if (!result) {
        if (ReadFile() != bytesBefore) Fail("a refused write changed the file");
        return false;
    }
    const std::string section = tv::ProfileComparableName(w.section);
    const std::string key = tv::ProfileComparableName(w.key);
    // The file as written is read from disk once; the checks below read that one file.
    tv::ProfileHoldCache(true);
    std::map<std::pair<std::string, std::string>, std::pair<std::string, std::string>> spelled;
    const Snapshot after = Take(spelled);
    for (const auto& [id, value] : before) {
        const bool touched = id.first == section && (!w.hasKey || (id.second == key));
        if (touched) continue;
        // A key the new snapshot holds was read for it already; one past its limits is read here.
        const auto now = after.find(id);
        const auto& [s, k] = spelled.count(id) ? spelled[id] : std::make_pair(id.first, id.second);
        const std::string current = now != after.end() ? now->second : Read(s, k);
        if (current != value) Fail("a write changed another key: [" + s + "] " + k);
    }
    if (w.hasKey && w.hasValue && Read(w.section, w.key) != AsRead(w.value))
        Fail("a written value does not read back: [" + w.section + "] " + w.key);
    if (w.hasKey && !w.hasValue && Read(w.section, w.key) != "\x01missing")
        Fail("a deleted key is still there");
    if (!w.hasKey && !List(w.section.c_str()).empty()) Fail("a deleted section still has keys");
    tv::ProfileHoldCache(false);
    before = after;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::size_t at = 0;
    auto take = [&](std::size_t n) {
        n = std::min(n, size - at);
        std::string part(reinterpret_cast<const char*>(data) + at, n);
        at += n;
        return part.substr(0, part.find('\0'));
    };
    const unsigned flags = at < size ? data[at++] : 0;
    const std::string key = take(at < size ? data[at++] : 0);
    const std::string value = take(at < size ? data[at++] : 0);
    const std::string file(reinterpret_cast<const char*>(data) + at, size - at);
    tv::SetActiveCodePage(flags & 1 ? 932 : 1252);
    WriteFile(file);
    tv::ProfileFlushCache();

    // Reading: lists of any size are cut as Windows cuts them, without writing past the buffer.
    // The file is read from disk once for all of it.
    tv::ProfileHoldCache(true);
    static char small[16];
    for (int cut : {0, 1, 2, 3, 7, 16})
        tv::GetPrivateProfileString(nullptr, nullptr, nullptr, small, cut, Path().c_str());
    std::map<std::pair<std::string, std::string>, std::pair<std::string, std::string>> spelled;
    Snapshot snapshot = Take(spelled);
    for (const auto& [id, names] : spelled) {
        tv::GetPrivateProfileString(names.first.c_str(), names.second.c_str(), nullptr, small, 5,
                                    Path().c_str());
        tv::GetPrivateProfileInt(names.first.c_str(), names.second.c_str(), 1, Path().c_str());
    }
    const tv::ProfileStatus status = tv::ProfileFileStatus(Path().c_str());
    const bool readable =
        status == tv::ProfileStatus::Readable || status == tv::ProfileStatus::Missing;
    tv::ProfileHoldCache(false);

    // Writes: into an existing section (the first listed), into a new one, a delete of an
    // existing key, a delete of the section.
    const std::vector<std::string> sections = List(nullptr);
    const std::string existing = sections.empty() ? "AppsList$$" : sections.front();
    const std::vector<std::string> keys = List(existing.c_str());
    std::vector<Write> writes = {
        {existing, true, true, key.empty() ? "FuzzKey" : key, value},
        {"Fuzz$$<" + key + ">", true, true, "k", value},
        {existing, true, true, "Other", "v"},
    };
    if (!keys.empty()) writes.push_back({existing, true, false, keys.back(), ""});
    if (flags & 2) writes.push_back({existing, false, false, "", ""});
    std::vector<Write> done;
    for (const Write& w : writes)
        if (CheckedApply(w, snapshot, readable)) done.push_back(w);
    const std::string single = ReadFile();

    // The same writes as one batch, on the same file: the same bytes.
    WriteFile(file);
    tv::ProfileFlushCache();
    if (tv::ProfileBeginBatch(Path().c_str())) {
        for (const Write& w : done)
            if (!Apply(w)) Fail("a batch refused a write that succeeded alone");
        if (!tv::ProfileCommitBatch()) Fail("a batch of writes that succeeded alone failed");
        if (ReadFile() != single) Fail("a batch gave another file than its single writes");
    } else if (readable) {
        Fail("a batch on a readable file could not begin");
    } else {
        tv::ProfileCommitBatch();
        if (ReadFile() != file) Fail("a failed batch changed the file");
    }
    ExpectOnlyTheFile();
    tv::SetActiveCodePage(1252);
    // The cached file freed here rather than by the next input: with as many frees as
    // allocations, libFuzzer has no cause to rerun the input for a leak check.
    tv::ProfileFlushCache();
    return 0;
}
