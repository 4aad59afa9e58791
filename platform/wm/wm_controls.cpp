// The standard controls of the window model, as the dialogs rely on them: statics, buttons,
// list boxes, drop-down combo boxes and TAVRIN.DLL's frame (edit boxes: wm_edit.cpp).
#include "platform/wm/wm_internal.h"

#include <algorithm>

namespace tv::wm {

namespace {

// The closed combo box is 12 dialog units high (an eighth of its face's height each); the rest of
// its template's height is its list.
constexpr int COMBO_FIELD_UNITS = 12;
int ComboFieldHeight(const Window& combo) {
    return COMBO_FIELD_UNITS * combo.lineHeight / 8;
}

short SignedWord(WORD value) {
    return static_cast<short>(value);
}

// --- List box ------------------------------------------------------------------------------------

void SelectListRow(HWND window, int row, bool notify) {
    Window* w = Find(window);
    if (!w) return;
    w->listSelection = row;
    ShowRow(*w, row, RowsInView(*w));
    Invalidate(window);
    if (notify && (w->style & LBS_NOTIFY)) NotifyParent(window, LBN_SELCHANGE);
}

const RowControl LIST_BOX{[](HWND window, int row) { SelectListRow(window, row, false); },
                          [](HWND window, int) {
                              if (Window* w = Find(window)) ClampTop(*w, RowsInView(*w));
                              Invalidate(window);
                          }};

// A press on a list box's vertical scroll bar (a screen y): a press on its thumb holds the mouse
// until the button is up, so that the thumb follows it.
void PressListScrollBar(HWND window, int screenY) {
    Window* w = Find(window);
    if (!w) return;
    if (PressScrollBar(*w, *w, screenY)) Model().capture = window;
    Invalidate(window);
}

// The thumb let go: the mouse is free again.
void LetGoOfThumb(HWND window, Window& view) {
    view.thumbHeld = -1;
    if (Model().capture == window) Model().capture = nullptr;
}

LRESULT ListBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(window);
    if (!w) return LB_ERR;
    if (LRESULT result = 0;
        RowMessage(LIST_BOX_ROWS, LIST_BOX, window, message, wParam, lParam, &result))
        return result;
    switch (message) {
    case LB_GETSEL:
        if (wParam >= w->listItems.size()) return LB_ERR;
        return w->listSelection == static_cast<int>(wParam) ? 1 : 0;
    case LB_GETTOPINDEX:
        return w->listTop;
    case LB_SETTOPINDEX:
        if (RowCount(*w) > 0 && wParam >= w->listItems.size()) return LB_ERR;
        w->listTop = static_cast<int>(wParam);
        ClampTop(*w, RowsInView(*w));
        Invalidate(window);
        return LB_OKAY;
    case WM_LBUTTONDOWN: {
        if (Model().focus != window) SetFocus(window);
        w = Find(window);
        if (!w || w->listItems.empty()) return 0;
        const int y = SignedWord(HIWORD(static_cast<DWORD>(lParam)));
        const int row = std::clamp(RowAt(*w, *w, y), 0, RowCount(*w) - 1);
        w->pressed = true;
        if (row != w->listSelection) SelectListRow(window, row, false);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (w->thumbHeld >= 0) {
            ThumbFollows(*w, *w, w->rect.top + SignedWord(HIWORD(static_cast<DWORD>(lParam))));
            Invalidate(window);
        }
        return 0;
    case WM_MOUSEWHEEL:
        ScrollByWheel(*w, *w, wParam);
        Invalidate(window);
        return 0;
    case WM_LBUTTONUP:
        if (w->thumbHeld >= 0) LetGoOfThumb(window, *w);
        // Each click notifies, also on the row already selected.
        if (!w->pressed) return 0;
        w->pressed = false;
        if ((w->style & LBS_NOTIFY) && !w->listItems.empty()) NotifyParent(window, LBN_SELCHANGE);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (w->style & LBS_NOTIFY) NotifyParent(window, LBN_DBLCLK);
        return 0;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: // a quick second click on an arrow scrolls once more
        if (wParam == HTVSCROLL)
            PressListScrollBar(window, SignedWord(HIWORD(static_cast<DWORD>(lParam))));
        return 0;
    case WM_KEYDOWN: {
        const int row = RowAfterKey(*w, wParam, true);
        if (row >= 0 && row != w->listSelection) SelectListRow(window, row, true);
        return 0;
    }
    case WM_SETFOCUS:
        NotifyParent(window, LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        NotifyParent(window, LBN_KILLFOCUS);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_PAINT:
        PaintAsking(window, w->parent, WM_CTLCOLORLISTBOX);
        return 0;
    case WM_ENABLE:
        Invalidate(window);
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

// --- Combo box (a drop-down list) and its open list ---------------------------------------------

LRESULT ComboListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

void SelectComboRow(HWND combo, int row) {
    Window* w = Find(combo);
    if (!w) return;
    w->listSelection = row >= 0 && row < RowCount(*w) ? row : -1;
    w->title = w->listSelection >= 0 ? w->listItems[static_cast<std::size_t>(row)] : "";
    Invalidate(combo);
}

void DropDown(HWND combo) {
    NotifyParent(combo, CBN_DROPDOWN);
    Window* c = Find(combo);
    if (!c || c->droppedList) return;
    const int listHeight = static_cast<int>(c->props["listHeight"]);
    const int rowHeight = c->lineHeight;
    const int rows = std::clamp(RowCount(*c), 1, std::max(1, (listHeight - 2) / rowHeight));
    Window list;
    list.lineHeight = rowHeight;
    list.className = "ComboLBox";
    list.style = WS_POPUP | WS_BORDER | WS_VSCROLL | WS_VISIBLE;
    list.rect = {c->rect.left, c->rect.bottom, c->rect.right,
                 c->rect.bottom + rows * rowHeight + 2};
    list.normalRect = list.rect;
    list.owner = combo;
    list.task = c->task;
    list.visible = true;
    list.proc = ComboListProc;
    list.doubleClicks = false;
    ShowRow(*c, c->listSelection, rows);
    ClampTop(*c, rows);
    const HWND previousCapture = Model().capture;
    HWND handle = NewWindow(std::move(list));
    c = Find(combo);
    c->droppedList = handle;
    c->props["capture"] = reinterpret_cast<std::intptr_t>(previousCapture);
    // The open list holds the mouse: a click anywhere else closes it.
    Model().capture = handle;
    Invalidate(handle);
}

// Closes the open list, choosing a row (or none: -1).
void CloseUp(HWND combo, int row) {
    Window* c = Find(combo);
    if (!c || !c->droppedList) return;
    HWND list = c->droppedList;
    c->droppedList = nullptr;
    if (Model().capture == list) {
        HWND previous = reinterpret_cast<HWND>(c->props["capture"]);
        Model().capture = Find(previous) ? previous : nullptr;
    }
    DestroyWindowRecord(list);
    Invalidate(combo); // its button is up again
    NotifyParent(combo, CBN_CLOSEUP);
    if (row < 0) return;
    SelectComboRow(combo, row);
    NotifyParent(combo, CBN_SELCHANGE);
}

LRESULT ComboListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* list = Find(window);
    if (!list) return 0;
    HWND combo = list->owner;
    Window* c = Find(combo);
    if (!c) return DefWindowProc(window, message, wParam, lParam);
    const int x = SignedWord(LOWORD(static_cast<DWORD>(lParam)));
    const int y = SignedWord(HIWORD(static_cast<DWORD>(lParam)));
    const bool inside = x >= 0 && y >= 0 && x < list->rect.right - list->rect.left &&
                        y < list->rect.bottom - list->rect.top;
    // Its scroll bar is there while it has more rows than it shows.
    const bool onBar =
        inside && RowCount(*c) > RowsInView(*list) && list->rect.left + x >= TextArea(*list).right;
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (!inside) {
            CloseUp(combo, -1);
            return 0;
        }
        if (onBar) { // the list holds the mouse already: the thumb follows it until the button is
                     // up
            PressScrollBar(*c, *list, list->rect.top + y);
            Invalidate(window);
            return 0;
        }
        list->pressed = true;
        return 0;
    case WM_MOUSEMOVE:
        if (list->thumbHeld >= 0) {
            ThumbFollows(*c, *list, list->rect.top + y);
            Invalidate(window);
        }
        return 0;
    case WM_MOUSEWHEEL:
        ScrollByWheel(*c, *list, wParam);
        Invalidate(window);
        return 0;
    case WM_LBUTTONUP: {
        if (list->thumbHeld >= 0) {
            list->thumbHeld = -1;
            return 0;
        }
        if (!list->pressed || !inside) return 0;
        const int row = RowAt(*c, *list, y);
        if (row >= 0 && row < RowCount(*c)) CloseUp(combo, row);
        return 0;
    }
    case WM_PAINT:
        PaintAsking(window, c->parent, WM_CTLCOLORLISTBOX);
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

const RowControl COMBO_BOX{SelectComboRow, [](HWND window, int selectedBefore) {
                               Window* w = Find(window);
                               if (w && selectedBefore >= 0 && w->listSelection < 0)
                                   w->title.clear();
                               Invalidate(window);
                           }};

LRESULT ComboBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(window);
    if (!w) return CB_ERR;
    if (LRESULT result = 0;
        RowMessage(COMBO_BOX_ROWS, COMBO_BOX, window, message, wParam, lParam, &result))
        return result;
    const char* text = reinterpret_cast<const char*>(lParam);
    switch (message) {
    case WM_CREATE: {
        // The template's height holds the closed box and its list.
        const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        const int full = cs ? cs->cy : w->rect.bottom - w->rect.top;
        w->props["listHeight"] = std::max(w->lineHeight + 2, full - ComboFieldHeight(*w));
        w->rect.bottom = w->rect.top + std::min(full, ComboFieldHeight(*w));
        w->normalRect = w->rect;
        return 0;
    }
    case CB_SHOWDROPDOWN:
        if (wParam && !w->droppedList)
            DropDown(window);
        else if (!wParam)
            CloseUp(window, -1);
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return w->droppedList ? TRUE : FALSE;
    case CB_LIMITTEXT:
        return TRUE; // a drop-down list has no text of its own to limit
    case WM_SETTEXT: {
        // A drop-down list shows only its rows: the text selects the row that has it.
        LRESULT index = FindRow(*w, static_cast<WPARAM>(-1), text, true);
        if (index < 0) return CB_ERR;
        SelectComboRow(window, static_cast<int>(index));
        return TRUE;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (Model().focus != window) SetFocus(window);
        w = Find(window);
        if (!w) return 0;
        if (w->droppedList)
            CloseUp(window, -1);
        else
            DropDown(window);
        return 0;
    case WM_KEYDOWN: {
        if (w->droppedList) {
            if (wParam == VK_ESCAPE || wParam == VK_RETURN || wParam == VK_F1 + 3) // F4
                CloseUp(window, -1);
            return 0;
        }
        if (wParam == VK_F1 + 3) {
            DropDown(window);
            return 0;
        }
        const int row = RowAfterKey(*w, wParam, false);
        if (row >= 0 && row != w->listSelection) {
            SelectComboRow(window, row);
            NotifyParent(window, CBN_SELCHANGE);
        }
        return 0;
    }
    case WM_GETDLGCODE:
        // An open list takes Enter and Escape itself.
        return DLGC_WANTARROWS | DLGC_WANTCHARS | (w->droppedList ? DLGC_WANTALLKEYS : 0);
    case WM_SETFOCUS:
        NotifyParent(window, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        CloseUp(window, -1);
        NotifyParent(window, CBN_KILLFOCUS);
        return 0;
    case WM_PAINT:
        PaintAsking(window, w->parent, w->enabled ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC);
        return 0;
    case WM_ENABLE:
        if (!wParam) CloseUp(window, -1);
        Invalidate(window);
        return 0;
    case WM_DESTROY:
        CloseUp(window, -1);
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

// --- Buttons -------------------------------------------------------------------------------------

std::uint32_t Kind(const Window& w) {
    return w.style & BS_TYPEMASK;
}

bool IsPushButton(const Window& w) {
    return Kind(w) == BS_PUSHBUTTON || Kind(w) == BS_DEFPUSHBUTTON;
}

bool HasCheck(const Window& w) {
    switch (Kind(w)) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
    case BS_3STATE:
    case BS_AUTO3STATE:
        return true;
    default:
        return false;
    }
}

// The group of a control: from the control with WS_GROUP at or before it up to the next one.
std::vector<HWND> GroupOf(HWND control) {
    Window* w = Find(control);
    std::vector<HWND> siblings;
    if (!w || !w->parent) return siblings;
    for (auto& [key, other] : Model().windows)
        if (!other.destroyed && other.parent == w->parent) siblings.push_back(other.handle);
    const auto at = std::find(siblings.begin(), siblings.end(), control);
    auto first = at;
    while (first != siblings.begin() && !(Find(*first)->style & WS_GROUP))
        --first;
    auto last = at + 1;
    while (last != siblings.end() && !(Find(*last)->style & WS_GROUP))
        ++last;
    return {first, last};
}

// An automatic radio button that is checked clears the others of its group.
void ClearOtherRadioButtons(HWND button) {
    for (HWND other : GroupOf(button)) {
        Window* o = Find(other);
        if (other == button || !o || lstrcmpi(o->className.c_str(), "Button") != 0 ||
            Kind(*o) != BS_AUTORADIOBUTTON || !o->checked)
            continue;
        o->checked = 0;
        Invalidate(other);
    }
}

void SetCheck(HWND window, int state) {
    Window* w = Find(window);
    if (!w || !HasCheck(*w)) return;
    if (w->checked != state) {
        w->checked = state;
        Invalidate(window);
    }
    if (Kind(*w) == BS_AUTORADIOBUTTON && state == static_cast<int>(BST_CHECKED))
        ClearOtherRadioButtons(window);
}

void Click(HWND window) {
    Window* w = Find(window);
    if (!w) return;
    switch (Kind(*w)) {
    case BS_AUTOCHECKBOX:
        SetCheck(window, w->checked ? 0 : 1);
        break;
    case BS_AUTO3STATE:
        SetCheck(window, (w->checked + 1) % 3);
        break;
    case BS_AUTORADIOBUTTON:
        SetCheck(window, BST_CHECKED);
        break;
    default: // BS_CHECKBOX and BS_RADIOBUTTON only tell their parent; it sets them itself
        break;
    }
    NotifyParent(window, BN_CLICKED);
}

void Press(HWND window, bool down) {
    Window* w = Find(window);
    if (!w || w->pressed == down) return;
    w->pressed = down;
    Invalidate(window);
}

LRESULT ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(window);
    if (!w) return 0;
    const bool group = Kind(*w) == BS_GROUPBOX;
    switch (message) {
    case WM_CREATE:
        w->transparent = group; // a group box lets the mouse through to what it surrounds
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: // a quick second click is a click like the first
        if (group) return 0;
        if (Model().focus != window) SetFocus(window);
        Press(window, true);
        return 0;
    case WM_LBUTTONUP:
        if (!w->pressed) return 0;
        Press(window, false);
        Click(window);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && !group) Press(window, true);
        return 0;
    case WM_KEYUP:
        if (wParam == VK_SPACE && w->pressed) {
            Press(window, false);
            Click(window);
        }
        return 0;
    case BM_CLICK:
        Click(window);
        return 0;
    case BM_GETCHECK:
        return HasCheck(*w) ? w->checked : 0;
    case BM_SETCHECK:
        SetCheck(window, static_cast<int>(wParam));
        return 0;
    case BM_GETSTATE:
        return (HasCheck(*w) ? w->checked : 0) | (w->pressed ? 0x0004 : 0) |
               (Model().focus == window ? 0x0008 : 0);
    case BM_SETSTATE:
        Press(window, wParam != 0);
        return 0;
    case BM_SETSTYLE:
        w->style = (w->style & 0xFFFF0000u) | LOWORD(wParam);
        Invalidate(window);
        return 0;
    case WM_GETDLGCODE:
        if (group) return DLGC_STATIC;
        if (IsPushButton(*w))
            return DLGC_BUTTON |
                   (Kind(*w) == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
        if (Kind(*w) == BS_RADIOBUTTON || Kind(*w) == BS_AUTORADIOBUTTON)
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        return DLGC_BUTTON;
    case WM_PAINT:
        PaintAsking(window, w->parent, IsPushButton(*w) ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC);
        return 0;
    case WM_SETTEXT:
    case WM_ENABLE:
        Invalidate(window);
        return message == WM_SETTEXT ? DefWindowProc(window, message, wParam, lParam) : 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

// --- Static --------------------------------------------------------------------------------------

LRESULT StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(window);
    if (!w) return 0;
    const bool icon = (w->style & SS_TYPEMASK) == SS_ICON;
    switch (message) {
    case WM_CREATE:
        w->transparent = !(w->style & SS_NOTIFY);
        if (icon) w->icon = LoadIcon(nullptr, w->title.c_str()); // the text names the icon
        return 0;
    case WM_SETTEXT: {
        LRESULT result = DefWindowProc(window, message, wParam, lParam);
        if (icon) w->icon = LoadIcon(nullptr, w->title.c_str());
        Invalidate(window);
        return result;
    }
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_PAINT:
        PaintAsking(window, w->parent, WM_CTLCOLORSTATIC);
        return 0;
    case WM_ENABLE:
        Invalidate(window);
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

void RegisterControl(const char* name, WNDPROC_T proc, UINT style) {
    WNDCLASS wc{};
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.lpszClassName = name;
    std::string upper = name;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    Model().classes[upper] = wc;
}
} // namespace

WPARAM CommandWParam(int id, int code) {
    return static_cast<WPARAM>(static_cast<WORD>(id)) |
           (static_cast<WPARAM>(static_cast<WORD>(code)) << 16);
}

void RegisterStandardControls() {
    RegisterControl("ListBox", ListBoxProc, CS_DBLCLKS);
    RegisterControl("ComboBox", ComboBoxProc, CS_DBLCLKS);
    RegisterControl("Button", ButtonProc, CS_DBLCLKS);
    RegisterControl("Edit", EditControlProc, CS_DBLCLKS);
    RegisterControl("Static", StaticProc, 0);
}

LRESULT CompanionFrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        if (Window* w = Find(window)) w->transparent = true; // its clicks go to what it frames
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void NotifyParent(HWND control, int code) {
    Window* w = Find(control);
    if (!w || !w->parent) return;
    SendMessage(w->parent, WM_COMMAND, CommandWParam(w->controlId, code),
                reinterpret_cast<LPARAM>(control));
}

void PaintAsking(HWND window, HWND parent, UINT ctlColorMessage) {
    // A fresh device context for each painting, with the system's colours until someone sets them.
    HDC dc = reinterpret_cast<HDC>(NewHandle());
    const auto key = reinterpret_cast<std::uintptr_t>(dc);
    Model().deviceContexts[key] = {};
    LRESULT brush = parent ? SendMessage(parent, ctlColorMessage, reinterpret_cast<WPARAM>(dc),
                                         reinterpret_cast<LPARAM>(window))
                           : 0;
    const ModelState::DeviceContext used = Model().deviceContexts[key];
    Model().deviceContexts.erase(key);
    ControlPaint& paint = Model().dialogs.paints[window];
    ++paint.count;
    paint.message = ctlColorMessage;
    paint.background = used.background;
    paint.textColor = used.textColor;
    paint.brush = static_cast<std::uintptr_t>(brush);
    Painted(window);
}

ControlPaint LastPaint(HWND window) {
    const auto& paints = Model().dialogs.paints;
    auto it = paints.find(window);
    return it == paints.end() ? ControlPaint{} : it->second;
}

} // namespace tv::wm
