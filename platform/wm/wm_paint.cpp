// Message boxes, strings, icons and painting of the window model.
#include "platform/wm/wm_internal.h"

#include <algorithm>

namespace tv::wm {
namespace {
// Stock objects are handles of their own, above the counter's; painting uses one device context.
constexpr std::uintptr_t FIRST_STOCK_OBJECT = 0x1000;
constexpr std::uintptr_t PAINT_DC = 0x2000;

// The button sets and answers that TAVRIN's calls do not name (api_types.h has only theirs).
constexpr UINT BUTTONS_MASK = 0x000F;
constexpr UINT ABORT_RETRY_IGNORE = 0x0002, YES_NO_CANCEL = 0x0003, RETRY_CANCEL = 0x0005;
constexpr UINT DEFAULT_BUTTON_MASK = 0x0F00; // MB_DEFBUTTON2 0x100, MB_DEFBUTTON3 0x200
constexpr int ID_ABORT = 3, ID_RETRY = 4, ID_IGNORE = 5;

// The letter a button's label underlines, 0 for none (OK and Cancel).
char MnemonicOf(int answer) {
    switch (answer) {
    case IDYES:
        return 'Y';
    case IDNO:
        return 'N';
    case ID_ABORT:
        return 'A';
    case ID_RETRY:
        return 'R';
    case ID_IGNORE:
        return 'I';
    default:
        return 0;
    }
}

// Where a box of this type opens its focus: its default button.
int DefaultButtonOf(UINT type) {
    const int count = static_cast<int>(MessageBoxButtons(type).size());
    return std::min(count - 1, static_cast<int>((type & DEFAULT_BUTTON_MASK) >> 8));
}
} // namespace

std::vector<int> MessageBoxButtons(UINT type) {
    switch (type & BUTTONS_MASK) {
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case ABORT_RETRY_IGNORE:
        return {ID_ABORT, ID_RETRY, ID_IGNORE};
    case YES_NO_CANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case RETRY_CANCEL:
        return {ID_RETRY, IDCANCEL};
    default:
        return {IDOK};
    }
}

int MessageBoxAnswerOfKey(const MessageBoxView& view, WPARAM vk) {
    const std::vector<int> buttons = MessageBoxButtons(view.type);
    switch (vk) {
    case VK_RETURN:
    case VK_SPACE:
        return view.focus >= 0 && view.focus < static_cast<int>(buttons.size())
                   ? buttons[static_cast<std::size_t>(view.focus)]
                   : 0;
    case VK_ESCAPE:
        if (std::find(buttons.begin(), buttons.end(), IDCANCEL) != buttons.end()) return IDCANCEL;
        return buttons.size() == 1 && buttons[0] == IDOK ? IDOK : 0;
    default:
        for (int answer : buttons)
            if (MnemonicOf(answer) && static_cast<WPARAM>(MnemonicOf(answer)) == vk) return answer;
        return 0;
    }
}

bool MoveMessageBoxFocus(MessageBoxView& view, WPARAM vk, bool shift) {
    int step = 0;
    if (vk == VK_TAB) step = shift ? -1 : 1;
    if (vk == VK_RIGHT || vk == VK_DOWN) step = 1;
    if (vk == VK_LEFT || vk == VK_UP) step = -1;
    if (!step) return false;
    const int count = static_cast<int>(MessageBoxButtons(view.type).size());
    view.focus = ((view.focus + step) % count + count) % count;
    return true;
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
    MessageBoxView view{owner, caption ? caption : "", text ? text : "", type,
                        DefaultButtonOf(type)};
    ModalFrame frame;
    frame.kind = ModalKind::MessageBox;
    frame.description = view.caption + ": " + view.text;
    frame.data = &view;
    // The box has the keyboard: its keys move its focus or answer it, and reach no window.
    int answer = RunModal(frame, [&](MSG& msg) {
        if (!IsKeyboardMessage(msg.message)) return false;
        if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return true;
        if (MoveMessageBoxFocus(view, msg.wParam, KeyStateDown(VK_SHIFT))) {
            ShowModal(frame);
        } else if (const int given = MessageBoxAnswerOfKey(view, msg.wParam)) {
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
