// TAVRIN's dialogs drawn from the window model as the Windows program draws them: each control of
// the templates in the colours its dialog's WM_CTLCOLOR answer gave, the "&" mnemonics underlined,
// the focus shown (a dotted rectangle, the caret), the default push button framed. A dialog is a
// top-level window showing the model's client area; the window manager draws its caption.
#include "platform/xrender/xrender_internal.h"

#include "platform/text.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace tv::xrender {

namespace {

constexpr int DOTS_PER_INCH = 96; // the Windows program's "small fonts"
constexpr int SYSTEM_FONT_POINTS = 9;
constexpr unsigned WINDOW_COLOR = 0xFFFFFF; // edit and list boxes when the dialog leaves colours
constexpr unsigned TRACK = 0xE0E0E0;        // a scroll bar's track
constexpr int CHECK_BOX_SIZE = 13;          // check boxes and radio buttons, as Windows has them
constexpr int CHECK_GAP = 4;                // between the box and its label
constexpr std::uint32_t SS_LEFTNOWORDWRAP_STYLE = 0x000C;
constexpr std::uint32_t RIM_SUNKEN = 1; // a "Rimframe" of style 1: sunken; style 0: etched

// COLORREF (0x00BBGGRR) to the renderer's 0xRRGGBB.
unsigned FromColorRef(DWORD c) {
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

struct Colors {
    unsigned background; // the brush: the control's rectangle
    unsigned text;
    unsigned textBackground;
};

// A window's colours: those its parent answered to WM_CTLCOLOR*, else the system's.
Colors ColorsOf(HWND window, unsigned system) {
    const wm::ControlPaint paint = wm::LastPaint(window);
    DWORD brush = 0;
    if (paint.count == 0 || !wm::BrushColor(paint.brush, &brush)) return {system, TEXT, system};
    return {FromColorRef(brush), FromColorRef(paint.textColor), FromColorRef(paint.background)};
}

bool Is(const wm::Window& w, const char* className) {
    return wm::ClassIs(w, className);
}

std::uint32_t ButtonKind(const wm::Window& w) {
    return w.style & BS_TYPEMASK;
}

bool IsPushButton(const wm::Window& w) {
    return Is(w, "Button") && (ButtonKind(w) == BS_PUSHBUTTON || ButtonKind(w) == BS_DEFPUSHBUTTON);
}

// A rectangle in a dialog's client coordinates.
struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    int Right() const { return x + width; }
    int Bottom() const { return y + height; }
};

Rect BoxOf(const RECT& r, POINT origin) {
    return {static_cast<int>(r.left - origin.x), static_cast<int>(r.top - origin.y),
            static_cast<int>(r.right - r.left), static_cast<int>(r.bottom - r.top)};
}

// The client area's top-left corner on the model's screen.
POINT ClientOrigin(const wm::Window& dialog) {
    const int frame = wm::FrameWidth(dialog);
    const int caption = (dialog.style & WS_CAPTION) == WS_CAPTION ? wm::Model().captionHeight : 0;
    return {dialog.rect.left + frame, dialog.rect.top + frame + caption};
}

// Draws the controls of one dialog into its pixmap.
class Painter {
  public:
    Painter(Renderer::Impl& r, Renderer::Impl::DialogWindow& d)
        : r_(r), d_(d), face_(d.face), origin_(ClientOrigin(*wm::Find(d.dialog))) {}

    void Background() {
        const Colors colors = ColorsOf(d_.dialog, FACE);
        Fill({0, 0, d_.width, d_.height}, colors.background);
    }

    Rect Control(HWND control) {
        const wm::Window* w = wm::Find(control);
        if (!w || !w->visible) return {};
        const Rect box = BoxOf(w->rect, origin_);
        Clip(box);
        if (Is(*w, "Static"))
            Static(*w, box);
        else if (Is(*w, "Button"))
            Button(*w, box);
        else if (Is(*w, "Edit"))
            Edit(*w, box);
        else if (Is(*w, "ListBox"))
            List(*w, box);
        else if (Is(*w, "ComboBox"))
            Combo(*w, box);
        else if (Is(*w, "Rimframe"))
            Rim(box, (w->style & RIM_SUNKEN) != 0);
        Unclip();
        return box;
    }

  private:
    Renderer::Impl& r_;
    Renderer::Impl::DialogWindow& d_;
    XftFont* face_;
    POINT origin_;

    int Ascent() const { return face_->ascent; }
    int TextHeight() const { return face_->ascent + face_->descent; }
    int Width(const std::string& utf8) const { return r_.TextWidth(utf8, face_); }
    bool Focused(const wm::Window& w) const { return wm::Model().focus == w.handle; }

