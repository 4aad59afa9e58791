// resgen: turns TAVRIN's resource sources (resources/*.txt) into a C++ table and a .rc script.
//
// Usage: resgen <resources-dir> <output-dir>
// Reads strings.txt, dialogs.txt and pictures.txt (UTF-8) and writes resources_data.cpp (the
// tables behind resources/resources.h, texts converted to the code page of their language),
// tavrin.rc (string table, icons and cursors for the Windows build) and the .ico and .cur files
// the script names, resources/string_ids.h (the names of the string ids) and resources/dialog_ids.h
// (the names of the dialog ids and of their controls' ids). It runs on the build
// machine, so it uses only the standard library and the C library's iconv, and it stops at the
// first fault with a message naming file and line.
#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kSize = 32;                    // pictures are kSize × kSize pixels
constexpr int kJapaneseOffset = 1000;        // Japanese resource of English id n: n + 1000
constexpr std::size_t kMaxStringBytes = 254; // LoadText reads strings into 255 bytes

std::string gFile; // the source being read, for messages
int gLine = 0;

[[noreturn]] void Fail(const std::string& message) {
    if (gFile.empty())
        std::fprintf(stderr, "resgen: %s\n", message.c_str());
    else if (gLine == 0)
        std::fprintf(stderr, "resgen: %s: %s\n", gFile.c_str(), message.c_str());
    else
        std::fprintf(stderr, "resgen: %s:%d: %s\n", gFile.c_str(), gLine, message.c_str());
    std::exit(1);
}

// --- Reading ------------------------------------------------------------------------------

std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail("cannot open " + path);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    if (!lines.empty() && lines[0].starts_with("\xEF\xBB\xBF")) lines[0].erase(0, 3);
    return lines;
}

bool IsSkipped(const std::string& line) {
    return line.empty() || line[0] == ';' || line.find_first_not_of(" \t") == std::string::npos;
}

std::optional<long long> ParseInteger(std::string_view text) {
    long long value = 0;
    int base = 10;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        text.remove_prefix(2);
        base = 16;
    }
    if (text.empty()) return std::nullopt;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

int ParseId(std::string_view text, const char* what) {
    auto value = ParseInteger(text);
    if (!value || text.starts_with("0x") || *value < 1 || *value >= 2 * kJapaneseOffset)
        Fail(std::string("bad ") + what + " id '" + std::string(text) + "' (1 to 1999)");
    return static_cast<int>(*value);
}

// Undoes \t, \n, \\ and, in quoted texts, \".
std::string Unescape(std::string_view text, bool quoted) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size()) Fail("'\\' at the end of a text");
        switch (text[i]) {
        case 't':
            out += '\t';
            break;
        case 'n':
            out += '\n';
            break;
        case '\\':
            out += '\\';
            break;
        case '"':
            if (quoted) {
                out += '"';
                break;
            }
            [[fallthrough]];
        default:
            Fail(std::string("unknown escape '\\") + text[i] + "'");
        }
    }
    return out;
}

struct Token {
    std::string text;
    bool quoted;
};

// Splits a line at blanks; "..." is one token, with escapes.
std::vector<Token> Tokenize(const std::string& line) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (true) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i == line.size()) break;
        if (line[i] == '"') {
            std::size_t end = i + 1;
            while (end < line.size() && line[end] != '"')
                end += line[end] == '\\' ? 2 : 1;
            if (end >= line.size()) Fail("unterminated quoted text");
            tokens.push_back(
                {Unescape(std::string_view(line).substr(i + 1, end - i - 1), true), true});
            i = end + 1;
            if (i < line.size() && line[i] != ' ' && line[i] != '\t')
                Fail("blank expected after a quoted text");
        } else {
            std::size_t end = line.find_first_of(" \t\"", i);
            if (end == std::string::npos) end = line.size();
            tokens.push_back({line.substr(i, end - i), false});
            i = end;
        }
    }
    return tokens;
}

// --- Code pages -----------------------------------------------------------------------------

