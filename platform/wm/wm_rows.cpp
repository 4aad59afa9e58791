// Rows of text in the controls of the window model: where a list box, a combo box's list and
// an edit box show their rows, and the row messages that list boxes and combo boxes share.
#include "platform/wm/wm_internal.h"

#include <algorithm>

namespace tv::wm {

namespace {

std::string Upper(const std::string& text) {
    std::string out = text;
    AnsiUpperBuff(out.data(), static_cast<unsigned>(out.size()));
    return out;
}

} // namespace

RECT TextArea(const Window& w) {
    const int frame = FrameWidth(w);
    RECT area{w.rect.left + frame, w.rect.top + frame, w.rect.right - frame, w.rect.bottom - frame};
    if (w.style & WS_VSCROLL) area.right -= SCROLL_BAR_SIZE;
    if (w.style & WS_HSCROLL) area.bottom -= SCROLL_BAR_SIZE;
    return area;
}

int FixedTextWidth(const std::string& text) {
    return static_cast<int>(text.size()) * EDIT_CHAR_WIDTH;
}

namespace {

LRESULT AddRow(Window& w, const char* text, bool sorted) {
    std::string item = text ? text : "";
    auto position = w.listItems.end();
    if (sorted)
        position =
            std::find_if(w.listItems.begin(), w.listItems.end(), [&](const std::string& other) {
                return lstrcmpi(other.c_str(), item.c_str()) > 0;
            });
    // The insert may move the rows: the index comes from its own result, after it.
    const auto inserted = w.listItems.insert(position, item);
    const int index = static_cast<int>(inserted - w.listItems.begin());
    if (w.listSelection >= index) ++w.listSelection;
    return index;
}

LRESULT InsertRow(Window& w, WPARAM wParam, const char* text, LRESULT error) {
    const int index = static_cast<int>(wParam) < 0 ? RowCount(w) : static_cast<int>(wParam);
    if (index > RowCount(w)) return error;
    w.listItems.insert(w.listItems.begin() + index, text ? text : "");
    if (w.listSelection >= index) ++w.listSelection;
    return index;
}

// A deleted selected row leaves no selection; the rows below move up one, the selection with them.
LRESULT DeleteRow(Window& w, WPARAM wParam, LRESULT error) {
    const int index = static_cast<int>(wParam);
    if (index < 0 || index >= RowCount(w)) return error;
    w.listItems.erase(w.listItems.begin() + index);
    if (w.listSelection == index)
        w.listSelection = -1;
    else if (w.listSelection > index)
        --w.listSelection;
    return RowCount(w);
}

LRESULT GetRow(const Window& w, WPARAM index, LPARAM out, LRESULT error) {
    if (index >= w.listItems.size()) return error;
    if (out)
        std::copy_n(w.listItems[index].c_str(), w.listItems[index].size() + 1,
                    reinterpret_cast<char*>(out));
    return static_cast<LRESULT>(w.listItems[index].size());
}

} // namespace

int RowCount(const Window& w) {
    return static_cast<int>(w.listItems.size());
}

int RowsInView(const Window& w) {
    const RECT area = TextArea(w);
    return std::max(1, static_cast<int>(area.bottom - area.top) / w.lineHeight);
}

POINT RowPoint(const Window& w, int rowInView) {
    const RECT area = TextArea(w);
    return {area.left + (area.right - area.left) / 2,
            area.top + rowInView * w.lineHeight + w.lineHeight / 2};
}

int RowAt(const Window& rows, const Window& view, int clientY) {
    return rows.listTop + (clientY - FrameWidth(view)) / view.lineHeight;
}

ScrollThumb ThumbOf(const Window& w) {
    return ThumbOf(w, w);
}

namespace {
// The bar's parts beside a view's text area: its arrow buttons' height and its track's.
struct BarParts {
    int top, bottom; // screen y of the bar
    int button;
    int track;
};
BarParts PartsOf(const Window& view) {
    const RECT area = TextArea(view);
    const int height = static_cast<int>(area.bottom - area.top);
    const int button = std::min(SCROLL_BAR_SIZE, height / 2);
    return {static_cast<int>(area.top), static_cast<int>(area.bottom), button, height - 2 * button};
}
} // namespace

ScrollThumb ThumbOf(const Window& rows, const Window& view) {
    const BarParts bar = PartsOf(view);
    const int inView = RowsInView(view);
    const int total = RowCount(rows);
    if (total <= inView || bar.track <= 0) return {bar.top + bar.button, bar.track};
    const int thumb = std::min(bar.track, std::max(bar.button / 2, bar.track * inView / total));
    const int top =
        bar.top + bar.button + (bar.track - thumb) * rows.listTop / std::max(1, total - inView);
    return {top, thumb};
}

bool PressScrollBar(Window& rows, Window& view, int screenY) {
    const int inView = RowsInView(view);
    if (RowCount(rows) <= inView) return false;
    const BarParts bar = PartsOf(view);
    const ScrollThumb thumb = ThumbOf(rows, view);
    if (screenY < bar.top + bar.button)
        --rows.listTop;
    else if (screenY >= bar.bottom - bar.button)
        ++rows.listTop;
    else if (screenY < thumb.top)
        rows.listTop -= inView;
    else if (screenY >= thumb.top + thumb.height)
        rows.listTop += inView;
    else
        view.thumbHeld = screenY - thumb.top;
    ClampTop(rows, inView);
    return view.thumbHeld >= 0;
}

void ThumbFollows(Window& rows, const Window& view, int screenY) {
    if (view.thumbHeld < 0) return;
    const int inView = RowsInView(view);
    const int total = RowCount(rows);
    const BarParts bar = PartsOf(view);
    const int room = bar.track - ThumbOf(rows, view).height; // what the thumb's top can travel
    if (total <= inView || room <= 0) return;
    const int travelled = screenY - view.thumbHeld - (bar.top + bar.button);
    // The row whose thumb position is nearest where the mouse put the thumb.
    rows.listTop = (travelled * (total - inView) + room / 2) / room;
    ClampTop(rows, inView);
}

void ScrollByWheel(Window& rows, const Window& view, WPARAM wParam) {
    const int delta = static_cast<short>(HIWORD(static_cast<DWORD>(wParam)));
    rows.listTop -= delta * WHEEL_ROWS / WHEEL_DELTA;
    ClampTop(rows, RowsInView(view));
}

void ShowRow(Window& w, int row, int rowsInView) {
    if (row < 0) return;
    if (row < w.listTop) w.listTop = row;
    if (row >= w.listTop + rowsInView) w.listTop = row - rowsInView + 1;
}

void ClampTop(Window& w, int rowsInView) {
    w.listTop = std::clamp(w.listTop, 0, std::max(0, RowCount(w) - rowsInView));
}

LRESULT FindRow(const Window& w, WPARAM start, const char* text, bool exact) {
    const std::string wanted = Upper(text ? text : "");
    const int count = RowCount(w);
    const int first = static_cast<int>(start) < 0 || static_cast<int>(start) >= count
                          ? 0
                          : static_cast<int>(start) + 1;
    for (int n = 0; n < count; ++n) {
        const int i = (first + n) % count;
        const std::string row = Upper(w.listItems[static_cast<std::size_t>(i)]);
        if (exact ? row == wanted : row.compare(0, wanted.size(), wanted) == 0) return i;
    }
    return LB_ERR;
}

int RowAfterKey(const Window& w, WPARAM vk, bool homeAndEnd) {
    const int last = RowCount(w) - 1;
    if (last < 0) return -1;
    const int row = w.listSelection;
    switch (vk) {
    case VK_UP:
        return std::max(0, row - 1);
    case VK_DOWN:
        return std::min(last, row + 1);
    case VK_HOME:
        return homeAndEnd ? 0 : -1;
    case VK_END:
        return homeAndEnd ? last : -1;
    default:
        return -1;
    }
}

const RowMessages LIST_BOX_ROWS{
    LB_ADDSTRING,       LB_INSERTSTRING, LB_DELETESTRING, LB_RESETCONTENT, LB_GETCOUNT,
    LB_GETTEXT,         LB_GETTEXTLEN,   LB_GETCURSEL,    LB_SETCURSEL,    LB_FINDSTRING,
    LB_FINDSTRINGEXACT, LB_SELECTSTRING, LBS_SORT,        LB_ERR,          LB_OKAY};
const RowMessages COMBO_BOX_ROWS{
    CB_ADDSTRING,       CB_INSERTSTRING, CB_DELETESTRING, CB_RESETCONTENT, CB_GETCOUNT,
    CB_GETLBTEXT,       CB_GETLBTEXTLEN, CB_GETCURSEL,    CB_SETCURSEL,    CB_FINDSTRING,
    CB_FINDSTRINGEXACT, CB_SELECTSTRING, CBS_SORT,        CB_ERR,          CB_OKAY};

bool RowMessage(const RowMessages& m, const RowControl& control, HWND window, UINT message,
                WPARAM wParam, LPARAM lParam, LRESULT* result) {
    Window* w = Find(window);
    if (!w) return false;
    const char* text = reinterpret_cast<const char*>(lParam);
    if (message == m.add || message == m.insert) {
        *result = message == m.add ? AddRow(*w, text, (w->style & m.sortStyle) != 0)
                                   : InsertRow(*w, wParam, text, m.error);
        Invalidate(window);
    } else if (message == m.remove) {
        const int selected = w->listSelection;
        *result = DeleteRow(*w, wParam, m.error);
        control.deleted(window, selected);
    } else if (message == m.reset) {
        w->listItems.clear();
        w->listTop = 0;
        control.select(window, -1);
        *result = m.okay;
    } else if (message == m.count) {
        *result = RowCount(*w);
    } else if (message == m.getText || message == m.getTextLength) {
        *result = GetRow(*w, wParam, message == m.getText ? lParam : 0, m.error);
    } else if (message == m.getSelection) {
        *result = w->listSelection;
    } else if (message == m.setSelection) {
        // -1 clears the selection and answers the error, as Windows does.
        const bool valid = static_cast<int>(wParam) >= 0 && wParam < w->listItems.size();
        control.select(window, valid ? static_cast<int>(wParam) : -1);
        *result = valid ? static_cast<LRESULT>(wParam) : m.error;
    } else if (message == m.find || message == m.findExact) {
        *result = FindRow(*w, wParam, text, message == m.findExact);
    } else if (message == m.selectString) {
        *result = FindRow(*w, wParam, text, false);
        if (*result >= 0) control.select(window, static_cast<int>(*result));
    } else {
        return false;
    }
    return true;
}

} // namespace tv::wm
