// Conversion between the program's code page (1252 or 932) and the UTF-16 of the W APIs.
#include "platform/win32/win32_internal.h"

#include <vector>

namespace tv::win32 {

namespace {
// Asked at each conversion and not kept, so a change of the active code page takes effect at once.
// Zero means none is set and selects 1252.
UINT ProgramCodePage() {
    const unsigned cp = tv::ActiveCodePage();
    return cp ? cp : 1252;
}
} // namespace

// The length excludes any terminating null, so the result has none counted in its size. Null,
// empty and unconvertible input give an empty string.
std::wstring WidenBytes(const char* text, int length) {
    if (!text || length <= 0) return {};
    const UINT cp = ProgramCodePage();
    // The first call only measures; the second fills a string of exactly that size.
    int n = MultiByteToWideChar(cp, 0, text, length, nullptr, 0);
    if (n <= 0) return {};
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(cp, 0, text, length, out.data(), n);
    return out;
}

std::wstring Widen(const char* text) {
    if (!text) return {};
    return WidenBytes(text, static_cast<int>(std::char_traits<char>::length(text)));
}

// Returns the bytes written without the null. A negative length means that the text ends at its
// null; a null inside a given length ends it too.
int Narrow(const wchar_t* text, int length, char* out, int size) {
    if (!out || size <= 0) return 0;
    out[0] = '\0';
    if (!text) return 0;
    if (length < 0) length = static_cast<int>(std::char_traits<wchar_t>::length(text));
    const UINT cp = ProgramCodePage();
    int written = 0;
    // Character by character, so a double-byte character that does not fit is left out whole.
    char piece[8];
    for (int i = 0; i < length && text[i]; ++i) {
        int units = (IS_HIGH_SURROGATE(text[i]) && i + 1 < length) ? 2 : 1;
        BOOL lossy = FALSE;
        // WideCharToMultiByte fails for UTF-8 if it is given a pointer for the lossy flag, hence
        // the null.
        int n = WideCharToMultiByte(cp, 0, text + i, units, piece, sizeof piece, nullptr,
                                    cp == CP_UTF8 ? nullptr : &lossy);
        if (n <= 0) {
            piece[0] = '?';
            n = 1;
        }
        // One byte stays free for the null. With size 4, two double-byte characters give only the
        // first: 2 + 2 exceeds 3.
        if (written + n > size - 1) break;
        for (int k = 0; k < n; ++k)
            out[written++] = piece[k];
        // Skips the second half of a surrogate pair; the loop itself steps over the first.
        i += units - 1;
    }
    out[written] = '\0';
    return written;
}

int Narrow(const std::wstring& text, char* out, int size) {
    return Narrow(text.c_str(), static_cast<int>(text.size()), out, size);
}

std::string NarrowString(const wchar_t* text, int length) {
    if (!text) return {};
    if (length < 0) length = static_cast<int>(std::char_traits<wchar_t>::length(text));
    // Two bytes for each unit cover a double-byte code page, with room left for the null.
    std::vector<char> buffer(static_cast<std::size_t>(length) * 2 + 2);
    int n = Narrow(text, length, buffer.data(), static_cast<int>(buffer.size()));
    return std::string(buffer.data(), static_cast<std::size_t>(n));
}

// Independent of the program's code page. Zero length is answered early because the conversion
// call treats it as an error.
std::string Utf8(const wchar_t* text, int length) {
    if (!text) return {};
    if (length < 0) length = static_cast<int>(std::char_traits<wchar_t>::length(text));
    if (length == 0) return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), n, nullptr, nullptr);
    return out;
}

} // namespace tv::win32
