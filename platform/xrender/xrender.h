// The renderer of TAVRIN's own windows on X11: the window model's tracked pop-up menu and message
// boxes, drawn with Xlib and Xft as the Windows program draws them, sized from the font's metrics.
//
// A backend calls it from the model's drawing functions (wm_backend.h): MeasureMenu, ShowModal and
// HideModal, and has it redraw its windows on their Expose events. Texts stay in the code page of
// the program (tv::ActiveCodePage: Shift-JIS or Windows-1252) until they are drawn. The X headers
// stay inside the renderer's files: their macros (None, Bool, Status...) would break the model's
// names.
#pragma once

#include "platform/wm/wm_backend.h"

#include <memory>
#include <string>
#include <vector>

struct _XDisplay; // Xlib's Display

namespace tv::xrender {

using XWindowId = unsigned long; // an X window (Xlib's Window)

struct Style {
    std::string face; // a fontconfig name; empty: by the code page, IPAGothic for 932, else Sans
    int pixelSize = 13;
};

class Renderer {
  public:
    // Opens the face on the display; throws std::runtime_error when it cannot be opened.
    explicit Renderer(_XDisplay* display, Style style = {});
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // What the menu's entries measure with the face: the backend's MeasureMenu.
    wm::MenuMetrics MeasureMenu(HMENU menu);
    // The backend's ShowModal and HideModal: a tracked menu is drawn in override-redirect windows,
    // one for each open level, at the places the model gave them; a message box in a top-level
    // window of its own, centred on the screen. Other modal loops are left alone.
    void ShowModal(const wm::ModalFrame& frame);
    void HideModal(const wm::ModalFrame& frame);
    // What a dialog's face measures (the backend's MeasureDialog and MeasureText): the face of
    // the template (English: 9-point Arial, found as Liberation Sans), or the system font of the
    // code page (IPA Gothic for Japanese), at 96 dots an inch.
    wm::DialogMetrics MeasureDialog(const DialogResource& dialog);
    int MeasureText(HWND control, const std::string& text);
    // The backend's Painted: a shown dialog draws the window anew (the dialog itself: all of it),
    // in the colours its WM_CTLCOLOR answer gave (wm::LastPaint).
    void Painted(HWND window);
    // The backend's FocusMoved: the dialogs of both windows are drawn anew.
    void FocusMoved(HWND from, HWND to);
    // The caret of the focused edit box blinks as Windows' does: shown for CARET_BLINK_MS, then
    // hidden as long, counted from its last drawing (a key, a click, the focus moved: each shows
    // it). The backend calls it in each turn of its wait with the model's time; the answer is how
    // many milliseconds the caret stays as it is (-1: no caret on screen).
    static constexpr int CARET_BLINK_MS = 530;
    int BlinkCaret(DWORD now);
    // A window of the model while iconic, as Windows 3.1 shows one on the desktop: its class's
    // icon (a picture of the resources) and its title below, highlighted while it is active, with
    // the icon's top-left corner at x, y. ShowIcon again redraws it (after activation, say).
    XWindowId ShowIcon(HWND window, int x, int y);
    void HideIcon(HWND window);
    // Redraws one of the renderer's windows (an Expose event); false when it is none of them.
    bool Redraw(XWindowId window);

    // The open menus' windows, top first, and the open message box's window (0: none).
    std::vector<XWindowId> MenuWindows() const;
    XWindowId MessageBoxWindow() const;
    // The open dialogs' windows, the bottom one first, and the dialog an X window shows (null:
    // none); a point of that window is the model's screen point DialogOrigin(dialog) + (x, y).
    // A drop-down combo box's open list has a window of its own: DroppedListWindow.
    std::vector<XWindowId> DialogWindows() const;
    HWND DialogOfWindow(XWindowId window) const;
    POINT DialogOrigin(HWND dialog) const;
    XWindowId DroppedListWindow() const;
    // The answer (IDOK, IDYES...) of the open message box's button at a point of its window, 0
    // when no button is there.
    int MessageBoxButtonAt(int x, int y) const;

    // The text of the program's code page as UTF-8, for Xft and for window titles.
    static std::string ToUtf8(const std::string& text);

    // The renderer's state and drawing (xrender_internal.h), for its own files.
    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

} // namespace tv::xrender