    void Clip(const Rect& box) {
        XRectangle rect{static_cast<short>(box.x), static_cast<short>(box.y),
                        static_cast<unsigned short>(std::max(0, box.width)),
                        static_cast<unsigned short>(std::max(0, box.height))};
        XSetClipRectangles(r_.display, r_.gc, 0, 0, &rect, 1, Unsorted);
        XftDrawSetClipRectangles(d_.draw, 0, 0, &rect, 1);
    }
    void Unclip() {
        XSetClipMask(r_.display, r_.gc, 0);
        XftDrawSetClip(d_.draw, nullptr);
    }

    void Fill(const Rect& b, unsigned rgb) {
        if (b.width <= 0 || b.height <= 0) return;
        r_.SetGcColor(rgb);
        XFillRectangle(r_.display, d_.pixmap, r_.gc, b.x, b.y, static_cast<unsigned>(b.width),
                       static_cast<unsigned>(b.height));
    }
    void Line(int x1, int y1, int x2, int y2, unsigned rgb) {
        r_.SetGcColor(rgb);
        XDrawLine(r_.display, d_.pixmap, r_.gc, x1, y1, x2, y2);
    }
    // Two rings of a 3-D edge: each ring's top and left in one colour, bottom and right in another.
    void Ring(const Rect& b, unsigned topLeft, unsigned bottomRight) {
        const int r = b.Right() - 1, bottom = b.Bottom() - 1;
        Line(b.x, b.y, r - 1, b.y, topLeft);
        Line(b.x, b.y, b.x, bottom - 1, topLeft);
        Line(b.x, bottom, r, bottom, bottomRight);
        Line(r, b.y, r, bottom, bottomRight);
    }
    static Rect Inset(const Rect& b, int by) {
        return {b.x + by, b.y + by, b.width - 2 * by, b.height - 2 * by};
    }
    void Sunken(const Rect& b) {
        Ring(b, SHADOW, HILIGHT);
        Ring(Inset(b, 1), DARK, LIGHT);
    }
    void Etched(const Rect& b) {
        Ring(b, SHADOW, HILIGHT);
        Ring(Inset(b, 1), HILIGHT, SHADOW);
    }
    void Raised(const Rect& b) {
        Ring(b, HILIGHT, DARK);
        Ring(Inset(b, 1), LIGHT, SHADOW);
    }
    void Rim(const Rect& b, bool sunken) {
        if (sunken)
            Sunken(b);
        else
            Etched(b);
    }
    void Dotted(const Rect& b, unsigned color = DARK) {
        if (b.width <= 1 || b.height <= 1) return;
        XGCValues dotted{};
        dotted.line_style = LineOnOffDash;
        dotted.dashes = 1;
        XChangeGC(r_.display, r_.gc, GCLineStyle | GCDashList, &dotted);
        r_.SetGcColor(color);
        XDrawRectangle(r_.display, d_.pixmap, r_.gc, b.x, b.y, static_cast<unsigned>(b.width - 1),
                       static_cast<unsigned>(b.height - 1));
        dotted.line_style = LineSolid;
        XChangeGC(r_.display, r_.gc, GCLineStyle, &dotted);
    }
    // A label at a baseline; a disabled one embossed as Windows grays it.
    void Label(const xrender::Label& label, int x, int baseline, unsigned color, bool enabled) {
        if (!enabled) {
            r_.DrawLabel(d_.draw, d_.pixmap, HILIGHT, x + 1, baseline + 1, label, face_);
            color = SHADOW;
        }
        r_.DrawLabel(d_.draw, d_.pixmap, color, x, baseline, label, face_);
    }
    xrender::Label LabelOf(const wm::Window& w, bool prefix = true) const {
        if (prefix) return ParseLabel(w.title);
        xrender::Label plain;
        plain.text = Renderer::ToUtf8(w.title);
        return plain;
    }
    // A triangle pointing up or down, centred on x, y.
    void Arrow(int x, int y, bool up, unsigned color) {
        const int half = 3, rise = up ? -1 : 1;
        for (int row = 0; row <= half; ++row) {
            const int yy = y - rise * (half / 2) + rise * row;
            const int spread = up ? row : half - row;
            Line(x - spread, yy, x + spread, yy, color);
        }
    }

