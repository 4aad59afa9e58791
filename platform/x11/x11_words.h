// EXEC's parameters as the arguments of the program it starts on Linux.
#pragma once

#include <string>
#include <vector>

namespace tv::x11 {

// The words of a parameter text as a shell splits them: blanks (space, tab) separate, double and
// single quotes group (a backslash in double quotes takes the next character), a backslash outside
// quotes takes the next character, an empty pair of quotes is an empty word. Nothing is expanded
// (no $, *, ~ or `...`) and no shell runs; an unclosed quote runs to the end.
std::vector<std::string> SplitParameters(const std::string& text);

} // namespace tv::x11
