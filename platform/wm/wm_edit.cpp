// The edit control of the window model: one line or multi-line, with caret and selection,
// the text limit, word wrap through the word-break procedure, and the keys of a dialog.
//
// The text is the window's title; the caret and the other end of the selection are byte offsets
// that never stand inside a double-byte character or between the two bytes of a line break.
#include "platform/wm/wm_internal.h"

#include <algorithm>
#include <cmath>

namespace tv::wm {

namespace {

constexpr int DEFAULT_LIMIT = 32767; // until EM_LIMITTEXT sets another
constexpr int LARGEST_LIMIT = 0x7FFFFFFE;
// The clipboard's messages of edit boxes.
constexpr UINT WM_CUT = 0x0300;
constexpr UINT WM_COPY = 0x0301;
constexpr UINT WM_PASTE = 0x0302;
constexpr UINT WM_CLEAR = 0x0303;
constexpr WPARAM SHIFT_HELD = 0x0004; // a mouse message's wParam: Shift was down (MK_SHIFT)

struct Line {
    std::size_t start;
    std::size_t end; // before the line break
    bool wrapped;    // the line ends where the box wrapped it, not at a line break
};

bool Multiline(const Window& w) {
    return (w.style & ES_MULTILINE) != 0;
}

bool Wraps(const Window& w) {
    return Multiline(w) && !(w.style & ES_AUTOHSCROLL);
}

bool InDialog(const Window& w) {
    return w.parent && IsDialogWindow(w.parent);
}

std::size_t Limit(const Window& w) {
    return static_cast<std::size_t>(w.textLimit > 0 ? w.textLimit : DEFAULT_LIMIT);
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The word breaks of an edit box without a procedure of its own: words end after their blanks.
// As Windows' own, it looks at the character before the index it is given.
int DefaultWordBreak(char* text, int index, int length, int action) {
    if (length <= 0) return 0;
    switch (action) {
    case WB_LEFT:
        if (index) --index;
        if (IsBlank(text[index])) {
            while (index && IsBlank(text[index]))
                --index;
        }
        while (index && !IsBlank(text[index - 1]))
            --index;
        return index;
    case WB_RIGHT:
        if (index) --index;
        if (IsBlank(text[index])) {
            while (index < length && IsBlank(text[index]))
                ++index;
        } else {
            while (index < length && !IsBlank(text[index]))
                ++index;
            while (index < length && IsBlank(text[index]))
                ++index;
        }
        return index;
    default:
        return index < length && IsBlank(text[index]);
    }
}

// The width the box has for a line of text, and what a text measures in its face (the backend's
// measure: a fixed width a byte on the simulated desktop).
int Room(const Window& w) {
    const RECT area = TextArea(w);
    return std::max(1, static_cast<int>(area.right - area.left));
}

bool FitsRoom(const Window& w, const std::string& text, std::size_t length, int room) {
    return MeasureText(w.handle, text.substr(0, length)) <= room;
}

// How many bytes of a line that is too long stay on it: up to the last word end that fits, as the
// word-break procedure finds them going right; where it finds none (the whole line one word),
// as many characters as fit, and at least one.
std::size_t WrapLength(const Window& w, const std::string& line, int room) {
    EDITWORDBREAKPROC_T wordBreak = w.wordBreak ? w.wordBreak : DefaultWordBreak;
    std::string buffer = line; // the procedure gets its own copy to look at
    const int length = static_cast<int>(line.size());
    int previous = 0;
    int next = 0;
    do {
        previous = next;
        next = wordBreak(buffer.data(), previous + 1, length, WB_RIGHT);
        if (next <= previous) { // no progress: take the line as one word
            previous = 0;
            break;
        }
    } while (FitsRoom(w, line, static_cast<std::size_t>(next), room));
    if (previous > 0) return static_cast<std::size_t>(previous);
    std::size_t fit = 0;
    while (fit < line.size()) {
        const std::size_t step =
            IsDBCSLeadByte(static_cast<unsigned char>(line[fit])) && fit + 1 < line.size() ? 2 : 1;
        if (fit > 0 && !FitsRoom(w, line, fit + step, room)) break;
        fit += step;
    }
    return fit;
}

std::vector<Line> LinesOf(const Window& w, const std::string& text) {
    std::vector<Line> lines;
    if (!Multiline(w)) return {{0, text.size(), false}};
    const int room = Room(w);
    std::size_t position = 0;
    for (;;) {
        std::size_t hardEnd = text.find("\r\n", position);
        if (hardEnd == std::string::npos) hardEnd = text.size();
        std::size_t start = position;
        while (Wraps(w) &&
               !FitsRoom(w, text.substr(start, hardEnd - start), hardEnd - start, room)) {
            const std::size_t length = WrapLength(w, text.substr(start, hardEnd - start), room);
            lines.push_back({start, start + length, true});
            start += length;
        }
        lines.push_back({start, hardEnd, false});
        if (hardEnd == text.size()) return lines;
        position = hardEnd + 2;
    }
}

// The text as the box hands it out: with EM_FMTLINES on, "\r\r\n" where it wrapped a line.
std::string HandedOut(const Window& w) {
    if (!w.formatLines || !Wraps(w)) return w.title;
    std::string out;
    const std::vector<Line> lines = LinesOf(w, w.title);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        out += w.title.substr(lines[i].start, lines[i].end - lines[i].start);
        if (lines[i].wrapped)
            out += "\r\r\n";
        else if (i + 1 < lines.size())
            out += "\r\n";
    }
    return out;
}

// Whether the box can show the text: one line without ES_AUTOHSCROLL takes what fits its width,
// multi-line without ES_AUTOVSCROLL the lines that fit its height.
bool Fits(const Window& w, const std::string& text) {
    if (!Multiline(w)) {
        return (w.style & ES_AUTOHSCROLL) || FitsRoom(w, text, text.size(), Room(w));
    }
    if (w.style & ES_AUTOVSCROLL) return true;
    return LinesOf(w, text).size() <= static_cast<std::size_t>(RowsInView(w));
}

std::size_t Previous(const std::string& text, std::size_t at) {
    if (at == 0) return 0;
    if (at >= 2 && text.compare(at - 2, 2, "\r\n") == 0) return at - 2;
    return static_cast<std::size_t>(AnsiPrev(text.c_str(), text.c_str() + at) - text.c_str());
}

std::size_t Following(const std::string& text, std::size_t at) {
    if (at >= text.size()) return text.size();
    if (text.compare(at, 2, "\r\n") == 0) return at + 2;
    return static_cast<std::size_t>(AnsiNext(text.c_str() + at) - text.c_str());
}

// The longest start of a text of at most size bytes that does not cut a double-byte character.
std::string Cut(const std::string& text, std::size_t size) {
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t next = static_cast<std::size_t>(AnsiNext(text.c_str() + at) - text.c_str());
        if (next > size) break;
        at = next;
    }
    return text.substr(0, at);
}

void Clamp(Window& w) {
    w.caret = std::min(w.caret, w.title.size());
    w.anchor = std::min(w.anchor, w.title.size());
}

// Replaces the selection. Typing (whole) and EM_REPLACESEL (cut to what fits) keep to the
// limit and to what the box can show; false when nothing could be put in.
bool ReplaceSelection(HWND window, std::string insert, bool keepToLimit, bool cutToFit) {
    Window* w = Find(window);
    if (!w) return false;
    Clamp(*w);
    const std::size_t from = std::min(w->caret, w->anchor);
    const std::size_t to = std::max(w->caret, w->anchor);
    bool refused = false;
    if (keepToLimit) {
        const std::size_t kept = w->title.size() - (to - from);
        const std::size_t room = Limit(*w) > kept ? Limit(*w) - kept : 0;
        if (insert.size() > room) {
            refused = true;
            if (!cutToFit) {
                NotifyParent(window, EN_MAXTEXT);
                return false;
            }
            insert = Cut(insert, room);
        }
    }
    const std::uint32_t scrolls = Multiline(*w) ? ES_AUTOVSCROLL : ES_AUTOHSCROLL;
    if (keepToLimit && !(w->style & scrolls)) {
        // Only a box that does not scroll has to try the text first.
        if (!Fits(*w, w->title.substr(0, from) + insert + w->title.substr(to))) {
            NotifyParent(window, EN_MAXTEXT);
            return false;
        }
    }
    const bool changes = !insert.empty() || from != to;
    if (changes) {
        w->title.replace(from, to - from, insert);
        w->caret = w->anchor = from + insert.size();
        Invalidate(window);
    }
    if (refused) NotifyParent(window, EN_MAXTEXT);
    if (changes) NotifyParent(window, EN_CHANGE);
    return true;
}

void TypeChar(HWND window, Window& w, unsigned char c) {
    if (w.style & ES_READONLY) return;
    if (w.pendingLead) {
        const char pair[3] = {static_cast<char>(w.pendingLead), static_cast<char>(c), 0};
        w.pendingLead = 0;
        ReplaceSelection(window, pair, true, false);
        return;
    }
    if (IsDBCSLeadByte(c)) {
        w.pendingLead = c;
        return;
    }
    switch (c) {
    case '\b':
        Clamp(w);
        if (w.caret == w.anchor) {
            if (w.caret == 0) return;
            w.anchor = Previous(w.title, w.caret);
        }
        ReplaceSelection(window, "", false, false);
        return;
    case '\r':
        // In a dialog a multi-line box without ES_WANTRETURN leaves Enter to the default button.
        if (Multiline(w) && (!InDialog(w) || (w.style & ES_WANTRETURN)))
            ReplaceSelection(window, "\r\n", true, false);
        return;
    case '\n': // Ctrl+Enter
        if (Multiline(w)) ReplaceSelection(window, "\r\n", true, false);
        return;
    case '\t': // in a dialog Tab moves the focus instead
        if (Multiline(w) && !InDialog(w)) ReplaceSelection(window, "\t", true, false);
        return;
    default:
        if (c >= 0x20) ReplaceSelection(window, std::string(1, static_cast<char>(c)), true, false);
        return;
    }
}

std::size_t LineStart(const std::string& text, std::size_t at) {
    std::size_t p = text.rfind('\n', at == 0 ? std::string::npos : at - 1);
    return p == std::string::npos || at == 0 ? 0 : p + 1;
}

std::size_t LineEnd(const std::string& text, std::size_t at) {
    std::size_t p = text.find('\r', at);
    return p == std::string::npos ? text.size() : p;
}

// Enter in a multi-line box of a dialog without ES_WANTRETURN goes to the default button.
void EnterToDefaultButton(HWND dialog) {
    const LRESULT defId = SendMessage(dialog, DM_GETDEFID, 0, 0);
    if (HIWORD(static_cast<DWORD>(defId)) != DC_HASDEFID) return;
    HWND button = GetDlgItem(dialog, static_cast<short>(LOWORD(static_cast<DWORD>(defId))));
    if (!button || !IsWindowEnabled(button)) return;
    SendMessage(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(button), TRUE);
    PostMessage(button, WM_KEYDOWN, VK_RETURN, 0);
}

std::string Selected(Window& w) {
    Clamp(w);
    const std::size_t from = std::min(w.caret, w.anchor);
    return w.title.substr(from, std::max(w.caret, w.anchor) - from);
}

// What the user selected (with the mouse, or Shift and the keys) is the desktop's selection, as X
// users expect; a selection the program makes (EM_SETSEL, the focus coming by Tab) is not.
void OfferSelection(Window& w) {
    const std::string selected = Selected(w);
    if (!selected.empty()) PutSelectionText(selected);
}

// A text to paste as a box takes it: a one-line box its first line.
std::string AsPasted(const Window& w, std::string text) {
    if (!Multiline(w)) text = text.substr(0, text.find_first_of("\r\n"));
    return text;
}

// The clipboard's commands: a copy of the selection (none: the clipboard stays), a cut, a paste of
// the clipboard's text at the caret (a one-line box takes its first line; as EM_REPLACESEL, what
// fits the limit), a clear of the selection.
void ClipboardCommand(HWND window, UINT message) {
    Window* w = Find(window);
    if (!w) return;
    const bool readOnly = (w->style & ES_READONLY) != 0;
    switch (message) {
    case WM_COPY:
    case WM_CUT:
        if (Selected(*w).empty()) return;
        PutClipboardText(Selected(*w));
        if (message == WM_CUT && !readOnly) ReplaceSelection(window, "", false, false);
        return;
    case WM_PASTE: {
        if (readOnly) return;
        const std::string pasted = ClipboardText(); // a real desktop may ask another program
        if (!(w = Find(window))) return;
        const std::string text = AsPasted(*w, pasted);
        if (!text.empty()) ReplaceSelection(window, text, true, true);
        return;
    }
    case WM_CLEAR:
        if (!readOnly && !Selected(*w).empty()) ReplaceSelection(window, "", false, false);
        return;
    default:
        return;
    }
}

void EditKey(HWND window, Window& box, BYTE vk) {
    const bool shift = KeyStateDown(VK_SHIFT);
    const bool ctrl = KeyStateDown(VK_CONTROL);
    Clamp(box);
    const std::string& text = box.title;
    std::size_t caret = box.caret;
    switch (vk) {
    case VK_LEFT:
        caret = Previous(text, caret);
        break;
    case VK_RIGHT:
        caret = Following(text, caret);
        break;
    case VK_HOME:
        caret = ctrl ? 0 : LineStart(text, caret);
        break;
    case VK_END:
        caret = ctrl ? text.size() : LineEnd(text, caret);
        break;
    case VK_UP:
    case VK_DOWN: {
        if (!Multiline(box)) return;
        std::size_t start = LineStart(text, caret);
        std::size_t column = caret - start;
        std::size_t target;
        if (vk == VK_UP) {
            if (start == 0) return;
            target = LineStart(text, start - 2);
        } else {
            std::size_t end = LineEnd(text, caret);
            if (end >= text.size()) return;
            target = end + 2;
        }
        caret = std::min(target + column, LineEnd(text, target));
        break;
    }
    case 'C':
    case 'X':
    case 'V':
        if (ctrl) ClipboardCommand(window, vk == 'C' ? WM_COPY : vk == 'X' ? WM_CUT : WM_PASTE);
        return;
    case VK_INSERT: // Ctrl+Insert copies, Shift+Insert pastes
        if (ctrl || shift) ClipboardCommand(window, ctrl ? WM_COPY : WM_PASTE);
        return;
    case VK_DELETE:
        if (shift && !ctrl) { // Shift+Delete cuts
            ClipboardCommand(window, WM_CUT);
            return;
        }
        if (box.style & ES_READONLY) return;
        if (box.caret == box.anchor) box.anchor = Following(text, box.caret);
        ReplaceSelection(window, "", false, false);
        return;
    case VK_RETURN:
        if (Multiline(box) && InDialog(box) && !(box.style & ES_WANTRETURN) && !ctrl)
            EnterToDefaultButton(box.parent);
        return;
    case VK_ESCAPE:
        if (Multiline(box) && InDialog(box)) PostMessage(box.parent, WM_CLOSE, 0, 0);
        return;
    case VK_TAB:
        if (Multiline(box) && InDialog(box))
            SendMessage(box.parent, WM_NEXTDLGCTL, shift ? 1 : 0, 0);
        return;
    default:
        return;
    }
    box.caret = caret;
    if (!shift) box.anchor = caret;
    if (shift) OfferSelection(box);
    Invalidate(window); // the caret and the selection are drawn anew
}

std::size_t Offset(const Window& w, std::intptr_t value) {
    return value < 0 || static_cast<std::size_t>(value) > w.title.size()
               ? w.title.size()
               : static_cast<std::size_t>(value);
}

// The line of the text that holds a byte offset (at a wrap, the line after it).
std::size_t LineOf(const std::vector<Line>& lines, std::size_t at) {
    std::size_t index = 0;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].start <= at) index = i;
    return index;
}