    void Static(const wm::Window& w, const Rect& b) {
        const Colors colors = ColorsOf(w.handle, FACE);
        const std::uint32_t type = w.style & SS_TYPEMASK;
        if (type == SS_ICON) {
            if (w.icon)
                r_.DrawPicture(d_.pixmap, *reinterpret_cast<const PictureResource*>(w.icon), b.x,
                               b.y);
            return;
        }
        Fill(b, colors.background);
        const xrender::Label label = LabelOf(w, !(w.style & SS_NOPREFIX));
        std::vector<std::string> lines{label.text};
        if (type != SS_LEFTNOWORDWRAP_STYLE) lines = r_.WrapText(label.text, b.width, face_);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const int width = Width(lines[i]);
            int x = b.x;
            if (type == SS_CENTER) x = b.x + (b.width - width) / 2;
            if (type == SS_RIGHT) x = b.Right() - width;
            const int top = b.y + static_cast<int>(i) * TextHeight();
            Fill({x, top, width, TextHeight()}, colors.textBackground);
            if (lines.size() == 1) {
                Label(label, x, top + Ascent(), colors.text, w.enabled);
            } else {
                xrender::Label part;
                part.text = lines[i];
                Label(part, x, top + Ascent(), colors.text, w.enabled);
            }
        }
    }

    void Button(const wm::Window& w, const Rect& b) {
        const std::uint32_t kind = ButtonKind(w);
        const xrender::Label label = LabelOf(w);
        if (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON) return PushButton(w, b, label);
        const Colors colors = ColorsOf(w.handle, FACE);
        Fill(b, colors.background);
        if (kind == BS_GROUPBOX) {
            const int width = Width(label.text);
            Etched({b.x, b.y + TextHeight() / 2, b.width, b.height - TextHeight() / 2});
            const int x = b.x + TextHeight() / 2;
            if (width) Fill({x - 2, b.y, width + 4, TextHeight()}, colors.textBackground);
            Label(label, x, b.y + Ascent(), colors.text, w.enabled);
            return;
        }
        const bool radio = kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
        const int size = std::min(CHECK_BOX_SIZE, b.height);
        const Rect mark{b.x, b.y + (b.height - size) / 2, size, size};
        const unsigned inside = w.pressed || !w.enabled ? FACE : WINDOW_COLOR;
        if (radio) {
            RadioMark(mark, inside, w.checked != 0, w.enabled);
        } else {
            Fill(Inset(mark, 2), inside);
            Sunken(mark);
            if (w.checked) CheckMark(Inset(mark, 2), w.checked == 2 || !w.enabled ? SHADOW : DARK);
        }
        const int x = b.x + size + CHECK_GAP;
        const int top = b.y + (b.height - TextHeight()) / 2;
        const int width = Width(label.text);
        if (width) Fill({x, top, width, TextHeight()}, colors.textBackground);
        Label(label, x, top + Ascent(), colors.text, w.enabled);
        if (Focused(w)) {
            // Around the label; a button without one (the radio buttons of the cursors) shows
            // it around its mark.
            if (width)
                Dotted({x - 1, top - 1, std::min(width + 2, b.Right() - x + 1), TextHeight() + 2});
            else
                Dotted(Inset(b, 0));
        }
    }

    void CheckMark(const Rect& in, unsigned color) {
        // A tick: down from the left third, up to the right corner, three pixels thick.
        const int left = in.x + 1, bottom = in.y + in.height - 3, mid = in.x + in.width / 2 - 1;
        for (int t = 0; t < 3; ++t) {
            Line(left, bottom - 2 + t - (mid - left), mid, bottom + t - 2, color);
            Line(mid, bottom + t - 2, in.Right() - 2, in.y + t + 1, color);
        }
    }

    void RadioMark(const Rect& m, unsigned inside, bool checked, bool enabled) {
        const unsigned s = static_cast<unsigned>(m.width - 1);
        r_.SetGcColor(inside);
        XFillArc(r_.display, d_.pixmap, r_.gc, m.x, m.y, s, s, 0, 360 * 64);
        // The upper left half dark (shadow outside, black inside), the lower right light.
        auto arc = [&](int inset, unsigned color, int start) {
            r_.SetGcColor(color);
            XDrawArc(r_.display, d_.pixmap, r_.gc, m.x + inset, m.y + inset, s - 2 * inset,
                     s - 2 * inset, start * 64, 180 * 64);
        };
        arc(0, SHADOW, 45);
        arc(0, HILIGHT, 225);
        arc(1, DARK, 45);
        arc(1, LIGHT, 225);
        if (checked) {
            const int dot = std::max(2, m.width / 3);
            r_.SetGcColor(enabled ? DARK : SHADOW);
            XFillArc(r_.display, d_.pixmap, r_.gc, m.x + (m.width - dot) / 2 - 1,
                     m.y + (m.height - dot) / 2 - 1, static_cast<unsigned>(dot + 1),
                     static_cast<unsigned>(dot + 1), 0, 360 * 64);
        }
    }

