// xrender_demo: the window model's pop-up menu and message boxes drawn by the X11 renderer, in
// English and in Japanese, each photographed from the screen.
//
// It is the smallest backend of the window model: the record, a wait for input that plays a few
// fixed key presses and answers, the renderer's measures and drawing. Run it on an X display
// (tools/xrender_demo/run-demo.sh starts one on Xvfb):
//   xrender_demo [--out DIR]   screenshots DIR/menu-en.png, yesno-en.png, notice-en.png,
//                              icon-en.png, dialog-NAME-en.png for each of the eleven dialogs,
//                              and the -ja ones
#include "platform/text.h"
#include "platform/wm/wm_internal.h"
#include "platform/xrender/xrender.h"

// After the model's headers: Xlib's macros would break them.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fontconfig/fontconfig.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <iconv.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using namespace tv;

Display* display = nullptr;
std::unique_ptr<xrender::Renderer> renderer;
std::string outDirectory = "build/artifacts/xrender";
int failures = 0;

// The demo's input: one step each time the model waits with nothing in its queue.
std::deque<std::function<void(wm::ModalFrame*)>> steps;

void HandleEvents() {
    XSync(display, False);
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == Expose && event.xexpose.count == 0)
            renderer->Redraw(event.xexpose.window);
    }
}

bool Viewable(xrender::XWindowId window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// Waits until every window of the renderer is on screen and its exposures are drawn (at most two
// seconds), then lets the window manager finish its frame.
void WaitUntilShown() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (;;) {
        HandleEvents();
        bool shown = true;
        for (xrender::XWindowId w : renderer->MenuWindows())
            shown = shown && Viewable(w);
        if (xrender::XWindowId box = renderer->MessageBoxWindow()) shown = shown && Viewable(box);
        for (xrender::XWindowId w : renderer->DialogWindows())
            shown = shown && Viewable(w);
        if (xrender::XWindowId list = renderer->DroppedListWindow())
            shown = shown && Viewable(list);
        if (shown || std::chrono::steady_clock::now() > deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    for (int i = 0; i < 10; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        HandleEvents();
    }
}

// The rectangle of a top-level window on the screen with the frame the window manager put around
// it (_NET_FRAME_EXTENTS), as ImageMagick's geometry "WxH+X+Y".
std::string FramedGeometry(xrender::XWindowId window) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    int x = 0, y = 0;
    ::Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    long extents[4] = {0, 0, 0, 0}; // left, right, top, bottom
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_FRAME_EXTENTS", False), 0, 4,
                           False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        data && count == 4 && format == 32)
        for (int i = 0; i < 4; ++i)
            extents[i] = reinterpret_cast<long*>(data)[i];
    if (data) XFree(data);
    const long width = attributes.width + extents[0] + extents[1];
    const long height = attributes.height + extents[2] + extents[3];
    return std::to_string(width) + "x" + std::to_string(height) + "+" +
           std::to_string(x - extents[0]) + "+" + std::to_string(y - extents[2]);
}

// The whole screen, or only the top dialog with its frame, into DIR/NAME.png with ImageMagick's
// import (no shell between).
void Screenshot(const std::string& name) {
    WaitUntilShown();
    const std::string path = outDirectory + "/" + name + ".png";
    const std::vector<xrender::XWindowId> dialogs = renderer->DialogWindows();
    const std::string crop = dialogs.empty() ? "" : FramedGeometry(dialogs.back());
    std::vector<const char*> argv{"import", "-window", "root"};
    if (!crop.empty()) {
        argv.push_back("-crop");
        argv.push_back(crop.c_str());
        argv.push_back("+repage"); // the picture is the dialog alone, without the screen's canvas
    }
    argv.push_back(path.c_str());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, "import", nullptr, nullptr, const_cast<char* const*>(argv.data()),
                     environ) != 0) {
        std::fprintf(stderr, "xrender_demo: cannot run import for %s\n", path.c_str());
        ++failures;
        return;
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "xrender_demo: import failed for %s\n", path.c_str());
        ++failures;
        return;
    }
    std::printf("%s\n", path.c_str());
}

void Press(BYTE vk) {
    steps.push_back([vk](wm::ModalFrame*) {
        wm::InjectKey(vk, 0, false);
        wm::InjectKey(vk, 0, true);
    });
}

void Shot(const std::string& name) {
    steps.push_back([name](wm::ModalFrame*) { Screenshot(name); });
}

