// The scripted user's steps in dialogs on the simulated desktop, and the test templates.
#include "platform/sim/sim_internal.h"

#include <functional>
#include <memory>

namespace tv::sim {

namespace {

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

// Where a click goes: the middle of the control; an edit box is clicked after the end of its text
// (scrolled into view first), so that the caret goes there.
POINT ClickPoint(HWND control) {
    return ClassIs(*Find(control), "Edit") ? EditEndPoint(control) : Middle(control);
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
        const POINT at = ClickPoint(edit);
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

} // namespace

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

void ClickControl(const DialogRef& dialog, int id) {
    DialogStep(dialog, "click " + std::to_string(id), [id](HWND d, const std::string& step) {
        HWND control = StepControl(d, id, step);
        const POINT at = ClickPoint(control);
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

} // namespace tv::sim
