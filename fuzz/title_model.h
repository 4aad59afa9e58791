// The fuzz targets' model of title patterns, written from the rules, not from MatchTitle.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace fuzz_model {

inline bool IsLead(unsigned char c, bool doubleByte) {
    return doubleByte && ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC));
}

// The rules, on the pattern's characters: the last "*" character (never a trail byte), a final
// one cut off, then a leading "*": contains (with a final star) or ends with; otherwise starts
// with; no star at all: equal. The pattern counts to 255 bytes of whole characters.
inline bool TitleModel(const std::string& title, const std::string& fullPattern, bool doubleByte) {
    std::vector<std::size_t> starts; // where each character of the pattern starts
    std::size_t i = 0;
    while (i < fullPattern.size()) {
        const std::size_t step = IsLead(static_cast<unsigned char>(fullPattern[i]), doubleByte) &&
                                         i + 1 < fullPattern.size()
                                     ? 2
                                     : 1;
        if (i + step > 255) break;
        starts.push_back(i);
        i += step;
    }
    std::string pattern = fullPattern.substr(0, i);
    std::size_t lastStar = std::string::npos;
    for (std::size_t start : starts)
        if (pattern[start] == '*') lastStar = start;
    if (lastStar == std::string::npos) return title == pattern;
    const bool trailing = lastStar + 1 == pattern.size();
    if (trailing) pattern.pop_back();
    if (!pattern.empty() && pattern[0] == '*') {
        const std::string inner = pattern.substr(1);
        if (trailing && title.find(inner) != std::string::npos) return true;
        return title.size() >= inner.size() &&
               title.compare(title.size() - inner.size(), inner.size(), inner) == 0;
    }
    return title.compare(0, pattern.size(), pattern) == 0;
}

} // namespace fuzz_model
