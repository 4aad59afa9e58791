// The profile functions over our own ini engine, shared by both backends.
//
// File format, as Windows reads it:
// - A file is a sequence of lines ended by LF, CRLF or a lone CR (the last one may lack its end).
//   Lines are kept as they were read; a rewrite emits every line it did not change byte for byte,
//   each ended by "\r\n". A UTF-8 byte-order mark at the start is no part of the first line, and
//   a rewrite keeps it.
// - A NUL byte ends the text of its line for parsing: whatever follows it on that line is ignored
//   (but kept when the file is rewritten). Any other byte value is plain text.
// - Blanks and tabs around a line are ignored. A line starting with ';' is a comment.
// - "[name]" starts a section. The name is the text between the '[' and the LAST ']' of the line
//   that is not the trail byte of a double-byte character, trimmed of blanks and tabs; anything
//   after that ']' is ignored. A '[' line without any ']' is no header.
// - "key=value" inside a section is a key: the key is the text before the first '=', the value the
//   text after it, both trimmed; a value that both starts and ends with '"' loses that one pair.
//   Lines without '=' are kept but are not keys; key lines before the first header belong to no
//   section and cannot be read. A key with an empty name cannot be read or listed.
// - Section and key names are compared without regard to ASCII case (a-z = A-Z); the trail byte
//   of a double-byte character (code page 932) is never folded. Requested names are trimmed too.
// - Sections that appear more than once are one section for reading: the keys of the first
//   occurrence come first, then those of the next; when a key appears more than once, the first
//   one wins (and is listed once).
//
// Reading: with a key, its value (or the default, trailing blanks removed; null = "") cut to
// size - 1 bytes; with a null key, the section's key names; with a null section, the section
// names (an empty name is never listed, as it would end the list). A list that does not fit with
// its final zero in size - 1 bytes is cut as Windows cuts it: its first size - 2 bytes, two zeros,
// and the result size - 2 (an exactly fitting list included), so "n >= size - 4" means "retry
// with a bigger buffer". size <= 0 writes nothing; size 1 writes one zero.
//
// Writing: a changed key keeps its place and its spelling; a new key goes after the last key line
// of the section's last occurrence (before trailing blank and comment lines); a new section goes at
// the end of the file after a blank line. Deleting a key removes all its lines in every occurrence
// of the section; deleting a section removes every occurrence, each up to the next header.
// Deleting what is not there succeeds without touching the file. A file that exists but cannot be
// read (a directory, no permission, binary data: see LooksBinary) reads as empty and is never
// written; ProfileFileStatus says which.
// A write that would not read back as written is refused (0, nothing written): a line break (CR
// or LF) in a key or a value; a key name with a '=' in it or starting with ';' or '['; a new
// section whose header line would not give its name back. A value itself is written as given:
// its surrounding blanks, and one pair of surrounding quotes, are lost on reading, as in Windows.
//
// File names: a name starting with '/' is a host path and is used as it is; any other name goes
// through the backend's ProfileHostPath (an empty or cut result makes an unusable file: reads are
// empty, writes fail); a null name is "win.ini".
//
// Files are parsed once and cached by host path. Each call compares the file's current identity
// (device, inode, size, modification and change times in nanoseconds) with the cached one and
// re-reads on any difference. Because file times come from a coarse clock, a file modified less
// than one clock tick ago could be changed again without its times changing; while the cached
// copy is that young ("racy", as git calls it) each call re-reads the file and compares the bytes.
//
// Every write builds the new text in memory and replaces the file atomically: a temporary file in
// the same directory, written, flushed and synced, then renamed over the old one. A failure at any
// step removes the temporary file and leaves the old file as it was. A writer killed before its
// rename leaves its temporary file behind; the next write to that file removes it, so such files
// never pile up. A batch (below) collects many writes into one such replace; a value read during
// it comes from its pending lines, a list from its pending text, parsed again after each change.
// The program is single-threaded (the hooks run between the program's own calls, never beside
// them), so the cache takes no lock.
#include "platform/profile.h"
#include "platform/profile_files.h"
#include "platform/profile_host.h"
#include "platform/text.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tv {

namespace {

// Host files (profile_files_*.cpp).
using profile_files::NowNs;
using profile_files::NS_PER_SECOND;
using profile_files::ReadWholeFile;
using profile_files::ReplaceFile;
using profile_files::Stamp;
using profile_files::StatPath;

// True while a file with this stamp could still be rewritten without its times changing.
bool IsRacy(const Stamp& stamp) {
    if (!stamp.regular) return false;
    // File systems with whole-second (or two-second) times need a wider window than a clock tick.
    const std::int64_t window = stamp.mtimeNs % NS_PER_SECOND == 0
                                    ? 2 * NS_PER_SECOND + NS_PER_SECOND / 2
                                    : NS_PER_SECOND / 20;
    return NowNs() - stamp.mtimeNs < window;
}

// --- Parsing -------------------------------------------------------------------------------------

enum class Kind : unsigned char { Other, Blank, Comment, Header, Key };

struct Line {
    std::size_t begin = 0, length = 0; // the raw line in Model::bytes, without its end
    Kind kind = Kind::Other;
    std::size_t nameBegin = 0, nameLength = 0;   // Header: section name; Key: key name
    std::size_t valueBegin = 0, valueLength = 0; // Key: the value as read
};

struct Section {
    std::size_t nameLine = 0;         // header of the first occurrence
    std::vector<std::size_t> headers; // header lines of every occurrence, in file order
    std::vector<std::size_t> keys;    // first line of each distinct key, in file order
    std::unordered_map<std::string, std::size_t> keyIndex; // folded key name -> line
};

struct Model {
    std::string bytes;         // the file as it is on disk
    std::size_t textBegin = 0; // 3 after a UTF-8 byte-order mark, which a rewrite keeps
    unsigned codePage = 0;
    std::vector<Line> lines;
    std::vector<Section> sections;                             // in order of first appearance
    std::unordered_map<std::string, std::size_t> sectionIndex; // folded name -> sections index

