// The simulated desktop's core: windows, queues, the virtual clock, hooks, menus, message boxes.
#include "platform/sim/sim.h"
#include "resources/resources.h"
#include "platform/program.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace tv::sim {

namespace {
// Every function in this namespace works on this one object, and the platform functions further
// down reach it through State(). There is no locking, so the simulation belongs on a single
// thread.
DesktopState desktop;

// Key of the program's own message queue. PumpApplications skips this queue, and
// TakeProgramMessage reads no other.
constexpr int PROGRAM_TASK = 0;

std::string KindName(ModalKind kind) {
    switch (kind) {
    case ModalKind::MessageBox:
        return "a message box";
    case ModalKind::Menu:
        return "a menu";
    case ModalKind::Dialog:
        return "a dialog";
    case ModalKind::OpenFile:
        return "the open-file dialog";
    default:
        return "nothing modal";
    }
}

// Turns a menu label with mnemonic marks into the plain form a script uses, so "Mi&nimize" becomes
// "Minimize". A tab and the shortcut text after it stay in the result.
std::string StripAmpersands(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != '&') out += c;
    return out;
}
} // namespace

// Hands out a reference, so writes through it change the live desktop. Reset assigns into the same
// object, so a reference to the whole state still refers to it afterwards, while pointers to its
// old windows or menus do not survive.
DesktopState& State() {
    return desktop;
}

// Pads to at least two digits and lets longer values grow: 5 gives "0x05" and 0x124 gives "0x124".
// The buffer holds the longest 32-bit result, ten characters and the terminator.
std::string Hex2(unsigned value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%02x", value);
    return buffer;
}

// The line is stored before the sink is called, so a sink that looks at the event list already
// finds it there.
void Log(const std::string& line) {
    desktop.events.push_back(line);
    if (desktop.eventSink) desktop.eventSink(line);
}

// A caller notes the event count, acts, then passes that count to get the new lines. With 10
// events, a start of 8 returns the last two and a start of 10 returns none.
std::vector<std::string> EventsSince(size_t start) {
    if (start >= desktop.events.size()) return {};
    return {desktop.events.begin() + static_cast<long>(start), desktop.events.end()};
}

// Resolves a handle to its record, treating a destroyed window like an unknown one. Records stay
// in the map after destruction, so code that walks desktop.windows directly must test the
// destroyed flag itself.
Window* Find(HWND handle) {
    auto it = desktop.windows.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it == desktop.windows.end() || it->second.destroyed) return nullptr;
    return &it->second;
}

std::string TitleOf(HWND window) {
    Window* w = Find(window);
    return w ? w->title : std::string();
}

// Searches from the top of the Z order, so the topmost of several windows with one title wins.
// Child windows are not found, since NewWindow puts just top-level ones in that list.
HWND FindWindowByTitle(const std::string& title) {
    for (HWND h : desktop.zOrder)
        if (Window* w = Find(h); w && w->title == title) return h;
    return nullptr;
}

// Assigns the handle and files the record without sending any message; CreateWindow adds WM_CREATE
// on top of this. A window without a parent starts at the front of zOrder, which is the top of the
// screen.
HWND NewWindow(Window window) {
    HWND handle = reinterpret_cast<HWND>(desktop.nextHandle);
    // Windows, menus and loaded libraries draw on this one counter, so a handle value handed out
    // for one of them is not reused for another.
    desktop.nextHandle += 2;
    window.handle = handle;
    bool topLevel = window.parent == nullptr;
    desktop.windows[reinterpret_cast<std::uintptr_t>(handle)] = std::move(window);
    // The desktop window has no parent either, but must stay out of the Z order, or searches and
    // activation would find it. This test works because Reset sets desktopWindow before it creates
    // the root.
    if (topLevel && handle != desktop.desktopWindow)
        desktop.zOrder.insert(desktop.zOrder.begin(), handle);
    return handle;
}

// Removes all that could still lead to the window: its Z-order entry, its timers, and focus,
// capture and activation. It sends no messages, so DestroyWindow sends WM_DESTROY first, while the
// handle still resolves.
void DestroyWindowRecord(HWND handle) {
    Window* w = Find(handle);
    if (!w) return;
    w->destroyed = true;
    desktop.zOrder.erase(std::remove(desktop.zOrder.begin(), desktop.zOrder.end(), handle),
                         desktop.zOrder.end());
    desktop.timers.erase(std::remove_if(desktop.timers.begin(), desktop.timers.end(),
                                        [&](const Timer& t) { return t.window == handle; }),
                         desktop.timers.end());
    if (desktop.focus == handle) desktop.focus = nullptr;
    if (desktop.capture == handle) desktop.capture = nullptr;
    if (desktop.active == handle) desktop.active = nullptr;
}

HMENU NewMenu(bool isSystem) {
    HMENU handle = reinterpret_cast<HMENU>(desktop.nextHandle);
    desktop.nextHandle += 2;
    Menu menu;
    menu.isSystem = isSystem;
    desktop.menus[reinterpret_cast<std::uintptr_t>(handle)] = std::move(menu);
    return handle;
}

// Like Find for windows: destroyed menus remain in the map with a flag, and callers see them as
// missing.
Menu* FindMenu(HMENU handle) {
    auto it = desktop.menus.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it == desktop.menus.end() || it->second.destroyed) return nullptr;
    return &it->second;
}

// Gives one line for each item: "-" for a separator, ">" before the text of a submenu, and the
// bare text otherwise. Ampersands are kept, and submenus are not opened up.
std::vector<std::string> MenuLabels(HMENU handle) {
    std::vector<std::string> labels;
    if (Menu* menu = FindMenu(handle))
        for (const auto& item : menu->items) {
            if (item.flags & MF_SEPARATOR)
                labels.push_back("-");
            else if (item.flags & MF_POPUP)
                labels.push_back(">" + item.text);
            else
                labels.push_back(item.text);
        }
    return labels;
}

// Builds the screen text that failures carry. Modal frames come first, innermost at the top, then
// the visible windows from the top of the Z order down.
std::string DescribeScreen() {
    std::string out;
    for (auto it = desktop.modalStack.rbegin(); it != desktop.modalStack.rend(); ++it)
        out += "  open: " + KindName((*it)->kind) + ": " +
               ((*it)->describe ? (*it)->describe() : (*it)->description) + "\n";
    for (HWND h : desktop.zOrder)
        if (Window* w = Find(h); w && w->visible)
            out += "  window \"" + w->title + "\" (" + w->className + ")" +
                   (h == desktop.active ? " active" : "") + (w->iconic ? " iconic" : "") + "\n";
    return out;
}

// --- Reset and running the program --------------------------------------------------------------

