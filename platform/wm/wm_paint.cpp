// Message boxes, strings, icons and painting of the window model.
#include "platform/wm/wm_internal.h"

namespace tv::wm {
namespace {
// Stock objects are handles of their own, above the counter's; painting uses one device context.
constexpr std::uintptr_t FIRST_STOCK_OBJECT = 0x1000;
constexpr std::uintptr_t PAINT_DC = 0x2000;
} // namespace

int MessageBoxAnswerOfKey(UINT type, WPARAM vk) {
    const UINT buttons = type & 0xF;
    switch (vk) {
    case VK_RETURN:
    case VK_SPACE:
        return buttons == MB_YESNO ? IDYES : IDOK;
    case VK_ESCAPE:
        return buttons == MB_OKCANCEL ? IDCANCEL : buttons == MB_OK ? IDOK : 0;
    case 'Y':
        return buttons == MB_YESNO ? IDYES : 0;
    case 'N':
        return buttons == MB_YESNO ? IDNO : 0;
    default:
        return 0;
    }
}

namespace {

bool IsKeyboardMessage(UINT message) {
    return message >= WM_KEYDOWN && message <= WM_SYSKEYUP;
}

} // namespace

bool BrushColor(std::uintptr_t brush, DWORD* rgb) {
    static constexpr DWORD STOCK_COLORS[] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000};
    if (brush < FIRST_STOCK_OBJECT ||
        brush - FIRST_STOCK_OBJECT >= sizeof STOCK_COLORS / sizeof STOCK_COLORS[0])
        return false;
    *rgb = STOCK_COLORS[brush - FIRST_STOCK_OBJECT];
    return true;
}

} // namespace tv::wm

namespace tv {
using namespace wm;

int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    std::string line =
        "msgbox " + Hex2(type) + " " + (caption ? caption : "") + ": " + (text ? text : "");
    Log(line);
    if (Model().messageBoxSink) Model().messageBoxSink(text ? text : "");
    if (Model().messageBoxAutoAnswer) return Model().messageBoxAutoAnswer;
    MessageBoxView view{owner, caption ? caption : "", text ? text : "", type};
    ModalFrame frame;
    frame.kind = ModalKind::MessageBox;
    frame.description = view.caption + ": " + view.text;
    frame.data = &view;
    // The box has the keyboard: its keys answer it and reach no window.
    int answer = RunModal(frame, [&](MSG& msg) {
        if (!IsKeyboardMessage(msg.message)) return false;
        if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN)
            if (const int given = MessageBoxAnswerOfKey(type, msg.wParam)) {
                frame.result = given;
                frame.done = true;
            }
        return true;
    });
    Log("msgbox-answer " + std::to_string(answer));
    return answer;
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
    DWORD& background = Model().deviceContexts[reinterpret_cast<std::uintptr_t>(dc)].background;
    DWORD old = background;
    background = color;
    return old;
}
DWORD SetTextColor(HDC dc, DWORD color) {
    DWORD& text = Model().deviceContexts[reinterpret_cast<std::uintptr_t>(dc)].textColor;
    DWORD old = text;
    text = color;
    return old;
}

} // namespace tv
