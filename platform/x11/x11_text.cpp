// X11 backend: text between the program's code page (1252 or 932) and X's UTF-8, character by
// character, so that what the code page cannot hold becomes "?" and nothing else is lost.
#include "platform/x11/x11_internal.h"

#include <iconv.h>

#include <cstring>

namespace tv::x11 {

namespace {
const char* CodePageName() {
    return ActiveCodePage() == 932 ? "CP932" : "CP1252";
}

// One converter for each direction and code page, opened on first use.
iconv_t Converter(bool toUnicode) {
    static iconv_t cache[2][2] = {{reinterpret_cast<iconv_t>(-1), reinterpret_cast<iconv_t>(-1)},
                                  {reinterpret_cast<iconv_t>(-1), reinterpret_cast<iconv_t>(-1)}};
    const int page = ActiveCodePage() == 932 ? 1 : 0;
    iconv_t& slot = cache[toUnicode ? 1 : 0][page];
    if (slot == reinterpret_cast<iconv_t>(-1))
        slot = toUnicode ? iconv_open("UTF-32LE", CodePageName())
                         : iconv_open(CodePageName(), "UTF-32LE");
    return slot;
}
} // namespace

std::u32string CharactersOfCodePage(const std::string& text) {
    std::u32string out;
    iconv_t cd = Converter(true);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        for (unsigned char c : text)
            out += static_cast<char32_t>(c);
        return out;
    }
    std::size_t i = 0;
    while (i < text.size()) {
        // One character at a time: a byte the page does not define becomes "?".
        const std::size_t length =
            (ActiveCodePage() == 932 && IsDBCSLeadByte(static_cast<unsigned char>(text[i])) &&
             i + 1 < text.size())
                ? 2
                : 1;
        char in[2];
        std::memcpy(in, text.data() + i, length);
        char32_t character = 0;
        char* inPointer = in;
        std::size_t inLeft = length;
        char* outPointer = reinterpret_cast<char*>(&character);
        std::size_t outLeft = sizeof character;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &inPointer, &inLeft, &outPointer, &outLeft) == static_cast<std::size_t>(-1) ||
            outLeft != 0)
            character = U'?';
        out += character;
        i += length;
    }
    return out;
}

std::string Utf8OfCharacters(const std::u32string& text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string Utf8OfCodePage(const char* text) {
    return Utf8OfCharacters(CharactersOfCodePage(text ? text : ""));
}

std::u32string CharactersOfUtf8(const std::string& text) {
    std::u32string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80         ? 1
                           : (lead >> 5) == 6  ? 2
                           : (lead >> 4) == 14 ? 3
                           : (lead >> 3) == 30 ? 4
                                               : 0;
        if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
            out += U'?';
            ++i;
            continue;
        }
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) valid = false;
            c = (c << 6) | (next & 0x3F);
        }
        i += valid ? static_cast<std::size_t>(length) : 1;
        out += valid ? c : U'?';
    }
    return out;
}

std::string CodePageOfUtf8(const std::string& text) {
    std::string out;
    iconv_t cd = Converter(false);
    for (char32_t c : CharactersOfUtf8(text)) {
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        char bytes[4];
        char* inPointer = reinterpret_cast<char*>(&c);
        std::size_t inLeft = sizeof c;
        char* outPointer = bytes;
        std::size_t outLeft = sizeof bytes;
        if (cd == reinterpret_cast<iconv_t>(-1)) {
            out += '?';
            continue;
        }
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &inPointer, &inLeft, &outPointer, &outLeft) == static_cast<std::size_t>(-1))
            out += '?';
        else
            out.append(bytes, sizeof bytes - outLeft);
    }
    return out;
}

std::string Latin1OfUtf8(const std::string& text) {
    std::string out;
    for (char32_t c : CharactersOfUtf8(text))
        out += c < 0x100 ? static_cast<char>(c) : '?';
    return out;
}

std::string Utf8OfLatin1(const std::string& text) {
    std::u32string characters;
    for (char c : text)
        characters += static_cast<char32_t>(static_cast<unsigned char>(c));
    return Utf8OfCharacters(characters);
}

std::string UnixLineBreaks(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
    return out;
}

std::string WindowsLineBreaks(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

} // namespace tv::x11
