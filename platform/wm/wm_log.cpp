// The event log of the window model: what leaves the program, line by line, and the names
// of messages as the logs and records spell them.
#include "platform/wm/wm_internal.h"

#include <cstdio>

namespace tv::wm {

std::string Hex2(unsigned value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%02x", value);
    return buffer;
}

void Log(const std::string& line) {
    Model().events.push_back(line);
    if (Model().eventSink) Model().eventSink(line);
}

std::vector<std::string> EventsSince(size_t start) {
    if (start >= Model().events.size()) return {};
    return {Model().events.begin() + static_cast<long>(start), Model().events.end()};
}

const char* MessageName(UINT message) {
    static const struct {
        UINT message;
        const char* name;
    } names[] = {{WM_CREATE, "WM_CREATE"},
                 {WM_SETFOCUS, "WM_SETFOCUS"},
                 {WM_KILLFOCUS, "WM_KILLFOCUS"},
                 {WM_KEYDOWN, "WM_KEYDOWN"},
                 {WM_KEYUP, "WM_KEYUP"},
                 {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"},
                 {WM_SYSKEYUP, "WM_SYSKEYUP"},
                 {WM_CHAR, "WM_CHAR"},
                 {WM_SYSCHAR, "WM_SYSCHAR"},
                 {WM_VSCROLL, "WM_VSCROLL"},
                 {WM_HSCROLL, "WM_HSCROLL"},
                 {WM_MOUSEMOVE, "WM_MOUSEMOVE"},
                 {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
                 {WM_LBUTTONUP, "WM_LBUTTONUP"},
                 {WM_LBUTTONDBLCLK, "WM_LBUTTONDBLCLK"},
                 {WM_RBUTTONDOWN, "WM_RBUTTONDOWN"},
                 {WM_RBUTTONUP, "WM_RBUTTONUP"},
                 {WM_RBUTTONDBLCLK, "WM_RBUTTONDBLCLK"}};
    for (const auto& row : names)
        if (row.message == message) return row.name;
    return nullptr;
}

} // namespace tv::wm
