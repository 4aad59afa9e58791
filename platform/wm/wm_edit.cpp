// The edit control of the window model: one line or multi-line, with caret and selection,
// the text limit, word wrap through the word-break procedure, and the keys of a dialog.
//
// The text is the window's title; the caret and the other end of the selection are byte offsets
// that never stand inside a double-byte character or between the two bytes of a line break.
#include "platform/wm/wm_internal.h"

#include <algorithm>

namespace tv::wm {

namespace {

constexpr int DEFAULT_LIMIT = 32767; // until EM_LIMITTEXT sets another
constexpr int LARGEST_LIMIT = 0x7FFFFFFE;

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

// How many bytes of a line that is too long stay on it: up to the last word end that fits, as the
// word-break procedure finds them going right; where it finds none (the whole line one word),
// as many characters as fit.
std::size_t WrapLength(const Window& w, const std::string& line, int columns) {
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
    } while (next <= columns);
    if (previous > 0) return static_cast<std::size_t>(previous);
    std::size_t fit = 0;
    while (fit < line.size()) {
        const std::size_t step =
            IsDBCSLeadByte(static_cast<unsigned char>(line[fit])) && fit + 1 < line.size() ? 2 : 1;
        if (fit > 0 && fit + step > static_cast<std::size_t>(columns)) break;
        fit += step;
    }
    return fit;
}

std::vector<Line> LinesOf(const Window& w, const std::string& text) {
    std::vector<Line> lines;
    if (!Multiline(w)) return {{0, text.size(), false}};
    const int columns = ColumnsInView(w);
    std::size_t position = 0;
    for (;;) {
        std::size_t hardEnd = text.find("\r\n", position);
        if (hardEnd == std::string::npos) hardEnd = text.size();
        std::size_t start = position;
        while (Wraps(w) && hardEnd - start > static_cast<std::size_t>(columns)) {
            const std::size_t length = WrapLength(w, text.substr(start, hardEnd - start), columns);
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
        return (w.style & ES_AUTOHSCROLL) ||
               text.size() <= static_cast<std::size_t>(ColumnsInView(w));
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
    case VK_DELETE:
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
}

std::size_t Offset(const Window& w, std::intptr_t value) {
    return value < 0 || static_cast<std::size_t>(value) > w.title.size()
               ? w.title.size()
               : static_cast<std::size_t>(value);
}

} // namespace

LRESULT EditControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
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
    case WM_LBUTTONDBLCLK:
        // A click puts the caret at the end of the text (the steps click the middle of the box).
        if (Model().focus != window) SetFocus(window);
        if ((w = Find(window))) {
            w->caret = w->anchor = w->title.size();
            Invalidate(window);
        }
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

std::vector<std::string> EditLines(HWND edit) {
    std::vector<std::string> out;
    Window* w = Find(edit);
    if (!w) return out;
    for (const Line& line : LinesOf(*w, w->title))
        out.push_back(w->title.substr(line.start, line.end - line.start));
    return out;
}

} // namespace tv::wm