// UTF-8 to the named character set, strictly: any character it lacks is a fault.
std::string Convert(const std::string& utf8, const char* charset) {
    iconv_t cd = iconv_open(charset, "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        Fail(std::string("this system's iconv has no conversion from UTF-8 to ") + charset);
    std::string out(utf8.size() * 4 + 8, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    std::size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    int error = errno;
    iconv_close(cd);
    if (result == static_cast<std::size_t>(-1)) {
        std::string at = utf8.substr(utf8.size() - inLeft, 12);
        if (error == EILSEQ)
            Fail(std::string("cannot write \"") + at + "...\" in " + charset +
                 " (or the source is not valid UTF-8)");
        Fail(std::string("incomplete UTF-8 sequence or conversion fault for ") + charset);
    }
    if (result != 0) Fail(std::string("text has characters with no exact form in ") + charset);
    out.resize(out.size() - outLeft);
    return out;
}

const char* CodePageOf(int id) {
    return id < kJapaneseOffset ? "CP1252" : "CP932";
}

std::string ToCodePage(const std::string& utf8, int id) {
    std::string bytes = Convert(utf8, CodePageOf(id));
    if (bytes.find('\0') != std::string::npos) Fail("text contains a zero byte");
    return bytes;
}

std::u16string ToUtf16(const std::string& utf8) {
    std::string bytes = Convert(utf8, "UTF-16LE");
    std::u16string out;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        out += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                     static_cast<unsigned char>(bytes[i + 1]) << 8);
    return out;
}

// --- Strings --------------------------------------------------------------------------------

struct StringResource {
    int id;
    std::string name; // English strings: the name the program uses for the id
    std::string utf8;
    std::string bytes; // in the code page of the language
};

bool IsStringName(const std::string& name) {
    if (!name.starts_with("STRING_") || name.size() == 7) return false;
    return std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

std::vector<StringResource> ReadStrings(const std::string& path) {
    gFile = path;
    std::vector<std::string> lines = ReadLines(path);
    std::map<int, StringResource> byId;
    std::map<int, int> lineOf;
    std::set<std::string> names;
    for (gLine = 1; gLine <= static_cast<int>(lines.size()); ++gLine) {
        const std::string& line = lines[gLine - 1];
        if (IsSkipped(line)) continue;
        std::size_t tab = line.find('\t');
        if (tab == std::string::npos) Fail("expected <id><TAB><text>");
        int id = ParseId(std::string_view(line).substr(0, tab), "string");
        if (byId.count(id))
            Fail("string " + std::to_string(id) + " defined twice (first on line " +
                 std::to_string(lineOf[id]) + ")");
        std::string name;
        if (id < kJapaneseOffset) {
            // English: <id><TAB><name><TAB><text>; the Japanese twin goes by the same name.
            const std::size_t nameEnd = line.find('\t', tab + 1);
            if (nameEnd == std::string::npos) Fail("expected <id><TAB><name><TAB><text>");
            name = line.substr(tab + 1, nameEnd - tab - 1);
            if (!IsStringName(name))
                Fail("bad string name '" + name + "' (STRING_ and capitals, digits, '_')");
            if (names.count(name)) Fail("string name " + name + " used twice");
            names.insert(name);
            tab = nameEnd;
        }
        std::string text = Unescape(std::string_view(line).substr(tab + 1), false);
        if (text.empty()) Fail("string " + std::to_string(id) + " is empty");
        std::string bytes = ToCodePage(text, id);
        if (bytes.size() > kMaxStringBytes)
            Fail("string " + std::to_string(id) + " is longer than " +
                 std::to_string(kMaxStringBytes) + " bytes");
        byId[id] = {id, name, text, bytes};
        lineOf[id] = gLine;
    }
    gLine = 0;
    for (const auto& [id, s] : byId) {
        int twin = id < kJapaneseOffset ? id + kJapaneseOffset : id - kJapaneseOffset;
        if (!byId.count(twin))
            Fail("string " + std::to_string(id) + " has no " +
                 (id < kJapaneseOffset ? "Japanese" : "English") + " counterpart " +
                 std::to_string(twin));
    }
    std::vector<StringResource> out;
    for (auto& [id, s] : byId)
        out.push_back(std::move(s));
    return out;
}

// --- Dialogs --------------------------------------------------------------------------------

struct Control {
    int id;
    std::string name; // English templates: the name the program uses for the id, or empty
    std::string className;
    std::uint32_t style;
    int x, y, width, height;
    std::string text; // in the code page of the dialog's language
};

struct Dialog {
    int id = 0;
    std::string name; // English templates: the name the program uses for the id
    int line = 0;
    std::string caption;
    bool hasFont = false;
    int fontPoints = 0;
    std::string fontName;
    std::uint32_t style = 0;
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<Control> controls;
};

// The style names a template may use, with the values of the Windows API.
struct StyleName {
    std::string_view name;
    std::uint32_t value;
};

constexpr StyleName kStyleNames[] = {
    // Windows
    {"WS_POPUP", 0x80000000},
    {"WS_CHILD", 0x40000000},
    {"WS_VISIBLE", 0x10000000},
    {"WS_DISABLED", 0x08000000},
    {"WS_CAPTION", 0x00C00000},
    {"WS_BORDER", 0x00800000},
    {"WS_DLGFRAME", 0x00400000},
    {"WS_VSCROLL", 0x00200000},
    {"WS_HSCROLL", 0x00100000},
    {"WS_SYSMENU", 0x00080000},
    {"WS_THICKFRAME", 0x00040000},
    {"WS_GROUP", 0x00020000},
    {"WS_TABSTOP", 0x00010000},
    // Dialogs
    {"DS_MODALFRAME", 0x0080},
    {"DS_CENTER", 0x0800},
    // Buttons: the type is the low four bits
    {"BS_PUSHBUTTON", 0x0000},
    {"BS_DEFPUSHBUTTON", 0x0001},
    {"BS_CHECKBOX", 0x0002},
    {"BS_AUTOCHECKBOX", 0x0003},
    {"BS_RADIOBUTTON", 0x0004},
    {"BS_GROUPBOX", 0x0007},
    {"BS_AUTORADIOBUTTON", 0x0009},
    {"BS_LEFTTEXT", 0x0020},
    // Statics: the type is the low five bits
    {"SS_LEFT", 0x0000},
    {"SS_CENTER", 0x0001},
    {"SS_RIGHT", 0x0002},
    {"SS_ICON", 0x0003},
    {"SS_LEFTNOWORDWRAP", 0x000C},
    {"SS_NOPREFIX", 0x0080},
    // Edit controls
    {"ES_LEFT", 0x0000},
    {"ES_CENTER", 0x0001},
    {"ES_MULTILINE", 0x0004},
    {"ES_AUTOVSCROLL", 0x0040},
    {"ES_AUTOHSCROLL", 0x0080},
    {"ES_READONLY", 0x0800},
    {"ES_WANTRETURN", 0x1000},
    // List boxes
    {"LBS_NOTIFY", 0x0001},
    {"LBS_SORT", 0x0002},
    {"LBS_NOINTEGRALHEIGHT", 0x0100},
    {"LBS_DISABLENOSCROLL", 0x1000},
    // Combo boxes: the type is the low two bits
    {"CBS_SIMPLE", 0x0001},
    {"CBS_DROPDOWN", 0x0002},
    {"CBS_DROPDOWNLIST", 0x0003},
    {"CBS_SORT", 0x0100},
};

// The system's control classes and the companion library's frame.
constexpr std::string_view kControlClasses[] = {"BUTTON",   "EDIT",      "STATIC",  "LISTBOX",
                                                "COMBOBOX", "SCROLLBAR", "Rimframe"};

// Control styles every template control has, as a resource compiler gives them.
constexpr std::uint32_t kControlStyle = 0x40000000 | 0x10000000; // WS_CHILD | WS_VISIBLE

std::uint32_t ParseStyle(const std::string& text) {
    std::uint64_t style = 0;
    std::size_t start = 0;
    while (true) {
        std::size_t bar = text.find('|', start);
        std::string part = text.substr(start, bar == std::string::npos ? bar : bar - start);
        auto named = std::find_if(std::begin(kStyleNames), std::end(kStyleNames),
                                  [&](const StyleName& n) { return n.name == part; });
        auto value = named != std::end(kStyleNames) ? std::optional<long long>(named->value)
                                                    : ParseInteger(part);
        if (!value || *value < 0 || *value > 0xFFFFFFFFLL)
            Fail("bad style '" + part + "' (names or numbers joined by '|')");
        style |= static_cast<std::uint64_t>(*value);
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return static_cast<std::uint32_t>(style);
}

int ParseCoordinate(const Token& token) {
    auto value = ParseInteger(token.text);
    if (token.quoted || !value || *value < -32768 || *value > 32767)
        Fail("bad coordinate '" + token.text + "'");
    return static_cast<int>(*value);
}

// A name the program uses for an id: the prefix, then capitals, digits and '_'.
bool IsIdName(const std::string& name, std::string_view prefix) {
    if (!name.starts_with(prefix) || name.size() == prefix.size()) return false;
    return std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// "NAME=<id>" or "<id>": the name (empty when there is none) and the id's text.
std::pair<std::string, std::string> NamedId(const std::string& text) {
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) return {std::string(), text};
    return {text.substr(0, equals), text.substr(equals + 1)};
}

std::vector<Dialog> ReadDialogs(const std::string& path) {
    gFile = path;
    std::vector<std::string> lines = ReadLines(path);
    std::map<int, Dialog> byId;
    std::optional<Dialog> open;
    for (gLine = 1; gLine <= static_cast<int>(lines.size()); ++gLine) {
        const std::string& line = lines[gLine - 1];
        if (IsSkipped(line)) continue;
        std::vector<Token> t = Tokenize(line);
        const std::string& keyword = t[0].quoted ? std::string() : t[0].text;
        if (keyword == "dialog") {
            if (open) Fail("dialog " + std::to_string(open->id) + " has no 'end'");
            if (t.size() != 3 || t[1].quoted || !t[2].quoted)
                Fail("expected: dialog IDD_<NAME>=<id> \"<caption>\" (English) or dialog <id> "
                     "\"<caption>\"");
            Dialog d;
            const auto [name, idText] = NamedId(t[1].text);
            d.id = ParseId(idText, "dialog");
            d.name = name;
            if (d.id < kJapaneseOffset && !IsIdName(d.name, "IDD_"))
                Fail("dialog " + std::to_string(d.id) +
                     " needs a name: dialog IDD_<NAME>=<id> (capitals, digits, '_')");
            if (d.id >= kJapaneseOffset && !d.name.empty())
                Fail("a Japanese dialog goes by the name of its English twin");
            d.line = gLine;
            if (byId.count(d.id))
                Fail("dialog " + std::to_string(d.id) + " defined twice (first on line " +
                     std::to_string(byId[d.id].line) + ")");
            d.caption = ToCodePage(t[2].text, d.id);
            open = d;
            continue;
        }
        if (!open) Fail("'" + t[0].text + "' outside a dialog block");
        if (keyword == "font") {
            if (open->hasFont) Fail("second font line");
            open->hasFont = true;
            if (t.size() == 2 && !t[1].quoted && t[1].text == "system") continue;
            auto points = t.size() == 3 ? ParseInteger(t[1].text) : std::nullopt;
            if (!points || t[1].quoted || !t[2].quoted || *points < 1 || *points > 72 ||
                t[2].text.empty())
                Fail("expected: font <points> \"<face>\" or font system");
            open->fontPoints = static_cast<int>(*points);
            open->fontName = ToCodePage(t[2].text, open->id);
        } else if (keyword == "style") {
            if (t.size() != 2 || t[1].quoted) Fail("expected: style <style>");
            open->style = ParseStyle(t[1].text);
        } else if (keyword == "rect") {
            if (t.size() != 5) Fail("expected: rect <x> <y> <w> <h>");
            open->x = ParseCoordinate(t[1]);
            open->y = ParseCoordinate(t[2]);
            open->width = ParseCoordinate(t[3]);
            open->height = ParseCoordinate(t[4]);
        } else if (keyword == "control") {
            if (t.size() != 9 || t[2].text.empty() || t[3].quoted || !t[8].quoted)
                Fail("expected: control <id> <class> <style> <x> <y> <w> <h> \"<text>\"");
            const auto [name, idText] = NamedId(t[1].text);
            auto id = ParseInteger(idText);
            if (t[1].quoted || !id || *id < -1 || *id > 65535)
                Fail("bad control id '" + t[1].text + "'");
            if (!name.empty() && (open->id >= kJapaneseOffset || *id == -1))
                Fail("only a control with an id, in an English dialog, has a name (the "
                     "Japanese twin goes by the English names)");
            if (!name.empty() && !IsIdName(name, "ID_"))
                Fail("bad control name '" + name + "' (ID_ and capitals, digits, '_')");
            for (const Control& other : open->controls)
                if (!name.empty() && other.name == name)
                    Fail("control name " + name + " used twice in dialog " +
                         std::to_string(open->id));
            if (t[2].quoted || std::find(std::begin(kControlClasses), std::end(kControlClasses),
                                         t[2].text) == std::end(kControlClasses))
                Fail("unknown control class '" + t[2].text + "'");
            Control c{static_cast<int>(*id),
                      name,
                      t[2].text,
                      ParseStyle(t[3].text) | kControlStyle,
                      ParseCoordinate(t[4]),
                      ParseCoordinate(t[5]),
                      ParseCoordinate(t[6]),
                      ParseCoordinate(t[7]),
                      ToCodePage(t[8].text, open->id)};
            for (const Control& other : open->controls)
                if (c.id != -1 && other.id == c.id)
                    Fail("control " + std::to_string(c.id) + " appears twice in dialog " +
                         std::to_string(open->id));
            open->controls.push_back(c);
        } else if (keyword == "end") {
            if (t.size() != 1) Fail("nothing may follow 'end'");
            if (!open->hasFont) Fail("dialog " + std::to_string(open->id) + " has no font line");
            byId[open->id] = *open;
            open.reset();
        } else {
            Fail("unknown line '" + t[0].text + "'");
        }
    }
    gLine = 0;
    if (open) Fail("dialog " + std::to_string(open->id) + " has no 'end'");
    for (const auto& [id, d] : byId) {
        if (id >= kJapaneseOffset) continue;
        auto twin = byId.find(id + kJapaneseOffset);
        if (twin == byId.end())
            Fail("dialog " + std::to_string(id) + " has no Japanese counterpart " +
                 std::to_string(id + kJapaneseOffset));
        // Both languages are driven by one dialog procedure: the controls must match.
        const auto& a = d.controls;
        const auto& b = twin->second.controls;
        bool same = a.size() == b.size();
        for (std::size_t i = 0; same && i < a.size(); ++i)
            same = a[i].id == b[i].id && a[i].className == b[i].className;
        if (!same)
            Fail("dialogs " + std::to_string(id) + " and " + std::to_string(twin->first) +
                 " do not have the same controls (ids and classes, in the same order)");
    }
    for (const auto& [id, d] : byId)
        if (id >= kJapaneseOffset && !byId.count(id - kJapaneseOffset))
            Fail("dialog " + std::to_string(id) + " has no English counterpart " +
                 std::to_string(id - kJapaneseOffset));
    std::vector<Dialog> out;
    for (auto& [id, d] : byId)
        out.push_back(std::move(d));
    return out;
}

// --- Pictures -------------------------------------------------------------------------------

struct Picture {
    std::string name; // icons only
    int id = 0;       // cursors only
    bool isCursor = false;
    int hotX = kSize / 2, hotY = kSize / 2;
    std::vector<std::string> rows;
    int sameAsCursor = 0; // icons repeating a cursor's picture
    int line = 0;
};

bool IsName(const std::string& s) {
    if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
}

int ParseCursorId(const std::string& text) {
    auto value = ParseInteger(text);
    if (!value || text.starts_with("0x") || *value < 1 || *value > 32767)
        Fail("bad cursor number '" + text + "'");
    return static_cast<int>(*value);
}

struct Pictures {
    std::vector<Picture> icons;   // in file order
    std::vector<Picture> cursors; // by number
};

Pictures ReadPictures(const std::string& path) {
    gFile = path;
    std::vector<std::string> lines = ReadLines(path);
    std::vector<Picture> icons;
    std::map<int, Picture> cursors;
    std::size_t i = 0;
    auto next = [&]() -> const std::string& {
        if (i == lines.size()) Fail("the file ends inside a picture");
        gLine = static_cast<int>(++i);
        return lines[i - 1];
    };
    while (i < lines.size()) {
        const std::string& line = next();
        if (IsSkipped(line)) continue;
        std::vector<Token> t = Tokenize(line);
        Picture p;
        p.line = gLine;
        if (t.size() >= 2 && t[0].text == "icon" && !t[1].quoted) {
            if (!IsName(t[1].text)) Fail("bad icon name '" + t[1].text + "'");
            for (const Picture& other : icons)
                if (other.name == t[1].text)
                    Fail("icon " + t[1].text + " defined twice (first on line " +
                         std::to_string(other.line) + ")");
            p.name = t[1].text;
            if (t.size() == 5 && t[2].text == "=" && t[3].text == "cursor") {
                p.sameAsCursor = ParseCursorId(t[4].text);
                icons.push_back(p);
                continue;
            } else if (t.size() != 2) {
                Fail("expected: icon <name>  or  icon <name> = cursor <number>");
            }
        } else if (t.size() == 2 && t[0].text == "cursor" && !t[1].quoted) {
            p.isCursor = true;
            p.id = ParseCursorId(t[1].text);
            if (cursors.count(p.id))
                Fail("cursor " + t[1].text + " defined twice (first on line " +
                     std::to_string(cursors[p.id].line) + ")");
            std::vector<Token> h = Tokenize(next());
            if (h.size() != 3 || h[0].text != "hotspot") Fail("expected: hotspot <x> <y>");
            auto x = ParseInteger(h[1].text), y = ParseInteger(h[2].text);
            if (!x || !y || *x < 0 || *x >= kSize || *y < 0 || *y >= kSize)
                Fail("the hot spot must lie in the picture (0 to 31)");
            p.hotX = static_cast<int>(*x);
            p.hotY = static_cast<int>(*y);
        } else {
            Fail("expected: icon <name>  or  cursor <number>");
        }
        for (int row = 0; row < kSize; ++row) {
            const std::string& r = next();
            if (r.size() != kSize || r.find_first_not_of(".#o") != std::string::npos)
                Fail("picture row " + std::to_string(row + 1) + " must be 32 pixels of '.', " +
                     "'#' or 'o'");
            p.rows.push_back(r);
        }
        if (p.isCursor)
            cursors[p.id] = p;
        else
            icons.push_back(p);
    }
    for (Picture& icon : icons) {
        if (!icon.sameAsCursor) continue;
        gLine = icon.line;
        auto c = cursors.find(icon.sameAsCursor);
        if (c == cursors.end()) Fail("there is no cursor " + std::to_string(icon.sameAsCursor));
        icon.rows = c->second.rows;
    }
    gLine = 0;
    if (std::none_of(icons.begin(), icons.end(),
                     [](const Picture& p) { return p.name == "ICON_1"; }))
        Fail("ICON_1, the program's icon, is missing");
    // The program's icon comes first, so Explorer shows it for TAVRIN.EXE.
    std::stable_partition(icons.begin(), icons.end(),
                          [](const Picture& p) { return p.name == "ICON_1"; });
    Pictures out;
    out.icons = icons;
    for (auto& [id, c] : cursors)
        out.cursors.push_back(c);
    return out;
}

// An .ico or .cur file holding one 32×32 monochrome image: a DIB of colour (XOR) bits with
// black at index 0 and white at index 1, followed by its AND mask (1 = transparent).
std::string IconFile(const Picture& p) {
    std::string f;
    auto u8 = [&](unsigned v) { f += static_cast<char>(v & 0xFF); };
    auto u16 = [&](unsigned v) {
        u8(v);
        u8(v >> 8);
    };
    auto u32 = [&](std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    constexpr unsigned kRowBytes = kSize / 8;
    constexpr unsigned kImageBytes = 40 + 2 * 4 + 2 * kRowBytes * kSize;
    u16(0);
    u16(p.isCursor ? 2 : 1); // 1 icon, 2 cursor
    u16(1);                  // one image
    u8(kSize);
    u8(kSize);
    u8(2); // colours
    u8(0);
    u16(p.isCursor ? p.hotX : 1); // icons: planes; cursors: hot spot x
    u16(p.isCursor ? p.hotY : 1); // icons: bits per pixel; cursors: hot spot y
    u32(kImageBytes);
    u32(6 + 16); // the image follows the directory
    // BITMAPINFOHEADER; the height counts the colour bits and the mask.
    u32(40);
    u32(kSize);
    u32(2 * kSize);
    u16(1);
    u16(1);
    u32(0);
    u32(2 * kRowBytes * kSize);
    u32(0);
    u32(0);
    u32(2);
    u32(0);
    u32(0x00000000); // black
    u32(0x00FFFFFF); // white
    for (int mask = 0; mask < 2; ++mask)
        for (int y = kSize - 1; y >= 0; --y) // DIBs run bottom-up
            for (unsigned b = 0; b < kRowBytes; ++b) {
                unsigned byte = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    char c = p.rows[y][b * 8 + bit];
                    bool on = mask ? c == '.' : c == 'o';
                    if (on) byte |= 0x80u >> bit;
                }
                u8(byte);
            }
    return f;
}

// --- Writing --------------------------------------------------------------------------------

// A C++ string literal of bytes, pure ASCII.
std::string CLiteral(const std::string& bytes) {
    std::string out = "\"";
    bool afterHex = false;
    for (unsigned char c : bytes) {
        // "\x82" followed by a hex digit would run on: close the literal and open another.
        if (afterHex && std::isxdigit(c)) out += "\" \"";
        afterHex = false;
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c < 0x20 || c >= 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
            afterHex = true;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// A wide string of a resource script: exact whatever code page the resource compiler assumes.
std::string RcLiteral(const std::string& utf8) {
    std::string out = "L\"";
    bool afterHex = false;
    for (char16_t c : ToUtf16(utf8)) {
        bool hexDigit = c < 0x80 && std::isxdigit(static_cast<int>(c));
        if (c == '"') {
            out += "\"\"";
            afterHex = false;
        } else if (c == '\\') {
            out += "\\\\";
            afterHex = false;
        } else if (c < 0x20 || c >= 0x7F || (afterHex && hexDigit)) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%04X", static_cast<unsigned>(c));
            out += hex;
            afterHex = true;
        } else {
            out += static_cast<char>(c);
            afterHex = false;
        }
    }
    return out + "\"";
}

std::string PictureInitializer(const Picture& p, const std::string& indent) {
    std::ostringstream o;
    o << indent << "{" << CLiteral(p.isCursor ? "#" + std::to_string(p.id) : p.name) << ", " << p.id
      << ", " << (p.isCursor ? "true" : "false") << ", " << p.hotX << ", " << p.hotY << ",\n"
      << indent << " {\n";
    for (const std::string& row : p.rows)
        o << indent << "  " << CLiteral(row) << ",\n";
    o << indent << " }},\n";
    return o.str();
}

std::string DataSource(const std::vector<StringResource>& strings,
                       const std::vector<Dialog>& dialogs, const Pictures& pictures) {
    std::ostringstream o;
    o << "// TAVRIN's resource tables, generated by resources/resgen.cpp from resources/*.txt: "
         "do not edit.\n"
      << "// Texts are in the code page of their language: CP1252 below id 1000, CP932 above.\n"
      << "#include \"resources/resources.h\"\n\n"
      << "#include <cstring>\n\n"
      << "namespace tv {\n"
      << "namespace {\n\n"
      << "struct StringEntry {\n    unsigned id;\n    const char* text;\n};\n\n"
      << "const StringEntry kStrings[] = {\n";
    for (const StringResource& s : strings)
        o << "    {" << s.id << ", " << CLiteral(s.bytes) << "},\n";
    o << "};\n\n";
    for (const Dialog& d : dialogs) {
        if (d.controls.empty()) continue;
        o << "const DialogControl kControls" << d.id << "[] = {\n";
        for (const Control& c : d.controls)
            o << "    {" << c.id << ", " << CLiteral(c.className) << ", 0x" << std::hex << c.style
              << std::dec << "u, " << c.x << ", " << c.y << ", " << c.width << ", " << c.height
              << ", " << CLiteral(c.text) << "},\n";
        o << "};\n\n";
    }
    o << "const DialogResource kDialogs[] = {\n";
    for (const Dialog& d : dialogs) {
        o << "    {" << d.id << ", " << CLiteral(d.caption) << ", " << d.fontPoints << ", "
          << (d.fontPoints ? CLiteral(d.fontName) : "nullptr") << ", 0x" << std::hex << d.style
          << std::dec << "u, " << d.x << ", " << d.y << ", " << d.width << ", " << d.height << ", ";
        if (d.controls.empty())
            o << "nullptr, 0},\n";
        else
            o << "kControls" << d.id << ", " << d.controls.size() << "},\n";
    }
    o << "};\n\n"
      << "const PictureResource kIcons[] = {\n";
    for (const Picture& p : pictures.icons)
        o << PictureInitializer(p, "    ");
    o << "};\n\n"
      << "const PictureResource kCursors[] = {\n";
    for (const Picture& p : pictures.cursors)
        o << PictureInitializer(p, "    ");
    o << "};\n\n"
      << "} // namespace\n\n"
      << "const char* ResourceString(unsigned id) {\n"
      << "    for (const StringEntry& entry : kStrings)\n"
      << "        if (entry.id == id) return entry.text;\n"
      << "    return nullptr;\n"
      << "}\n\n"
      << "const DialogResource* ResourceDialog(int id) {\n"
      << "    for (const DialogResource& dialog : kDialogs)\n"
      << "        if (dialog.id == id) return &dialog;\n"
      << "    return nullptr;\n"
      << "}\n\n"
      << "const PictureResource* ResourceIcon(const char* name) {\n"
      << "    if (!name) return nullptr;\n"
      << "    for (const PictureResource& icon : kIcons)\n"
      << "        if (std::strcmp(icon.name, name) == 0) return &icon;\n"
      << "    return nullptr;\n"
      << "}\n\n"
      << "const PictureResource* ResourceCursor(int id) {\n"
      << "    for (const PictureResource& cursor : kCursors)\n"
      << "        if (cursor.id == id) return &cursor;\n"
      << "    return nullptr;\n"
      << "}\n\n"
      << "} // namespace tv\n";
    return o.str();
}

std::string IconFileName(const Picture& p) {
    return p.isCursor ? "CURSOR_" + std::to_string(p.id) + ".cur" : p.name + ".ico";
}

std::string ResourceScript(const std::vector<StringResource>& strings, const Pictures& pictures) {
    std::ostringstream o;
    o << "// TAVRIN's resource script, generated by resources/resgen.cpp from resources/*.txt: "
         "do not edit.\n"
      << "// The icons and cursors are the .ico and .cur files beside it. The strings are wide\n"
      << "// literals with escapes, so they do not depend on the compiler's code page.\n\n"
      << "LANGUAGE 0, 0\n\n";
    for (const Picture& p : pictures.icons)
        o << p.name << " ICON \"" << IconFileName(p) << "\"\n";
    o << "\n";
    for (const Picture& p : pictures.cursors)
        o << p.id << " CURSOR \"" << IconFileName(p) << "\"\n";
    o << "\nSTRINGTABLE\nBEGIN\n";
    for (const StringResource& s : strings)
        o << "    " << s.id << ", " << RcLiteral(s.utf8) << "\n";
    o << "END\n";
    return o.str();
}

// Written beside the target and renamed over it, so a failed run leaves no half file.
std::string StringIdsHeader(const std::vector<StringResource>& strings) {
    std::ostringstream o;
    o << "// Generated by resgen from resources/strings.txt: do not edit.\n"
      << "// The ids of the English strings; the Japanese text of id n is n + 1000.\n"
      << "#pragma once\n\nnamespace tv {\n\n";
    for (const StringResource& s : strings)
        if (s.id < kJapaneseOffset) o << "constexpr unsigned " << s.name << " = " << s.id << ";\n";
    o << "\n} // namespace tv\n";
    return o.str();
}

// The dialogs' ids and the ids of their named controls, one namespace a dialog: IDD_APPLICATIONS
// and controls::applications::ID_CLOSE.
std::string DialogIdsHeader(const std::vector<Dialog>& dialogs) {
    std::ostringstream o;
    o << "// Generated by resgen from resources/dialogs.txt: do not edit.\n"
      << "// The ids of the English dialogs (the Japanese template of dialog n is n + 1000, with\n"
      << "// the same controls) and, in a namespace of each dialog, the ids of the controls its\n"
      << "// template names.\n"
      << "#pragma once\n\nnamespace tv {\n\n";
    for (const Dialog& d : dialogs)
        if (d.id < kJapaneseOffset) o << "constexpr int " << d.name << " = " << d.id << ";\n";
    o << "\nnamespace controls {\n";
    for (const Dialog& d : dialogs) {
        if (d.id >= kJapaneseOffset) continue;
        std::string space = d.name.substr(4);
        std::transform(space.begin(), space.end(), space.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        o << "\nnamespace " << space << " {\n";
        for (const Control& c : d.controls)
            if (!c.name.empty()) o << "constexpr int " << c.name << " = " << c.id << ";\n";
        o << "} // namespace " << space << "\n";
    }
    o << "\n} // namespace controls\n\n} // namespace tv\n";
    return o.str();
}

void WriteFile(const std::string& path, const std::string& content) {
    std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) Fail("cannot write " + temporary);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        if (!out.flush()) Fail("cannot write " + temporary);
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) Fail("cannot create " + path);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: resgen <resources-dir> <output-dir>\n");
        return 2;
    }
    std::string in = argv[1], out = argv[2];
    std::vector<StringResource> strings = ReadStrings(in + "/strings.txt");
    std::vector<Dialog> dialogs = ReadDialogs(in + "/dialogs.txt");
    Pictures pictures = ReadPictures(in + "/pictures.txt");
    gFile.clear();
    std::string data = DataSource(strings, dialogs, pictures);
    std::string script = ResourceScript(strings, pictures);
    for (const Picture& p : pictures.icons)
        WriteFile(out + "/" + IconFileName(p), IconFile(p));
    for (const Picture& p : pictures.cursors)
        WriteFile(out + "/" + IconFileName(p), IconFile(p));
    WriteFile(out + "/tavrin.rc", script);
    WriteFile(out + "/resources_data.cpp", data);
    WriteFile(out + "/resources/string_ids.h", StringIdsHeader(strings));
    WriteFile(out + "/resources/dialog_ids.h", DialogIdsHeader(dialogs));
    return 0;
}
