// Double-byte-aware text services of the ANSI code page, shared by both backends.
//
// Code page 932 (Shift-JIS): lead bytes 0x81-0x9F and 0xE0-0xFC; every other page is taken as a
// single-byte page. Upper-casing maps ASCII a-z everywhere, and in 1252 also the Latin-1 letters.
#include "platform/text.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace tv {

namespace {

unsigned activeCodePage = 1252;

// The upper-case form of a single-byte character (never called for a trail byte).
unsigned char UpperByte(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 0x20);
    if (activeCodePage != 1252) return c;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 0x20);
    switch (c) {
    case 0x9A:
        return 0x8A; // s caron
    case 0x9C:
        return 0x8C; // oe
    case 0x9E:
        return 0x8E; // z caron
    case 0xFF:
        return 0x9F; // y diaeresis
    default:
        return c;
    }
}

} // namespace

unsigned ActiveCodePage() {
    return activeCodePage;
}
void SetActiveCodePage(unsigned codePage) {
    activeCodePage = codePage;
}

bool IsDBCSLeadByte(unsigned char byte) {
    if (activeCodePage != 932) return false;
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

char* AnsiNext(const char* current) {
    if (!current) return nullptr;
    char* p = const_cast<char*>(current);
    if (*p == 0) return p;
    if (IsDBCSLeadByte(static_cast<unsigned char>(*p)) && p[1] != 0) return p + 2;
    return p + 1;
}

char* AnsiPrev(const char* start, const char* current) {
    if (!start) return nullptr;
    if (!current || current <= start) return const_cast<char*>(start);
    if (activeCodePage != 932) return const_cast<char*>(current - 1);
    // Shift-JIS: a byte's role depends on everything before it, so scan from the start.
    const char* p = start;
    for (;;) {
        const char* next = AnsiNext(p);
        if (next == p || next >= current) return const_cast<char*>(p);
        p = next;
    }
}

unsigned AnsiUpperBuff(char* text, unsigned length) {
    if (!text) return 0;
    for (unsigned i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (IsDBCSLeadByte(c)) {
            ++i; // the trail byte (if inside the buffer) stays as it is
            continue;
        }
        text[i] = static_cast<char>(UpperByte(c));
    }
    return length;
}

char* AnsiUpper(char* text) {
    if (!text) return nullptr;
    for (char* p = text; *p;) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (IsDBCSLeadByte(c)) {
            p = AnsiNext(p);
            continue;
        }
        *p = static_cast<char>(UpperByte(c));
        ++p;
    }
    return text;
}

int lstrcmp(const char* a, const char* b) {
    const unsigned char* x = reinterpret_cast<const unsigned char*>(a ? a : "");
    const unsigned char* y = reinterpret_cast<const unsigned char*>(b ? b : "");
    while (*x && *x == *y) {
        ++x;
        ++y;
    }
    return static_cast<int>(*x) - static_cast<int>(*y);
}

int lstrcmpi(const char* a, const char* b) {
    const unsigned char* x = reinterpret_cast<const unsigned char*>(a ? a : "");
    const unsigned char* y = reinterpret_cast<const unsigned char*>(b ? b : "");
    // Both texts agree byte for byte (after folding) up to the current position, and folding
    // never touches a lead byte, so they are in the same double-byte state: one flag serves both.
    bool trail = false;
    for (;;) {
        unsigned char cx = *x, cy = *y;
        if (!trail) {
            const bool lead = IsDBCSLeadByte(cx);
            if (!lead) {
                cx = UpperByte(cx);
                cy = IsDBCSLeadByte(cy) ? cy : UpperByte(cy);
            }
            trail = lead;
        } else {
            trail = false;
        }
        if (cx != cy || cx == 0) return static_cast<int>(cx) - static_cast<int>(cy);
        ++x;
        ++y;
    }
}

int lstrlen(const char* text) {
    return text ? static_cast<int>(std::strlen(text)) : 0;
}

void CopyText(char* out, const char* text, std::size_t size) {
    if (!out || size == 0) return;
    const char* source = text ? text : "";
    std::size_t n = 0;
    while (n + 1 < size && source[n]) {
        out[n] = source[n];
        ++n;
    }
    out[n] = 0;
}

int FormatText(char* out, std::size_t size, const char* format, const char* argument) {
    if (!out || size == 0) return 0;
    std::string result;
    bool substituted = false;
    for (const char* p = format ? format : ""; *p;) {
        if (p[0] == '%' && p[1] == '%') {
            result += '%';
            p += 2;
        } else if (p[0] == '%' && p[1] == 's' && !substituted) {
            if (argument) result += argument;
            substituted = true;
            p += 2;
        } else {
            // Any other byte, including a '%' that starts no known sequence (and a second %s),
            // is copied as it stands.
            const char* next = AnsiNext(p);
            result.append(p, static_cast<std::size_t>(next - p));
            p = next;
        }
    }
    // Cut to size - 1 bytes without splitting a double-byte character.
    std::size_t length = 0;
    while (length < result.size()) {
        const std::size_t step =
            IsDBCSLeadByte(static_cast<unsigned char>(result[length])) && length + 1 < result.size()
                ? 2
                : 1;
        if (length + step > size - 1) break;
        length += step;
    }
    std::memcpy(out, result.data(), length);
    out[length] = 0;
    return static_cast<int>(length);
}

std::int64_t ScanSignedNumber(std::string_view text, const NumberRule& rule) {
    const bool allWhiteSpace = rule.blanks == Blanks::WhiteSpace;
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c != ' ' && c != '\t' && !(allWhiteSpace && c >= '\t' && c <= '\r')) break;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    const std::int64_t size = rule.highest - rule.lowest + 1;
    // Saturating, the magnitude stops growing past both ends, so it never overflows; wrapping,
    // it is kept modulo the range's size.
    const std::int64_t beyond = std::max(-rule.lowest, rule.highest) + 1;
    std::int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        if (rule.overflow == Overflow::Wrap)
            magnitude %= size;
        else if (magnitude > beyond)
            magnitude = beyond;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (rule.overflow == Overflow::Saturate) return std::clamp(value, rule.lowest, rule.highest);
    return rule.lowest + ((value - rule.lowest) % size + size) % size;
}

} // namespace tv
