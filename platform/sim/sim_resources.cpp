// Message boxes, strings, icons, cursors and painting on the simulated desktop.
#include "platform/help_pages.h"
#include "platform/sim/sim_internal.h"

namespace tv::sim {
namespace {
// Stock objects are handles of their own, above the counter's; painting uses one device context.
constexpr std::uintptr_t FIRST_STOCK_OBJECT = 0x1000;
constexpr std::uintptr_t PAINT_DC = 0x2000;
} // namespace
} // namespace tv::sim

namespace tv {
using namespace sim;

int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    std::string line =
        "msgbox " + Hex2(type) + " " + (caption ? caption : "") + ": " + (text ? text : "");
    Log(line);
    if (State().messageBoxSink) State().messageBoxSink(text ? text : "");
    if (State().messageBoxAutoAnswer) return State().messageBoxAutoAnswer;
    ModalFrame frame;
    frame.kind = ModalKind::MessageBox;
    frame.description = std::string(caption ? caption : "") + ": " + (text ? text : "");
    int answer = RunModal(frame);
    Log("msgbox-answer " + std::to_string(answer));
    return answer;
}

BOOL MessageBeep(UINT type) {
    Log("beep");
    return TRUE;
}

int LoadString(HINSTANCE, UINT id, char* out, int size) {
    if (!out || size <= 0) return 0;
    const char* text = ResourceString(id);
    CopyText(out, text ? text : "", static_cast<std::size_t>(size));
    return text ? lstrlen(out) : 0;
}

HICON LoadIcon(HINSTANCE, const char* name) {
    if (!name || !ResourceIcon(name)) return nullptr;
    return reinterpret_cast<HICON>(const_cast<PictureResource*>(ResourceIcon(name)));
}

HCURSOR LoadCursor(HINSTANCE, const char*) {
    return nullptr;
}

HCURSOR LoadCursorById(HINSTANCE instance, int id) {
    if (!instance) return reinterpret_cast<HCURSOR>(static_cast<std::uintptr_t>(id));
    const PictureResource* cursor = ResourceCursor(id);
    return reinterpret_cast<HCURSOR>(const_cast<PictureResource*>(cursor));
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR old = State().currentCursor;
    State().currentCursor = cursor;
    if (cursor != old) {
        std::uintptr_t value = reinterpret_cast<std::uintptr_t>(cursor);
        std::string name = value == IDC_ARROW ? "arrow" : "resource";
        for (int id = 1; id <= 3; ++id)
            if (cursor && reinterpret_cast<const void*>(ResourceCursor(id)) ==
                              reinterpret_cast<const void*>(cursor))
                name = std::to_string(id);
        Log("setcursor " + name);
    }
    return old;
}

HGDIOBJ GetStockObject(int object) {
    return reinterpret_cast<HGDIOBJ>(FIRST_STOCK_OBJECT + static_cast<std::uintptr_t>(object));
}

HDC BeginPaint(HWND, PAINTSTRUCT* paint) {
    HDC dc = reinterpret_cast<HDC>(PAINT_DC);
    if (paint) *paint = PAINTSTRUCT{dc, FALSE, {0, 0, 0, 0}};
    return dc;
}
void EndPaint(HWND, const PAINTSTRUCT*) {}
HGDIOBJ SelectObject(HDC, HGDIOBJ object) {
    return object;
}
DWORD SetBkColor(HDC dc, DWORD color) {
    DWORD& background = State().deviceContexts[reinterpret_cast<std::uintptr_t>(dc)].background;
    DWORD old = background;
    background = color;
    return old;
}
DWORD SetTextColor(HDC dc, DWORD color) {
    DWORD& text = State().deviceContexts[reinterpret_cast<std::uintptr_t>(dc)].textColor;
    DWORD old = text;
    text = color;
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

} // namespace tv
