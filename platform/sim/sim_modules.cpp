// The system's identity and modules on the simulated desktop: version, metrics, libraries and
// the exported procedures the program looks up.
#include "platform/sim/sim_internal.h"

#include <cctype>
#include <cstring>

namespace tv::sim {
namespace {
// USER's module handle, the one module GetModuleHandle knows.
constexpr std::uintptr_t USER_MODULE = 0x30;
// What LoadLibrary returns for a library that is not on the disk (an error code below 32).
constexpr std::uintptr_t LIBRARY_NOT_FOUND = 2;
} // namespace
} // namespace tv::sim

namespace tv {
using namespace sim;

DWORD GetVersion() {
    return State().version;
}

UINT GetDoubleClickTime() {
    return State().doubleClickTime;
}

int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN:
        return State().screenWidth;
    case SM_CYSCREEN:
        return State().screenHeight;
    case SM_CYCAPTION:
        return State().captionHeight;
    default:
        return 0;
    }
}

HMODULE LoadLibrary(const char* name) {
    std::string upper = name ? name : "";
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    Log("loadlibrary " + upper);
    if (!State().libraries.count(upper)) return reinterpret_cast<HMODULE>(LIBRARY_NOT_FOUND);
    HMODULE module = reinterpret_cast<HMODULE>(NewHandle());
    State().loadedLibraries[reinterpret_cast<std::uintptr_t>(module)] = upper;
    // The companion library provides the frame class of the dialogs while it is loaded.
    if (upper == "TAVRIN.DLL") {
        WNDCLASS frame{};
        frame.lpfnWndProc = CompanionFrameProc;
        frame.lpszClassName = "Rimframe";
        State().classes["RIMFRAME"] = frame;
    }
    return module;
}

void FreeLibrary(HMODULE module) {
    auto it = State().loadedLibraries.find(reinterpret_cast<std::uintptr_t>(module));
    if (it == State().loadedLibraries.end()) {
        Log("freelibrary ?");
        return;
    }
    Log("freelibrary " + it->second);
    if (it->second == "TAVRIN.DLL") State().classes.erase("RIMFRAME");
    State().loadedLibraries.erase(it);
}

HMODULE GetModuleHandle(const char* name) {
    std::string n = name ? name : "";
    if (n == "USER") return reinterpret_cast<HMODULE>(USER_MODULE);
    return nullptr;
}

FARPROC GetProcAddress(HMODULE module, const char* name) {
    if (reinterpret_cast<std::uintptr_t>(module) != USER_MODULE || !name) return nullptr;
    if (std::strcmp(name, "Keybd_Event") == 0)
        return State().keyboard.keybdEventExported ? reinterpret_cast<FARPROC>(&tv::keybd_event)
                                                   : nullptr;
    if (std::strcmp(name, "Mouse_Event") == 0) return reinterpret_cast<FARPROC>(&tv::mouse_event);
    return nullptr;
}

int GetModuleFileName(HINSTANCE, char* out, int size) {
    CopyText(out, "C:\\TAVRIN\\TAVRIN.EXE", static_cast<std::size_t>(size));
    return lstrlen(out);
}

UINT GetWindowsDirectory(char* out, UINT size) {
    CopyText(out, "C:\\WINDOWS", size);
    return static_cast<UINT>(lstrlen(out));
}

FARPROC MakeProcInstance(FARPROC proc, HINSTANCE) {
    return proc;
}
void FreeProcInstance(FARPROC) {
    Log("freeprocinstance");
}

} // namespace tv