// Keeps the caret in view: a multi-line box's first line in view, a one-line box's text scrolled
// left as far as the caret needs.
void KeepCaretInView(Window& w) {
    Clamp(w);
    const std::vector<Line> lines = LinesOf(w, w.title);
    if (Multiline(w)) {
        const int rows = RowsInView(w);
        const int line = static_cast<int>(LineOf(lines, w.caret));
        if (line < w.listTop) w.listTop = line;
        if (line >= w.listTop + rows) w.listTop = line - rows + 1;
        w.listTop = std::clamp(w.listTop, 0, std::max(0, static_cast<int>(lines.size()) - rows));
        w.scrollX = 0;
        return;
    }
    const int x = MeasureText(w.handle, w.title.substr(0, w.caret));
    const int room = Room(w);
    if (x < w.scrollX) w.scrollX = x;
    if (x >= w.scrollX + room) w.scrollX = x - room + 1;
    w.listTop = 0;
}

// Where a line's text starts on the screen: a multi-line box leaves one pixel before it, a one-line
// box shows it scrolled.
int TextLeft(const Window& w) {
    return static_cast<int>(TextArea(w).left) + (Multiline(w) ? 1 : -w.scrollX);
}

// The byte offset nearest a screen point: the line in view under it, the character boundary of
// that line nearest its x.
std::size_t OffsetAt(const Window& w, POINT screen) {
    const std::vector<Line> lines = LinesOf(w, w.title);
    const RECT area = TextArea(w);
    int index = 0;
    if (Multiline(w))
        index =
            w.listTop +
            static_cast<int>(std::floor(static_cast<double>(screen.y - area.top) / w.lineHeight));
    index = std::clamp(index, 0, static_cast<int>(lines.size()) - 1);
    const Line& line = lines[static_cast<std::size_t>(index)];
    const int x = static_cast<int>(screen.x) - TextLeft(w);
    std::size_t best = line.start;
    int bestWidth = 0;
    for (std::size_t at = line.start; at < line.end;) {
        const std::size_t next = std::min(line.end, Following(w.title, at));
        const int width = MeasureText(w.handle, w.title.substr(line.start, next - line.start));
        if (x < (bestWidth + width) / 2) break; // nearer this character's left edge than its right
        best = next;
        bestWidth = width;
        at = next;
    }
    return best;
}