// Answers the open message box by a click in the middle of its first button, found where the
// renderer drew it.
void ClickFirstButton(int expected) {
    steps.push_back([expected](wm::ModalFrame* frame) {
        if (!frame || frame->kind != wm::ModalKind::MessageBox)
            throw wm::Failure("no message box to answer");
        // The first button in reading order: scanned row by row over the box's window.
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, renderer->MessageBoxWindow(), &attributes);
        int found = 0;
        for (int y = 0; y < attributes.height && !found; ++y)
            for (int x = 0; x < attributes.width && !found; ++x)
                found = renderer->MessageBoxButtonAt(x, y);
        if (found != expected) {
            std::fprintf(stderr, "xrender_demo: the first button answers %d, not %d\n", found,
                         expected);
            ++failures;
        }
        frame->result = found;
        frame->done = true;
    });
}

// UTF-8 text in the code page in force (the demo's own Japanese labels).
std::string InCodePage(const std::string& utf8) {
    if (ActiveCodePage() != 932) return utf8;
    iconv_t convert = iconv_open("CP932", "UTF-8");
    std::string out(utf8.size() * 2 + 1, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size(), outLeft = out.size();
    char* o = out.data();
    iconv(convert, &in, &inLeft, &o, &outLeft);
    iconv_close(convert);
    out.resize(out.size() - outLeft);
    return out;
}

std::string Resource(unsigned id) {
    char text[256];
    LoadString(nullptr, ActiveCodePage() == 932 ? id + 1000 : id, text, sizeof text);
    return text;
}

// --- The dialogs
// ---------------------------------------------------------------------------------- Each dialog of
// the resources under a neutral procedure that follows TAVRIN's colour rule and fills in a few
// sample rows, texts and settings, as the program's own would show them.
struct DemoDialog {
    int id;
    const char* name;
};
constexpr DemoDialog DIALOGS[] = {{1, "about"},           {2, "applications"}, {3, "menu"},
                                  {4, "add-application"}, {5, "add-item"},     {6, "edit-item"},
                                  {9, "copy-menu"},       {10, "rename-item"}, {11, "submenu"},
                                  {12, "select-window"},  {13, "setup"}};
int shownDialog = 0;

// The item editor's word breaks: the whole command is one word (it breaks where a line is full).
int WholeTextIsOneWord(char*, int, int length, int action) {
    return action == WB_RIGHT ? length : 0;
}

void FillSamples(HWND dialog) {
    const bool japanese = ActiveCodePage() == 932;
    const std::string rows[] = {InCodePage(japanese ? "(ダブルクリック)" : "(DoubleClick)"),
                                "File Manager", "Notepad*", "Untitled - Notepad",
                                japanese ? InCodePage("メモ帳 - 無題") : "Calculator"};
    for (const wm::ControlView& c : wm::Controls(dialog)) {
        if (wm::ClassIs(*wm::Find(c.handle), "ListBox")) {
            for (const std::string& row : rows)
                SendMessage(c.handle, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
        } else if (wm::ClassIs(*wm::Find(c.handle), "ComboBox")) {
            for (const char* key : {"(None)", "0", "A", "F1", "F20"})
                SendMessage(c.handle, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(key));
            SendMessage(c.handle, CB_SETCURSEL, 0, 0);
        }
    }
}

BOOL DemoDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        // TAVRIN's colour rule: light grey behind black text, whatever control asks.
        SetBkColor(reinterpret_cast<HDC>(wParam), 0xC0C0C0);
        SetTextColor(reinterpret_cast<HDC>(wParam), 0);
        return static_cast<BOOL>(reinterpret_cast<std::uintptr_t>(GetStockObject(LTGRAY_BRUSH)));
    }
    if (message != WM_INITDIALOG) return FALSE;
    FillSamples(dialog);
    const bool japanese = ActiveCodePage() == 932;
    switch (shownDialog) {
    case 2: // a row selected, the focus in the list
        SendDlgItemMessage(dialog, 103, LB_SETCURSEL, 2, 0);
        return TRUE;
    case 3: // the settings of an application with a hot key
        SetDlgItemText(dialog, 120, "Notepad*");
        CheckDlgButton(dialog, 110, 1);
        CheckDlgButton(dialog, 117, 1);
        CheckDlgButton(dialog, 118, 1);
        SendDlgItemMessage(dialog, 121, CB_SETCURSEL, 3, 0);
        SendDlgItemMessage(dialog, 101, LB_SETCURSEL, 1, 0);
        return TRUE;
    case 4:
        SetDlgItemText(dialog, 101, "Untitled*");
        return TRUE;
    case 5:
    case 6: {
        // A long command wrapped where the lines are full, the caret at its end.
        SetDlgItemText(dialog, 101, InCodePage(japanese ? "挨拶状" : "Greeting").c_str());
        HWND command = GetDlgItem(dialog, 102);
        SendMessage(command, EM_SETWORDBREAKPROC, 0, reinterpret_cast<LPARAM>(&WholeTextIsOneWord));
        const std::string text = InCodePage(
            japanese ? "<Alt>FN<Wait 5>\"拝啓 時下ますますご清祥のこととお慶び申し上げます。\""
                       "<Enter><Enter>\"敬具\"<Ctrl>S"
                     : "<Alt>FN<Wait 5>\"Dear Sir, thank you for your letter of the "
                       "fifth.\"<Enter><Enter>\"Yours faithfully,\"<Ctrl>S");
        SetWindowText(command, text.c_str());
        CheckDlgButton(dialog, 141, 1);
        SendDlgItemMessage(dialog, 143, CB_SETCURSEL, 4, 0);
        SetFocus(command);
        SendMessage(command, EM_SETSEL, text.size(), text.size());
        return FALSE;
    }
    case 12:
        SendDlgItemMessage(dialog, 101, LB_SETCURSEL, 0, 0);
        return TRUE;
    case 13: // the first two settings on, the first cursor
        CheckDlgButton(dialog, 101, 1);
        CheckDlgButton(dialog, 103, 1);
        return TRUE;
    default:
        return TRUE;
    }
}