void Reset(DWORD startTime) {
    // Replacing the whole state comes first. The subsystem resets below must follow it, since
    // anything they had stored in the desktop before would be lost here.
    desktop = DesktopState{};
    desktop.now = startTime;
    Window root;
    root.className = "#32769";
    root.style = WS_VISIBLE;
    root.rect = {0, 0, desktop.screenWidth, desktop.screenHeight};
    root.visible = true;
    // Task -1 marks a window that belongs to no application. Invalidate ignores it, and
    // NextToActivate accepts just tasks from 0 up.
    root.task = -1;
    // Predicts the handle NewWindow is about to assign, so no handle may be taken between these
    // two lines.
    desktop.desktopWindow = reinterpret_cast<HWND>(desktop.nextHandle);
    NewWindow(root);
    desktop.cursor = {desktop.screenWidth / 2, desktop.screenHeight / 2};
    ResetInput();
    ResetApps();
    RegisterStandardControls();
    ResetDialogs();
    ResetProgramState();
}

namespace {
HINSTANCE ProgramInstanceHandle() {
    return reinterpret_cast<HINSTANCE>(std::uintptr_t{0x40});
}

} // namespace

// Turns the ways a run can end into a result: a normal return with its exit code, the end of the
// script, or a failure with its text. Exceptions of other types pass through to the caller.
RunResult Run(const std::function<int()>& body) {
    RunResult result;
    try {
        result.exitCode = body();
        result.returned = true;
    } catch (const ScriptEnd&) {
        result.scriptEnded = true;
    } catch (const Failure& failure) {
        result.failure = failure.what();
    }
    return result;
}

namespace {
// The program's own message loop, kept for Resume after the script ended.
bool programStarted = false;
} // namespace

// Starts the program's entry function under Run. A previous instance is signalled by a non-null
// handle that differs from the program's own, as 16-bit Windows did with its hPrevInstance
// argument.
RunResult RunProgram(const char* commandLine, bool previousInstance) {
    programStarted = true;
    return Run([&] {
        return TavrinMain(ProgramInstanceHandle(),
                          previousInstance ? reinterpret_cast<HINSTANCE>(std::uintptr_t{0x42})
                                           : nullptr,
                          commandLine, SW_SHOWNORMAL);
    });
}

// ScriptEnd unwinds the program's stack out of its message loop, but the desktop state survives.
// After more steps are pushed, this loop goes on with the same windows and queues until WM_QUIT or
// the next end of the script.
RunResult Resume() {
    // The program sits in its message loop; go on with it as that loop would.
    return Run([] {
        MSG msg;
        while (tv::GetMessage(&msg, nullptr, 0, 0)) {
            tv::TranslateMessage(&msg);
            tv::DispatchMessage(&msg);
        }
        return static_cast<int>(msg.wParam);
    });
}

// --- The scripted user --------------------------------------------------------------------------

void Push(Action action) {
    desktop.script.push_back(std::move(action));
}

void WaitMs(DWORD milliseconds) {
    Push({"wait " + std::to_string(milliseconds) + " ms", ModalKind::None,
          [milliseconds](ModalFrame*) {
              // The end is computed when the step runs, not when it is pushed, so successive waits
              // add up. The step just sets the target; AdvanceClock moves the time.
              desktop.waitUntil = desktop.now + milliseconds;
              desktop.waiting = true;
          }});
}

// Answers whatever message box is on top, without checking its text. Setting done makes
// WaitForInput return false to RunModal, which then returns the result.
void AnswerMessageBox(int answer) {
    Push({"answer the message box with " + std::to_string(answer), ModalKind::MessageBox,
          [answer](ModalFrame* frame) {
              frame->result = answer;
              frame->done = true;
          }});
}

// The stricter form: it checks that the box shows the given text, whatever its caption, and fails
// with a picture of the screen if not.
void AnswerMessageBox(const std::string& text, int answer) {
    const std::string step =
        "answer the message box \"" + text + "\" with " + std::to_string(answer);
    Push({step, ModalKind::MessageBox, [step, text, answer](ModalFrame* frame) {
              // A message box is described as "CAPTION: TEXT".
              const std::string shown = frame->description;
              const std::string tail = ": " + text;
              // The size test must come first, since the subtraction below is unsigned and would
              // wrap. For "A: Save?" and the text "Save?", the 7-character tail is compared from
              // position 1 of 8 and matches.
              if (shown.size() < tail.size() ||
                  shown.compare(shown.size() - tail.size(), tail.size(), tail) != 0)
                  throw Failure("script step \"" + step + "\" finds another message box; the " +
                                "screen shows:\n" + DescribeScreen());
              frame->result = answer;
              frame->done = true;
          }});
}

// The window is looked up when the step runs, so it may change after the push. The label must
// equal the whole item text without ampersands, including a tab and shortcut: "Close\tAlt+F4"
// matches the standard item, "Close" does not.
void ChooseSystemMenu(HWND window, const std::string& label) {
    Push({"choose \"" + label + "\" on the system menu", ModalKind::None,
          [window, label](ModalFrame*) {
              Window* w = Find(window);
              if (!w || !w->systemMenu)
                  throw Failure("no system menu to choose \"" + label + "\" from");
              // This step needs no modal frame and so can run while one is open. A disabled window
              // then has to be refused here, because posting the command would get past the block.
              if (!w->enabled)
                  throw Failure("the window \"" + w->title + "\" is disabled (a modal dialog or " +
                                "box is open above it); its system menu cannot open:\n" +
                                DescribeScreen());
              Menu* menu = FindMenu(w->systemMenu);
              for (const auto& item : menu->items)
                  if (!(item.flags & (MF_SEPARATOR | MF_POPUP)) &&
                      StripAmpersands(item.text) == label) {
                      // The command is posted rather than sent, so the owner of the window
                      // receives it from its own queue, with the hooks on message retrieval
                      // applied, after this step has returned.
                      PostToTask(w->task, MSG{window, WM_SYSCOMMAND, item.id, 0, desktop.now,
                                              desktop.cursor});
                      return;
                  }
              throw Failure("the system menu has no item \"" + label + "\"");
          }});
}

// Wraps any function as a step. It runs with or without a modal frame open, because it asks for
// ModalKind::None.
void Do(const std::string& description, std::function<void()> step) {
    Push({description, ModalKind::None, [step](ModalFrame*) { step(); }});
}