    std::string_view Raw(std::size_t line) const {
        return {bytes.data() + lines[line].begin, lines[line].length};
    }
    std::string_view Name(std::size_t line) const {
        return {bytes.data() + lines[line].nameBegin, lines[line].nameLength};
    }
    std::string_view Value(std::size_t line) const {
        return {bytes.data() + lines[line].valueBegin, lines[line].valueLength};
    }
    std::string_view Preamble() const { return {bytes.data(), textBegin}; }
};

constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";

// Whether bytes are no text an ini file holds: a UTF-16 (or UTF-32) byte-order mark, or, in the
// first 64 KB, at least 32 bytes, and more than 1 in 100, that are control characters other than
// tab, line ends, form feed and the end-of-file mark of DOS editors. Any program, picture or
// archive has far more; a few stray NULs in lines are flaws of a text file, not binary data.
bool LooksBinary(std::string_view bytes) {
    if (bytes.size() >= 2 &&
        ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF')))
        return true;
    const std::string_view sample = bytes.substr(0, 64 * 1024);
    std::size_t controls = 0;
    for (const char c : sample) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 && u != '\t' && u != '\n' && u != '\r' && u != '\f' && u != 0x1A) ++controls;
    }
    return controls >= 32 && controls * 100 > sample.size();
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end; // blanks are never trail bytes
    return text.substr(begin, end - begin);
}

// The name with ASCII letters upper-cased; double-byte characters are copied as they are.
std::string Fold(std::string_view name) {
    std::string folded(name);
    for (std::size_t i = 0; i < folded.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(folded[i]);
        if (IsDBCSLeadByte(c)) {
            ++i; // skip the trail byte
        } else if (c >= 'a' && c <= 'z') {
            folded[i] = static_cast<char>(c - 0x20);
        }
    }
    return folded;
}

void Classify(const std::string& bytes, Line& line) {
    const std::string_view raw(bytes.data() + line.begin, line.length);
    std::string_view text = raw.substr(0, raw.find('\0')); // a NUL ends the line's text
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    if (i == text.size()) {
        line.kind = Kind::Blank;
        return;
    }
    if (text[i] == ';') {
        line.kind = Kind::Comment;
        return;
    }
    if (text[i] == '[') {
        std::size_t close = std::string_view::npos;
        for (std::size_t j = i + 1; j < text.size();) {
            if (IsDBCSLeadByte(static_cast<unsigned char>(text[j])) && j + 1 < text.size()) {
                j += 2;
            } else {
                if (text[j] == ']') close = j;
                ++j;
            }
        }
        if (close == std::string_view::npos) return; // Other
        const std::string_view name = Trim(text.substr(i + 1, close - i - 1));
        line.kind = Kind::Header;
        line.nameBegin = static_cast<std::size_t>(name.data() - bytes.data());
        line.nameLength = name.size();
        return;
    }
    // '=' can never be a trail byte, so a byte search finds the real one (even after a stray
    // lead byte at the end of a cut key).
    const std::size_t equals = text.find('=', i);
    if (equals == std::string_view::npos) return; // Other
    const std::string_view name = Trim(text.substr(i, equals - i));
    std::string_view value = Trim(text.substr(equals + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    line.kind = Kind::Key;
    line.nameBegin = static_cast<std::size_t>(name.data() - bytes.data());
    line.nameLength = name.size();
    line.valueBegin = static_cast<std::size_t>(value.data() - bytes.data());
    line.valueLength = value.size();
}

bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// Whether the line "key=value" reads back as a key of exactly that name (and as one line): a
// name with "=" in it, or one that starts a comment or a header, would read as something else.
bool KeyLineReadsBack(std::string_view key, std::string_view value) {
    if (HasLineBreak(key) || HasLineBreak(value)) return false;
    std::string text(key);
    text.push_back('=');
    text.append(value);
    Line line;
    line.length = text.size();
    Classify(text, line);
    return line.kind == Kind::Key &&
           std::string_view(text).substr(line.nameBegin, line.nameLength) == key;
}

// Whether the header line "[name]" reads back as a section of exactly that name.
bool HeaderReadsBack(std::string_view name) {
    if (HasLineBreak(name)) return false;
    std::string text = "[";
    text.append(name);
    text.push_back(']');
    Line line;
    line.length = text.size();
    Classify(text, line);
    return line.kind == Kind::Header &&
           std::string_view(text).substr(line.nameBegin, line.nameLength) == name;
}

void Parse(Model& model, std::string bytes) {
    model.bytes = std::move(bytes);
    model.codePage = ActiveCodePage();
    model.lines.clear();
    model.sections.clear();
    model.sectionIndex.clear();
    const std::string& b = model.bytes;
    model.textBegin =
        std::string_view(b).substr(0, UTF8_BOM.size()) == UTF8_BOM ? UTF8_BOM.size() : 0;
    constexpr std::size_t NONE = static_cast<std::size_t>(-1);
    std::size_t current = NONE;
    // A line ends at LF, CRLF or a lone CR. The next LF is looked up once per LF, not once per
    // line, so a file of CR-only lines is still read in one pass.
    std::size_t nextLf = NONE;
    for (std::size_t pos = model.textBegin; pos < b.size();) {
        if (nextLf == NONE || nextLf < pos) {
            const void* lf = std::memchr(b.data() + pos, '\n', b.size() - pos);
            nextLf =
                lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - b.data()) : b.size();
        }
        const void* cr = std::memchr(b.data() + pos, '\r', nextLf - pos);
        const std::size_t crAt =
            cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - b.data()) : NONE;
        std::size_t lineEnd, next;
        if (crAt != NONE && !(crAt + 1 == nextLf && nextLf < b.size())) {
            lineEnd = crAt; // a lone CR
            next = crAt + 1;
        } else {
            lineEnd = crAt != NONE ? crAt : nextLf;
            next = nextLf < b.size() ? nextLf + 1 : b.size();
        }
        Line line;
        line.begin = pos;
        line.length = lineEnd - pos;
        Classify(b, line);
        const std::size_t index = model.lines.size();
        model.lines.push_back(line);
        pos = next;

        if (line.kind == Kind::Header) {
            auto [it, inserted] =
                model.sectionIndex.try_emplace(Fold(model.Name(index)), model.sections.size());
            if (inserted) {
                model.sections.emplace_back();
                model.sections.back().nameLine = index;
            }
            current = it->second;
            model.sections[current].headers.push_back(index);
        } else if (line.kind == Kind::Key && current != NONE && line.nameLength > 0) {
            Section& section = model.sections[current];
            if (section.keyIndex.try_emplace(Fold(model.Name(index)), index).second)
                section.keys.push_back(index);
        }
    }
}

