// What the renderer's files share: the display, the faces, the colours and the open windows.
#pragma once

// The model's headers come before the X headers, whose macros (None, Bool...) would break them.
#include "platform/wm/wm_internal.h"
#include "platform/wm/wm_menu.h"
#include "platform/xrender/xrender.h"

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include <map>
#include <string>
#include <vector>

namespace tv::xrender {

// The colours of the Windows program (the classic 3-D scheme).
constexpr unsigned FACE = 0xC0C0C0;      // menus, boxes, buttons
constexpr unsigned LIGHT = 0xDFDFDF;     // the outer light edge of a raised frame
constexpr unsigned HILIGHT = 0xFFFFFF;   // the inner light edge; the emboss of grayed text
constexpr unsigned SHADOW = 0x808080;    // the inner dark edge; grayed text
constexpr unsigned DARK = 0x000000;      // the outer dark edge
constexpr unsigned TEXT = 0x000000;      // text
constexpr unsigned SELECTION = 0x000080; // the selected menu entry
constexpr unsigned SELECTED_TEXT = 0xFFFFFF;

// A label as drawn: UTF-8 text, and the part the "&" mnemonic underlines (start and length in
// bytes of the UTF-8 text; length 0: none).
struct Label {
    std::string text;
    std::size_t mnemonicStart = 0;
    std::size_t mnemonicLength = 0;
};
// Parses a label of the program's code page: "&&" is "&", "&x" underlines x.
Label ParseLabel(const std::string& codePageText);

// The rows of the small triangle on a scroll bar's buttons and a combo box's, from its base to
// its tip: each row's offset from the centre (down positive) and its half width.
struct ArrowRow {
    int dy;
    int halfWidth;
};
std::vector<ArrowRow> ArrowRows(bool up);

// Where the parts of a menu's entries go, in pixels from the entry's left edge.
struct MenuLayout {
    wm::MenuMetrics metrics;
    int labelX = 0;    // the label, after the check-mark column
    int hotKeyX = 0;   // the hot-key column: the text after a TAB
    int arrowSize = 0; // the submenu arrow's height (it points right, half as wide)
};

struct Renderer::Impl {
    Display* display = nullptr;
    int screen = 0;
    Visual* visual = nullptr;
    Colormap colormap = 0;
    GC gc = nullptr;
    XftFont* font = nullptr;
    XftFont* iconFont = nullptr; // the bold sign in a message box's icon
    std::map<unsigned, XftColor> colors;
    std::map<HMENU, MenuLayout> layouts;

    // One open level of the tracked menu, in a window of its own.
    struct MenuWindow {
        XWindowId window = 0;
        XftDraw* draw = nullptr;
        wm::MenuLevel level;
    };
    std::vector<MenuWindow> menus;

    // The open message box and its layout.
    struct BoxButton {
        int answer = 0;
        Label label;
        XRectangle rect{};
    };
    struct Box {
        const void* frame = nullptr; // the modal frame shown
        XWindowId window = 0;
        XftDraw* draw = nullptr;
        UINT type = 0;
        std::vector<std::string> lines; // UTF-8, wrapped
        int width = 0, height = 0;
        int iconSize = 0;
        XPoint icon{};
        XPoint text{}; // the first line's top-left corner
        std::vector<BoxButton> buttons;
        int focus = 0; // the focused button, the default one (the model's MessageBoxView)
    } box;

    // The open dialogs, each in a top-level window of its own drawn through a pixmap, and the
    // faces of their templates.
    struct DialogWindow {
        const void* frame = nullptr;
        HWND dialog = nullptr;
        XWindowId window = 0;
        unsigned long pixmap = 0;
        XftDraw* draw = nullptr;
        int width = 0, height = 0;
        XftFont* face = nullptr;
    };
    std::vector<DialogWindow> dialogs;
    // The focused edit box's caret: drawn or not, since when (the model's time).
    bool caretShown = true;
    DWORD caretSince = 0;
    std::map<std::string, XftFont*> faces; // by fontconfig name
    // A drop-down combo box's open list.
    struct DroppedList {
        HWND list = nullptr;
        XWindowId window = 0;
        XftDraw* draw = nullptr;
        int width = 0, height = 0;
    } dropped;

    // The icons of iconic windows of the model.
    struct IconWindow {
        XWindowId window = 0;
        XftDraw* draw = nullptr;
        int width = 0, height = 0;
    };
    std::map<HWND, IconWindow> icons;

    int FontHeight() const { return font->ascent + font->descent; }
    XftColor& Color(unsigned rgb);
    void SetGcColor(unsigned rgb);
    int TextWidth(const std::string& utf8, XftFont* face = nullptr) const;
    void DrawText(XftDraw* draw, unsigned rgb, int x, int baseline, const std::string& utf8,
                  XftFont* face = nullptr);
    // A text broken into lines of at most width pixels (a word or a character wider than that
    // stays whole): at blanks, between any two characters beyond ASCII (Japanese has no blanks)
    // but never before Japanese punctuation or a small kana, and at each line break.
    std::vector<std::string> WrapText(const std::string& utf8, int width,
                                      XftFont* face = nullptr) const;
    // A label with its mnemonic underlined.
    void DrawLabel(XftDraw* draw, XWindowId window, unsigned rgb, int x, int baseline,
                   const Label& label, XftFont* face = nullptr);
    // A raised 3-D frame in the rectangle (menus: the outer edge light grey; buttons: white).
    void DrawRaisedFrame(XWindowId window, int x, int y, int width, int height,
                         unsigned outerLight);
    XWindowId NewWindow(int x, int y, int width, int height, bool overrideRedirect);
    // The caption for the window manager: _NET_WM_NAME in UTF-8, and WM_NAME as old window
    // managers and tools read it (Latin-1, or COMPOUND_TEXT for Japanese).
    void SetCaption(XWindowId window, const std::string& utf8);

    // The menus (xrender_menu.cpp) and the message box (xrender_message_box.cpp).
    const MenuLayout& LayoutOf(HMENU menu);
    void ShowMenu(const wm::MenuTracking& tracking);
    void HideMenus();
    void DrawMenu(MenuWindow& menu);
    void ShowMessageBox(const wm::ModalFrame& frame, const wm::MessageBoxView& view);
    void HideMessageBox();
    void DrawMessageBox();
    void DrawIcon(HWND window, IconWindow& icon); // xrender_icon.cpp
    // A 32 by 32 picture of the resources, its transparent pixels left alone.
    void DrawPicture(unsigned long drawable, const PictureResource& picture, int x, int y);

    // The dialogs (xrender_dialog.cpp).
    XftFont* FaceOf(const DialogResource* dialog);
    XftFont* FaceOfWindow(HWND window);
    void ShowDialog(const wm::ModalFrame& frame);
    void HideDialog(const wm::ModalFrame& frame);
    DialogWindow* DialogOf(HWND window);
    void DrawDialog(DialogWindow& d);
    void DrawControl(DialogWindow& d, HWND control);
    void CopyToWindow(DialogWindow& d, int x, int y, int width, int height);
    void ShowDroppedList(HWND combo);
    void HideDroppedList();
    void DrawDroppedList();
};

} // namespace tv::xrender
