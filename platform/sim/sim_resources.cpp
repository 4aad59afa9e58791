// The beep, cursors and help of the simulated desktop.
#include "platform/help_pages.h"
#include "platform/sim/sim_internal.h"

namespace tv {
using namespace sim;

BOOL MessageBeep(UINT type) {
    Log("beep");
    return TRUE;
}

HCURSOR LoadCursor(HINSTANCE, const char*) {
    return nullptr;
}

HCURSOR LoadCursorById(HINSTANCE instance, int id) {
    // Without an instance the id itself is the handle, which is why SetCursor can compare a handle
    // with IDC_ARROW.
    if (!instance) return reinterpret_cast<HCURSOR>(static_cast<std::uintptr_t>(id));
    const PictureResource* cursor = ResourceCursor(id);
    return reinterpret_cast<HCURSOR>(const_cast<PictureResource*>(cursor));
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR old = State().currentCursor;
    State().currentCursor = cursor;
    // Only a change is logged, so setting the same cursor on each mouse move does not fill the
    // log.
    if (cursor != old) {
        std::uintptr_t value = reinterpret_cast<std::uintptr_t>(cursor);
        std::string name = value == IDC_ARROW ? "arrow" : "resource";
        // A cursor of the program is recognized by its resource address and logged by its number,
        // 1 to 3; this replaces the general name chosen above.
        for (int id = 1; id <= 3; ++id)
            if (cursor && reinterpret_cast<const void*>(ResourceCursor(id)) ==
                              reinterpret_cast<const void*>(cursor))
                name = std::to_string(id);
        Log("setcursor " + name);
    }
    return old;
}

// The help's pages are in help\ beside the program, C:\TAVRIN\TAVRIN.EXE here.
BOOL WinHelp(HWND, const char* helpFile, UINT command, DWORD data) {
    Log(std::string("winhelp ") + (helpFile ? helpFile : "") + " " + std::to_string(command) + " " +
        std::to_string(data));
    if (command == HELP_QUIT) return TRUE;
    State().lastHelpPage =
        "C:\\TAVRIN\\help\\" + HelpFolderOf(helpFile) + HelpPageOf(command, data);
    return State().helpBrowser ? TRUE : FALSE;
}

int LastHelpPage(char* out, int size) {
    if (!out || size <= 0) return 0;
    CopyText(out, State().lastHelpPage.c_str(), static_cast<std::size_t>(size));
    return lstrlen(out);
}

BOOL DestroyCursor(HCURSOR cursor) {
    std::string name = "resource";
    for (int id = 1; id <= 3; ++id)
        if (cursor && reinterpret_cast<const void*>(ResourceCursor(id)) ==
                          reinterpret_cast<const void*>(cursor))
            name = std::to_string(id);
    Log("destroycursor " + name);
    return cursor != nullptr;
}

} // namespace tv