    // Whether the dialog frames this push button as its default: the focused push button, or
    // when the focus is on no push button, the one of BS_DEFPUSHBUTTON style.
    bool Framed(const wm::Window& w) const {
        const wm::Window* focus = wm::Find(wm::Model().focus);
        if (focus && focus->parent == w.parent && IsPushButton(*focus)) return focus == &w;
        return ButtonKind(w) == BS_DEFPUSHBUTTON;
    }

    void PushButton(const wm::Window& w, const Rect& b, const xrender::Label& label) {
        const Colors colors = ColorsOf(w.handle, FACE);
        Fill(b, FACE);
        Rect inner = b;
        if (Framed(w)) {
            Ring(b, DARK, DARK);
            inner = Inset(b, 1);
        }
        int shift = 0;
        if (w.pressed) {
            Ring(inner, SHADOW, SHADOW);
            shift = 1;
        } else {
            Raised(inner);
        }
        const int width = Width(label.text);
        const int x = inner.x + (inner.width - width) / 2 + shift;
        const int baseline = inner.y + (inner.height - TextHeight()) / 2 + Ascent() + shift;
        Label(label, x, baseline, colors.text, w.enabled);
        if (Focused(w)) Dotted(Inset(inner, 3));
    }

    // A vertical scroll bar: its arrow buttons and track, and the thumb where the rows or lines
    // in view are; grayed without a thumb when everything is in view.
    void ScrollBar(const Rect& b, int first, int inView, int total, const Rect* thumbAt = nullptr) {
        const bool scrolls = total > inView;
        const int button = std::min(wm::SCROLL_BAR_SIZE, b.height / 2);
        Fill(b, TRACK);
        const Rect up{b.x, b.y, b.width, button}, down{b.x, b.Bottom() - button, b.width, button};
        for (const bool pointsUp : {true, false}) {
            const Rect& arrow = pointsUp ? up : down;
            Fill(arrow, FACE);
            Raised(arrow);
            const int cx = arrow.x + arrow.width / 2, cy = arrow.y + arrow.height / 2;
            if (!scrolls) Arrow(cx + 1, cy + 1, pointsUp, HILIGHT);
            Arrow(cx, cy, pointsUp, scrolls ? DARK : SHADOW);
        }
        if (!scrolls) return;
        const int track = b.height - 2 * button;
        const int thumb = std::min(track, std::max(button / 2, track * inView / total));
        const int y = b.y + button + (track - thumb) * first / std::max(1, total - inView);
        const Rect t = thumbAt ? *thumbAt : Rect{b.x, y, b.width, thumb};
        Fill(t, FACE);
        Raised(t);
    }

    // The text area of a control in client coordinates (inside its frame, less scroll bars).
    Rect TextBox(const wm::Window& w) const { return BoxOf(wm::TextArea(w), origin_); }