// A middle click pastes the desktop's selection where it is, as X users expect (as much of it as
// the limit lets in); a read-only or disabled box takes nothing.
void PasteSelectionAt(HWND window, POINT at) {
    Window* w = Find(window);
    if (!w || (w->style & ES_READONLY) || !w->enabled) return;
    const std::string selection = SelectionText(); // a real desktop may ask another program
    if (!(w = Find(window))) return;
    const std::string text = AsPasted(*w, selection);
    if (text.empty()) return;
    if (Model().focus != window) SetFocus(window);
    if (!(w = Find(window))) return;
    w->caret = w->anchor = OffsetAt(*w, at);
    ReplaceSelection(window, text, true, true);
}

} // namespace

POINT EditEndPoint(HWND edit) {
    Window* w = Find(edit);
    if (!w) return {0, 0};
    const std::size_t caret = w->caret, anchor = w->anchor;
    w->caret = w->anchor = w->title.size();
    KeepCaretInView(*w);
    const std::vector<Line> lines = LinesOf(*w, w->title);
    const int row = static_cast<int>(LineOf(lines, w->title.size())) - w->listTop;
    w->caret = caret;
    w->anchor = anchor;
    Invalidate(edit);
    const RECT area = TextArea(*w);
    const int y = Multiline(*w)
                      ? static_cast<int>(area.top) + row * w->lineHeight + w->lineHeight / 2
                      : static_cast<int>(area.top + area.bottom) / 2;
    return {area.right - 1, y};
}

