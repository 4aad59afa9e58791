// Modal dialogs of the window model: built from templates and run by a dialog manager as Windows
// runs them.
#include "platform/wm/wm_internal.h"
#include "resources/resources.h"

#include <algorithm>
#include <cctype>
#include <memory>

namespace tv::wm {

namespace {

constexpr int DEFAULT_WIDTH = 200; // dialog units, for a template that gives no size
constexpr int DEFAULT_HEIGHT = 120;
constexpr std::uint32_t DEFAULT_STYLE = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
constexpr const char* DIALOG_CLASS = "#32770";
constexpr std::size_t ROWS_DESCRIBED = 40;

OpenDialog* StateOf(HWND dialog) {
    auto it = Model().dialogs.open.find(dialog);
    return it == Model().dialogs.open.end() ? nullptr : it->second;
}

std::string Upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A text in double quotes, its line breaks and tabs shown as \r, \n and \t.
} // namespace

std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text)
        out += c == '\r' ? "\\r" : c == '\n' ? "\\n" : c == '\t' ? "\\t" : std::string(1, c);
    return out + "\"";
}

bool ClassIs(const Window& w, const char* name) {
    return lstrcmpi(w.className.c_str(), name) == 0;
}

namespace {

const DialogResource* FindTemplate(int id) {
    auto it = Model().dialogs.templates.find(id);
    if (it != Model().dialogs.templates.end()) return &it->second->resource;
    return ResourceDialog(id);
}

// The controls of a dialog in the order they were made (the template's: the tab order).
std::vector<HWND> Children(HWND dialog) {
    std::vector<HWND> out;
    for (auto& [key, w] : Model().windows)
        if (!w.destroyed && w.parent == dialog) out.push_back(w.handle);
    return out;
}

bool TabStop(HWND control) {
    Window* w = Find(control);
    return w && (w->style & WS_TABSTOP) && w->visible && w->enabled;
}

HWND FirstTabStop(HWND dialog) {
    for (HWND control : Children(dialog))
        if (TabStop(control)) return control;
    return nullptr;
}

HWND NextTabStop(HWND dialog, HWND from, bool backwards) {
    std::vector<HWND> stops;
    for (HWND control : Children(dialog))
        if (TabStop(control)) stops.push_back(control);
    if (stops.empty()) return nullptr;
    HWND current = from;
    while (current && Find(current) && Find(current)->parent != dialog)
        current = Find(current)->parent;
    auto at = std::find(stops.begin(), stops.end(), current);
    if (at == stops.end()) return backwards ? stops.back() : stops.front();
    const std::size_t index = static_cast<std::size_t>(at - stops.begin());
    return stops[(index + (backwards ? stops.size() - 1 : 1)) % stops.size()];
}

// The focus as the dialog manager gives it: an edit box gets its whole text selected.
void DialogFocus(HWND control) {
    SetFocus(control);
    if (SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        SendMessage(control, EM_SETSEL, 0, -1);
}

void SaveFocus(OpenDialog& s) {
    if (Model().focus && IsDescendant(Model().focus, s.window)) s.savedFocus = Model().focus;
}

// Activation brings back the focus saved when the dialog lost it; the focus given to the dialog
// itself goes to that control, or else to the first tab stop.
void RestoreFocus(OpenDialog& s, bool justActivated) {
    if (s.ended) return;
    HWND target = s.savedFocus;
    s.savedFocus = nullptr;
    if (!Find(target) || !IsDescendant(target, s.window)) {
        if (justActivated) return;
        target = FirstTabStop(s.window);
        if (!target) return;
    }
    if (justActivated)
        SetFocus(target);
    else
        DialogFocus(target);
}

LRESULT DefaultId(OpenDialog& s) {
    if (s.ended) return 0;
    if (s.defaultId) return MAKELPARAM(static_cast<WORD>(s.defaultId), DC_HASDEFID);
    for (HWND control : Children(s.window))
        if (SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)
            return MAKELPARAM(static_cast<WORD>(GetDlgCtrlID(control)), DC_HASDEFID);
    return 0;
}

// What a dialog does with a message its procedure leaves (answers FALSE to).
LRESULT DefaultDialogHandling(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    OpenDialog* s = StateOf(window);
    switch (message) {
    case WM_CLOSE: {
        // As IDCANCEL, unless that button is disabled.
        HWND cancel = GetDlgItem(window, IDCANCEL);
        if (cancel && !IsWindowEnabled(cancel)) {
            MessageBeep(0);
            return 0;
        }
        PostMessage(window, WM_COMMAND, CommandWParam(IDCANCEL, BN_CLICKED),
                    reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    case WM_ACTIVATE:
        if (s) {
            if (LOWORD(wParam))
                RestoreFocus(*s, true);
            else
                SaveFocus(*s);
        }
        return 0;
    case WM_SETFOCUS:
        if (s) RestoreFocus(*s, false);
        return 0;
    case WM_NEXTDLGCTL: {
        HWND target = lParam ? reinterpret_cast<HWND>(wParam)
                             : NextTabStop(window, Model().focus, wParam != 0);
        if (target) DialogFocus(target);
        return 0;
    }
    case DM_GETDEFID:
        return s ? DefaultId(*s) : 0;
    case DM_SETDEFID:
        if (s) s->defaultId = static_cast<int>(wParam);
        return TRUE;
    case WM_PAINT:
        PaintAsking(window, window, WM_CTLCOLORDLG);
        return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return 0; // the system's colours
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

// The window procedure of every dialog: the dialog procedure first. Its answer is the result
// (a brush for WM_CTLCOLOR*); FALSE leaves the message to the dialog's default handling.
LRESULT DialogWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    OpenDialog* s = StateOf(window);
    if (s && s->proc) {
        DLGPROC_T proc = s->proc;
        if (BOOL answer = proc(window, message, wParam, lParam)) return answer;
    }
    return DefaultDialogHandling(window, message, wParam, lParam);
}

// Enter: the push button that has the focus, else the default button (when enabled), else IDOK.
void PressDefault(OpenDialog& s) {
    HWND focus = Model().focus;
    if (focus && IsDescendant(focus, s.window) &&
        (SendMessage(focus, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
        SendMessage(s.window, WM_COMMAND, CommandWParam(GetDlgCtrlID(focus), BN_CLICKED),
                    reinterpret_cast<LPARAM>(focus));
        return;
    }
    const LRESULT defId = SendMessage(s.window, DM_GETDEFID, 0, 0);
    if (HIWORD(static_cast<DWORD>(defId)) == DC_HASDEFID) {
        const int id = static_cast<short>(LOWORD(static_cast<DWORD>(defId)));
        HWND button = GetDlgItem(s.window, id);
        if (!button || IsWindowEnabled(button))
            SendMessage(s.window, WM_COMMAND, CommandWParam(id, BN_CLICKED),
                        reinterpret_cast<LPARAM>(button));
        return;
    }
    SendMessage(s.window, WM_COMMAND, IDOK, reinterpret_cast<LPARAM>(GetDlgItem(s.window, IDOK)));
}

// The mnemonic of a control's text: the character after a single "&" ("&&" is an ampersand),
// upper-cased; 0 when it has none or it is a double-byte character (no key types one alone).
unsigned char MnemonicOf(const Window& w) {
    if (ClassIs(w, "Static") && ((w.style & SS_NOPREFIX) || (w.style & SS_TYPEMASK) == SS_ICON))
        return 0;
    const std::string& text = w.title;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (IsDBCSLeadByte(c)) {
            ++i;
            continue;
        }
        if (c != '&') continue;
        const auto next = static_cast<unsigned char>(text[i + 1]);
        if (next == '&') {
            ++i;
            continue;
        }
        if (IsDBCSLeadByte(next)) return 0;
        return static_cast<unsigned char>(std::toupper(next));
    }
    return 0;
}

// An Alt+letter (or a letter where the focused control takes no characters): the next control
// after the focus whose mnemonic it is acts. A push button is clicked; a check box or radio
// button gets the focus and is clicked; a label (a static) gives the focus to the first tab stop
// after it, the control it names. False when no visible, enabled control has the mnemonic.
bool Mnemonic(OpenDialog& s, unsigned char typed) {
    const unsigned char wanted = static_cast<unsigned char>(std::toupper(typed));
    if (!wanted || wanted == ' ') return false;
    const std::vector<HWND> controls = Children(s.window);
    HWND focus = Model().focus;
    while (focus && Find(focus) && Find(focus)->parent != s.window)
        focus = Find(focus)->parent;
    const auto at = std::find(controls.begin(), controls.end(), focus);
    const std::size_t start =
        at == controls.end() ? 0 : static_cast<std::size_t>(at - controls.begin()) + 1;
    for (std::size_t n = 0; n < controls.size(); ++n) {
        const std::size_t index = (start + n) % controls.size();
        const HWND control = controls[index];
        Window* w = Find(control);
        if (!w || !w->visible || !w->enabled || MnemonicOf(*w) != wanted) continue;
        if (ClassIs(*w, "Static")) {
            for (std::size_t k = index + 1; k < controls.size(); ++k)
                if (TabStop(controls[k])) {
                    DialogFocus(controls[k]);
                    return true;
                }
            return true;
        }
        const LRESULT code = SendMessage(control, WM_GETDLGCODE, 0, 0);
        if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
            SendMessage(control, BM_CLICK, 0, 0);
        } else if (code & DLGC_BUTTON) {
            DialogFocus(control);
            SendMessage(control, BM_CLICK, 0, 0);
        } else {
            DialogFocus(control);
        }
        return true;
    }
    return false;
}

// An arrow key where the focus takes none: the focus goes to the previous or next control of its
// group (from a control with WS_GROUP up to the next one), round at the ends, passing over hidden
// and disabled ones and labels; an automatic radio button it reaches is checked.
void MoveInGroup(OpenDialog& s, bool backwards) {
    const std::vector<HWND> controls = Children(s.window);
    HWND focus = Model().focus;
    while (focus && Find(focus) && Find(focus)->parent != s.window)
        focus = Find(focus)->parent;
    const auto at = std::find(controls.begin(), controls.end(), focus);
    if (at == controls.end()) return;
    auto first = at;
    while (first != controls.begin() && !(Find(*first)->style & WS_GROUP))
        --first;
    auto last = at + 1;
    while (last != controls.end() && !(Find(*last)->style & WS_GROUP))
        ++last;
    const std::vector<HWND> group(first, last);
    const std::size_t count = group.size();
    const std::size_t index = static_cast<std::size_t>(at - first);
    for (std::size_t step = 1; step < count; ++step) {
        const HWND next = group[(index + (backwards ? count - step : step)) % count];
        const Window* w = Find(next);
        if (!w || !w->visible || !w->enabled ||
            (SendMessage(next, WM_GETDLGCODE, 0, 0) & DLGC_STATIC))
            continue;
        DialogFocus(next);
        if ((w->style & BS_TYPEMASK) == BS_AUTORADIOBUTTON && ClassIs(*w, "Button"))
            SendMessage(next, BM_CLICK, 0, 0);
        return;
    }
}

// The dialog manager's keyboard interface, before a message of the dialog is dispatched: true
// when it took the message. A control that asks for every key (WM_GETDLGCODE) gets it, but for
// Alt+letter, the mnemonics'.
bool DialogMessage(OpenDialog& s, const MSG& msg) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSCHAR && msg.message != WM_CHAR)
        return false;
    if (msg.hwnd != s.window && !IsDescendant(msg.hwnd, s.window)) return false;
    const auto typed = static_cast<unsigned char>(msg.wParam);
    if (msg.message == WM_SYSCHAR) return Mnemonic(s, typed);
    const LRESULT code = msg.hwnd == s.window ? 0
                                              : SendMessage(msg.hwnd, WM_GETDLGCODE, msg.wParam,
                                                            reinterpret_cast<LPARAM>(&msg));
    if (msg.message == WM_CHAR)
        return !(code & DLGC_WANTCHARS) && typed > ' ' && Mnemonic(s, typed);
    if (code & DLGC_WANTALLKEYS) return false;
    switch (msg.wParam) {
    case VK_TAB:
        if (code & DLGC_WANTTAB) return false;
        if (HWND next = NextTabStop(s.window, Model().focus, KeyStateDown(VK_SHIFT)))
            DialogFocus(next);
        return true;
    case VK_RETURN:
        PressDefault(s);
        return true;
    case VK_ESCAPE:
        SendMessage(s.window, WM_COMMAND, IDCANCEL,
                    reinterpret_cast<LPARAM>(GetDlgItem(s.window, IDCANCEL)));
        return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        if (code & DLGC_WANTARROWS) return false;
        MoveInGroup(s, msg.wParam == VK_LEFT || msg.wParam == VK_UP);
        return true;
    default:
        return false;
    }
}

// The dialog ends: the owner is enabled again and, when the dialog was on screen and active,
// active again.
void Conclude(OpenDialog& s) {
    if (s.concluded) return;
    s.concluded = true;
    if (s.disabledOwner && Find(s.owner)) EnableWindow(s.owner, TRUE);
    if (!s.shown) return;
    Window* w = Find(s.window);
    if (!w) return;
    w->visible = false;
    w->style &= ~WS_VISIBLE;
    if (Model().active != s.window) return;
    HWND next = Find(s.owner) ? s.owner : NextToActivate(s.window);
    if (next) SetActiveWindow(next);
}

void DestroyQuietly(HWND dialog) {
    for (HWND control : Children(dialog)) {
        if (Window* c = Find(control); c && c->droppedList) DestroyWindowRecord(c->droppedList);
        DestroyWindowRecord(control);
    }
    DestroyWindowRecord(dialog);
}

// Removes the dialog: normally with WM_DESTROY to it and its controls; when the script failed
// inside it (the stack unwinds) without calling the program any more.
void Dismantle(OpenDialog& s, bool normally) {
    if (!s.window || !Model().dialogs.open.count(s.window)) {
        if (!normally && s.disabledOwner && !s.concluded)
            if (Window* owner = Find(s.owner)) owner->enabled = true;
        return;
    }
    if (normally) {
        Conclude(s);
        if (Find(s.window)) SendMessage(s.window, WM_DESTROY, 0, 0);
        for (HWND control : Children(s.window))
            SendMessage(control, WM_DESTROY, 0, 0);
    } else if (s.disabledOwner && !s.concluded) {
        if (Window* owner = Find(s.owner)) owner->enabled = true;
    }
    DestroyQuietly(s.window);
    Model().dialogs.open.erase(s.window);
}

// Dialog units in pixels, as Windows turns them: a quarter of the face's average character width
// across, an eighth of its height down.
int UnitsAcross(const DialogMetrics& m, int units) {
    return units * m.averageWidth / 4;
}
int UnitsDown(const DialogMetrics& m, int units) {
    return units * m.height / 8;
}

RECT DialogRect(const DialogResource& t, std::uint32_t style, const DialogMetrics& m) {
    Window probe;
    probe.style = style;
    const int frame = FrameWidth(probe);
    const int caption = (style & WS_CAPTION) == WS_CAPTION ? Model().captionHeight : 0;
    const int width = UnitsAcross(m, t.width ? t.width : DEFAULT_WIDTH) + 2 * frame;
    const int height = UnitsDown(m, t.height ? t.height : DEFAULT_HEIGHT) + 2 * frame + caption;
    int x = UnitsAcross(m, t.x);
    int y = UnitsDown(m, t.y);
    if (t.x == 0 && t.y == 0) {
        x = (Model().screenWidth - width) / 2;
        y = (Model().screenHeight - height) / 2;
    }
    return {x, y, x + width, y + height};
}

POINT ClientOrigin(const Window& dialog) {
    const int frame = FrameWidth(dialog);
    const int caption = (dialog.style & WS_CAPTION) == WS_CAPTION ? Model().captionHeight : 0;
    return {dialog.rect.left + frame, dialog.rect.top + frame + caption};
}

const char* ClassNameOf(const DialogControl& c) {
    return c.className ? c.className : "STATIC";
}

// Makes a control of the template; the class exists (DialogBox checked it).
void MakeControl(HWND dialog, const DialogControl& c, POINT origin, const DialogMetrics& m,
                 HINSTANCE instance) {
    const WNDCLASS& cls = Model().classes[Upper(ClassNameOf(c))];
    Window w;
    w.className = cls.lpszClassName ? cls.lpszClassName : ClassNameOf(c);
    w.title = c.text ? c.text : "";
    w.style = c.style | WS_CHILD;
    // Each edge from its own units, as Windows places them: neighbours meet where their units do.
    w.rect = {origin.x + UnitsAcross(m, c.x), origin.y + UnitsDown(m, c.y),
              origin.x + UnitsAcross(m, c.x + c.width), origin.y + UnitsDown(m, c.y + c.height)};
    w.lineHeight = m.height;
    w.normalRect = w.rect;
    w.parent = dialog;
    w.task = PROGRAM_TASK;
    w.controlId = c.id;
    w.visible = (w.style & WS_VISIBLE) != 0;
    w.enabled = !(w.style & WS_DISABLED);
    w.proc = cls.lpfnWndProc;
    w.doubleClicks = (cls.style & CS_DBLCLKS) != 0;
    const std::string className = w.className;
    const std::string text = w.title;
    HWND handle = NewWindow(std::move(w));
    CREATESTRUCT cs{nullptr,
                    instance,
                    reinterpret_cast<HMENU>(static_cast<std::intptr_t>(c.id)),
                    dialog,
                    UnitsDown(m, c.y + c.height) - UnitsDown(m, c.y),
                    UnitsAcross(m, c.x + c.width) - UnitsAcross(m, c.x),
                    UnitsDown(m, c.y),
                    UnitsAcross(m, c.x),
                    static_cast<std::int32_t>(c.style | WS_CHILD),
                    text.c_str(),
                    className.c_str(),
                    0};
    SendMessage(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs));
}

// --- Descriptions ------------------------------------------------------------------------------

std::string ButtonKind(std::uint32_t style) {
    switch (style & BS_TYPEMASK) {
    case BS_PUSHBUTTON:
        return "push button";
    case BS_DEFPUSHBUTTON:
        return "default push button";
    case BS_CHECKBOX:
        return "check box";
    case BS_AUTOCHECKBOX:
        return "automatic check box";
    case BS_RADIOBUTTON:
        return "radio button";
    case BS_AUTORADIOBUTTON:
        return "automatic radio button";
    case BS_3STATE:
        return "three-state box";
    case BS_AUTO3STATE:
        return "automatic three-state box";
    case BS_GROUPBOX:
        return "group box";
    default:
        return "button of style " + Hex2(style & 0xFFFF);
    }
}

} // namespace

std::string Rows(const Window& w) {
    std::string out = "rows [";
    for (std::size_t i = 0; i < w.listItems.size() && i < ROWS_DESCRIBED; ++i)
        out += (i ? ", " : "") + Quoted(w.listItems[i]);
    if (w.listItems.size() > ROWS_DESCRIBED)
        out += ", and " + std::to_string(w.listItems.size() - ROWS_DESCRIBED) + " more";
    out += "]";
    out += w.listSelection >= 0 ? ", row " + std::to_string(w.listSelection) + " selected"
                                : ", none selected";
    return out;
}

namespace {

std::string DescribeControl(const Window& w) {
    std::string out = std::to_string(w.controlId) + " " + w.className;
    if (ClassIs(w, "ListBox")) {
        out += " " + Rows(w);
    } else if (ClassIs(w, "ComboBox")) {
        out += " " + Quoted(w.title) + ", " + Rows(w) + (w.droppedList ? ", open" : "");
    } else {
        out += " " + Quoted(w.title);
    }
    if (ClassIs(w, "Button")) {
        out += ", " + ButtonKind(w.style);
        const std::uint32_t kind = w.style & BS_TYPEMASK;
        if (kind != BS_PUSHBUTTON && kind != BS_DEFPUSHBUTTON && kind != BS_GROUPBOX)
            out += w.checked == 1   ? ", checked"
                   : w.checked == 2 ? ", indeterminate"
                                    : ", unchecked";
    }
    if (ClassIs(w, "Static") && (w.style & SS_TYPEMASK) == SS_ICON)
        out += w.icon ? ", icon" : ", icon not found";
    if (ClassIs(w, "Edit")) {
        if (w.style & ES_MULTILINE) out += ", multi-line";
        if (w.textLimit) out += ", limit " + std::to_string(w.textLimit);
    }
    if (!w.visible) out += ", hidden";
    if (!w.enabled) out += ", disabled";
    if (Model().focus == w.handle) out += ", focus";
    return out;
}

} // namespace

OpenDialog& StateOfFrame(ModalFrame* frame) {
    return *static_cast<OpenDialog*>(frame->data);
}

namespace {

ControlView ViewOf(const Window& w) {
    ControlView view;
    view.handle = w.handle;
    view.id = w.controlId;
    view.className = w.className;
    view.style = w.style;
    view.text = w.title;
    view.visible = w.visible;
    view.enabled = w.enabled;
    view.focused = Model().focus == w.handle;
    view.checked = w.checked;
    view.rows = w.listItems;
    view.selection = w.listSelection;
    return view;
}

} // namespace

// --- Test templates, steps and queries ----------------------------------------------------------

bool IsDialogWindow(HWND window) {
    Window* w = Find(window);
    return w && w->className == DIALOG_CLASS;
}

HWND TopDialog() {
    for (auto it = Model().modalStack.rbegin(); it != Model().modalStack.rend(); ++it)
        if ((*it)->kind == ModalKind::Dialog) return StateOfFrame(*it).window;
    return nullptr;
}

int DialogTemplateId(HWND dialog) {
    OpenDialog* s = StateOf(dialog);
    return s ? s->templateId : 0;
}

ControlView Control(HWND dialog, int id) {
    Window* w = Find(GetDlgItem(dialog, id));
    if (!w)
        throw Failure("no control " + std::to_string(id) + " in " +
                      (Find(dialog) ? DescribeDialog(dialog) : std::string("a closed dialog")));
    return ViewOf(*w);
}

std::vector<ControlView> Controls(HWND dialog) {
    std::vector<ControlView> out;
    for (HWND control : Children(dialog))
        out.push_back(ViewOf(*Find(control)));
    return out;
}

std::string DescribeDialog(HWND dialog) {
    Window* d = Find(dialog);
    if (!d) return "no dialog";
    std::string out = "dialog " + std::to_string(DialogTemplateId(dialog)) + " " + Quoted(d->title);
    if (!d->enabled) out += " (disabled: another dialog or box is open above it)";
    for (HWND control : Children(dialog))
        out += "\n      " + DescribeControl(*Find(control));
    return out;
}

} // namespace tv::wm

