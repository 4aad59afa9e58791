// libFuzzer target for the ini engine: any bytes as a profile file, read, written, read back.
#include "platform/profile.h"
#include "platform/text.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

const std::string& TempPath() {
    static const std::string path = [] {
        // A memory file system when there is one: every write of the engine syncs its file.
        const char* dir = std::getenv("TMPDIR");
        if (!dir || !*dir) dir = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        return std::string(dir) + "/tavrin_profile_fuzz_" + std::to_string(::getpid()) + ".ini";
    }();
    static const bool cleanup = [] {
        return std::atexit([] { std::remove(path.c_str()); }) == 0;
    }();
    (void)cleanup;
    return path;
}

// The names of a zero-separated list (at most a few, to keep each run short).
std::vector<std::string> Names(const char* list, std::size_t limit) {
    std::vector<std::string> names;
    for (const char* p = list; *p && names.size() < limit; p += names.back().size() + 1)
        names.emplace_back(p);
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = TempPath();
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, file);
        std::fclose(file);
    } else {
        return 0;
    }
    // The first byte picks the code page, so both single- and double-byte parsing are covered.
    tv::SetActiveCodePage(size && (data[0] & 1) ? 932 : 1252);

    static char buffer[70000];
    static char small[16];
    const char* file = path.c_str();
    tv::GetPrivateProfileString(nullptr, nullptr, nullptr, buffer, sizeof buffer, file);
    std::vector<std::string> sections = Names(buffer, 8);
    for (int cut : {0, 1, 2, 3, 7})
        tv::GetPrivateProfileString(nullptr, nullptr, nullptr, small, cut, file);
    sections.push_back("AppsList$$");
    for (const std::string& section : sections) {
        tv::GetPrivateProfileString(section.c_str(), nullptr, nullptr, buffer, sizeof buffer, file);
        for (const std::string& key : Names(buffer, 16)) {
            char value[256];
            tv::GetPrivateProfileString(section.c_str(), key.c_str(), "0", value, sizeof value,
                                        file);
            tv::GetPrivateProfileString(section.c_str(), key.c_str(), nullptr, small, 5, file);
            tv::GetPrivateProfileInt(section.c_str(), key.c_str(), 1, file);
        }
        for (int cut : {1, 2, 9})
            tv::GetPrivateProfileString(section.c_str(), nullptr, nullptr, small, cut, file);
    }

    // Write a key into an existing section and into a new one, then read both back.
    const std::string target = sections.front();
    if (tv::WritePrivateProfileString(target.c_str(), "FuzzKey", "fuzz value", file)) {
        char value[64];
        tv::GetPrivateProfileString(target.c_str(), "FuzzKey", "", value, sizeof value, file);
        // Whatever the file held, the key just written reads back (listed names find their
        // section again; the first matching key line is the one replaced).
        if (std::strcmp(value, "fuzz value") != 0) std::abort();
    }
    if (tv::WritePrivateProfileString("Fuzz$$", "Key", "v", file)) {
        char value[8];
        tv::GetPrivateProfileString("Fuzz$$", "Key", "", value, sizeof value, file);
        if (std::strcmp(value, "v") != 0) std::abort();
    }
    tv::WritePrivateProfileString(target.c_str(), "FuzzKey", nullptr, file);
    tv::WritePrivateProfileString("Fuzz$$", nullptr, nullptr, file);
    tv::SetActiveCodePage(1252);
    return 0;
}