namespace {

LRESULT EditMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(window);
    if (!w) return 0;
    switch (message) {
    case WM_CREATE:
        w->caret = w->anchor = 0;
        return 0;
    case WM_CHAR:
        TypeChar(window, *w, static_cast<unsigned char>(wParam));
        return 0;
    case WM_KEYDOWN:
        EditKey(window, *w, static_cast<BYTE>(wParam));
        return 0;
    case WM_SETTEXT:
        // The limit is for what the user types: a text set by the program is taken whole.
        w->title = lParam ? reinterpret_cast<const char*>(lParam) : "";
        w->caret = w->anchor = 0;
        w->pendingLead = 0;
        Invalidate(window);
        if (!Multiline(*w)) NotifyParent(window, EN_CHANGE);
        return TRUE;
    case WM_GETTEXT: {
        if (!lParam || wParam == 0) return 0;
        auto* out = reinterpret_cast<char*>(lParam);
        CopyText(out, HandedOut(*w).c_str(), wParam);
        return lstrlen(out);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(HandedOut(*w).size());
    case EM_SETSEL: // Win32 form: start in wParam, end in lParam; start -1 removes the selection
        if (static_cast<std::intptr_t>(wParam) == -1) {
            Clamp(*w);
            w->anchor = w->caret;
        } else {
            w->anchor = Offset(*w, static_cast<std::intptr_t>(wParam));
            w->caret = Offset(*w, lParam);
        }
        Invalidate(window);
        return 0;
    case EM_GETSEL: {
        Clamp(*w);
        const DWORD start = static_cast<DWORD>(std::min(w->caret, w->anchor));
        const DWORD end = static_cast<DWORD>(std::max(w->caret, w->anchor));
        if (wParam) *reinterpret_cast<DWORD*>(wParam) = start;
        if (lParam) *reinterpret_cast<DWORD*>(lParam) = end;
        return end > 0xFFFF ? -1 : MAKELPARAM(static_cast<WORD>(start), static_cast<WORD>(end));
    }
    case WM_CUT:
    case WM_COPY:
    case WM_PASTE:
    case WM_CLEAR:
        ClipboardCommand(window, message);
        return 0;
    case EM_REPLACESEL:
        ReplaceSelection(window, lParam ? reinterpret_cast<const char*>(lParam) : "", true, true);
        return 0;
    case EM_LIMITTEXT:
        w->textLimit =
            wParam ? static_cast<int>(std::min<WPARAM>(wParam, LARGEST_LIMIT)) : LARGEST_LIMIT;
        return 0;
    case EM_FMTLINES:
        w->formatLines = wParam != 0;
        return w->formatLines ? TRUE : FALSE;
    case EM_SETWORDBREAKPROC:
        w->wordBreak = reinterpret_cast<EDITWORDBREAKPROC_T>(lParam);
        Invalidate(window);
        return 0;
    case EM_GETWORDBREAKPROC:
        return reinterpret_cast<LRESULT>(w->wordBreak);
    case EM_GETLINECOUNT:
        return static_cast<LRESULT>(LinesOf(*w, w->title).size());
    case EM_SETREADONLY:
        w->style = wParam ? (w->style | ES_READONLY) : (w->style & ~ES_READONLY);
        Invalidate(window);
        return TRUE;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // The caret where the click is (with Shift the selection reaches there); the box holds
        // the mouse until the button is up, so that a drag selects.
        if (Model().focus != window) SetFocus(window);
        if (!(w = Find(window))) return 0;
        const POINT at{w->rect.left + static_cast<short>(LOWORD(static_cast<DWORD>(lParam))),
                       w->rect.top + static_cast<short>(HIWORD(static_cast<DWORD>(lParam)))};
        w->caret = OffsetAt(*w, at);
        if (!(wParam & SHIFT_HELD)) w->anchor = w->caret;
        w->pressed = true;
        Model().capture = window;
        Invalidate(window);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (w->pressed) {
            const POINT at{w->rect.left + static_cast<short>(LOWORD(static_cast<DWORD>(lParam))),
                           w->rect.top + static_cast<short>(HIWORD(static_cast<DWORD>(lParam)))};
            w->caret = OffsetAt(*w, at);
            Invalidate(window);
        }
        return 0;
    case WM_LBUTTONUP:
        if (w->pressed) {
            w->pressed = false;
            if (Model().capture == window) Model().capture = nullptr;
            OfferSelection(*w);
        }
        return 0;
    case WM_MBUTTONDOWN:
        PasteSelectionAt(window,
                         {w->rect.left + static_cast<short>(LOWORD(static_cast<DWORD>(lParam))),
                          w->rect.top + static_cast<short>(HIWORD(static_cast<DWORD>(lParam)))});
        return 0;
    case WM_SETFOCUS:
        NotifyParent(window, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        NotifyParent(window, EN_KILLFOCUS);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS |
               (Multiline(*w) ? DLGC_WANTALLKEYS : 0);
    case WM_PAINT:
        PaintAsking(window, w->parent,
                    (w->style & ES_READONLY) || !w->enabled ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
        return 0;
    case WM_ENABLE:
        Invalidate(window);
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

} // namespace

LRESULT EditControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = EditMessage(window, message, wParam, lParam);
    switch (message) {
    case WM_CHAR:
    case WM_KEYDOWN:
    case WM_SETTEXT:
    case EM_SETSEL:
    case EM_REPLACESEL:
    case WM_CUT:
    case WM_PASTE:
    case WM_CLEAR:
    case EM_SETWORDBREAKPROC:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_MBUTTONDOWN:
        if (Window* w = Find(window)) KeepCaretInView(*w);
        break;
    default:
        break;
    }
    return result;
}

std::vector<std::string> EditLines(HWND edit) {
    std::vector<std::string> out;
    Window* w = Find(edit);
    if (!w) return out;
    for (const Line& line : LinesOf(*w, w->title))
        out.push_back(w->title.substr(line.start, line.end - line.start));
    return out;
}

std::vector<EditLineSpan> EditLineSpans(HWND edit) {
    std::vector<EditLineSpan> out;
    Window* w = Find(edit);
    if (!w) return out;
    for (const Line& line : LinesOf(*w, w->title))
        out.push_back({line.start, line.end});
    return out;
}

} // namespace tv::wm
