// xrender_demo: the window model's pop-up menu and message boxes drawn by the X11 renderer, in
// English and in Japanese, each photographed from the screen.
//
// It is the smallest backend of the window model: the record, a wait for input that plays a few
// fixed key presses and answers, the renderer's measures and drawing. Run it on an X display
// (tools/xrender_demo/run-demo.sh starts one on Xvfb):
//   xrender_demo [--out DIR]   screenshots DIR/menu-en.png, yesno-en.png, notice-en.png,
//                              icon-en.png, and the -ja ones
#include "platform/text.h"
#include "platform/wm/wm_internal.h"
#include "platform/xrender/xrender.h"

// After the model's headers: Xlib's macros would break them.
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
        if (shown || std::chrono::steady_clock::now() > deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    for (int i = 0; i < 10; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        HandleEvents();
    }
}

// The whole screen into DIR/NAME.png with ImageMagick's import (no shell between).
void Screenshot(const std::string& name) {
    WaitUntilShown();
    const std::string path = outDirectory + "/" + name + ".png";
    const char* argv[] = {"import", "-window", "root", path.c_str(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, "import", nullptr, nullptr, const_cast<char* const*>(argv), environ) !=
        0) {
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
void ShowModal(const ModalFrame& frame) {
    renderer->ShowModal(frame);
}
void HideModal(const ModalFrame& frame) {
    renderer->HideModal(frame);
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