namespace {
// Runs the oldest step against the innermost frame, or with null when the program waits in its
// main loop.
void RunNextAction(ModalFrame* frame) {
    Action action = std::move(desktop.script.front());
    // The step is taken off before it runs, because it may open a modal loop that comes back here
    // for the next step. Left in place, it would be run again from inside itself.
    desktop.script.pop_front();
    // New input gives the runaway counters a fresh allowance of 200000 messages.
    desktop.messagesSinceInput = 0;
    if (action.needs != ModalKind::None && (!frame || frame->kind != action.needs))
        throw Failure("script step \"" + action.description + "\" needs " + KindName(action.needs) +
                      ", but the screen shows:\n" + DescribeScreen());
    action.run(frame);
}

// Posts WM_TIMER for every due timer that has none pending; true if any was posted.
bool FireDueTimers() {
    bool fired = false;
    for (Timer& timer : desktop.timers) {
        // The signed difference keeps the test right when the 32-bit clock wraps: with now at 0x10
        // and due at 0xFFFFFFF0 it is 32, so the timer counts as due. A pending timer is passed
        // over, so unread ticks do not pile up.
        if (timer.pending || static_cast<std::int32_t>(desktop.now - timer.due) < 0) continue;
        Window* w = Find(timer.window);
        if (!w) continue;
        timer.pending = true;
        // The next tick counts from now, not from the old due time, so missed ticks are dropped. A
        // 100 ms timer due at 1000 but posted at 1250 is next due at 1350.
        timer.due = desktop.now + timer.period;
        PostToTask(w->task, MSG{timer.window, WM_TIMER, timer.id, 0, desktop.now, desktop.cursor});
        fired = true;
    }
    return fired;
}

// Moves the clock towards the end of a wait, stopping at the next due timer.
bool AdvanceClock() {
    if (!desktop.waiting) return false;
    // The wait ends on the turn after its last moment is reached. WaitForInput fires timers before
    // calling this, so a timer due exactly at the end is still delivered before the next script
    // step.
    if (static_cast<std::int32_t>(desktop.waitUntil - desktop.now) <= 0) {
        desktop.waiting = false;
        return false;
    }
    DWORD next = desktop.waitUntil;
    // Picks the earliest tick that lies after now and before the target. With now 1000, a wait
    // until 1500 and ticks at 1200 and 1400, the clock goes to 1200 first. Pending timers cannot
    // fire yet, so they do not stop it.
    for (const Timer& timer : desktop.timers)
        if (!timer.pending && static_cast<std::int32_t>(timer.due - next) < 0 &&
            static_cast<std::int32_t>(timer.due - desktop.now) > 0)
            next = timer.due;
    desktop.now = next;
    desktop.messagesSinceInput = 0;
    return true;
}

// Takes the next message of the program's queue, calling the get-message hook on it.
bool TakeProgramMessage(MSG* msg) {
    // Drops input messages that FilterInputMessage refuses and goes on to the next, so false means
    // the queue has run empty.
    auto& queue = desktop.queues[PROGRAM_TASK];
    while (!queue.empty()) {
        QueuedMessage queued = queue.front();
        queue.pop_front();
        *msg = queued.msg;
        // The count is reset by a script step or by clock movement. A program that keeps feeding
        // its own queue would otherwise hold this loop for ever; the limit turns that into a
        // reported failure.
        if (++desktop.messagesSinceInput > 200000)
            throw Failure("the program keeps posting messages to itself without waiting");
        // Clearing the flag when the tick is taken, not when it is handled, lets the timer post
        // again while the program is still busy with this one.
        if (msg->message == WM_TIMER)
            for (Timer& timer : desktop.timers)
                if (timer.window == msg->hwnd && timer.id == msg->wParam) timer.pending = false;
        if (queued.input && !FilterInputMessage(*msg)) continue;
        // The hook receives a pointer to the caller's message, so changes it makes reach the
        // program. Its return value is ignored.
        if (HasHook(WH_GETMESSAGE)) CallHooks(WH_GETMESSAGE, 0, 0, reinterpret_cast<LPARAM>(msg));
        return true;
    }
    return false;
}

// One turn of waiting for input: true when a message for the program is in *msg.
bool WaitForInput(MSG* msg, ModalFrame* frame) {
    for (;;) {
        // Tested on every turn, since the step or a message handled by an application may have
        // closed the frame. Messages still queued for the program then wait for the loop outside.
        if (frame && frame->done) return false;
        PumpApplications();
        if (TakeProgramMessage(msg)) return true;
        if (TakePaintMessage(msg)) {
            if (++desktop.messagesSinceInput > 200000)
                throw Failure("the program keeps asking itself to paint without waiting");
            if (HasHook(WH_GETMESSAGE))
                CallHooks(WH_GETMESSAGE, 0, 0, reinterpret_cast<LPARAM>(msg));
            return true;
        }
        // Quit is held back until the queue and painting are used up, and while a modal frame is
        // open. The flag is not cleared here, so a later call without a frame reports WM_QUIT
        // again.
        if (desktop.quitPosted && !frame) {
            *msg = MSG{nullptr, WM_QUIT,     static_cast<WPARAM>(desktop.quitCode),
                       0,       desktop.now, desktop.cursor};
            return true;
        }
        if (FireDueTimers()) continue;
        if (AdvanceClock()) continue;
        if (desktop.script.empty()) {
            // In the main loop, running out of steps is a normal end, from which Resume can
            // continue. Inside a modal frame it is an error, because nothing is left that could
            // answer it.
            if (!frame) throw ScriptEnd{};
            throw Failure("the script ran out while the screen shows:\n" + DescribeScreen());
        }
        RunNextAction(frame);
    }
}
} // namespace

// Runs a nested message loop until something sets frame.done, then returns frame.result. The
// caller owns the frame and must keep it alive for the call, since modalStack holds its address. A
// filter that returns true has dealt with the message, which is then not dispatched.
int RunModal(ModalFrame& frame, const std::function<bool(MSG&)>& filter) {
    desktop.modalStack.push_back(&frame);
    // The destructor takes the frame off the stack even when Failure or ScriptEnd leaves the loop;
    // otherwise the stack would keep a pointer to a dead local variable.
    struct Pop {
        ~Pop() { desktop.modalStack.pop_back(); }
    } pop;
    MSG msg;
    while (WaitForInput(&msg, &frame)) {
        if (filter && filter(msg)) continue;
        tv::TranslateMessage(&msg);
        tv::DispatchMessage(&msg);
    }
    return frame.result;
}

// Asks for one WM_PAINT later. Repeated calls before it is taken are merged into one entry, and
// windows of simulated applications are ignored because TakePaintMessage serves the program's
// loop.
void Invalidate(HWND window) {
    Window* w = Find(window);
    if (!w || w->task != PROGRAM_TASK) return;
    if (std::find(desktop.invalid.begin(), desktop.invalid.end(), window) == desktop.invalid.end())
        desktop.invalid.push_back(window);
}

bool TakePaintMessage(MSG* msg) {
    while (!desktop.invalid.empty()) {
        HWND window = desktop.invalid.front();
        // The entry goes before the window paints, so an Invalidate made by its paint handler adds
        // a new one instead of being merged into this one.
        desktop.invalid.erase(desktop.invalid.begin());
        // Only what is on screen paints: a hidden window, or one inside a hidden one, waits.
        bool shown = Find(window) != nullptr;
        for (HWND h = window; shown && h; h = Find(h)->parent)
            shown = Find(h) && Find(h)->visible;
        if (!shown) continue;
        *msg = MSG{window, WM_PAINT, 0, 0, desktop.now, desktop.cursor};
        return true;
    }
    return false;
}

// Follows parents, not owners, so an owned dialog counts as its own top level. Null means that the
// window, or one of its parents, no longer exists.
HWND TopLevelOf(HWND window) {
    while (Window* w = Find(window)) {
        if (!w->parent) return window;
        window = w->parent;
    }
    return nullptr;
}

