// A message box drawn as the Windows program's: its icon, the text wrapped beside it, the buttons
// centred below, the focused one framed as the default with the dotted focus rectangle inside;
// the caption is the window's title, which the window manager draws.
#include "platform/xrender/xrender_internal.h"

#include "platform/text.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace tv::xrender {

namespace {

constexpr UINT ICON_MASK = 0xF0;
constexpr int ID_ABORT = 3, ID_RETRY = 4, ID_IGNORE = 5;

struct ButtonText {
    const char* english;
    const char* japanese; // UTF-8
};

// A button's label by its answer, as Windows labels it in each language.
ButtonText TextOf(int answer) {
    switch (answer) {
    case IDCANCEL:
        return {"Cancel", "キャンセル"};
    case IDYES:
        return {"&Yes", "はい(&Y)"};
    case IDNO:
        return {"&No", "いいえ(&N)"};
    case ID_ABORT:
        return {"&Abort", "中止(&A)"};
    case ID_RETRY:
        return {"&Retry", "再試行(&R)"};
    case ID_IGNORE:
        return {"&Ignore", "無視(&I)"};
    default:
        return {"OK", "OK"};
    }
}

// A label given in UTF-8 (the buttons' own texts), parsed as the program's labels are.
Label Utf8Label(const std::string& text) {
    Label label;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size() && text[i + 1] != '&') {
            label.mnemonicStart = label.text.size();
            label.mnemonicLength = 1;
            continue;
        }
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        label.text += text[i];
    }
    return label;
}

} // namespace

void Renderer::Impl::ShowMessageBox(const wm::ModalFrame& frame, const wm::MessageBoxView& view) {
    if (box.frame == &frame) { // already shown: only its focus moves
        if (box.focus != view.focus) {
            box.focus = view.focus;
            DrawMessageBox();
        }
        return;
    }
    HideMessageBox();
    box.frame = &frame;
    box.type = view.type;
    const int text = FontHeight();
    const int margin = std::max(8, text * 3 / 4);
    const int screenWidth = DisplayWidth(display, screen);
    const int screenHeight = DisplayHeight(display, screen);

    // The text wrapped to at most five eighths of the screen: at blanks, and between any two
    // characters beyond ASCII (Japanese has no blanks), and at each line break.
    const int wrapWidth = std::max(text * 10, screenWidth * 5 / 8);
    box.lines = WrapText(Renderer::ToUtf8(view.text), wrapWidth, font);
    int textWidth = 0;
    for (const std::string& l : box.lines)
        textWidth = std::max(textWidth, TextWidth(l));
    const int textHeight = static_cast<int>(box.lines.size()) * text;

    box.iconSize = (view.type & ICON_MASK) ? text * 2 : 0;
    const int contentHeight = std::max(box.iconSize, textHeight);
    box.icon = {static_cast<short>(margin), static_cast<short>(margin)};
    const int textLeft = box.iconSize ? margin + box.iconSize + margin * 3 / 2 : margin * 3 / 2;
    box.text = {static_cast<short>(textLeft),
                static_cast<short>(margin + (contentHeight - textHeight) / 2)};

    // Buttons of one width, the widest label's with room around it, and never narrower than five
    // text heights (the Windows program's 75 by 23 pixels at its 8-point face).
    const bool japanese = ActiveCodePage() == 932;
    box.buttons.clear();
    int buttonWidth = text * 5;
    for (int answer : wm::MessageBoxButtons(view.type)) {
        const ButtonText b = TextOf(answer);
        BoxButton button;
        button.answer = answer;
        button.label = Utf8Label(japanese ? b.japanese : b.english);
        buttonWidth = std::max(buttonWidth, TextWidth(button.label.text) + text * 2);
        box.buttons.push_back(button);
    }
    const int buttonHeight = text + text / 2 + 2;
    const int gap = std::max(6, text / 2);
    const int count = static_cast<int>(box.buttons.size());
    const int buttonsWidth = count * buttonWidth + (count - 1) * gap;
    box.width = std::max(textLeft + textWidth + margin * 2, buttonsWidth + margin * 2);
    // The caption must fit the title bar the window manager draws.
    box.width = std::max(box.width, TextWidth(Renderer::ToUtf8(view.caption)) + text * 4);
    box.height = margin + contentHeight + margin + buttonHeight + margin;
    const int buttonsTop = margin + contentHeight + margin;
    for (int i = 0; i < count; ++i)
        box.buttons[static_cast<std::size_t>(i)].rect = {
            static_cast<short>((box.width - buttonsWidth) / 2 + i * (buttonWidth + gap)),
            static_cast<short>(buttonsTop), static_cast<unsigned short>(buttonWidth),
            static_cast<unsigned short>(buttonHeight)};
    box.focus = view.focus;

    const int x = std::max(0, (screenWidth - box.width) / 2);
    const int y = std::max(0, (screenHeight - box.height) / 2);
    box.window = NewWindow(x, y, box.width, box.height, false);
    box.draw = XftDrawCreate(display, box.window, visual, colormap);
    // The caption; a fixed size; a dialog's type, so that it is placed and decorated as one.
    SetCaption(box.window, Renderer::ToUtf8(view.caption));
    const Atom dialogType = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty(display, box.window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False),
                    XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&dialogType), 1);
    // As a Windows message box: moved and closed, never resized, minimised or maximised (the
    // window manager's Motif hints: functions move and close; decorations border, title, menu).
    struct {
        unsigned long flags, functions, decorations;
        long inputMode;
        unsigned long status;
    } motif{3, 0x04 | 0x20, 0x02 | 0x08 | 0x10, 0, 0};
    const Atom motifHints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(display, box.window, motifHints, motifHints, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&motif), 5);
    XSizeHints hints{};
    hints.flags = PPosition | PMinSize | PMaxSize;
    hints.x = x;
    hints.y = y;
    hints.min_width = hints.max_width = box.width;
    hints.min_height = hints.max_height = box.height;
    XSetWMNormalHints(display, box.window, &hints);
    // A box asked above a dialog stays above it.
    if (!dialogs.empty()) XSetTransientForHint(display, box.window, dialogs.back().window);
    XMapRaised(display, box.window);
    DrawMessageBox();
}

