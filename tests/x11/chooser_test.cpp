// The program browser's pieces on Linux: a chosen program's path as EXEC reads it, the filter
// list as a file chooser takes it, the chooser's command line.
#include <gtest/gtest.h>

#include "platform/x11/x11_chooser.h"
#include "platform/x11/x11_words.h"

#include <cstring>

namespace tv::x11 {
namespace {

// What EXEC does with the text: its first word is the program, the rest its parameters.
std::vector<std::string> ProgramAndArguments(const std::string& text) {
    const std::size_t blank = text.find(' ');
    std::vector<std::string> argv{text.substr(0, blank)};
    if (blank != std::string::npos)
        for (const std::string& word : SplitParameters(text.substr(blank + 1)))
            argv.push_back(word);
    return argv;
}

TEST(X11Chooser, APathIsWrittenSoThatExecStartsThatPath) {
    const struct {
        const char* path;
        const char* text;
        std::vector<std::string> argv; // as EXEC starts it
    } cases[] = {
        {"/usr/bin/xterm", "/usr/bin/xterm", {"/usr/bin/xterm"}},
        {"/opt/My Apps/run",
         "/usr/bin/env \"/opt/My Apps/run\"",
         {"/usr/bin/env", "/opt/My Apps/run"}},
        {"/opt/tab\there", "/usr/bin/env \"/opt/tab\there\"", {"/usr/bin/env", "/opt/tab\there"}},
        {"/opt/a \"quoted\" \\ name",
         "/usr/bin/env \"/opt/a \\\"quoted\\\" \\\\ name\"",
         {"/usr/bin/env", "/opt/a \"quoted\" \\ name"}},
        {"/opt/it's $HOME `id`",
         "/usr/bin/env \"/opt/it's $HOME `id`\"",
         {"/usr/bin/env", "/opt/it's $HOME `id`"}},
        // Without a blank EXEC takes the whole word as the program: quotes stay as they are.
        {"/opt/no\"blank", "/opt/no\"blank", {"/opt/no\"blank"}},
        {"/opt/ゲーム/起動", "/opt/ゲーム/起動", {"/opt/ゲーム/起動"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExecTextOfPath(c.path), c.text) << c.path;
        EXPECT_EQ(ProgramAndArguments(ExecTextOfPath(c.path)), c.argv) << c.path;
    }
}

TEST(X11Chooser, APathNoCommandCanNameIsNotWritten) {
    for (const char* path : {"", "/tmp/a>b", "/tmp/a b>c", "/tmp/line\nbreak", "/tmp/cr\rx"})
        EXPECT_EQ(ExecTextOfPath(path), "") << path;
}

// The filter list as the item editor makes it: texts ended by zero bytes, the list by an empty
// one.
std::string FilterList(std::initializer_list<const char*> texts) {
    std::string list;
    for (const char* text : texts)
        list.append(text, std::strlen(text) + 1);
    return list + '\0';
}

TEST(X11Chooser, WindowsProgramPatternsWidenToEveryFile) {
    const std::string list =
        FilterList({"Program", "*.EXE;*.COM;*.PIF;*.BAT", "All Files(*.*)", "*.*"});
    const std::vector<ChooserFilter> filters = ChooserFilters(list.c_str());
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[0].name, "Program");
    EXPECT_EQ(filters[0].patterns, std::vector<std::string>{"*"});
    EXPECT_EQ(filters[1].name, "All Files(*.*)");
    EXPECT_EQ(filters[1].patterns, std::vector<std::string>{"*"});

    const std::string other = FilterList({"Text", "*.txt;*.ini", "Empty", ""});
    const std::vector<ChooserFilter> kept = ChooserFilters(other.c_str());
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].patterns, (std::vector<std::string>{"*.txt", "*.ini"}));
    EXPECT_EQ(kept[1].patterns, std::vector<std::string>{"*"});
    EXPECT_TRUE(ChooserFilters(nullptr).empty());
}

TEST(X11Chooser, EachChooserIsAskedForTitleDirectoryAndFilters) {
    const std::vector<ChooserFilter> filters{{"Program", {"*"}}, {"Text", {"*.txt", "*.ini"}}};
    EXPECT_EQ(ChooserCommand(Chooser::Zenity, "/usr/bin/zenity", "Select Executable File",
                             "/home/u/.config/tavrin", filters),
              (std::vector<std::string>{
                  "/usr/bin/zenity", "--file-selection", "--title=Select Executable File",
                  "--filename=/home/u/.config/tavrin/", "--file-filter=Program | *",
                  "--file-filter=Text | *.txt *.ini"}));
    EXPECT_EQ(ChooserCommand(Chooser::Yad, "/usr/bin/yad", "T", "", filters),
              (std::vector<std::string>{"/usr/bin/yad", "--file", "--title=T",
                                        "--file-filter=Program | *",
                                        "--file-filter=Text | *.txt *.ini"}));
    EXPECT_EQ(ChooserCommand(Chooser::Kdialog, "/usr/bin/kdialog", "T", "/tmp/", filters),
              (std::vector<std::string>{"/usr/bin/kdialog", "--title", "T", "--getopenfilename",
                                        "/tmp/", "*|Program\n*.txt *.ini|Text"}));
}

} // namespace
} // namespace tv::x11