// --- The cache -----------------------------------------------------------------------------------

struct Entry {
    Stamp stamp;
    std::uint64_t contentVersion = 0; // see ProfileContentVersion
    ProfileStatus status = ProfileStatus::Missing;
    int error = 0;        // the system's error number when status is NotPermitted or Unusable
    bool readable = true; // false: there is something we cannot read; writes must not replace it
    Model model;
};

std::unordered_map<std::string, std::unique_ptr<Entry>>& Cache() {
    static std::unordered_map<std::string, std::unique_ptr<Entry>> cache;
    return cache;
}

// The bytes of a regular file: text, or binary data that reads as empty and is never replaced.
void Adopt(Entry& entry, std::string bytes) {
    entry.error = 0;
    entry.status = ProfileStatus::Readable;
    if (LooksBinary(bytes)) {
        entry.status = ProfileStatus::NotText;
        bytes.clear();
    }
    entry.readable = entry.status == ProfileStatus::Readable;
    Parse(entry.model, std::move(bytes));
}

// Each new content read from disk, or a new entry, gets a number no entry had before.
std::uint64_t lastContentVersion = 0;

// After a read from disk: a content or status other than before is a new version.
void NoteDiskContent(Entry& entry, const std::string& before, ProfileStatus statusBefore) {
    if (entry.contentVersion == 0 || entry.model.bytes != before || entry.status != statusBefore)
        entry.contentVersion = ++lastContentVersion;
}

void Load(Entry& entry, const std::string& path, const Stamp& current);

// Load, noting a new version when the content changed.
void Reload(Entry& entry, const std::string& path, const Stamp& current) {
    const std::string before = entry.model.bytes;
    const ProfileStatus statusBefore = entry.status;
    Load(entry, path, current);
    NoteDiskContent(entry, before, statusBefore);
}

void Load(Entry& entry, const std::string& path, const Stamp& current) {
    std::string bytes;
    Stamp stamp = current;
    int error = 0;
    if (current.exists && ReadWholeFile(path, bytes, stamp, error)) {
        entry.stamp = stamp;
        Adopt(entry, std::move(bytes));
        return;
    }
    entry.stamp = stamp;
    entry.error = error;
    if (!stamp.exists) // absent, or vanished between the stat and the open
        entry.status = ProfileStatus::Missing;
    else if (stamp.directory)
        entry.status = ProfileStatus::Directory;
    else if (error == EACCES || error == EPERM)
        entry.status = ProfileStatus::NotPermitted;
    else
        entry.status = ProfileStatus::Unusable;
    entry.readable = entry.status == ProfileStatus::Missing;
    Parse(entry.model, std::string());
}

// While the cache is held (a loader reading many keys in a row), a file is checked on disk once.
int holdDepth = 0;
unsigned holdGeneration = 0;
std::unordered_map<const Entry*, unsigned> checkedDuringHold;

// The cached, up-to-date profile of a host path (an empty path is an unusable file).
Entry& CheckedEntry(const std::string& path);
// The pending state of the open batch's file, or null for any other path.
Entry* BatchView(const std::string& path);