void Renderer::Impl::HideMessageBox() {
    if (!box.window) return;
    XftDrawDestroy(box.draw);
    XDestroyWindow(display, box.window);
    box = Box{};
}

void Renderer::Impl::DrawMessageBox() {
    const XWindowId w = box.window;
    SetGcColor(FACE);
    XFillRectangle(display, w, gc, 0, 0, static_cast<unsigned>(box.width),
                   static_cast<unsigned>(box.height));

    // The icon: a red disc with a white cross (stop), a white disc with a blue "?" or "i"
    // (question, information), a yellow triangle with a black "!" (exclamation).
    if (box.iconSize) {
        const int s = box.iconSize, x = box.icon.x, y = box.icon.y;
        const UINT icon = box.type & ICON_MASK;
        unsigned fill = HILIGHT, signColor = 0x0000FF;
        const char* sign = icon == MB_ICONQUESTION ? "?" : "i";
        if (icon == MB_ICONEXCLAMATION) {
            XPoint triangle[] = {{static_cast<short>(x + s / 2), static_cast<short>(y)},
                                 {static_cast<short>(x + s - 1), static_cast<short>(y + s - 1)},
                                 {static_cast<short>(x), static_cast<short>(y + s - 1)}};
            SetGcColor(0xFFFF00);
            XFillPolygon(display, w, gc, triangle, 3, Convex, CoordModeOrigin);
            SetGcColor(DARK);
            XDrawLines(display, w, gc, triangle, 3, CoordModeOrigin);
            XDrawLine(display, w, gc, triangle[2].x, triangle[2].y, triangle[0].x, triangle[0].y);
            signColor = DARK;
            sign = "!";
        } else {
            if (icon == MB_ICONHAND) fill = 0xFF0000;
            SetGcColor(fill);
            XFillArc(display, w, gc, x, y, static_cast<unsigned>(s), static_cast<unsigned>(s), 0,
                     360 * 64);
            SetGcColor(DARK);
            XDrawArc(display, w, gc, x, y, static_cast<unsigned>(s - 1),
                     static_cast<unsigned>(s - 1), 0, 360 * 64);
        }
        if (icon == MB_ICONHAND) {
            XSetLineAttributes(display, gc, static_cast<unsigned>(std::max(2, s / 8)), LineSolid,
                               CapRound, JoinRound);
            SetGcColor(HILIGHT);
            const int in = s * 3 / 10;
            XDrawLine(display, w, gc, x + in, y + in, x + s - 1 - in, y + s - 1 - in);
            XDrawLine(display, w, gc, x + s - 1 - in, y + in, x + in, y + s - 1 - in);
            XSetLineAttributes(display, gc, 0, LineSolid, CapButt, JoinMiter);
        } else {
            const int signWidth = TextWidth(sign, iconFont);
            const int signTop = icon == MB_ICONEXCLAMATION ? y + s / 8 : y;
            const int baseline =
                signTop + (s - (iconFont->ascent + iconFont->descent)) / 2 + iconFont->ascent;
            DrawText(box.draw, signColor, x + (s - signWidth) / 2, baseline, sign, iconFont);
        }
    }

    const int text = FontHeight();
    for (std::size_t i = 0; i < box.lines.size(); ++i)
        DrawText(box.draw, TEXT, box.text.x, box.text.y + static_cast<int>(i) * text + font->ascent,
                 box.lines[i]);

    for (std::size_t i = 0; i < box.buttons.size(); ++i) {
        const BoxButton& b = box.buttons[i];
        int x = b.rect.x, y = b.rect.y, width = b.rect.width, height = b.rect.height;
        // The focused button is the default one: a black frame around the raised one, and the
        // dotted focus rectangle around its label.
        const bool isDefault = static_cast<int>(i) == box.focus;
        if (isDefault) {
            SetGcColor(DARK);
            XDrawRectangle(display, w, gc, x, y, static_cast<unsigned>(width - 1),
                           static_cast<unsigned>(height - 1));
            ++x, ++y, width -= 2, height -= 2;
        }
        DrawRaisedFrame(w, x, y, width, height, HILIGHT);
        const int labelWidth = TextWidth(b.label.text);
        const int baseline = y + (height - text) / 2 + font->ascent;
        DrawLabel(box.draw, w, TEXT, x + (width - labelWidth) / 2, baseline, b.label);
        if (isDefault) {
            XGCValues dotted{};
            dotted.line_style = LineOnOffDash;
            dotted.dashes = 1;
            XChangeGC(display, gc, GCLineStyle | GCDashList, &dotted);
            SetGcColor(DARK);
            XDrawRectangle(display, w, gc, x + 3, y + 3, static_cast<unsigned>(width - 7),
                           static_cast<unsigned>(height - 7));
            dotted.line_style = LineSolid;
            XChangeGC(display, gc, GCLineStyle, &dotted);
        }
    }
}

} // namespace tv::xrender
