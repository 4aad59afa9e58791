// Double-byte-aware text services of the ANSI code page (1252 or 932), shared by both backends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tv {

// The ANSI code page in force: 932 (Shift-JIS) or another single-byte page. Set by the backend
// at start (win32: the system's; sim: chosen by the test or tavrinctl).
unsigned ActiveCodePage();
void SetActiveCodePage(unsigned codePage);

bool IsDBCSLeadByte(unsigned char byte);
// The next character; never steps past the terminator, nor over a lead byte followed by it.
char* AnsiNext(const char* current);
// The previous character, scanning from start; start itself when current is at or before it.
char* AnsiPrev(const char* start, const char* current);
// Upper-case in place, character-wise (trail bytes untouched); returns text.
char* AnsiUpper(char* text);
unsigned AnsiUpperBuff(char* text, unsigned length);
int lstrcmp(const char* a, const char* b);
int lstrcmpi(const char* a, const char* b);
int lstrlen(const char* text);
// Bounded copy: at most size - 1 bytes and a terminator (size 0 writes nothing).
void CopyText(char* out, const char* text, std::size_t size);
// wsprintf with a single %s argument, bounded by the output size.
int FormatText(char* out, std::size_t size, const char* format, const char* argument);

// What a signed decimal number read from a text may be. A number beyond the range is held at its
// nearer end (Saturate), or reduced modulo the range's size (Wrap), as the unsigned arithmetic of
// Windows' own readers does. The blanks passed over before it: space and TAB, or also LF, VT, FF
// and CR (WhiteSpace).
enum class Overflow { Saturate, Wrap };
enum class Blanks { SpaceAndTab, WhiteSpace };
struct NumberRule {
    std::int64_t lowest;
    std::int64_t highest; // at most 2^32 above lowest
    Overflow overflow;
    Blanks blanks;
};

// The number at the start of text: blanks, an optional sign, the digits up to the first
// non-digit (none: 0), brought into the rule's range.
std::int64_t ScanSignedNumber(std::string_view text, const NumberRule& rule);

} // namespace tv