Entry& Acquire(const std::string& path) {
    if (Entry* pending = BatchView(path)) return *pending;
    if (holdDepth == 0 || path.empty()) return CheckedEntry(path);
    auto found = Cache().find(path);
    if (found != Cache().end()) {
        auto checked = checkedDuringHold.find(found->second.get());
        if (checked != checkedDuringHold.end() && checked->second == holdGeneration)
            return *found->second;
    }
    Entry& entry = CheckedEntry(path);
    checkedDuringHold[&entry] = holdGeneration;
    return entry;
}

Entry& CheckedEntry(const std::string& path) {
    static Entry unusable;
    if (path.empty()) {
        unusable.readable = false;
        unusable.status = ProfileStatus::Unusable;
        unusable.error = 0;
        unusable.stamp = Stamp{};
        if (!unusable.model.lines.empty() || unusable.model.codePage != ActiveCodePage())
            Parse(unusable.model, std::string());
        return unusable;
    }
    auto& cache = Cache();
    auto found = cache.find(path);
    if (found == cache.end()) {
        if (cache.size() >= 64) { // a bound for programs that touch many files
            cache.clear();
            checkedDuringHold.clear();
        }
        found = cache.emplace(path, std::make_unique<Entry>()).first;
        Entry& entry = *found->second;
        Reload(entry, path, StatPath(path));
        return entry;
    }
    Entry& entry = *found->second;
    const Stamp current = StatPath(path);
    if (!(current == entry.stamp)) {
        Reload(entry, path, current);
    } else if (entry.model.codePage != ActiveCodePage()) {
        Parse(entry.model, std::string(entry.model.bytes));
    } else if (IsRacy(current)) {
        std::string bytes;
        Stamp stamp;
        int error = 0;
        if (!ReadWholeFile(path, bytes, stamp, error)) {
            Reload(entry, path, StatPath(path));
        } else if (bytes != entry.model.bytes) {
            entry.stamp = stamp;
            Adopt(entry, std::move(bytes));
            entry.contentVersion = ++lastContentVersion;
        } else {
            entry.stamp = stamp;
        }
    }
    return entry;
}

std::string HostPath(const char* fileName) {
    if (!fileName) fileName = "win.ini";
    if (fileName[0] == '/') return fileName; // an absolute host path is used as it is
    if (fileName[0] == 0) return std::string();
    static char buffer[4096];
    buffer[0] = 0;
    ProfileHostPath(fileName, buffer, static_cast<int>(sizeof buffer));
    buffer[sizeof buffer - 1] = 0;
    const std::size_t length = std::strlen(buffer);
    if (length + 1 >= sizeof buffer) return std::string(); // cut: not a usable path
    return std::string(buffer, length);
}

const Section* FindSection(const Model& model, const char* name) {
    auto found = model.sectionIndex.find(Fold(Trim(name)));
    return found == model.sectionIndex.end() ? nullptr : &model.sections[found->second];
}

// The line of the key's first occurrence, or -1.
std::size_t FindKey(const Section& section, const char* key) {
    auto found = section.keyIndex.find(Fold(Trim(key)));
    return found == section.keyIndex.end() ? static_cast<std::size_t>(-1) : found->second;
}

// A list of zero-ended names (without the final zero), copied the way Windows does: when the
// whole list and its final zero do not fit in size - 1 bytes, the first size - 2 bytes are copied
// and followed by two zeros, and the result is size - 2. size >= 1.
int CopyList(const std::string& list, char* out, int size) {
    if (size == 1) {
        out[0] = 0;
        return 0;
    }
    if (list.size() + 2 <= static_cast<std::size_t>(size)) {
        std::memcpy(out, list.data(), list.size());
        out[list.size()] = 0;
        if (list.empty()) out[1] = 0;
        return static_cast<int>(list.size());
    }
    const std::size_t kept = static_cast<std::size_t>(size) - 2;
    std::memcpy(out, list.data(), kept);
    out[kept] = 0;
    out[kept + 1] = 0;
    return static_cast<int>(kept);
}

int CopyValue(std::string_view value, char* out, int size) {
    const std::size_t length = std::min(value.size(), static_cast<std::size_t>(size) - 1);
    std::memcpy(out, value.data(), length);
    out[length] = 0;
    return static_cast<int>(length);
}

// The line range [header, end) of the section occurrence that starts at header.
std::size_t OccurrenceEnd(const Model& model, std::size_t header) {
    std::size_t end = header + 1;
    while (end < model.lines.size() && model.lines[end].kind != Kind::Header)
        ++end;
    return end;
}

// The start of a rewrite of the model's file: room for it with extra bytes, and its preamble.
std::string RewriteStart(const Model& model, std::size_t extra) {
    std::string bytes;
    bytes.reserve(model.bytes.size() + 2 * model.lines.size() + extra);
    bytes.append(model.Preamble());
    return bytes;
}

void AppendLine(std::string& out, std::string_view line) {
    out.append(line);
    out.append("\r\n");
}