    void Edit(const wm::Window& w, const Rect& b) {
        const bool readOnly = (w.style & ES_READONLY) || !w.enabled;
        const Colors colors = ColorsOf(w.handle, readOnly ? FACE : WINDOW_COLOR);
        Fill(b, colors.background);
        if (w.style & WS_BORDER) Sunken(b);
        const Rect area = TextBox(w);
        const bool multiline = (w.style & ES_MULTILINE) != 0;
        const std::vector<wm::EditLineSpan> spans = wm::EditLineSpans(w.handle);
        const std::size_t caret = std::min(w.caret, w.title.size());
        const std::size_t from = std::min(std::min(w.caret, w.anchor), w.title.size());
        const std::size_t to = std::min(std::max(w.caret, w.anchor), w.title.size());
        // The caret's line and the first line in view, as the model keeps them in view.
        int caretLine = 0;
        for (std::size_t i = 0; i < spans.size(); ++i)
            if (spans[i].start <= caret) caretLine = static_cast<int>(i);
        const int rows = multiline ? wm::RowsInView(w) : 1;
        const int first = multiline ? w.listTop : 0;
        if (w.style & WS_VSCROLL)
            ScrollBar({area.Right(), area.y, wm::SCROLL_BAR_SIZE, area.height}, first, rows,
                      static_cast<int>(spans.size()));
        Clip(area);
        const bool focused = Focused(w);
        const int lineHeight = w.lineHeight;
        const int top = multiline ? area.y : area.y + (area.height - lineHeight) / 2;
        auto widthTo = [&](const wm::EditLineSpan& s, std::size_t at) {
            return Width(Renderer::ToUtf8(w.title.substr(s.start, at - s.start)));
        };
        // Where the model puts the text (a click finds its characters there).
        const int left = area.x + (multiline ? 1 : -w.scrollX);
        for (int row = 0; row < rows && first + row < static_cast<int>(spans.size()); ++row) {
            const wm::EditLineSpan& s = spans[static_cast<std::size_t>(first + row)];
            const int y = top + row * lineHeight;
            const int baseline = y + (lineHeight - TextHeight()) / 2 + Ascent();
            const std::string text = Renderer::ToUtf8(w.title.substr(s.start, s.end - s.start));
            r_.DrawText(d_.draw, readOnly && !w.enabled ? SHADOW : colors.text, left, baseline,
                        text, face_);
            // The selection, shown while the box has the focus.
            const std::size_t a = std::clamp(from, s.start, s.end);
            const std::size_t z = std::clamp(to, s.start, s.end);
            if (focused && a < z) {
                const int x0 = left + widthTo(s, a), x1 = left + widthTo(s, z);
                Fill({x0, y, x1 - x0, lineHeight}, SELECTION);
                r_.DrawText(d_.draw, SELECTED_TEXT, x0, baseline,
                            Renderer::ToUtf8(w.title.substr(a, z - a)), face_);
            }
            if (focused && r_.caretShown && first + row == caretLine) {
                const int x = left + widthTo(s, std::min(caret, s.end));
                Fill({x, y, 1, lineHeight}, DARK);
            }
        }
        Clip(b);
    }

    void List(const wm::Window& w, const Rect& b) {
        const Colors colors = ColorsOf(w.handle, WINDOW_COLOR);
        Fill(b, colors.background);
        if (w.style & WS_BORDER) Sunken(b);
        Rect area = TextBox(w);
        const int rows = wm::RowsInView(w);
        const int total = wm::RowCount(w);
        // The thumb where the model hit-tests it.
        const wm::ScrollThumb thumb = wm::ThumbOf(w);
        const Rect thumbAt{area.Right(), static_cast<int>(thumb.top - origin_.y),
                           wm::SCROLL_BAR_SIZE, thumb.height};
        if ((w.style & WS_VSCROLL) && (total > rows || (w.style & LBS_DISABLENOSCROLL)))
            ScrollBar({area.Right(), area.y, wm::SCROLL_BAR_SIZE, area.height}, w.listTop, rows,
                      total, &thumbAt);
        else if (w.style & WS_VSCROLL)
            area.width +=
                wm::SCROLL_BAR_SIZE; // a bar not needed is not shown: the rows take its room
        Rows(w, w, {area.x + 1, area.y + 1, area.width - 1, area.height - 1}, colors);
    }

    // The rows of a list in view in the area: the selected one in the selection's colours, the
    // focus around it (or around the first row in view) while the list has the focus.
    void Rows(const wm::Window& rowsOf, const wm::Window& view, const Rect& area,
              const Colors& colors) {
        Clip(area);
        const int height = view.lineHeight;
        for (int row = 0; row * height < area.height; ++row) {
            const int index = rowsOf.listTop + row;
            if (index >= wm::RowCount(rowsOf)) break;
            const Rect line{area.x, area.y + row * height, area.width, height};
            const bool selected = index == rowsOf.listSelection;
            if (selected) Fill(line, SELECTION);
            const std::string text =
                Renderer::ToUtf8(rowsOf.listItems[static_cast<std::size_t>(index)]);
            r_.DrawText(d_.draw, selected ? SELECTED_TEXT : colors.text, line.x + 2,
                        line.y + (height - TextHeight()) / 2 + Ascent(), text, face_);
            const int focusRow = rowsOf.listSelection >= 0 ? rowsOf.listSelection : rowsOf.listTop;
            if (Focused(view) && index == focusRow) Dotted(line, selected ? SELECTED_TEXT : DARK);
        }
        Unclip();
    }