// A window does not count as its own descendant, and ownership does not count either.
bool IsDescendant(HWND window, HWND ancestor) {
    for (Window* w = Find(window); w && w->parent; w = Find(w->parent))
        if (w->parent == ancestor) return true;
    return false;
}

// Chooses the topmost window that could take over when the given one is closed or minimised. The
// caller passes that window so that it is skipped even if it is still listed.
HWND NextToActivate(HWND after) {
    for (HWND h : desktop.zOrder)
        if (Window* w = Find(h); h != after && w && w->visible && !w->iconic && w->task >= 0)
            return h;
    return nullptr;
}

// A sizing border takes precedence, so a window with both WS_THICKFRAME and WS_BORDER gets 4.
int FrameWidth(const Window& w) {
    if (w.style & WS_THICKFRAME) return 4;
    if (w.style & (WS_BORDER | WS_DLGFRAME)) return 1;
    return 0;
}

// The queue is created on first use. The input flag marks messages that go through
// FilterInputMessage when they are taken out, which posted messages and timer ticks do not need.
void PostToTask(int task, const MSG& msg, bool input) {
    desktop.queues[task].push_back(QueuedMessage{msg, input});
}

// Runs until all application queues are empty. After each dispatched message the scan starts again
// at the first queue, so lower tasks go first whenever they have work.
void PumpApplications() {
    // Simulated applications retrieve their messages in task order, as their own loops would.
    for (bool any = true; any;) {
        any = false;
        // The program's queue is left alone here, since its messages must come out through its own
        // GetMessage or a modal loop.
        for (auto& [task, queue] : desktop.queues) {
            if (task == PROGRAM_TASK || queue.empty()) continue;
            QueuedMessage queued = queue.front();
            queue.pop_front();
            MSG msg = queued.msg;
            any = true;
            if (++desktop.messagesSinceInput > 200000)
                throw Failure("a simulated application keeps posting messages without waiting");
            if (msg.message == WM_TIMER)
                for (Timer& timer : desktop.timers)
                    if (timer.window == msg.hwnd && timer.id == msg.wParam) timer.pending = false;
            if (queued.input && !FilterInputMessage(msg)) continue;
            if (HasHook(WH_GETMESSAGE))
                CallHooks(WH_GETMESSAGE, 0, 0, reinterpret_cast<LPARAM>(&msg));
            // A menu bar may consume the input, in which case the window procedure does not see
            // it. The get-message hooks have already run by then, so they still see such input.
            if (queued.input && MenuBarTakes(task, msg)) continue;
            tv::TranslateMessage(&msg);
            tv::DispatchMessage(&msg);
            break; // queues may have changed
        }
    }
}

// --- Hooks --------------------------------------------------------------------------------------

bool HasHook(int type) {
    return std::any_of(desktop.hooks.begin(), desktop.hooks.end(),
                       [type](const HookRecord& h) { return h.type == type; });
}

// Stops at the first hook that returns something other than 0 and passes that on; 0 means that no
// hook objected. The records are copied first, so a hook may install or remove hooks while the
// chain runs.
LRESULT CallHooks(int type, int code, WPARAM wParam, LPARAM lParam) {
    // The most recently installed hook runs first; each one chains through DefHookProc.
    std::vector<HookRecord> chain;
    for (auto it = desktop.hooks.rbegin(); it != desktop.hooks.rend(); ++it)
        if (it->type == type) chain.push_back(*it);
    for (const HookRecord& hook : chain)
        if (LRESULT r = hook.proc(code, wParam, lParam)) return r;
    return 0;
}

// Uses the window's own procedure if it has one, then the application's handler, then the default.
// It calls no hooks: SendMessage does that before coming here, and DispatchMessage goes without.
LRESULT CallWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(window);
    if (!w) return 0;
    if (w->proc) return w->proc(window, message, wParam, lParam);
    if (w->appProc) {
        AppProc proc = w->appProc; // the window may go away inside
        return proc(window, message, wParam, lParam);
    }
    return tv::DefWindowProc(window, message, wParam, lParam);
}

} // namespace tv::sim

// =================================================================================================
// The platform functions of the core.

namespace tv {
using namespace sim;

DWORD GetVersion() {
    return State().version;
}
DWORD GetCurrentTime() {
    return State().now;
}
UINT GetDoubleClickTime() {
    return State().doubleClickTime;
}

int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN:
        return State().screenWidth;
    case SM_CYSCREEN:
        return State().screenHeight;
    case SM_CYCAPTION:
        return State().captionHeight;
    default:
        return 0;
    }
}

void Yield() {
    PumpApplications();
}

// Names are compared in upper case. An unknown library gives 2, following the 16-bit rule that
// results below 32 are error codes, so callers must not test just for null.
HMODULE LoadLibrary(const char* name) {
    std::string upper = name ? name : "";
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    Log("loadlibrary " + upper);
    if (!State().libraries.count(upper)) return reinterpret_cast<HMODULE>(std::uintptr_t{2});
    HMODULE module = reinterpret_cast<HMODULE>(State().nextHandle);
    State().nextHandle += 2;
    State().loadedLibraries[reinterpret_cast<std::uintptr_t>(module)] = upper;
    // The companion library provides the frame class of the dialogs while it is loaded.
    if (upper == "TAVRIN.DLL") {
        WNDCLASS frame{};
        frame.lpfnWndProc = CompanionFrameProc;
        frame.lpszClassName = "Rimframe";
        // Stored under the upper-case name because CreateWindow converts the requested name before
        // looking it up. It is written straight into the table, so no "registerclass" event
        // appears.
        State().classes["RIMFRAME"] = frame;
    }
    return module;
}

void FreeLibrary(HMODULE module) {
    auto it = State().loadedLibraries.find(reinterpret_cast<std::uintptr_t>(module));
    if (it == State().loadedLibraries.end()) {
        Log("freelibrary ?");
        return;
    }
    Log("freelibrary " + it->second);
    if (it->second == "TAVRIN.DLL") State().classes.erase("RIMFRAME");
    State().loadedLibraries.erase(it);
}

// Knows one module, and the name must be in upper case. The value 0x30 is the one GetProcAddress
// checks for.
HMODULE GetModuleHandle(const char* name) {
    std::string n = name ? name : "";
    if (n == "USER") return reinterpret_cast<HMODULE>(std::uintptr_t{0x30});
    return nullptr;
}

FARPROC GetProcAddress(HMODULE module, const char* name) {
    if (reinterpret_cast<std::uintptr_t>(module) != 0x30 || !name) return nullptr;
    // The keyboard function can be reported as missing through KeybdEventExported, which lets a
    // run take the caller's path for a system without it.
    if (std::strcmp(name, "Keybd_Event") == 0)
        return KeybdEventExported ? reinterpret_cast<FARPROC>(&tv::keybd_event) : nullptr;
    if (std::strcmp(name, "Mouse_Event") == 0) return reinterpret_cast<FARPROC>(&tv::mouse_event);
    return nullptr;
}