// Replaces the file by bytes and brings the cache in step. Returns 1 on success.
int Commit(Entry& entry, const std::string& path, std::string bytes) {
    Stamp stamp;
    if (!ReplaceFile(path, bytes, stamp)) return 0;
    entry.stamp = stamp;
    entry.readable = true;
    entry.status = ProfileStatus::Readable;
    entry.error = 0;
    Parse(entry.model, std::move(bytes));
    return 1;
}

// --- Batches -------------------------------------------------------------------------------------
//
// A batch collects the writes to one file and applies them as one replace of the file. The
// pending text is a draft: its lines linked in a list, so that each write costs about the lines it
// touches, with every section's key lines indexed by folded name. Each write changes the draft
// exactly as a single write changes the text of the file, so the committed file is the one the
// same single writes would give.

struct DraftLine {
    std::string text; // the raw line, without its end
    Kind kind = Kind::Other;
    std::string name; // Header: the section name; Key: the key name
};
using DraftLines = std::list<DraftLine>;
using LineRef = DraftLines::iterator;

struct DraftSection {
    std::vector<LineRef> headers;                                   // every occurrence, in order
    std::unordered_map<std::string, std::vector<LineRef>> keyLines; // folded name -> its lines
    // The line a new key goes after, once found: the last key line of the last occurrence, or its
    // last non-blank line. Only a delete of that very line moves it back.
    LineRef anchor;
    bool anchorKnown = false;
};

struct Draft {
    std::string preamble; // the byte-order mark the file starts with, if any
    DraftLines lines;
    std::unordered_map<std::string, DraftSection> sections; // folded name
    bool changed = false;                                   // the text is no longer the file's
};

void BuildDraft(Draft& draft, const Model& model) {
    draft.preamble = std::string(model.Preamble());
    draft.lines.clear();
    draft.sections.clear();
    draft.changed = false;
    DraftSection* current = nullptr;
    for (std::size_t i = 0; i < model.lines.size(); ++i) {
        const Kind kind = model.lines[i].kind;
        const bool named = kind == Kind::Header || kind == Kind::Key;
        const LineRef line = draft.lines.insert(
            draft.lines.end(), DraftLine{std::string(model.Raw(i)), kind,
                                         named ? std::string(model.Name(i)) : std::string()});
        if (kind == Kind::Header) {
            current = &draft.sections[Fold(line->name)];
            current->headers.push_back(line);
        } else if (kind == Kind::Key && current && !line->name.empty()) {
            current->keyLines[Fold(line->name)].push_back(line);
        }
    }
}

std::string Serialize(const Draft& draft) {
    std::size_t size = 0;
    for (const DraftLine& line : draft.lines)
        size += line.text.size() + 2;
    std::string bytes = draft.preamble;
    bytes.reserve(size + draft.preamble.size());
    for (const DraftLine& line : draft.lines)
        AppendLine(bytes, line.text);
    return bytes;
}

LineRef Anchor(Draft& draft, DraftSection& section) {
    if (!section.anchorKnown) {
        const LineRef header = section.headers.back();
        LineRef lastKey = draft.lines.end(), lastNonBlank = header;
        for (LineRef line = std::next(header);
             line != draft.lines.end() && line->kind != Kind::Header; ++line) {
            if (line->kind == Kind::Key) lastKey = line;
            if (line->kind != Kind::Blank) lastNonBlank = line;
        }
        section.anchor = lastKey != draft.lines.end() ? lastKey : lastNonBlank;
        section.anchorKnown = true;
    }
    return section.anchor;
}

std::string KeyLine(std::string_view key, std::string_view value) {
    std::string text(key);
    text.push_back('=');
    text.append(value);
    return text;
}

// One write applied to the draft, with the rules (and the result) of WritePrivateProfileString.
int ApplyWrite(Draft& draft, const char* section, const char* key, const char* value) {
    const std::string_view sectionName = Trim(section);
    const auto found = draft.sections.find(Fold(sectionName));
    DraftSection* existing = found == draft.sections.end() ? nullptr : &found->second;

    if (!key) {
        if (!existing) return 1;
        for (const LineRef header : existing->headers) {
            LineRef line = header;
            do {
                line = draft.lines.erase(line);
            } while (line != draft.lines.end() && line->kind != Kind::Header);
        }
        draft.sections.erase(found);
        draft.changed = true;
        return 1;
    }

    const std::string_view keyName = Trim(key);
    if (keyName.empty()) return 0;
    const std::string foldedKey = Fold(keyName);
    const auto keyFound =
        existing ? existing->keyLines.find(foldedKey) : decltype(existing->keyLines)::iterator{};
    const bool hasKey = existing && keyFound != existing->keyLines.end();

    if (!value) {
        if (!hasKey) return 1;
        for (const LineRef line : keyFound->second) {
            if (existing->anchorKnown && existing->anchor == line) existing->anchorKnown = false;
            draft.lines.erase(line);
        }
        existing->keyLines.erase(keyFound);
        draft.changed = true;
        return 1;
    }

    if (!KeyLineReadsBack(keyName, value)) return 0;
    if (hasKey) {
        // The first line of the key takes the value and keeps its spelling.
        DraftLine& line = *keyFound->second.front();
        line.text = KeyLine(line.name, value);
    } else if (existing) {
        const LineRef line =
            draft.lines.insert(std::next(Anchor(draft, *existing)),
                               DraftLine{KeyLine(keyName, value), Kind::Key, std::string(keyName)});
        existing->keyLines[foldedKey].push_back(line);
        existing->anchor = line;
        existing->anchorKnown = true;
    } else {
        if (!HeaderReadsBack(sectionName)) return 0;
        if (!draft.lines.empty() && draft.lines.back().kind != Kind::Blank)
            draft.lines.push_back(DraftLine{std::string(), Kind::Blank, std::string()});
        std::string header = "[";
        header.append(sectionName);
        header.push_back(']');
        DraftSection& added = draft.sections[Fold(sectionName)];
        added.headers.push_back(
            draft.lines.insert(draft.lines.end(), DraftLine{std::move(header), Kind::Header,
                                                            std::string(sectionName)}));
        const LineRef line = draft.lines.insert(
            draft.lines.end(), DraftLine{KeyLine(keyName, value), Kind::Key, std::string(keyName)});
        added.keyLines[foldedKey].push_back(line);
        added.anchor = line;
        added.anchorKnown = true;
    }
    draft.changed = true;
    return 1;
}

