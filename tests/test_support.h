// Shared test support: the worked example configuration and running the built tavrinctl.
#pragma once

#include "tests/worked_example.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace tv::test {

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ShellQuote(const std::string& arg) {
    std::string quoted = "'";
    for (char c : arg)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

struct TavrinctlOutput {
    int status = -1; // the exit status, -1 when it did not exit normally
    std::string out;
    std::string err;
};

// Runs the built tavrinctl with the arguments; environment is put before the command as
// assignments ("NAME=value ..."). Standard output and standard error come back whole.
inline TavrinctlOutput RunTavrinctl(const std::vector<std::string>& args,
                                    const std::string& environment = "") {
    static unsigned runs = 0;
    const std::filesystem::path errFile =
        std::filesystem::temp_directory_path() /
        ("tavrinctl-stderr-" + std::to_string(::getpid()) + "-" + std::to_string(++runs));
    std::string command = environment + " " + ShellQuote(TAVRINCTL_PATH);
    for (const std::string& a : args)
        command += " " + ShellQuote(a);
    command += " 2>" + ShellQuote(errFile.string());
    TavrinctlOutput result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer;
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        result.out.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream err(errFile, std::ios::binary);
    result.err.assign(std::istreambuf_iterator<char>(err), {});
    std::filesystem::remove(errFile);
    return result;
}

} // namespace tv::test
