// EXEC's parameters as a Linux program's arguments: split as a shell splits words, nothing
// expanded.
#include <gtest/gtest.h>

#include "platform/x11/x11_words.h"

namespace tv::x11 {
namespace {

TEST(X11Words, ParametersSplitAsAShellSplitsWords) {
    const struct {
        const char* text;
        std::vector<std::string> words;
    } cases[] = {
        {"", {}},
        {"   ", {}},
        {"notes.txt", {"notes.txt"}},
        {"-e top", {"-e", "top"}},
        {"  a \t b  ", {"a", "b"}},
        {"-T \"Started by TAVRIN\" -e sleep 60", {"-T", "Started by TAVRIN", "-e", "sleep", "60"}},
        {"'it''s' x", {"its", "x"}},
        {"\"a \\\"quoted\\\" word\"", {"a \"quoted\" word"}},
        {"'single \\ keeps' z", {"single \\ keeps", "z"}},
        {"a\\ b c", {"a b", "c"}},
        {"\"\" x", {"", "x"}},
        {"\"unclosed quote", {"unclosed quote"}},
        {"$HOME *.txt ~/x `id` $(id); rm -rf /",
         {"$HOME", "*.txt", "~/x", "`id`", "$(id);", "rm", "-rf", "/"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitParameters(c.text), c.words) << c.text;
}

} // namespace
} // namespace tv::x11
