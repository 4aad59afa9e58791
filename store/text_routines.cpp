// Double-byte-aware scanning routines over the platform's AnsiNext/AnsiPrev.
#include "store/text_routines.h"

#include "platform/text.h"

#include <cstring>

namespace tv {

const char* SkipBlanks(const char* text) {
    if (!text) return nullptr;
    const char* p = text;
    while (*p == ' ' || *p == '\t')
        p = AnsiNext(p);
    return p;
}

const char* FindChar(const char* text, int byte) {
    if (!text) return nullptr;
    const char wanted = static_cast<char>(byte);
    for (const char* p = text; *p; p = AnsiNext(p)) {
        if (*p == wanted) return p;
    }
    return nullptr;
}

const char* FindLastChar(const char* text, int byte) {
    return text ? FindLastChar(text, std::strlen(text), byte) : nullptr;
}

const char* FindLastChar(const char* text, std::size_t length, int byte) {
    if (!text) return nullptr;
    const char wanted = static_cast<char>(byte);
    const char* end = text + length;
    // Where no byte leads a double-byte character, every byte is a character.
    if (ActiveCodePage() != 932) {
        for (const char* p = end; p > text;)
            if (*--p == wanted) return p;
        return nullptr;
    }
    // The characters of a double-byte text are found from its start: one forward pass finds the
    // last one as a scan backward with AnsiPrev would.
    const char* last = nullptr;
    for (const char* p = text; p < end && *p; p = AnsiNext(p))
        if (*p == wanted) last = p;
    return last;
}

const char* FileNamePart(const char* path) {
    if (!path) return nullptr;
    if (const char* slash = FindLastChar(path, '\\')) return slash + 1;
    if (const char* colon = FindLastChar(path, ':')) return colon + 1;
    return path;
}

std::size_t WholeCharacterLength(const char* text, std::size_t maxBytes) {
    if (!text) return 0;
    const char* p = text;
    while (*p) {
        const char* next = AnsiNext(p);
        if (next == p || static_cast<std::size_t>(next - text) > maxBytes) break;
        p = next;
    }
    return static_cast<std::size_t>(p - text);
}

void CopyWholeCharacters(char* out, const char* text, std::size_t size) {
    if (!out || size == 0) return;
    const std::size_t length = WholeCharacterLength(text, size - 1);
    if (length) std::memcpy(out, text, length);
    out[length] = 0;
}

void ReplaceChars(char* text, char from, char to) {
    if (!text) return;
    for (char* p = text; *p; p = AnsiNext(p)) {
        if (*p == from) *p = to;
    }
}

void KeepCharacters(char* text, std::size_t count) {
    if (!text) return;
    char* p = text;
    for (std::size_t kept = 0; *p && kept < count; ++kept)
        p = AnsiNext(p);
    *p = 0;
}

} // namespace tv