struct BatchWrite {
    std::string section;
    std::optional<std::string> key, value;
};

struct Batch {
    int depth = 0;       // Begin calls not yet matched by Commit or Abandon
    bool failed = false; // a write was refused, or the file cannot be written: commit nothing
    std::string path;
    std::string baseBytes; // the file's text the draft started from
    unsigned codePage = 0; // the code page the draft was parsed in
    Draft draft;
    std::vector<BatchWrite> writes; // every accepted write, to replay on a newer file
    Entry view;                     // the pending text as a parsed file, for reads
    bool viewStale = true;
};

Batch& OpenBatch() {
    static Batch batch;
    return batch;
}

// The draft of base's text with every accepted write applied again.
void RebuildDraft(Batch& batch, const Model& base) {
    batch.baseBytes = base.bytes;
    batch.codePage = base.codePage;
    BuildDraft(batch.draft, base);
    for (const BatchWrite& write : batch.writes) {
        if (!ApplyWrite(batch.draft, write.section.c_str(),
                        write.key ? write.key->c_str() : nullptr,
                        write.value ? write.value->c_str() : nullptr))
            batch.failed = true;
    }
    batch.viewStale = true;
}

// Names fold, and lines split into characters, by the code page: a change of it re-reads the
// pending text, as the cache re-reads a file.
void FollowCodePage(Batch& batch) {
    if (batch.codePage == ActiveCodePage()) return;
    const bool changed = batch.draft.changed;
    Model pending;
    Parse(pending, changed ? Serialize(batch.draft) : batch.baseBytes);
    BuildDraft(batch.draft, pending);
    batch.draft.changed = changed;
    batch.codePage = pending.codePage;
    batch.viewStale = true;
}

bool InBatch(const std::string& path) {
    const Batch& batch = OpenBatch();
    return batch.depth > 0 && path == batch.path;
}

Entry* BatchView(const std::string& path) {
    if (!InBatch(path)) return nullptr;
    Batch& batch = OpenBatch();
    FollowCodePage(batch);
    if (batch.viewStale) {
        Parse(batch.view.model,
              batch.draft.changed ? Serialize(batch.draft) : std::string(batch.baseBytes));
        batch.viewStale = false;
    }
    return &batch.view;
}

int WriteInBatch(const char* section, const char* key, const char* value) {
    Batch& batch = OpenBatch();
    if (batch.failed) return 0;
    FollowCodePage(batch);
    if (!ApplyWrite(batch.draft, section, key, value)) {
        batch.failed = true;
        return 0;
    }
    batch.writes.push_back(BatchWrite{section, key ? std::optional<std::string>(key) : std::nullopt,
                                      value ? std::optional<std::string>(value) : std::nullopt});
    batch.viewStale = true;
    return 1;
}

// The value of a key as read: from the open batch's draft, or from the cached file.
bool LookUp(const std::string& path, const char* section, const char* key,
            std::string_view& value) {
    if (Trim(key).empty()) return false; // such a key cannot be read
    if (InBatch(path)) {
        Batch& batch = OpenBatch();
        FollowCodePage(batch);
        const auto found = batch.draft.sections.find(Fold(Trim(section)));
        if (found == batch.draft.sections.end()) return false;
        const auto lines = found->second.keyLines.find(Fold(Trim(key)));
        if (lines == found->second.keyLines.end()) return false;
        const std::string& text = lines->second.front()->text;
        Line line;
        line.length = text.size();
        Classify(text, line);
        value = std::string_view(text).substr(line.valueBegin, line.valueLength);
        return true;
    }
    const Model& model = Acquire(path).model;
    const Section* found = FindSection(model, section);
    if (!found) return false;
    const std::size_t line = FindKey(*found, key);
    if (line == static_cast<std::size_t>(-1)) return false;
    value = model.Value(line);
    return true;
}

// Replaces the file by the draft. A file changed on disk since the batch began gets the batch's
// writes on its new text, as single writes would have.
int CommitBatch(Batch& batch) {
    FollowCodePage(batch);
    Entry& entry = CheckedEntry(batch.path);
    if (!entry.readable) return 0;
    if (entry.model.bytes != batch.baseBytes) RebuildDraft(batch, entry.model);
    if (batch.failed) return 0;
    if (!batch.draft.changed) return 1;
    return Commit(entry, batch.path, Serialize(batch.draft));
}

} // namespace