// =================================================================================================
// The platform functions of dialogs.

namespace tv {
using namespace wm;

int DialogBox(HINSTANCE instance, int templateId, HWND owner, DLGPROC_T proc) {
    const std::string name = "dialog " + std::to_string(templateId);
    const DialogResource* t = FindTemplate(templateId);
    if (!t || !proc) {
        Log(name + " missing");
        return -1;
    }
    for (int i = 0; i < t->controlCount; ++i)
        if (!Model().classes.count(Upper(ClassNameOf(t->controls[i])))) {
            Log(name + " fails: no window class " + Quoted(ClassNameOf(t->controls[i])));
            return -1;
        }

    // A dialog below keeps its focus for when it is active again.
    if (OpenDialog* below = StateOf(Model().active)) SaveFocus(*below);
    OpenDialog state;
    state.templateId = templateId;
    state.owner = TopLevelOf(owner);
    struct Cleanup {
        OpenDialog& s;
        bool normally = false;
        ~Cleanup() { Dismantle(s, normally); }
    } cleanup{state};
    // The owner takes no input from before the dialog's creation to its end.
    if (Find(state.owner) && IsWindowEnabled(state.owner)) {
        EnableWindow(state.owner, FALSE);
        state.disabledOwner = true;
    }

    Window window;
    window.className = DIALOG_CLASS;
    window.title = t->caption ? t->caption : "";
    window.style = (t->style ? t->style : DEFAULT_STYLE) & ~WS_VISIBLE;
    const DialogMetrics metrics = MeasureDialog(*t);
    window.rect = DialogRect(*t, window.style, metrics);
    window.lineHeight = metrics.height;
    window.normalRect = window.rect;
    window.owner = state.owner;
    window.task = PROGRAM_TASK;
    window.proc = DialogWindowProc;
    window.doubleClicks = false;
    state.window = NewWindow(std::move(window));
    Model().dialogs.open[state.window] = &state;
    // The dialog procedure sees nothing of the creation: it is installed after it.
    CREATESTRUCT cs{nullptr, instance, nullptr, owner, 0, 0, 0, 0, 0, t->caption, DIALOG_CLASS, 0};
    SendMessage(state.window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs));
    const POINT origin = ClientOrigin(*Find(state.window));
    for (int i = 0; i < t->controlCount; ++i)
        MakeControl(state.window, t->controls[i], origin, metrics, instance);
    state.proc = proc;

