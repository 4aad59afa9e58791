// The program browser's texts and command lines (see x11_chooser.h).
#include "platform/x11/x11_chooser.h"

#include <cstring>

namespace tv::x11 {

namespace {

bool Has(const std::string& text, const char* characters) {
    return text.find_first_of(characters) != std::string::npos;
}

std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// A pattern that stands for programs on Windows, or for every file.
bool WidensToEveryFile(const std::string& pattern) {
    const std::string upper = Upper(pattern);
    for (const char* windows : {"*.EXE", "*.COM", "*.PIF", "*.BAT", "*.*"})
        if (upper == windows) return true;
    return false;
}

std::string Joined(const std::vector<std::string>& words, const char* between) {
    std::string out;
    for (const std::string& word : words)
        out += (out.empty() ? "" : between) + word;
    return out;
}

} // namespace

std::string ExecTextOfPath(const std::string& path) {
    if (path.empty() || Has(path, ">\r\n")) return {};
    if (!Has(path, " \t")) return path;
    std::string quoted = "\"";
    for (char c : path) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return "/usr/bin/env " + quoted + "\"";
}

std::vector<ChooserFilter> ChooserFilters(const char* filterList) {
    std::vector<ChooserFilter> filters;
    for (const char* p = filterList; p && *p;) {
        ChooserFilter filter;
        filter.name = p;
        p += std::strlen(p) + 1;
        const std::string patterns = p;
        if (*p) p += std::strlen(p) + 1;
        std::size_t start = 0;
        bool everyFile = false;
        while (start <= patterns.size()) {
            std::size_t end = patterns.find(';', start);
            if (end == std::string::npos) end = patterns.size();
            const std::string pattern = patterns.substr(start, end - start);
            if (WidensToEveryFile(pattern))
                everyFile = true;
            else if (!pattern.empty())
                filter.patterns.push_back(pattern);
            start = end + 1;
        }
        if (everyFile || filter.patterns.empty()) filter.patterns = {"*"};
        filters.push_back(filter);
    }
    return filters;
}

std::vector<std::string> ChooserCommand(Chooser chooser, const std::string& program,
                                        const std::string& title, const std::string& directory,
                                        const std::vector<ChooserFilter>& filters) {
    std::vector<std::string> argv{program};
    const std::string start =
        directory.empty() || directory.back() == '/' ? directory : directory + "/";
    if (chooser == Chooser::Kdialog) {
        // kdialog: "PATTERNS|DESCRIPTION" lines; the start directory before them.
        std::vector<std::string> lines;
        for (const ChooserFilter& filter : filters)
            lines.push_back(Joined(filter.patterns, " ") + "|" + filter.name);
        argv.insert(argv.end(), {"--title", title, "--getopenfilename", start.empty() ? "." : start,
                                 Joined(lines, "\n")});
        return argv;
    }
    // zenity and yad: "DESCRIPTION | PATTERNS", one option each, the first one selected.
    argv.push_back(chooser == Chooser::Yad ? "--file" : "--file-selection");
    argv.push_back("--title=" + title);
    if (!start.empty()) argv.push_back("--filename=" + start);
    for (const ChooserFilter& filter : filters)
        argv.push_back("--file-filter=" + filter.name + " | " + Joined(filter.patterns, " "));
    return argv;
}

} // namespace tv::x11