int GetModuleFileName(HINSTANCE, char* out, int size) {
    CopyText(out, "C:\\TAVRIN\\TAVRIN.EXE", static_cast<std::size_t>(size));
    return lstrlen(out);
}

UINT GetWindowsDirectory(char* out, UINT size) {
    CopyText(out, "C:\\WINDOWS", size);
    return static_cast<UINT>(lstrlen(out));
}

// The procedure serves as its own instance thunk, so there is nothing to release and
// FreeProcInstance just records the call.
FARPROC MakeProcInstance(FARPROC proc, HINSTANCE) {
    return proc;
}
void FreeProcInstance(FARPROC) {
    Log("freeprocinstance");
}

// --- Windows ------------------------------------------------------------------------------------

BOOL RegisterClass(const WNDCLASS* wc) {
    if (!wc || !wc->lpszClassName) return FALSE;
    std::string name = wc->lpszClassName;
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (State().classes.count(name)) return FALSE;
    State().classes[name] = *wc;
    Log(std::string("registerclass ") + wc->lpszClassName);
    return TRUE;
}

// Creates a window for the program and sends WM_CREATE before returning. An unknown class gives
// null without a window or an event.
HWND CreateWindow(const char* className, const char* title, std::uint32_t style, int x, int y,
                  int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
    std::string name = className ? className : "";
    std::string upper = name;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    auto cls = State().classes.find(upper);
    if (cls == State().classes.end()) return nullptr;
    // The default position replaces both coordinates and ignores the y passed in. A 300 by 200
    // window then occupies {40, 40, 340, 240}.
    if (x == CW_USEDEFAULT) x = 40, y = 40;
    Window w;
    w.className = name;
    w.title = title ? title : "";
    w.style = style;
    w.rect = {x, y, x + width, y + height};
    w.normalRect = w.rect;
    // The one parent argument means two things. For a child it is the parent, which places it
    // inside that window's tree; otherwise it is just the owner, and the window is top-level with
    // a place in the Z order.
    w.parent = (style & WS_CHILD) ? parent : nullptr;
    w.owner = (style & WS_CHILD) ? nullptr : parent;
    w.task = 0;
    // For a child window the menu argument carries the control number, as in the Windows call.
    w.controlId = (style & WS_CHILD) ? static_cast<int>(reinterpret_cast<std::uintptr_t>(menu)) : 0;
    w.visible = (style & WS_VISIBLE) != 0;
    w.proc = cls->second.lpfnWndProc;
    w.doubleClicks = (cls->second.style & CS_DBLCLKS) != 0;
    HWND handle = NewWindow(std::move(w));
    Log("createwindow " + name + " \"" + (title ? title : "") + "\"");
    CREATESTRUCT cs{
        param, instance,  menu, parent, height, width, y, x, static_cast<std::int32_t>(style),
        title, className, 0};
    // The record must be filed before this call, so that the handler can already use the handle.
    // An answer of -1 refuses the creation, and the window is then destroyed in the usual way,
    // with WM_DESTROY.
    if (SendMessage(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    return handle;
}

namespace {
// Tells the old window first, while it is still the active one, then switches, raises the new
// window to the top and tells it. Null is allowed and leaves nothing active. Focus is left to the
// callers.
void Activate(HWND window) {
    HWND old = State().active;
    if (old == window) return;
    // The high word of wParam carries the minimised flag of the window told, as in Win32.
    auto activateWord = [](HWND told, WPARAM state) -> WPARAM {
        const Window* w = Find(told);
        return state | (w && w->iconic ? WPARAM{0x10000} : WPARAM{0});
    };
    if (old && Find(old))
        SendMessage(old, WM_ACTIVATE, activateWord(old, 0), reinterpret_cast<LPARAM>(window));
    State().active = window;
    if (window) {
        auto& z = State().zOrder;
        z.erase(std::remove(z.begin(), z.end(), window), z.end());
        z.insert(z.begin(), window);
        SendMessage(window, WM_ACTIVATE, activateWord(window, 1), reinterpret_cast<LPARAM>(old));
    }
}

} // namespace

BOOL DestroyWindow(HWND window) {
    Window* w = Find(window);
    if (!w) return FALSE;
    Log("destroywindow \"" + w->title + "\"");
    // The children are gathered before any is destroyed, because their WM_DESTROY handlers can run
    // arbitrary code and no walk over the window map should be open then.
    std::vector<HWND> children;
    for (auto& [key, other] : State().windows)
        if (!other.destroyed && other.parent == window) children.push_back(other.handle);
    for (HWND child : children)
        DestroyWindow(child);
    // Read ahead of time, because DestroyWindowRecord clears the active window.
    bool wasActive = State().active == window;
    SendMessage(window, WM_DESTROY, 0, 0);
    DestroyWindowRecord(window);
    // Active is already null here, so Activate sends no deactivation to the dead window. The next
    // candidate gets activation first and then focus; if there is none, nothing is active.
    if (wasActive) {
        HWND next = NextToActivate(window);
        Activate(next);
        if (next) SetFocus(next);
    }
    return TRUE;
}

// Returns whether the window was visible before, not whether the call worked. Messages caused by
// activation are handled before the "showwindow" event is logged.
BOOL ShowWindow(HWND window, int command) {
    Window* w = Find(window);
    if (!w) return FALSE;
    bool wasVisible = w->visible;
    switch (command) {
    case SW_HIDE:
        w->visible = false;
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
        // Saves the rectangle to restore later, but just when leaving the normal state. A
        // maximised window keeps the one saved earlier, since its current rectangle is the whole
        // screen.
        if (!w->iconic) w->normalRect = w->zoomed ? w->normalRect : w->rect;
        w->visible = true;
        w->iconic = true;
        // The three minimise commands differ in activation: SW_MINIMIZE passes it to the next
        // window, SW_SHOWMINIMIZED gives it to this one, and SW_SHOWMINNOACTIVE leaves it alone.
        if (command == SW_MINIMIZE && State().active == window) {
            HWND next = NextToActivate(window);
            Activate(next);
            if (next) SetFocus(next);
        } else if (command == SW_SHOWMINIMIZED) {
            Activate(window);
        }
        break;
    case SW_SHOWMAXIMIZED:
        if (!w->iconic && !w->zoomed) w->normalRect = w->rect;
        w->visible = true;
        w->iconic = false;
        w->zoomed = true;
        w->rect = {0, 0, State().screenWidth, State().screenHeight};
        Activate(window);
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
        if (w->iconic || w->zoomed) w->rect = w->normalRect;
        w->visible = true;
        w->iconic = false;
        w->zoomed = false;
        Activate(window);
        // A WM_ACTIVATE handler may have activated another window meanwhile. The check keeps the
        // focus from being pulled back from it.
        if (State().active == window) SetFocus(window);
        break;
    default:
        w->visible = true;
        if (command == SW_SHOW) Activate(window);
        break;
    }
    Log("showwindow \"" + w->title + "\" " + std::to_string(command));
    return wasVisible ? TRUE : FALSE;
}

// Paints at once by sending WM_PAINT, without going through the queue or the list that Invalidate
// fills.
void UpdateWindow(HWND window) {
    if (Find(window)) SendMessage(window, WM_PAINT, 0, 0);
}

BOOL IsWindow(HWND window) {
    return Find(window) != nullptr;
}
BOOL IsIconic(HWND window) {
    Window* w = Find(window);
    return w && w->iconic;
}
BOOL IsZoomed(HWND window) {
    Window* w = Find(window);
    return w && w->zoomed;
}
BOOL IsWindowVisible(HWND window) {
    Window* w = Find(window);
    return w && w->visible;
}
// Falls back to the owner for a top-level window, so a dialog reports the window it was opened
// from. TopLevelOf and IsDescendant do not follow that link.
HWND GetParent(HWND window) {
    Window* w = Find(window);
    if (!w) return nullptr;
    return w->parent ? w->parent : w->owner;
}

int GetWindowText(HWND window, char* out, int size) {
    if (!out || size <= 0) return 0;
    Window* w = Find(window);
    CopyText(out, w ? w->title.c_str() : "", static_cast<std::size_t>(size));
    return lstrlen(out);
}

BOOL SetWindowText(HWND window, const char* text) {
    Window* w = Find(window);
    if (!w) return FALSE;
    w->title = text ? text : "";
    return TRUE;
}

int GetClassName(HWND window, char* out, int size) {
    if (!out || size <= 0) return 0;
    Window* w = Find(window);
    CopyText(out, w ? w->className.c_str() : "", static_cast<std::size_t>(size));
    return lstrlen(out);
}

// Serves the style alone; other indexes give 0. The visible, minimised and maximised bits are
// rebuilt from the flags, because ShowWindow changes those and leaves the stored style as it was
// at creation.
std::int32_t GetWindowLong(HWND window, int index) {
    Window* w = Find(window);
    if (!w || index != GWL_STYLE) return 0;
    std::uint32_t style = w->style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
    if (w->visible) style |= WS_VISIBLE;
    if (w->iconic) style |= WS_MINIMIZE;
    if (w->zoomed) style |= WS_MAXIMIZE;
    return static_cast<std::int32_t>(style);
}

BOOL GetWindowRect(HWND window, RECT* rect) {
    Window* w = Find(window);
    if (!w || !rect) return FALSE;
    *rect = w->rect;
    return TRUE;
}

// The client area is as large as the whole window: {10, 20, 110, 70} gives {0, 0, 100, 50}.
BOOL GetClientRect(HWND window, RECT* rect) {
    Window* w = Find(window);
    if (!w || !rect) return FALSE;
    *rect = {0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL) {
    Window* w = Find(window);
    if (!w) return FALSE;
    w->rect = {x, y, x + width, y + height};
    // A move while minimised or maximised does not change the rectangle that a later restore goes
    // back to.
    if (!w->iconic && !w->zoomed) w->normalRect = w->rect;
    Log("movewindow \"" + w->title + "\" " + std::to_string(x) + "," + std::to_string(y) + "," +
        std::to_string(width) + "," + std::to_string(height));
    return TRUE;
}

BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement) {
    Window* w = Find(window);
    if (!w || !placement) return FALSE;
    placement->flags = 0;
    placement->showCmd = w->iconic   ? SW_SHOWMINIMIZED
                         : w->zoomed ? SW_SHOWMAXIMIZED
                                     : SW_SHOWNORMAL;
    placement->ptMinPosition = {-1, -1};
    placement->ptMaxPosition = {-1, -1};
    // In the normal state the live rectangle is reported. Otherwise it is the saved one, so
    // storing the result and passing it to SetWindowPlacement brings back the normal size too.
    placement->rcNormalPosition = (w->iconic || w->zoomed) ? w->normalRect : w->rect;
    return TRUE;
}

// Sets geometry and state directly. It sends no messages, changes neither activation nor
// visibility, and treats commands other than the minimise and maximise ones as normal.
BOOL SetWindowPlacement(HWND window, const WINDOWPLACEMENT* placement) {
    Window* w = Find(window);
    if (!w || !placement) return FALSE;
    w->normalRect = placement->rcNormalPosition;
    const RECT& r = placement->rcNormalPosition;
    Log("setwindowplacement \"" + w->title + "\" " + std::to_string(placement->showCmd) + " " +
        std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
        std::to_string(r.bottom));
    switch (placement->showCmd) {
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        w->iconic = true;
        w->zoomed = false;
        break;
    case SW_SHOWMAXIMIZED:
        w->iconic = false;
        w->zoomed = true;
        w->rect = {0, 0, State().screenWidth, State().screenHeight};
        break;
    default:
        w->iconic = false;
        w->zoomed = false;
        w->rect = w->normalRect;
        break;
    }
    return TRUE;
}

HWND GetActiveWindow() {
    return State().active;
}

// Activates the top-level window that holds the given one, so a child handle works too. Returns
// the previously active window, and null both for an unknown handle and when none was active.
HWND SetActiveWindow(HWND window) {
    HWND old = State().active;
    Window* w = Find(window);
    if (!w) return nullptr;
    HWND top = TopLevelOf(window);
    Activate(top);
    // Focus already inside that window is kept, so activating a dialog does not take it away from
    // one of its controls.
    if (State().focus == nullptr || TopLevelOf(State().focus) != top) SetFocus(top);
    return old;
}

HWND GetFocus() {
    return State().focus;
}

// Null removes the focus altogether. An unknown handle changes nothing.
HWND SetFocus(HWND window) {
    HWND old = State().focus;
    if (window && !Find(window)) return nullptr;
    if (old == window) return old;
    // The new focus is recorded before either message goes out, so a handler that asks GetFocus
    // already sees the new window.
    State().focus = window;
    if (old && Find(old)) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    if (window) SendMessage(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

HWND GetDesktopWindow() {
    return State().desktopWindow;
}

namespace {
bool Contains(const RECT& r, POINT p) {
    // The right and bottom edges lie outside: with left 0 and right 10, x = 9 is inside and x = 10
    // is not. Adjoining windows therefore do not both claim a point.
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}
} // namespace

// Looks at direct children alone and takes a point relative to the parent. A point that hits no
// child gives the parent, and one outside the parent gives null.
HWND ChildWindowFromPoint(HWND parent, POINT point) {
    Window* p = Find(parent);
    if (!p) return nullptr;
    // Child rectangles are compared after adding the parent's origin: a point at x = 5 in a parent
    // at left = 100 is tested as 105.
    POINT screen{point.x + p->rect.left, point.y + p->rect.top};
    for (auto& [key, w] : State().windows)
        if (!w.destroyed && w.parent == parent && w.visible && Contains(w.rect, screen))
            return w.handle;
    return Contains({0, 0, p->rect.right - p->rect.left, p->rect.bottom - p->rect.top}, point)
               ? parent
               : nullptr;
}

// The topmost visible window under the point wins, and the search then goes down through its
// children. Transparent children are passed over, unlike in ChildWindowFromPoint. The desktop
// window is the answer where nothing else lies.
HWND WindowFromPoint(POINT point) {
    for (HWND h : State().zOrder) {
        Window* w = Find(h);
        if (!w || !w->visible || !Contains(w->rect, point)) continue;
        // The deepest visible child under the point.
        HWND found = h;
        for (bool deeper = true; deeper;) {
            deeper = false;
            for (auto& [key, child] : State().windows)
                if (!child.destroyed && child.parent == found && child.visible &&
                    !child.transparent && Contains(child.rect, point)) {
                    found = child.handle;
                    deeper = true;
                    break;
                }
        }
        return found;
    }
    return State().desktopWindow;
}

BOOL EnumWindows(WNDENUMPROC_T proc, LPARAM param) {
    std::vector<HWND> order = State().zOrder; // a snapshot: the callback may change the Z order
    for (HWND h : order)
        if (Find(h) && !proc(h, param)) return FALSE;
    return TRUE;
}

// Returns whether the window was disabled before, as Windows does, so FALSE is also the normal
// answer for an enabled window.
BOOL EnableWindow(HWND window, BOOL enable) {
    Window* w = Find(window);
    if (!w) return FALSE;
    bool wasDisabled = !w->enabled;
    // Nothing to do if the state already fits: disabling a disabled window compares true with true
    // and returns without sending WM_ENABLE.
    if (wasDisabled == (enable == 0)) return wasDisabled;
    w->enabled = enable != 0;
    // A disabled window cannot keep the focus.
    if (!enable && State().focus == window) SetFocus(nullptr);
    SendMessage(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND window) {
    Window* w = Find(window);
    return w && w->enabled;
}

// Handles what a window procedure passes on. System commands are turned into ordinary calls and
// messages, so a menu choice and a direct call take the same path.
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_QUERYOPEN:
        return 1;
    case WM_SYSCOMMAND:
        // The low four bits are masked off because Windows uses them internally: 0xF063 is still
        // SC_CLOSE, 0xF060.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            // Sends WM_CLOSE instead of destroying the window, which gives its procedure the
            // chance to ask or refuse.
            SendMessage(window, WM_CLOSE, 0, 0);
            return 0;
        case SC_RESTORE:
        case SC_MAXIMIZE:
            // A minimised window is asked first whether it may open. The default answer above is
            // 1; a procedure that returns 0 keeps its window an icon.
            if (IsIconic(window) && !SendMessage(window, WM_QUERYOPEN, 0, 0)) return 0;
            ShowWindow(window, (wParam & 0xFFF0) == SC_RESTORE ? SW_RESTORE : SW_SHOWMAXIMIZED);
            return 0;
        case SC_MINIMIZE:
            ShowWindow(window, SW_MINIMIZE);
            return 0;
        default:
            return 0;
        }
    case WM_GETTEXT:
        return GetWindowText(window, reinterpret_cast<char*>(lParam), static_cast<int>(wParam));
    case WM_SETTEXT:
        return SetWindowText(window, reinterpret_cast<const char*>(lParam));
    default:
        return 0;
    }
}

// --- Messages and timers ------------------------------------------------------------------------

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!Find(window)) return 0;
    if (HasHook(WH_CALLWNDPROC)) {
        CWPSTRUCT record{lParam, wParam, message, window};
        CallHooks(WH_CALLWNDPROC, 0, 0, reinterpret_cast<LPARAM>(&record));
    }
    return CallWindow(window, message, wParam, lParam);
}

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(window);
    if (!w) return FALSE;
    // The time and cursor position are those of posting, not of retrieval.
    PostToTask(w->task, MSG{window, message, wParam, lParam, State().now, State().cursor});
    return TRUE;
}