    void Combo(const wm::Window& w, const Rect& b) {
        const Colors colors = ColorsOf(w.handle, WINDOW_COLOR);
        Fill(b, colors.background);
        Sunken(b);
        const int size = std::min(wm::SCROLL_BAR_SIZE, b.height - 4);
        const Rect button{b.Right() - 2 - size, b.y + 2, size, b.height - 4};
        Fill(button, FACE);
        if (w.droppedList)
            Ring(button, SHADOW, SHADOW);
        else
            Raised(button);
        const int shift = w.droppedList ? 1 : 0;
        Arrow(button.x + button.width / 2 + shift, button.y + button.height / 2 + shift, false,
              w.enabled ? DARK : SHADOW);
        const Rect field{b.x + 3, b.y + 3, button.x - b.x - 4, b.height - 6};
        const bool focused = Focused(w);
        if (focused) Fill(field, SELECTION);
        const std::string text = Renderer::ToUtf8(w.title);
        const int baseline = field.y + (field.height - TextHeight()) / 2 + Ascent();
        Clip(field);
        r_.DrawText(d_.draw,
                    !w.enabled ? SHADOW
                    : focused  ? SELECTED_TEXT
                               : colors.text,
                    field.x + 1, baseline, text, face_);
        Unclip();
        if (focused) Dotted(field, SELECTED_TEXT);
    }

  public:
    // The open list of a combo box: its rows in a window of their own (the pixmap of d).
    void DroppedRows(const wm::Window& combo, const wm::Window& list, const Rect& b) {
        const Colors colors = ColorsOf(list.handle, WINDOW_COLOR);
        Fill(b, colors.background);
        Ring(b, DARK, DARK);
        const Rect area = Inset(b, 1);
        const int rows = std::max(1, area.height / std::max(1, list.lineHeight));
        const int total = wm::RowCount(combo);
        Rect rowsArea = area;
        if (total > rows) {
            rowsArea.width -= wm::SCROLL_BAR_SIZE;
            ScrollBar({rowsArea.Right(), area.y, wm::SCROLL_BAR_SIZE, area.height}, combo.listTop,
                      rows, total);
        }
        Rows(combo, list, rowsArea, colors);
    }
};

} // namespace

XftFont* Renderer::Impl::FaceOf(const DialogResource* dialog) {
    // English templates ask for 9-point Arial (Liberation Sans has its metrics); the Japanese
    // ones for the system font: IPA P Gothic, proportional as Windows' MS UI Gothic, at the same
    // size.
    const bool japanese = dialog ? ResourceCodePage(dialog->id) == 932 : ActiveCodePage() == 932;
    const std::string family = dialog && dialog->fontName ? dialog->fontName
                               : japanese                 ? "IPAPGothic"
                                                          : "DejaVu Sans";
    const int points = dialog && dialog->fontPoints ? dialog->fontPoints : SYSTEM_FONT_POINTS;
    const int pixels = (points * DOTS_PER_INCH + 36) / 72;
    const std::string name = family + ":pixelsize=" + std::to_string(pixels);
    auto it = faces.find(name);
    if (it != faces.end()) return it->second;
    XftFont* face = XftFontOpenName(display, screen, name.c_str());
    if (!face) face = font;
    faces[name] = face;
    return face;
}

XftFont* Renderer::Impl::FaceOfWindow(HWND window) {
    const HWND dialog = wm::IsDialogWindow(window) ? window : wm::TopLevelOf(window);
    for (const DialogWindow& d : dialogs)
        if (d.dialog == dialog) return d.face;
    const int id = wm::DialogTemplateId(dialog);
    return FaceOf(id ? ResourceDialog(id) : nullptr);
}

wm::DialogMetrics Renderer::MeasureDialog(const DialogResource& dialog) {
    XftFont* face = impl_->FaceOf(&dialog);
    // As Windows measures a dialog's face: the average of the Latin letters' widths, rounded,
    // and the height of a line.
    const int letters =
        impl_->TextWidth("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", face);
    return {std::max(1, (letters / 26 + 1) / 2), std::max(1, face->ascent + face->descent)};
}

int Renderer::MeasureText(HWND control, const std::string& text) {
    return impl_->TextWidth(ToUtf8(text), impl_->FaceOfWindow(control));
}

Renderer::Impl::DialogWindow* Renderer::Impl::DialogOf(HWND window) {
    for (DialogWindow& d : dialogs)
        if (d.dialog == window || wm::IsDescendant(window, d.dialog)) return &d;
    return nullptr;
}