    const BOOL focusFirst = static_cast<BOOL>(SendMessage(
        state.window, WM_INITDIALOG, reinterpret_cast<WPARAM>(FirstTabStop(state.window)), 0));
    if (!state.ended) {
        // The procedure may have disabled or hidden controls: the first tab stop is taken now.
        if (focusFirst)
            if (HWND first = FirstTabStop(state.window)) DialogFocus(first);
        Window* w = Find(state.window);
        w->visible = true;
        w->style |= WS_VISIBLE;
        state.shown = true;
        SetActiveWindow(state.window);
        Log(name + " open");
        Invalidate(state.window);
        for (HWND control : Children(state.window))
            Invalidate(control);
        state.frame.kind = ModalKind::Dialog;
        state.frame.data = &state;
        HWND handle = state.window;
        state.frame.describe = [handle] { return DescribeDialog(handle); };
        state.frame.description = name;
        RunModal(state.frame, [&state](MSG& msg) { return DialogMessage(state, msg); });
    }
    cleanup.normally = true;
    const int result = state.result;
    Dismantle(state, true);
    Log(name + " end " + std::to_string(result));
    return result;
}

BOOL EndDialog(HWND dialog, int result) {
    OpenDialog* s = StateOf(dialog);
    if (!s) return FALSE;
    s->result = result;
    s->ended = true;
    s->frame.done = true;
    Conclude(*s);
    return TRUE;
}

HWND GetDlgItem(HWND dialog, int id) {
    for (auto& [key, w] : Model().windows)
        if (!w.destroyed && w.parent == dialog && w.controlId == id) return w.handle;
    return nullptr;
}

int GetDlgCtrlID(HWND control) {
    Window* w = Find(control);
    return w ? w->controlId : 0;
}

BOOL SetDlgItemText(HWND dialog, int id, const char* text) {
    HWND control = GetDlgItem(dialog, id);
    if (!control) return FALSE;
    SendMessage(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""));
    return TRUE;
}

UINT GetDlgItemText(HWND dialog, int id, char* out, int size) {
    if (!out || size <= 0) return 0;
    out[0] = '\0';
    HWND control = GetDlgItem(dialog, id);
    if (!control) return 0;
    return static_cast<UINT>(
        SendMessage(control, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(out)));
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendMessage(GetDlgItem(dialog, id), message, wParam, lParam);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND button = GetDlgItem(dialog, id);
    if (!button) return FALSE;
    SendMessage(button, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    return static_cast<UINT>(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0));
}

} // namespace tv