BOOL GetMessage(MSG* msg, HWND, UINT, UINT) {
    // Without a frame this returns true or leaves by an exception, so *msg is filled when the next
    // line reads it. The window and range filters of the Windows call are not applied.
    WaitForInput(msg, nullptr);
    return msg->message != WM_QUIT;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg || !msg->hwnd) return 0;
    return CallWindow(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// Just sets a flag, so messages already queued are still delivered; WaitForInput produces WM_QUIT
// once they are gone.
void PostQuitMessage(int exitCode) {
    State().quitPosted = true;
    State().quitCode = exitCode;
    Log("postquitmessage " + std::to_string(exitCode));
}

// The procedure argument is ignored; ticks arrive as WM_TIMER. Returns 0 when timers are
// unavailable or the window is unknown, which callers must treat as failure.
UINT SetTimer(HWND window, UINT id, UINT milliseconds, TIMERPROC_T) {
    if (!State().timersAvailable || !Find(window)) return 0;
    // Setting a timer again with the same window and number replaces it and restarts its period. A
    // "killtimer" event then comes before the new "settimer".
    KillTimer(window, id);
    State().timers.push_back(Timer{window, id, milliseconds, State().now + milliseconds});
    Log("settimer " + std::to_string(id) + " " + std::to_string(milliseconds));
    return id ? id : 1;
}

// Stops future ticks. A WM_TIMER already in a queue is not withdrawn and can still arrive.
BOOL KillTimer(HWND window, UINT id) {
    auto& timers = State().timers;
    auto it = std::remove_if(timers.begin(), timers.end(),
                             [&](const Timer& t) { return t.window == window && t.id == id; });
    bool found = it != timers.end();
    timers.erase(it, timers.end());
    if (found) Log("killtimer " + std::to_string(id));
    return found ? TRUE : FALSE;
}

// --- Menus --------------------------------------------------------------------------------------

HMENU GetSystemMenu(HWND window, BOOL revert) {
    Window* w = Find(window);
    if (!w) return nullptr;
    // The menu is built on first request and then kept, so items added to it are there the next
    // time. With revert set, a fresh standard menu takes its place and has a new handle.
    if (!w->systemMenu || revert) {
        // The standard system menu of an overlapped window with a system-menu box.
        HMENU menu = NewMenu(true);
        Menu* m = FindMenu(menu);
        m->items = {{MF_STRING, SC_RESTORE, nullptr, "&Restore"},
                    {MF_STRING, SC_MOVE, nullptr, "&Move"},
                    {MF_STRING, SC_SIZE, nullptr, "&Size"},
                    {MF_STRING, SC_MINIMIZE, nullptr, "Mi&nimize"},
                    {MF_STRING, SC_MAXIMIZE, nullptr, "Ma&ximize"},
                    {MF_SEPARATOR, 0, nullptr, ""},
                    {MF_STRING, SC_CLOSE, nullptr, "&Close\tAlt+F4"},
                    {MF_SEPARATOR, 0, nullptr, ""},
                    {MF_STRING, SC_TASKLIST, nullptr, "S&witch To...\tCtrl+Esc"}};
        w->systemMenu = menu;
    }
    return w->systemMenu;
}

HMENU CreatePopupMenu() {
    return NewMenu(false);
}

BOOL DestroyMenu(HMENU menu) {
    Menu* m = FindMenu(menu);
    if (!m) {
        Log("destroymenu of a menu that does not exist");
        return FALSE;
    }
    // Marked before the submenus are visited, so a menu that is reached a second time is found
    // missing and the recursion ends.
    m->destroyed = true;
    for (const auto& item : m->items)
        if (item.flags & MF_POPUP) DestroyMenu(item.submenu);
    return TRUE;
}

BOOL AppendMenu(HMENU menu, UINT flags, std::uintptr_t idOrSubmenu, const char* text) {
    Menu* m = FindMenu(menu);
    if (!m) return FALSE;
    Menu::Item item;
    item.flags = flags;
    // The third argument is a menu handle for a submenu and a command number otherwise, so just
    // one of the two fields is filled.
    if (flags & MF_POPUP)
        item.submenu = reinterpret_cast<HMENU>(idOrSubmenu);
    else
        item.id = idOrSubmenu;
    item.text = (flags & MF_SEPARATOR) || !text ? "" : text;
    m->items.push_back(item);
    return TRUE;
}

// Position means an index with MF_BYPOSITION and a command number without it. After a deletion the
// later items move up: removing index 1 of four makes the old index 2 the new 1.
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
    Menu* m = FindMenu(menu);
    if (!m) return FALSE;
    if (flags & MF_BYPOSITION) {
        if (position >= m->items.size()) return FALSE;
        m->items.erase(m->items.begin() + position);
        return TRUE;
    }
    for (auto it = m->items.begin(); it != m->items.end(); ++it)
        if (!(it->flags & MF_POPUP) && it->id == position) {
            m->items.erase(it);
            return TRUE;
        }
    return FALSE;
}

