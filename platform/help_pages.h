// The help's pages, as both backends show them for WinHelp: HTML pages in the folder "help"
// beside TAVRIN.EXE, index.html for the index and one page for each help context of the
// dialogs. The pages of a help file named inside a folder ("ja\TAVRIN.HLP") are in that folder
// of "help" ("help\ja").
#pragma once

#include "platform/api_types.h"

#include <cstring>
#include <string>

namespace tv {

inline const char* HelpPageOf(UINT command, DWORD context) {
    if (command != HELP_CONTEXT) return "index.html";
    switch (context) {
    case 2:
        return "applications.html";
    case 3:
        return "menus.html";
    case 4:
    case 5:
        return "items.html";
    case 6:
        return "preferences.html";
    default:
        return "index.html";
    }
}

// The folder part of a help file's name, with its last backslash ("ja\"), or "".
inline std::string HelpFolderOf(const char* helpFile) {
    if (!helpFile) return {};
    const char* slash = std::strrchr(helpFile, '\\');
    return slash ? std::string(helpFile, static_cast<std::size_t>(slash - helpFile + 1))
                 : std::string();
}

} // namespace tv