void Renderer::Impl::ShowDialog(const wm::ModalFrame& frame) {
    for (const DialogWindow& d : dialogs)
        if (d.frame == &frame) return;
    const wm::OpenDialog& open = *static_cast<const wm::OpenDialog*>(frame.data);
    const wm::Window* w = wm::Find(open.window);
    if (!w) return;
    DialogWindow d;
    d.frame = &frame;
    d.dialog = open.window;
    d.face = FaceOf(ResourceDialog(open.templateId));
    const POINT origin = ClientOrigin(*w);
    const int frameWidth = wm::FrameWidth(*w);
    d.width = std::max(1, static_cast<int>(w->rect.right - frameWidth - origin.x));
    d.height = std::max(1, static_cast<int>(w->rect.bottom - frameWidth - origin.y));
    d.window = NewWindow(origin.x, origin.y, d.width, d.height, false);
    d.pixmap = XCreatePixmap(display, d.window, static_cast<unsigned>(d.width),
                             static_cast<unsigned>(d.height),
                             static_cast<unsigned>(DefaultDepth(display, screen)));
    d.draw = XftDrawCreate(display, d.pixmap, visual, colormap);
    // The caption for the window manager (UTF-8 and Latin-1), a dialog's type, a fixed size,
    // moved and closed only, placed where the model has it.
    const std::string caption = Renderer::ToUtf8(w->title);
    XStoreName(display, d.window, caption.c_str());
    XChangeProperty(display, d.window, XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(caption.data()),
                    static_cast<int>(caption.size()));
    const Atom dialogType = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty(display, d.window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM,
                    32, PropModeReplace, reinterpret_cast<const unsigned char*>(&dialogType), 1);
    struct {
        unsigned long flags, functions, decorations;
        long inputMode;
        unsigned long status;
    } motif{3, 0x04 | 0x20, 0x02 | 0x08 | 0x10, 0, 0};
    const Atom motifHints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(display, d.window, motifHints, motifHints, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&motif), 5);
    XSizeHints hints{};
    // The client area where the model has it, the window manager's frame around it.
    hints.flags = PPosition | PMinSize | PMaxSize | PWinGravity;
    hints.x = origin.x;
    hints.y = origin.y;
    hints.win_gravity = StaticGravity;
    hints.min_width = hints.max_width = d.width;
    hints.min_height = hints.max_height = d.height;
    XSetWMNormalHints(display, d.window, &hints);
    // Above the dialog it was opened from, as the window manager keeps a transient window.
    if (!dialogs.empty()) XSetTransientForHint(display, d.window, dialogs.back().window);
    dialogs.push_back(d);
    DrawDialog(dialogs.back());
    XMapRaised(display, dialogs.back().window);
}

void Renderer::Impl::HideDialog(const wm::ModalFrame& frame) {
    for (auto it = dialogs.begin(); it != dialogs.end(); ++it) {
        if (it->frame != &frame) continue;
        if (dropped.list &&
            wm::IsDescendant(wm::Find(dropped.list) ? wm::Find(dropped.list)->owner : nullptr,
                             it->dialog))
            HideDroppedList();
        XftDrawDestroy(it->draw);
        XFreePixmap(display, it->pixmap);
        XDestroyWindow(display, it->window);
        dialogs.erase(it);
        return;
    }
}

void Renderer::Impl::CopyToWindow(DialogWindow& d, int x, int y, int width, int height) {
    x = std::max(0, x);
    y = std::max(0, y);
    width = std::min(width, d.width - x);
    height = std::min(height, d.height - y);
    if (width <= 0 || height <= 0) return;
    XCopyArea(display, d.pixmap, d.window, gc, x, y, static_cast<unsigned>(width),
              static_cast<unsigned>(height), x, y);
}

void Renderer::Impl::DrawDialog(DialogWindow& d) {
    if (!wm::Find(d.dialog)) return;
    Painter painter(*this, d);
    painter.Background();
    // The controls in the template's order; frames come last there and draw only their rims.
    std::vector<HWND> controls;
    for (auto& [key, w] : wm::Model().windows)
        if (!w.destroyed && w.parent == d.dialog) controls.push_back(w.handle);
    for (HWND control : controls)
        painter.Control(control);
    CopyToWindow(d, 0, 0, d.width, d.height);
}

void Renderer::Impl::DrawControl(DialogWindow& d, HWND control) {
    Painter painter(*this, d);
    const Rect box = painter.Control(control);
    CopyToWindow(d, box.x, box.y, box.width, box.height);
}

void Renderer::Impl::ShowDroppedList(HWND list) {
    const wm::Window* l = wm::Find(list);
    const wm::Window* combo = l ? wm::Find(l->owner) : nullptr;
    DialogWindow* d = combo ? DialogOf(combo->handle) : nullptr;
    if (!d) return;
    const int width = l->rect.right - l->rect.left, height = l->rect.bottom - l->rect.top;
    if (dropped.list != list) {
        HideDroppedList();
        // The model's screen point of the list, on the X screen as the dialog's window has it.
        const POINT origin = ClientOrigin(*wm::Find(d->dialog));
        Window child = 0;
        int x = 0, y = 0;
        XTranslateCoordinates(display, d->window, RootWindow(display, screen),
                              static_cast<int>(l->rect.left - origin.x),
                              static_cast<int>(l->rect.top - origin.y), &x, &y, &child);
        dropped.list = list;
        dropped.window = NewWindow(x, y, width, height, true);
        dropped.draw = XftDrawCreate(display, dropped.window, visual, colormap);
        XMapRaised(display, dropped.window);
    }
    dropped.width = width;
    dropped.height = height;
    DrawDroppedList();
}