int GetMenuItemCount(HMENU menu) {
    Menu* m = FindMenu(menu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

// --- Message boxes, strings, resources, painting ------------------------------------------------

int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    std::string line =
        "msgbox " + Hex2(type) + " " + (caption ? caption : "") + ": " + (text ? text : "");
    Log(line);
    if (State().messageBoxSink) State().messageBoxSink(text ? text : "");
    // A value of 0 means that no automatic answer is set. Otherwise the call returns without
    // opening a frame, and no "msgbox-answer" event is logged.
    if (State().messageBoxAutoAnswer) return State().messageBoxAutoAnswer;
    ModalFrame frame;
    frame.kind = ModalKind::MessageBox;
    // AnswerMessageBox compares against exactly this form, so the separator here and the one there
    // must change together.
    frame.description = std::string(caption ? caption : "") + ": " + (text ? text : "");
    int answer = RunModal(frame);
    Log("msgbox-answer " + std::to_string(answer));
    return answer;
}

BOOL MessageBeep(UINT type) {
    Log("beep");
    return TRUE;
}

// A missing string leaves an empty buffer and returns 0, so the caller can print the buffer either
// way.
int LoadString(HINSTANCE, UINT id, char* out, int size) {
    if (!out || size <= 0) return 0;
    const char* text = ResourceString(id);
    CopyText(out, text ? text : "", static_cast<std::size_t>(size));
    return text ? lstrlen(out) : 0;
}

HICON LoadIcon(HINSTANCE, const char* name) {
    if (!name || !ResourceIcon(name)) return nullptr;
    // The handle is the address of the picture itself. The const_cast is there because handle
    // types are not const.
    return reinterpret_cast<HICON>(const_cast<PictureResource*>(ResourceIcon(name)));
}

HCURSOR LoadCursor(HINSTANCE, const char*) {
    return nullptr;
}

HCURSOR LoadCursorById(HINSTANCE instance, int id) {
    // Without an instance the number itself becomes the handle, as for the system cursors;
    // SetCursor relies on this when it recognises IDC_ARROW.
    if (!instance) return reinterpret_cast<HCURSOR>(static_cast<std::uintptr_t>(id));
    const PictureResource* cursor = ResourceCursor(id);
    return reinterpret_cast<HCURSOR>(const_cast<PictureResource*>(cursor));
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR old = State().currentCursor;
    State().currentCursor = cursor;
    // Setting the same cursor again is not logged, so repeated calls on mouse movement do not
    // flood the events.
    if (cursor != old) {
        std::uintptr_t value = reinterpret_cast<std::uintptr_t>(cursor);
        std::string name = value == IDC_ARROW ? "arrow" : "resource";
        for (int id = 1; id <= 3; ++id)
            if (cursor && reinterpret_cast<const void*>(ResourceCursor(id)) ==
                              reinterpret_cast<const void*>(cursor))
                name = std::to_string(id);
        Log("setcursor " + name);
    }
    return old;
}

HGDIOBJ GetStockObject(int object) {
    // Each object number gets its own recognisable value: 4 gives 0x1004. Nothing is allocated.
    return reinterpret_cast<HGDIOBJ>(static_cast<std::uintptr_t>(0x1000 + object));
}

// All windows paint through this one device context value, so colours set during one paint are
// still there in the next.
HDC BeginPaint(HWND, PAINTSTRUCT* paint) {
    HDC dc = reinterpret_cast<HDC>(std::uintptr_t{0x2000});
    if (paint) *paint = PAINTSTRUCT{dc, FALSE, {0, 0, 0, 0}};
    return dc;
}
void EndPaint(HWND, const PAINTSTRUCT*) {}
HGDIOBJ SelectObject(HDC, HGDIOBJ object) {
    return object;
}
DWORD SetBkColor(HDC dc, DWORD color) {
    // The entry for a device context is created the first time a colour is set on it. SetTextColor
    // works on the same entry.
    DWORD& background = State().deviceContexts[reinterpret_cast<std::uintptr_t>(dc)].background;
    DWORD old = background;
    background = color;
    return old;
}
DWORD SetTextColor(HDC dc, DWORD color) {
    DWORD& text = State().deviceContexts[reinterpret_cast<std::uintptr_t>(dc)].textColor;
    DWORD old = text;
    text = color;
    return old;
}

BOOL WinHelp(HWND, const char* helpFile, UINT command, DWORD data) {
    Log(std::string("winhelp ") + (helpFile ? helpFile : "") + " " + std::to_string(command) + " " +
        std::to_string(data));
    return TRUE;
}

// --- Hooks --------------------------------------------------------------------------------------

HHOOK SetWindowsHook(int type, HOOKPROC_T proc) {
    State().hooks.push_back(HookRecord{type, proc});
    Log("setwindowshook " + std::to_string(type));
    return nullptr;
}

// Removes one entry for each call. A procedure installed twice for a type needs two calls, and the
// earlier entry goes first.
BOOL UnhookWindowsHook(int type, HOOKPROC_T proc) {
    auto& hooks = State().hooks;
    for (auto it = hooks.begin(); it != hooks.end(); ++it)
        if (it->type == type && it->proc == proc) {
            hooks.erase(it);
            Log("unhookwindowshook " + std::to_string(type));
            return TRUE;
        }
    return FALSE;
}

// Returning 0 is enough to chain on, because CallHooks goes to the next hook whenever one answers
// 0.
LRESULT DefHookProc(int, WPARAM, LPARAM, HHOOK*) {
    return 0;
}

} // namespace tv
