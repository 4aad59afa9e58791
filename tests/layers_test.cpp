// The layers of the source tree: each folder includes only the folders below it (docs/layers.md).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The folders a folder's files may include, itself always included. "platform" is the seam
// (api.h, the profile and text services, program.h), apart from its backends, the window model
// two of them share and the renderer of TAVRIN's own windows on X11.
const std::map<std::string, std::set<std::string>> kAllowed = {
    {"resources", {}},
    {"platform", {"resources"}},
    {"context", {"platform", "resources"}},
    {"store", {"context", "platform", "resources"}},
    {"commands", {"store", "context", "platform", "resources"}},
    {"hooks", {"commands", "store", "context", "platform", "resources"}},
    {"dialogs", {"commands", "store", "context", "platform", "resources"}},
    {"shell", {"dialogs", "hooks", "commands", "store", "context", "platform", "resources"}},
    {"platform/wm", {"platform", "resources"}},
    {"platform/xrender", {"platform/wm", "platform", "resources"}},
    {"platform/sim", {"platform/wm", "platform", "resources"}},
    {"platform/x11", {"platform/wm", "platform/xrender", "platform", "resources"}},
    {"platform/win32", {"platform", "resources"}},
    {"companion", {}},
};

// The folders of the platform layer below the seam: the backends, the window model and the
// renderer.
const char* const kPlatformParts[] = {"platform/sim/", "platform/win32/", "platform/wm/",
                                      "platform/xrender/", "platform/x11/"};

// The layer of a path relative to the source tree: its first folder, or the platform part's.
std::string LayerOf(const std::string& path) {
    for (const char* backend : kPlatformParts)
        if (path.rfind(backend, 0) == 0) return std::string(backend, std::strlen(backend) - 1);
    return path.substr(0, path.find('/'));
}

struct Include {
    std::string file;
    std::string target;
};

std::vector<Include> ProgramIncludes() {
    const fs::path root = TAVRIN_SOURCE_DIR;
    const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<Include> found;
    for (const auto& [layer, unused] : kAllowed) {
        if (!fs::is_directory(root / layer)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / layer)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".h" && ext != ".cpp") continue;
            const std::string file = fs::relative(entry.path(), root).generic_string();
            if (LayerOf(file) != layer) continue; // a backend's file, seen from "platform"
            std::ifstream in(entry.path());
            std::string line;
            std::smatch match;
            while (std::getline(in, line))
                if (std::regex_search(line, match, include)) found.push_back({file, match[1]});
        }
    }
    return found;
}

TEST(Layers, EveryIncludeGoesDownward) {
    const std::vector<Include> includes = ProgramIncludes();
    ASSERT_GT(includes.size(), 50u) << "the source tree was not found at " << TAVRIN_SOURCE_DIR;
    for (const Include& edge : includes) {
        // Includes without a folder are the backends' own headers next to them.
        if (edge.target.find('/') == std::string::npos) continue;
        const std::string from = LayerOf(edge.file);
        const std::string to = LayerOf(edge.target);
        if (from == to) continue;
        EXPECT_TRUE(kAllowed.at(from).count(to))
            << edge.file << " includes " << edge.target << ": " << from << " may not use " << to;
    }
}

TEST(Layers, BackendsSeeOnlyTheSeamOfTheProgram) {
    for (const Include& edge : ProgramIncludes()) {
        const std::string from = LayerOf(edge.file);
        if (from.rfind("platform/", 0) != 0 || LayerOf(edge.target) != "platform") continue;
        const std::set<std::string> seam = {"platform/api.h",       "platform/api_types.h",
                                            "platform/profile.h",   "platform/profile_host.h",
                                            "platform/text.h",      "platform/program.h",
                                            "platform/help_pages.h"};
        EXPECT_TRUE(seam.count(edge.target)) << edge.file << " includes " << edge.target;
    }
}

// The window model is the same code on every backend that runs it: it calls the backend only
// through wm_backend.h, and neither the program's entry points nor the profile engine.
TEST(Layers, TheWindowModelSeesOnlyTheWindowServicesOfTheSeam) {
    const std::set<std::string> allowed = {"platform/api.h", "platform/api_types.h",
                                           "platform/text.h"};
    for (const Include& edge : ProgramIncludes()) {
        if (LayerOf(edge.file) != "platform/wm" || LayerOf(edge.target) != "platform") continue;
        EXPECT_TRUE(allowed.count(edge.target)) << edge.file << " includes " << edge.target;
    }
}

// The program asks the engine for a profile's path; where profiles live is the backends' business.
TEST(Layers, OnlyTheEngineAndTheBackendsSeeTheProfileHostService) {
    const std::set<std::string> platformLayers = {"platform", "platform/sim", "platform/win32",
                                                  "platform/x11"};
    for (const Include& edge : ProgramIncludes()) {
        if (edge.target == "platform/profile_host.h") {
            EXPECT_TRUE(platformLayers.count(LayerOf(edge.file))) << edge.file;
        }
    }
}

} // namespace
