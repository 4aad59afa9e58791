// Double-byte-aware scanning routines: blanks, single delimiters, file-name parts, whole-character
// cuts.
#pragma once

#include <cstddef>

namespace tv {

// Every routine steps with AnsiNext/AnsiPrev, so the trail byte of a double-byte character is
// never taken for the byte sought. A null text is treated as having nothing to find.

// The first character that is neither a blank nor a tab (the terminator when there is none).
const char* SkipBlanks(const char* text);
// The first character equal to byte, scanning forward; null when the text ends first.
const char* FindChar(const char* text, int byte);
// The last character equal to byte, scanning backward from the end; null when there is none.
const char* FindLastChar(const char* text, int byte);
// The same among the characters of the first length bytes (length ends at a whole character).
const char* FindLastChar(const char* text, std::size_t length, int byte);
// The text after the last backslash, else after the last ':', else the whole path.
const char* FileNamePart(const char* path);

inline char* SkipBlanks(char* text) {
    return const_cast<char*>(SkipBlanks(static_cast<const char*>(text)));
}
inline char* FindChar(char* text, int byte) {
    return const_cast<char*>(FindChar(static_cast<const char*>(text), byte));
}
inline char* FindLastChar(char* text, int byte) {
    return const_cast<char*>(FindLastChar(static_cast<const char*>(text), byte));
}
inline char* FileNamePart(char* path) {
    return const_cast<char*>(FileNamePart(static_cast<const char*>(path)));
}

// The byte length of the longest run of whole characters at the start of text that fits in
// maxBytes; a double-byte character is never split.
std::size_t WholeCharacterLength(const char* text, std::size_t maxBytes);
// Copies at most size - 1 bytes of whole characters and a terminator (size 0 writes nothing).
void CopyWholeCharacters(char* out, const char* text, std::size_t size);
// Replaces every character equal to from by to, in place, character-wise.
void ReplaceChars(char* text, char from, char to);
// Cuts text after its first count characters, in place; a double-byte character counts as one,
// as an edit box counts them.
void KeepCharacters(char* text, std::size_t count);

} // namespace tv