// --- The profile functions -----------------------------------------------------------------------

int GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                            char* out, int size, const char* fileName) {
    if (!out || size <= 0) return 0;
    if (section && key) {
        std::string_view value;
        if (LookUp(HostPath(fileName), section, key, value)) return CopyValue(value, out, size);
        // As Windows does, trailing blanks of the default are not copied.
        std::string_view fallback = defaultValue ? defaultValue : "";
        while (!fallback.empty() && fallback.back() == ' ')
            fallback.remove_suffix(1);
        return CopyValue(fallback, out, size);
    }
    const Model& model = Acquire(HostPath(fileName)).model;
    // The list is built only as far as the buffer could take it: a caller trying ever larger
    // buffers on a huge section pays for the buffer, not for the section.
    const std::size_t enough = static_cast<std::size_t>(size) + 2;
    std::string list;
    if (!section) {
        for (const Section& s : model.sections) {
            const std::string_view name = model.Name(s.nameLine);
            if (name.empty()) continue; // it would end the list
            list.append(name);
            list.push_back(0);
            if (list.size() > enough) break;
        }
    } else if (const Section* found = FindSection(model, section)) {
        // A missing section gives an empty list (the default is not used for lists).
        for (std::size_t line : found->keys) {
            list.append(model.Name(line));
            list.push_back(0);
            if (list.size() > enough) break;
        }
    }
    return CopyList(list, out, size);
}

unsigned GetPrivateProfileInt(const char* section, const char* key, int defaultValue,
                              const char* fileName) {
    const unsigned fallback = static_cast<unsigned>(defaultValue);
    std::string_view value;
    if (!section || !key || !LookUp(HostPath(fileName), section, key, value)) return fallback;
    // Windows 3.1: the leading digits of the value as an unsigned number; "-" negates; a value
    // without digits (also an empty one) gives 0.
    return static_cast<unsigned>(
        ScanSignedNumber(value, {0, 0xFFFFFFFF, Overflow::Wrap, Blanks::SpaceAndTab}));
}

int WritePrivateProfileString(const char* section, const char* key, const char* value,
                              const char* fileName) {
    // Windows: all three null only flushes the cache, which ours never needs.
    if (!section) return key == nullptr && value == nullptr ? 1 : 0;
    const std::string path = HostPath(fileName);
    if (path.empty()) return 0;
    if (InBatch(path)) return WriteInBatch(section, key, value);
    Entry& entry = Acquire(path);
    if (!entry.readable) return 0; // never replace what we could not read
    const Model& model = entry.model;
    const std::string_view sectionName = Trim(section);
    const Section* found = FindSection(model, section);
    const std::size_t count = model.lines.size();

    if (!key) {
        // Delete every occurrence of the section: its header and the lines up to the next one.
        if (!found) return 1;
        std::vector<bool> dropped(count, false);
        for (std::size_t header : found->headers) {
            const std::size_t end = OccurrenceEnd(model, header);
            for (std::size_t i = header; i < end; ++i)
                dropped[i] = true;
        }
        std::string bytes = RewriteStart(model, 0);
        for (std::size_t i = 0; i < count; ++i)
            if (!dropped[i]) AppendLine(bytes, model.Raw(i));
        return Commit(entry, path, std::move(bytes));
    }

    const std::string_view keyName = Trim(key);
    if (keyName.empty()) return 0; // such a key could never be read back
    const std::string foldedKey = Fold(keyName);

    if (!value) {
        // Delete every line of the key in every occurrence of the section.
        if (!found || FindKey(*found, key) == static_cast<std::size_t>(-1)) return 1;
        std::vector<bool> dropped(count, false);
        for (std::size_t header : found->headers) {
            const std::size_t end = OccurrenceEnd(model, header);
            for (std::size_t i = header + 1; i < end; ++i)
                if (model.lines[i].kind == Kind::Key && Fold(model.Name(i)) == foldedKey)
                    dropped[i] = true;
        }
        std::string bytes = RewriteStart(model, 0);
        for (std::size_t i = 0; i < count; ++i)
            if (!dropped[i]) AppendLine(bytes, model.Raw(i));
        return Commit(entry, path, std::move(bytes));
    }

    if (!KeyLineReadsBack(keyName, value)) return 0;
    std::string bytes = RewriteStart(model, keyName.size() + std::strlen(value) + 64);
    if (found) {
        const std::size_t existing = FindKey(*found, key);
        if (existing != static_cast<std::size_t>(-1)) {
            // Replace the value in place; the key keeps its spelling in the file.
            for (std::size_t i = 0; i < count; ++i) {
                if (i != existing) {
                    AppendLine(bytes, model.Raw(i));
                } else {
                    bytes.append(model.Name(i));
                    bytes.push_back('=');
                    AppendLine(bytes, value);
                }
            }
            return Commit(entry, path, std::move(bytes));
        }
        // A new key: after the last key line of the section's last occurrence (or, when it has
        // none, after its last non-blank line), so it comes last and before trailing blank lines.
        const std::size_t header = found->headers.back();
        const std::size_t end = OccurrenceEnd(model, header);
        std::size_t after = header, lastKey = static_cast<std::size_t>(-1);
        for (std::size_t i = header + 1; i < end; ++i) {
            if (model.lines[i].kind == Kind::Key) lastKey = i;
            if (model.lines[i].kind != Kind::Blank) after = i;
        }
        if (lastKey != static_cast<std::size_t>(-1)) after = lastKey;
        for (std::size_t i = 0; i < count; ++i) {
            AppendLine(bytes, model.Raw(i));
            if (i == after) {
                bytes.append(keyName);
                bytes.push_back('=');
                AppendLine(bytes, value);
            }
        }
        return Commit(entry, path, std::move(bytes));
    }
    // A new section at the end of the file, after a blank line.
    if (!HeaderReadsBack(sectionName)) return 0;
    for (std::size_t i = 0; i < count; ++i)
        AppendLine(bytes, model.Raw(i));
    if (count > 0 && model.lines[count - 1].kind != Kind::Blank) bytes.append("\r\n");
    bytes.push_back('[');
    bytes.append(sectionName);
    AppendLine(bytes, "]");
    bytes.append(keyName);
    bytes.push_back('=');
    AppendLine(bytes, value);
    return Commit(entry, path, std::move(bytes));
}