// The room a control gives its text on one line, in pixels (0: it shows no text of its own), as
// the renderer lays it out: a check box's box and gap, a push button's edges and focus, a combo
// box's button and edges.
int TextRoom(const wm::Window& w) {
    const int width = w.rect.right - w.rect.left;
    if (wm::ClassIs(w, "Static")) return (w.style & SS_TYPEMASK) == SS_ICON ? 0 : width;
    if (wm::ClassIs(w, "Button")) {
        const std::uint32_t kind = w.style & BS_TYPEMASK;
        if (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON) return width - 8;
        return kind == BS_GROUPBOX ? width - 16 : width - 13 - 4;
    }
    if (wm::ClassIs(w, "ComboBox")) return width - wm::SCROLL_BAR_SIZE - 6;
    return 0;
}

// A text as drawn: without the "&" marks ("&&" is one ampersand).
std::string Shown(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

// Every text of the dialog fits its control on one line; a failure names those that do not.
void CheckNothingClipped(HWND dialog, const char* name) {
    for (const wm::ControlView& c : wm::Controls(dialog)) {
        const wm::Window& w = *wm::Find(c.handle);
        const int room = TextRoom(w);
        if (w.title.empty() || room == 0) continue;
        const bool prefix = !(wm::ClassIs(w, "Static") && (w.style & SS_NOPREFIX));
        const int needed = renderer->MeasureText(c.handle, prefix ? Shown(w.title) : w.title);
        if (needed > room) {
            std::fprintf(stderr,
                         "xrender_demo: dialog %s: control %d \"%s\" needs %d pixels, has %d\n",
                         name, c.id, xrender::Renderer::ToUtf8(w.title).c_str(), needed, room);
            ++failures;
        }
    }
}

void ShowDialogs(HWND owner, const char* language) {
    const bool japanese = ActiveCodePage() == 932;
    for (const DemoDialog& d : DIALOGS) {
        shownDialog = d.id;
        const char* name = d.name;
        steps.push_back([name](wm::ModalFrame*) { CheckNothingClipped(wm::TopDialog(), name); });
        Shot(std::string("dialog-") + d.name + "-" + language);
        if (d.id == 3) {
            // The hot key's combo box open, with the focus.
            steps.push_back([](wm::ModalFrame*) {
                HWND combo = GetDlgItem(wm::TopDialog(), 121);
                SetFocus(combo);
                SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
            });
            Shot(std::string("dialog-menu-keys-") + language);
            steps.push_back([](wm::ModalFrame*) {
                SendDlgItemMessage(wm::TopDialog(), 121, CB_SHOWDROPDOWN, FALSE, 0);
            });
        }
        steps.push_back([](wm::ModalFrame* frame) {
            if (!frame || frame->kind != wm::ModalKind::Dialog)
                throw wm::Failure("no dialog to close");
            EndDialog(wm::TopDialog(), 0);
        });
        if (DialogBox(nullptr, d.id + (japanese ? 1000 : 0), owner, DemoDialogProc) < 0) {
            std::fprintf(stderr, "xrender_demo: dialog %d did not open\n", d.id);
            ++failures;
        }
    }
}

void Append(HMENU menu, UINT flags, std::uintptr_t id, const std::string& text) {
    AppendMenu(menu, flags, id, text.c_str());
}

void ShowLanguage(const char* language) {
    const bool japanese = std::strcmp(language, "ja") == 0;
    SetActiveCodePage(japanese ? 932 : 1252);
    wm::Model() = wm::ModelState{};
    wm::Model().screenWidth = DisplayWidth(display, DefaultScreen(display));
    wm::Model().screenHeight = DisplayHeight(display, DefaultScreen(display));
    renderer = std::make_unique<xrender::Renderer>(display);
    wm::RegisterStandardControls();
    WNDCLASS rimframe{}; // TAVRIN.DLL's frame class, as the program has it once the library is in
    rimframe.lpfnWndProc = wm::CompanionFrameProc;
    rimframe.lpszClassName = "Rimframe";
    RegisterClass(&rimframe);

    // TAVRIN's window, iconic with its class's icon, which owns the menus and has the keys.
    WNDCLASS tavrinClass{};
    tavrinClass.hIcon = LoadIcon(nullptr, "ICON_1");
    tavrinClass.lpszClassName = "TAVRIN";
    RegisterClass(&tavrinClass);
    wm::Window owner;
    owner.className = "TAVRIN";
    owner.title = "TAVRIN";
    owner.visible = true;
    owner.iconic = true;
    owner.task = wm::PROGRAM_TASK;
    const HWND window = wm::NewWindow(owner);
    wm::Model().active = wm::Model().focus = window;

    auto t = [&](const char* english, const char* japaneseText) {
        return InCodePage(japanese ? japaneseText : english);
    };
    HMENU tools = CreatePopupMenu();
    Append(tools, MF_STRING, 201, t("&Clock\tF11", "時計(&K)\tF11"));
    Append(tools, MF_STRING, 202, t("&Paintbrush\tCtrl+Shift+P", "ペイント(&P)\tCtrl+Shift+P"));
    Append(tools, MF_SEPARATOR, 0, "");
    Append(tools, MF_GRAYED, 203, t("&Unavailable program", "使えないプログラム(&U)"));
    HMENU menu = CreatePopupMenu();
    Append(menu, MF_STRING, 101, t("&Notepad\tCtrl+Alt+N", "メモ帳(&N)\tCtrl+Alt+N"));
    Append(menu, MF_STRING, 102, t("Ca&lculator\tCtrl+Alt+C", "電卓(&L)\tCtrl+Alt+C"));
    Append(menu, MF_SEPARATOR, 0, "");
    Append(menu, MF_POPUP, reinterpret_cast<std::uintptr_t>(tools), t("&Tools", "ツール(&T)"));
    Append(menu, MF_GRAYED, 103, t("&Grayed item\tShift+F2", "使えない項目(&G)\tShift+F2"));
    Append(menu, MF_SEPARATOR, 0, "");
    Append(menu, MF_STRING, 104, Resource(5));  // Define Menu (&S)...
    Append(menu, MF_STRING, 105, Resource(21)); // &Preferences...
    Append(menu, MF_STRING, 106, Resource(6));  // &About TAVRIN...

    // Down three times (Notepad, Calculator, Tools), Right opens Tools, then Escape twice.
    for (int i = 0; i < 3; ++i)
        Press(VK_DOWN);
    Press(VK_RIGHT);
    Shot(std::string("menu-") + language);
    Press(VK_ESCAPE);
    Press(VK_ESCAPE);
    TrackPopupMenu(menu, TPM_RIGHTBUTTON, 40, 40, 0, window, nullptr);
    DestroyMenu(menu);

    char question[300];
    FormatText(question, sizeof question, Resource(11).c_str(),
               t("Notepad", "メモ帳").c_str()); // Delete %s OK?
    Shot(std::string("yesno-") + language);
    ClickFirstButton(IDYES);
    MessageBox(window, question, "TAVRIN", MB_YESNO | MB_ICONQUESTION);

    Shot(std::string("notice-") + language);
    ClickFirstButton(IDOK);
    MessageBox(window, Resource(3).c_str(), "TAVRIN", MB_OK | MB_ICONEXCLAMATION); // no timer

    // The icon at the bottom left, and its system menu opened above it with TAVRIN's own
    // commands after the system's; Down twice selects Move.
    const int iconX = 24, iconY = wm::Model().screenHeight - 64;
    renderer->ShowIcon(window, iconX, iconY);
    HMENU system = GetSystemMenu(window, FALSE);
    Append(system, MF_SEPARATOR, 0, "");
    Append(system, MF_STRING, 0x100, Resource(5));  // Define Menu (&S)...
    Append(system, MF_STRING, 0x110, Resource(21)); // &Preferences...
    Append(system, MF_STRING, 0x120, Resource(6));  // &About TAVRIN...
    Append(system, MF_STRING, 0x130, Resource(12)); // &Help
    const wm::MenuMetrics m = renderer->MeasureMenu(system);
    int height = 2 * m.border;
    for (const wm::Menu::Item& item : wm::FindMenu(system)->items)
        height += item.flags & MF_SEPARATOR ? m.separatorHeight : m.itemHeight;
    Press(VK_DOWN);
    Press(VK_DOWN);
    Shot(std::string("icon-") + language);
    Press(VK_ESCAPE);
    TrackPopupMenu(system, 0, iconX, iconY - height, 0, window, nullptr);
    renderer->HideIcon(window);

    ShowDialogs(window, language);

    renderer.reset();
}

} // namespace

