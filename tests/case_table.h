// Support of the tables of cases that run as one test each: readable test names from the cases'
// own names, and the rows of text the program types.
#pragma once

#include "tests/sequence.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace tv::test {

// "F5 without modifiers: at its own key-up" -> "F5WithoutModifiersAtItsOwnKeyUp": the words of a
// case's name run together, each capitalised, as gtest allows names of letters and digits only.
inline std::string CaseName(const std::string& name) {
    std::string out;
    bool wordStart = true;
    for (unsigned char c : name) {
        if (c == '\'') continue; // "item's" is one word
        if (!std::isalnum(c)) {
            wordStart = true;
            continue;
        }
        out += wordStart ? static_cast<char>(std::toupper(c)) : static_cast<char>(c);
        wordStart = false;
    }
    return out.empty() ? "Unnamed" : out;
}

// The name generator of INSTANTIATE_TEST_SUITE_P for cases with a field `name`.
struct ByCaseName {
    template <class Case> std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return CaseName(info.param.name);
    }
};

// A case's number and a text of it in letters and digits, each other run of characters one "_",
// the text cut to maxLength: (3, "<CTRL>c") -> "3_CTRL_c". For cases named by what they play.
inline std::string IndexedName(std::size_t index, const std::string& text,
                               std::size_t maxLength = std::string::npos) {
    std::string name = std::to_string(index) + "_";
    for (unsigned char c : text.substr(0, maxLength)) {
        if (std::isalnum(c))
            name += static_cast<char>(c);
        else if (name.back() != '_')
            name += '_';
    }
    return name;
}

// The characters of text as the program sends them, one "char" row each.
inline Sequence Typed(const std::string& text) {
    Sequence rows;
    for (unsigned char c : text)
        rows.push_back("char " + sim::Hex2(c));
    return rows;
}

} // namespace tv::test