ProfileStatus ProfileFileStatus(const char* fileName, int* error) {
    const std::string path = HostPath(fileName);
    const Entry& entry = InBatch(path) ? CheckedEntry(path) : Acquire(path);
    if (error) *error = entry.error;
    return entry.status;
}

std::uint64_t ProfileContentVersion(const char* fileName) {
    return CheckedEntry(HostPath(fileName)).contentVersion;
}

int ProfileVisitLines(const char* fileName, ProfileLineVisitor visit, void* context) {
    const Entry& entry = Acquire(HostPath(fileName));
    if (!entry.readable) return 0;
    const Model& model = entry.model;
    for (std::size_t i = 0; i < model.lines.size(); ++i) {
        ProfileLine line;
        line.number = static_cast<unsigned>(i + 1);
        line.text = model.Raw(i);
        switch (model.lines[i].kind) {
        case Kind::Other:
            line.kind = ProfileLineKind::Other;
            break;
        case Kind::Blank:
            line.kind = ProfileLineKind::Blank;
            break;
        case Kind::Comment:
            line.kind = ProfileLineKind::Comment;
            break;
        case Kind::Header:
            line.kind = ProfileLineKind::Header;
            line.name = model.Name(i);
            break;
        case Kind::Key:
            line.kind = ProfileLineKind::Key;
            line.name = model.Name(i);
            line.value = model.Value(i);
            break;
        }
        visit(line, context);
    }
    return 1;
}

std::string ProfileComparableName(std::string_view name) {
    return Fold(Trim(name));
}

int GetProfileString(const char* section, const char* key, const char* defaultValue, char* out,
                     int size) {
    return GetPrivateProfileString(section, key, defaultValue, out, size, "win.ini");
}

unsigned GetProfileInt(const char* section, const char* key, int defaultValue) {
    return GetPrivateProfileInt(section, key, defaultValue, "win.ini");
}

int WriteProfileString(const char* section, const char* key, const char* value) {
    return WritePrivateProfileString(section, key, value, "win.ini");
}

int ProfileBeginBatch(const char* fileName) {
    Batch& batch = OpenBatch();
    const std::string path = HostPath(fileName);
    if (batch.depth > 0) {
        ++batch.depth;
        if (path != batch.path) batch.failed = true; // one file per batch
        return batch.failed ? 0 : 1;
    }
    batch = Batch{};
    batch.path = path;
    if (path.empty()) {
        batch.failed = true;
    } else {
        const Entry& entry = Acquire(path);
        if (!entry.readable) batch.failed = true; // never replace what we could not read
        RebuildDraft(batch, entry.model);
    }
    batch.depth = 1;
    return batch.failed ? 0 : 1;
}

int ProfileCommitBatch() {
    Batch& batch = OpenBatch();
    if (batch.depth == 0) return 0;
    if (--batch.depth > 0) return batch.failed ? 0 : 1;
    const int result = batch.failed ? 0 : CommitBatch(batch);
    batch = Batch{};
    return result;
}

void ProfileAbandonBatch() {
    Batch& batch = OpenBatch();
    if (batch.depth == 0) return;
    if (--batch.depth > 0) {
        batch.failed = true; // a part given up: the whole change is
        return;
    }
    batch = Batch{};
}

void ProfileFailBatch(const char* fileName) {
    if (InBatch(HostPath(fileName))) OpenBatch().failed = true;
}

void ProfileHoldCache(bool hold) {
    if (hold) {
        if (holdDepth++ == 0) ++holdGeneration;
    } else if (holdDepth > 0) {
        --holdDepth;
    }
}

void ProfileFilePath(const char* fileName, char* out, int size) {
    if (!out || size <= 0) return;
    const std::string path = HostPath(fileName);
    out[0] = 0;
    if (path.size() < static_cast<std::size_t>(size))
        std::memcpy(out, path.c_str(), path.size() + 1);
}

void ProfileFlushCache() {
    Cache().clear();
    checkedDuringHold.clear(); // its keys were the entries just freed
}

} // namespace tv
