// Modal dialogs of the simulated desktop: built from templates, run by a dialog manager as
// Windows runs them, and driven by the scripted user's steps.
#include "platform/sim/sim_internal.h"
#include "resources/resources.h"

#include <algorithm>
#include <memory>

namespace tv::sim {

// One open dialog: its window and what its modal loop needs.
struct OpenDialog {
    int templateId = 0;
    HWND window = nullptr;
    HWND owner = nullptr;
    DLGPROC_T proc = nullptr;
    ModalFrame frame;
    int result = 0;
    bool ended = false;
    bool shown = false;
    bool concluded = false;
    bool disabledOwner = false;
    int defaultId = 0;         // DM_SETDEFID; 0: the template's default push button
    HWND savedFocus = nullptr; // the focus while the dialog is not active
};

namespace {

constexpr int DEFAULT_WIDTH = 200; // dialog units, for a template that gives no size
constexpr int DEFAULT_HEIGHT = 120;
constexpr std::uint32_t DEFAULT_STYLE = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
constexpr const char* DIALOG_CLASS = "#32770";
constexpr std::size_t ROWS_DESCRIBED = 40;

OpenDialog* StateOf(HWND dialog) {
    auto it = State().dialogs.open.find(dialog);
    return it == State().dialogs.open.end() ? nullptr : it->second;
}

std::string Upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A text in double quotes, its line breaks and tabs shown as \r, \n and \t.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text)
        out += c == '\r' ? "\\r" : c == '\n' ? "\\n" : c == '\t' ? "\\t" : std::string(1, c);
    return out + "\"";
}

bool ClassIs(const Window& w, const char* name) {
    return lstrcmpi(w.className.c_str(), name) == 0;
}

const DialogResource* FindTemplate(int id) {
    auto it = State().dialogs.templates.find(id);
    if (it != State().dialogs.templates.end()) return &it->second->resource;
    return ResourceDialog(id);
}