// --- The demo as a backend of the window model -------------------------------------------------
namespace tv::wm {

ModelState& Model() {
    static ModelState model;
    return model;
}

bool WaitForInput(MSG* msg, ModalFrame* frame) {
    for (;;) {
        if (frame && frame->done) return false;
        if (RetrieveMessage(PROGRAM_TASK, msg)) return true;
        if (FireDueTimers()) continue;
        HandleEvents();
        if (steps.empty()) throw Failure("the demo has no step left for: " + DescribeScreen());
        auto step = std::move(steps.front());
        steps.pop_front();
        Model().messagesSinceInput = 0;
        step(frame);
    }
}

void ObserveSentMessage(const CWPSTRUCT&) {}
bool MenuBarTakes(TaskId, const MSG&) {
    return false;
}

MenuMetrics MeasureMenu(HMENU menu) {
    return renderer->MeasureMenu(menu);
}
DialogMetrics MeasureDialog(const DialogResource& dialog) {
    return renderer->MeasureDialog(dialog);
}
int MeasureText(HWND control, const std::string& text) {
    return renderer->MeasureText(control, text);
}
// The demo plays a US keyboard's keys.
std::string KeyCharacters(const MSG& keyDown) {
    return UsCharactersOfKey(static_cast<BYTE>(keyDown.wParam), KeyStateDown(VK_SHIFT));
}
// The demo's own clipboard and selection: it owns no X selection.
std::string clipboard, selection;
void PutClipboardText(const std::string& text) {
    clipboard = text;
}
std::string ClipboardText() {
    return clipboard;
}
void PutSelectionText(const std::string& text) {
    selection = text;
}
std::string SelectionText() {
    return selection;
}
void ShowModal(const ModalFrame& frame) {
    renderer->ShowModal(frame);
}
void HideModal(const ModalFrame& frame) {
    renderer->HideModal(frame);
}
void Painted(HWND window) {
    renderer->Painted(window);
}
void FocusMoved(HWND from, HWND to) {
    renderer->FocusMoved(from, to);
}

} // namespace tv::wm

namespace tv {
BOOL MessageBeep(UINT) {
    XBell(display, 0);
    return TRUE;
}
} // namespace tv

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            outDirectory = argv[++i];
        } else {
            std::fprintf(stderr, "usage: xrender_demo [--out DIR]\n");
            return 2;
        }
    }
    display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "xrender_demo: cannot open the display \"%s\"\n",
                     std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
        return 2;
    }
    try {
        ShowLanguage("en");
        ShowLanguage("ja");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "xrender_demo: %s\n", error.what());
        ++failures;
    }
    XCloseDisplay(display);
    FcFini(); // fontconfig's caches, so that a leak check sees only what the demo kept
    return failures ? 1 : 0;
}