void Renderer::Impl::HideDroppedList() {
    if (!dropped.window) return;
    XftDrawDestroy(dropped.draw);
    XDestroyWindow(display, dropped.window);
    dropped = DroppedList{};
}

void Renderer::Impl::DrawDroppedList() {
    const wm::Window* l = wm::Find(dropped.list);
    const wm::Window* combo = l ? wm::Find(l->owner) : nullptr;
    DialogWindow* d = combo ? DialogOf(combo->handle) : nullptr;
    if (!d) return;
    // Drawn with the dialog's painter into a pixmap of the list's size, then shown.
    DialogWindow view = *d;
    view.pixmap = XCreatePixmap(display, dropped.window, static_cast<unsigned>(dropped.width),
                                static_cast<unsigned>(dropped.height),
                                static_cast<unsigned>(DefaultDepth(display, screen)));
    view.draw = XftDrawCreate(display, view.pixmap, visual, colormap);
    view.width = dropped.width;
    view.height = dropped.height;
    Painter(*this, view).DroppedRows(*combo, *l, {0, 0, dropped.width, dropped.height});
    XCopyArea(display, view.pixmap, dropped.window, gc, 0, 0, static_cast<unsigned>(view.width),
              static_cast<unsigned>(view.height), 0, 0);
    XftDrawDestroy(view.draw);
    XFreePixmap(display, view.pixmap);
}

void Renderer::Painted(HWND window) {
    Impl& r = *impl_;
    const wm::Window* w = wm::Find(window);
    if (!w) return;
    if (window == wm::Model().focus) {
        r.caretShown = true;
        r.caretSince = wm::Model().now;
    }
    if (Is(*w, "ComboLBox")) {
        r.ShowDroppedList(window);
    } else if (Impl::DialogWindow* d = r.DialogOf(window)) {
        if (window == d->dialog)
            r.DrawDialog(*d);
        else
            r.DrawControl(*d, window);
    }
    // A combo box's list that closed goes with it.
    if (r.dropped.list && !wm::Find(r.dropped.list)) r.HideDroppedList();
    XFlush(r.display);
}

void Renderer::FocusMoved(HWND from, HWND to) {
    Impl& r = *impl_;
    r.caretShown = true;
    r.caretSince = wm::Model().now;
    Impl::DialogWindow* before = from ? r.DialogOf(from) : nullptr;
    Impl::DialogWindow* after = to ? r.DialogOf(to) : nullptr;
    if (before) r.DrawDialog(*before);
    if (after && after != before) r.DrawDialog(*after);
    XFlush(r.display);
}

int Renderer::BlinkCaret(DWORD now) {
    Impl& r = *impl_;
    const HWND focus = wm::Model().focus;
    const wm::Window* w = wm::Find(focus);
    Impl::DialogWindow* d = w && Is(*w, "Edit") ? r.DialogOf(focus) : nullptr;
    if (!d) return -1;
    const DWORD elapsed = now - r.caretSince;
    if (elapsed < static_cast<DWORD>(CARET_BLINK_MS))
        return CARET_BLINK_MS - static_cast<int>(elapsed);
    r.caretShown = !r.caretShown;
    r.caretSince = now;
    r.DrawControl(*d, focus);
    XFlush(r.display);
    return CARET_BLINK_MS;
}

std::vector<XWindowId> Renderer::DialogWindows() const {
    std::vector<XWindowId> out;
    for (const Impl::DialogWindow& d : impl_->dialogs)
        out.push_back(d.window);
    return out;
}

HWND Renderer::DialogOfWindow(XWindowId window) const {
    for (const Impl::DialogWindow& d : impl_->dialogs)
        if (d.window == window) return d.dialog;
    return nullptr;
}

POINT Renderer::DialogOrigin(HWND dialog) const {
    const wm::Window* w = wm::Find(dialog);
    return w ? ClientOrigin(*w) : POINT{0, 0};
}

XWindowId Renderer::DroppedListWindow() const {
    return impl_->dropped.window;
}

} // namespace tv::xrender