// The controls of a dialog in the order they were made (the template's: the tab order).
std::vector<HWND> Children(HWND dialog) {
    std::vector<HWND> out;
    for (auto& [key, w] : State().windows)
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
    if (State().focus && IsDescendant(State().focus, s.window)) s.savedFocus = State().focus;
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
                             : NextTabStop(window, State().focus, wParam != 0);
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
    HWND focus = State().focus;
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

// The dialog manager's keyboard interface, before a message of the dialog is dispatched: true
// when it took the message. A control that asks for every key (WM_GETDLGCODE) gets it.
bool DialogMessage(OpenDialog& s, const MSG& msg) {
    if (msg.message != WM_KEYDOWN) return false;
    if (msg.hwnd != s.window && !IsDescendant(msg.hwnd, s.window)) return false;
    const LRESULT code = msg.hwnd == s.window ? 0
                                              : SendMessage(msg.hwnd, WM_GETDLGCODE, msg.wParam,
                                                            reinterpret_cast<LPARAM>(&msg));
    if (code & DLGC_WANTALLKEYS) return false;
    switch (msg.wParam) {
    case VK_TAB:
        if (code & DLGC_WANTTAB) return false;
        if (HWND next = NextTabStop(s.window, State().focus, KeyStateDown(VK_SHIFT)))
            DialogFocus(next);
        return true;
    case VK_RETURN:
        PressDefault(s);
        return true;
    case VK_ESCAPE:
        SendMessage(s.window, WM_COMMAND, IDCANCEL,
                    reinterpret_cast<LPARAM>(GetDlgItem(s.window, IDCANCEL)));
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
    if (State().active != s.window) return;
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
    if (!s.window || !State().dialogs.open.count(s.window)) {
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
    State().dialogs.open.erase(s.window);
}

RECT DialogRect(const DialogResource& t, std::uint32_t style) {
    Window probe;
    probe.style = style;
    const int frame = FrameWidth(probe);
    const int caption = (style & WS_CAPTION) == WS_CAPTION ? State().captionHeight : 0;
    const int width = (t.width ? t.width : DEFAULT_WIDTH) * DIALOG_UNIT + 2 * frame;
    const int height = (t.height ? t.height : DEFAULT_HEIGHT) * DIALOG_UNIT + 2 * frame + caption;
    int x = t.x * DIALOG_UNIT;
    int y = t.y * DIALOG_UNIT;
    if (t.x == 0 && t.y == 0) {
        x = (State().screenWidth - width) / 2;
        y = (State().screenHeight - height) / 2;
    }
    return {x, y, x + width, y + height};
}

POINT ClientOrigin(const Window& dialog) {
    const int frame = FrameWidth(dialog);
    const int caption = (dialog.style & WS_CAPTION) == WS_CAPTION ? State().captionHeight : 0;
    return {dialog.rect.left + frame, dialog.rect.top + frame + caption};
}

const char* ClassNameOf(const DialogControl& c) {
    return c.className ? c.className : "STATIC";
}

// Makes a control of the template; the class exists (DialogBox checked it).
void MakeControl(HWND dialog, const DialogControl& c, POINT origin, HINSTANCE instance) {
    const WNDCLASS& cls = State().classes[Upper(ClassNameOf(c))];
    Window w;
    w.className = cls.lpszClassName ? cls.lpszClassName : ClassNameOf(c);
    w.title = c.text ? c.text : "";
    w.style = c.style | WS_CHILD;
    w.rect = {origin.x + c.x * DIALOG_UNIT, origin.y + c.y * DIALOG_UNIT,
              origin.x + (c.x + c.width) * DIALOG_UNIT, origin.y + (c.y + c.height) * DIALOG_UNIT};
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
                    c.height * DIALOG_UNIT,
                    c.width * DIALOG_UNIT,
                    c.y * DIALOG_UNIT,
                    c.x * DIALOG_UNIT,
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
    if (State().focus == w.handle) out += ", focus";
    return out;
}

OpenDialog& StateOfFrame(ModalFrame* frame) {
    return *static_cast<OpenDialog*>(frame->data);
}

bool Matches(const DialogRef& ref, const OpenDialog& s) {
    if (ref.templateId) return s.templateId == ref.templateId;
    Window* w = Find(s.window);
    return w && w->title == ref.caption;
}

// --- Steps --------------------------------------------------------------------------------------

HWND ExpectDialog(const DialogRef& ref, const std::string& step, ModalFrame* frame) {
    if (!frame || frame->kind != ModalKind::Dialog || !Matches(ref, StateOfFrame(frame)))
        throw Failure("script step \"" + step + "\" expects " + ref.Text() +
                      ", but the screen shows:\n" + DescribeScreen());
    return StateOfFrame(frame).window;
}

void DialogStep(const DialogRef& ref, const std::string& what,
                std::function<void(HWND dialog, const std::string& step)> act) {
    const std::string step = what + " in " + ref.Text();
    Push({step, ModalKind::Dialog,
          [ref, step, act](ModalFrame* frame) { act(ExpectDialog(ref, step, frame), step); }});
}

void UserLog(HWND dialog, const std::string& what) {
    Log("user " + what + " in dialog " + std::to_string(DialogTemplateId(dialog)));
}

[[noreturn]] void StepFails(const std::string& step, const std::string& why) {
    throw Failure("script step \"" + step + "\": " + why + "; the screen shows:\n" +
                  DescribeScreen());
}

// The control a step acts on: present, shown and enabled.
HWND StepControl(HWND dialog, int id, const std::string& step, const char* className = nullptr) {
    HWND control = GetDlgItem(dialog, id);
    Window* w = Find(control);
    if (!w) StepFails(step, "the dialog has no control " + std::to_string(id));
    if (className && !ClassIs(*w, className))
        StepFails(step, "control " + std::to_string(id) + " is a " + w->className + ", not a " +
                            className);
    if (!w->visible) StepFails(step, "control " + std::to_string(id) + " is hidden");
    if (!w->enabled) StepFails(step, "control " + std::to_string(id) + " is disabled");
    return control;
}

POINT Middle(HWND control) {
    const RECT& r = Find(control)->rect;
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The mouse must reach the control there: nothing above it, and not a control that lets it pass.
void RequireReachable(HWND control, POINT at, const std::string& step) {
    HWND under = WindowFromPoint(at);
    if (under == control) return;
    Window* u = Find(under);
    StepFails(step,
              "at " + std::to_string(at.x) + "," + std::to_string(at.y) + " the mouse reaches " +
                  (u ? (u->parent ? "control " + std::to_string(u->controlId) + " " + u->className
                                  : "the window " + Quoted(u->title) + " (" + u->className + ")")
                     : std::string("nothing")) +
                  ", not control " + std::to_string(GetDlgCtrlID(control)));
}

void ClickAt(POINT at, int times) {
    ForgetLastPress(); // each step is a gesture of its own
    if (State().cursor.x != at.x || State().cursor.y != at.y) InjectMouse(WM_MOUSEMOVE, at);
    for (int i = 0; i < times; ++i) {
        InjectMouse(WM_LBUTTONDOWN, at);
        InjectMouse(WM_LBUTTONUP, at);
    }
}

void InjectChord(BYTE vk, int modifiers) {
    if (modifiers & MOD_CTRL) InjectKey(VK_CONTROL, false);
    if (modifiers & MOD_SHIFT) InjectKey(VK_SHIFT, false);
    if (modifiers & MOD_ALT) InjectKey(VK_MENU, false);
    InjectKey(vk, false);
    InjectKey(vk, true);
    if (modifiers & MOD_ALT) InjectKey(VK_MENU, true);
    if (modifiers & MOD_SHIFT) InjectKey(VK_SHIFT, true);
    if (modifiers & MOD_CTRL) InjectKey(VK_CONTROL, true);
}

// Keys go where the focus is: it must be in the dialog (or nowhere, the dialog being active).
void RequireKeyboard(HWND dialog, const std::string& step) {
    HWND focus = State().focus;
    if (focus ? (focus == dialog || IsDescendant(focus, dialog)) : State().active == dialog) return;
    StepFails(step, "the keyboard focus is not in the dialog");
}

std::string KeyName(BYTE vk, int modifiers) {
    std::string name = (modifiers & MOD_CTRL ? "Ctrl+" : "");
    name += modifiers & MOD_SHIFT ? "Shift+" : "";
    name += modifiers & MOD_ALT ? "Alt+" : "";
    switch (vk) {
    case VK_RETURN:
        return name + "Enter";
    case VK_ESCAPE:
        return name + "Escape";
    case VK_TAB:
        return name + "Tab";
    case VK_SPACE:
        return name + "Space";
    default:
        return name + "key " + Hex2(vk);
    }
}

// The edit box gets the focus as a click gives it, unless it has it already.
void FocusEdit(const DialogRef& ref, int id, const std::string& what) {
    DialogStep(ref, what, [id](HWND dialog, const std::string& step) {
        HWND edit = StepControl(dialog, id, step, "Edit");
        if (State().focus == edit) return;
        const POINT at = Middle(edit);
        RequireReachable(edit, at, step);
        UserLog(dialog, "clicks " + std::to_string(id));
        ClickAt(at, 1);
    });
}

HWND FocusedEdit(HWND dialog, int id, const std::string& step) {
    HWND edit = StepControl(dialog, id, step, "Edit");
    if (State().focus != edit) StepFails(step, "edit box " + std::to_string(id) + " has no focus");
    return edit;
}

void TypeText(const DialogRef& ref, int id, const std::string& text) {
    for (char c : text)
        if (c == '\t' || c == '\r')
            throw Failure("TypeInto: TAB and CR are keys, not text (PressKey presses them)");
    DialogStep(ref, "type " + Quoted(text) + " into " + std::to_string(id),
               [id, text](HWND dialog, const std::string& step) {
                   FocusedEdit(dialog, id, step);
                   UserLog(dialog, "types " + Quoted(text) + " into " + std::to_string(id));
               });
    // One step a character, so that each is typed and handled before the next.
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length =
            IsDBCSLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
        const std::string character = text.substr(i, length);
        i += length;
        DialogStep(ref, "type " + Quoted(character) + " into " + std::to_string(id),
                   [id, character](HWND dialog, const std::string& step) {
                       HWND edit = FocusedEdit(dialog, id, step);
                       const auto c = static_cast<unsigned char>(character[0]);
                       const WORD key = VkKeyScan(static_cast<char>(c));
                       if (character.size() == 1 && c < 0x80 && key != 0xFFFF) {
                           const int shifts = key >> 8;
                           InjectChord(static_cast<BYTE>(key & 0xFF),
                                       (shifts & 1 ? MOD_SHIFT : 0) | (shifts & 2 ? MOD_CTRL : 0) |
                                           (shifts & 4 ? MOD_ALT : 0));
                           return;
                       }
                       // What no key makes comes as an input method sends it.
                       for (char byte : character)
                           PostToTask(PROGRAM_TASK,
                                      MSG{edit, WM_CHAR, static_cast<unsigned char>(byte), 1,
                                          State().now, State().cursor});
                   });
    }
}

int RowOf(const Window& list, const std::string& row) {
    for (std::size_t i = 0; i < list.listItems.size(); ++i)
        if (list.listItems[i] == row) return static_cast<int>(i);
    return -1;
}

struct RowChoice {
    bool byText;
    std::string text;
    int index;
    std::string Text() const { return byText ? Quoted(text) : "row " + std::to_string(index); }
};

int ResolveRow(const Window& list, const RowChoice& row, const std::string& step) {
    const int index = row.byText ? RowOf(list, row.text) : row.index;
    if (index < 0 || index >= static_cast<int>(list.listItems.size()))
        StepFails(step, "control " + std::to_string(list.controlId) + " has no " + row.Text() +
                            " (" + Rows(list) + ")");
    return index;
}

// Scrolls the row into view, as the user would with the scroll bar.
int ScrollToRow(Window& rows, int index, int inView, HWND repaint) {
    if (index < rows.listTop || index >= rows.listTop + inView) {
        rows.listTop =
            std::clamp(index, 0, std::max(0, static_cast<int>(rows.listItems.size()) - inView));
        Invalidate(repaint);
    }
    return index - rows.listTop;
}

void ClickRow(const DialogRef& ref, int id, const RowChoice& row, int clicks) {
    const char* verb = clicks == 1 ? "select" : "double-click";
    DialogStep(ref, std::string(verb) + " " + row.Text() + " of " + std::to_string(id),
               [id, row, clicks, verb](HWND dialog, const std::string& step) {
                   HWND list = StepControl(dialog, id, step, "ListBox");
                   Window& w = *Find(list);
                   const int index = ResolveRow(w, row, step);
                   const POINT at = RowPoint(w, ScrollToRow(w, index, RowsInView(w), list));
                   RequireReachable(list, at, step);
                   UserLog(dialog, std::string(verb) + "s row " + std::to_string(index) + " " +
                                       Quoted(w.listItems[static_cast<std::size_t>(index)]) +
                                       " of " + std::to_string(id));
                   ClickAt(at, clicks);
               });
}

void ChooseRow(const DialogRef& ref, int id, const RowChoice& row) {
    DialogStep(ref, "open combo box " + std::to_string(id),
               [id](HWND dialog, const std::string& step) {
                   HWND combo = StepControl(dialog, id, step, "ComboBox");
                   if (Find(combo)->droppedList) return;
                   const POINT at = Middle(combo);
                   RequireReachable(combo, at, step);
                   UserLog(dialog, "opens " + std::to_string(id));
                   ClickAt(at, 1);
               });
    DialogStep(
        ref, "choose " + row.Text() + " of " + std::to_string(id),
        [id, row](HWND dialog, const std::string& step) {
            HWND combo = StepControl(dialog, id, step, "ComboBox");
            Window& c = *Find(combo);
            if (!c.droppedList)
                StepFails(step, "combo box " + std::to_string(id) + " did not open its list");
            const int index = ResolveRow(c, row, step);
            Window& list = *Find(c.droppedList);
            const POINT at = RowPoint(list, ScrollToRow(c, index, RowsInView(list), c.droppedList));
            UserLog(dialog, "chooses row " + std::to_string(index) + " " +
                                Quoted(c.listItems[static_cast<std::size_t>(index)]) + " of " +
                                std::to_string(id));
            ClickAt(at, 1);
        });
}

ControlView ViewOf(const Window& w) {
    ControlView view;
    view.handle = w.handle;
    view.id = w.controlId;
    view.className = w.className;
    view.style = w.style;
    view.text = w.title;
    view.visible = w.visible;
    view.enabled = w.enabled;
    view.focused = State().focus == w.handle;
    view.checked = w.checked;
    view.rows = w.listItems;
    view.selection = w.listSelection;
    return view;
}

} // namespace

// --- Test templates, steps and queries ----------------------------------------------------------

std::string DialogRef::Text() const {
    return templateId ? "dialog " + std::to_string(templateId) : "dialog " + Quoted(caption);
}

void AddTestDialog(const TestDialog& dialog) {
    auto stored = std::make_unique<StoredDialog>();
    stored->source = dialog;
    for (const TestControl& c : stored->source.controls)
        stored->controls.push_back(DialogControl{c.id, c.className.c_str(), c.style, c.x, c.y,
                                                 c.width, c.height, c.text.c_str()});
    const TestDialog& s = stored->source;
    stored->resource = DialogResource{s.id,
                                      s.caption.c_str(),
                                      0,
                                      nullptr,
                                      s.style,
                                      s.x,
                                      s.y,
                                      s.width,
                                      s.height,
                                      stored->controls.data(),
                                      static_cast<int>(stored->controls.size())};
    State().dialogs.templates[dialog.id] = std::move(stored);
}

bool IsDialogWindow(HWND window) {
    Window* w = Find(window);
    return w && w->className == DIALOG_CLASS;
}

void ClickControl(const DialogRef& dialog, int id) {
    DialogStep(dialog, "click " + std::to_string(id), [id](HWND d, const std::string& step) {
        HWND control = StepControl(d, id, step);
        const POINT at = Middle(control);
        RequireReachable(control, at, step);
        UserLog(d, "clicks " + std::to_string(id));
        ClickAt(at, 1);
    });
}

void TypeInto(const DialogRef& dialog, int id, const std::string& text) {
    FocusEdit(dialog, id, "click into " + std::to_string(id));
    TypeText(dialog, id, text);
}

void ReplaceText(const DialogRef& dialog, int id, const std::string& text) {
    SelectText(dialog, id, 0, -1);
    if (!text.empty()) {
        TypeText(dialog, id, text);
        return;
    }
    DialogStep(dialog, "delete the text of " + std::to_string(id),
               [id](HWND d, const std::string& step) {
                   FocusedEdit(d, id, step);
                   UserLog(d, "deletes the text of " + std::to_string(id));
                   InjectChord(VK_DELETE, 0);
               });
}

void SelectText(const DialogRef& dialog, int id, int start, int end) {
    FocusEdit(dialog, id, "click into " + std::to_string(id));
    DialogStep(dialog, "select text of " + std::to_string(id),
               [id, start, end](HWND d, const std::string& step) {
                   HWND edit = FocusedEdit(d, id, step);
                   UserLog(d, "selects text " + std::to_string(start) + " to " +
                                  std::to_string(end) + " of " + std::to_string(id));
                   SendMessage(edit, EM_SETSEL, static_cast<WPARAM>(start), end);
               });
}

void SelectRow(const DialogRef& dialog, int id, const std::string& row) {
    ClickRow(dialog, id, {true, row, -1}, 1);
}
void SelectRow(const DialogRef& dialog, int id, int row) {
    ClickRow(dialog, id, {false, "", row}, 1);
}
void DoubleClickRow(const DialogRef& dialog, int id, const std::string& row) {
    ClickRow(dialog, id, {true, row, -1}, 2);
}
void DoubleClickRow(const DialogRef& dialog, int id, int row) {
    ClickRow(dialog, id, {false, "", row}, 2);
}
void ChooseComboRow(const DialogRef& dialog, int id, const std::string& row) {
    ChooseRow(dialog, id, {true, row, -1});
}
void ChooseComboRow(const DialogRef& dialog, int id, int row) {
    ChooseRow(dialog, id, {false, "", row});
}

void PressKey(const DialogRef& dialog, BYTE vk, int modifiers) {
    DialogStep(dialog, "press " + KeyName(vk, modifiers),
               [vk, modifiers](HWND d, const std::string& step) {
                   RequireKeyboard(d, step);
                   UserLog(d, "presses " + KeyName(vk, modifiers));
                   InjectChord(vk, modifiers);
               });
}

void PressEnter(const DialogRef& dialog) {
    PressKey(dialog, VK_RETURN);
}

void PressEscape(const DialogRef& dialog) {
    PressKey(dialog, VK_ESCAPE);
}

void CloseBySystemMenu(const DialogRef& dialog) {
    DialogStep(dialog, "choose Close on the system menu", [](HWND d, const std::string& step) {
        if (!(Find(d)->style & WS_SYSMENU)) StepFails(step, "the dialog has no system menu");
        UserLog(d, "chooses Close on the system menu");
        PostToTask(PROGRAM_TASK, MSG{d, WM_SYSCOMMAND, SC_CLOSE, 0, State().now, State().cursor});
    });
}

void InDialog(const DialogRef& dialog, const std::string& description,
              std::function<void(HWND dialog)> check) {
    DialogStep(dialog, description, [check](HWND d, const std::string&) { check(d); });
}

HWND TopDialog() {
    for (auto it = State().modalStack.rbegin(); it != State().modalStack.rend(); ++it)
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

} // namespace tv::sim

// =================================================================================================
// The platform functions of dialogs.

namespace tv {
using namespace sim;

int DialogBox(HINSTANCE instance, int templateId, HWND owner, DLGPROC_T proc) {
    const std::string name = "dialog " + std::to_string(templateId);
    const DialogResource* t = FindTemplate(templateId);
    if (!t || !proc) {
        Log(name + " missing");
        return -1;
    }
    for (int i = 0; i < t->controlCount; ++i)
        if (!State().classes.count(Upper(ClassNameOf(t->controls[i])))) {
            Log(name + " fails: no window class " + Quoted(ClassNameOf(t->controls[i])));
            return -1;
        }

    // A dialog below keeps its focus for when it is active again.
    if (OpenDialog* below = StateOf(State().active)) SaveFocus(*below);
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
    window.rect = DialogRect(*t, window.style);
    window.normalRect = window.rect;
    window.owner = state.owner;
    window.task = PROGRAM_TASK;
    window.proc = DialogWindowProc;
    window.doubleClicks = false;
    state.window = NewWindow(std::move(window));
    State().dialogs.open[state.window] = &state;
    // The dialog procedure sees nothing of the creation: it is installed after it.
    CREATESTRUCT cs{nullptr, instance, nullptr, owner, 0, 0, 0, 0, 0, t->caption, DIALOG_CLASS, 0};
    SendMessage(state.window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs));
    const POINT origin = ClientOrigin(*Find(state.window));
    for (int i = 0; i < t->controlCount; ++i)
        MakeControl(state.window, t->controls[i], origin, instance);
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
    for (auto& [key, w] : State().windows)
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
