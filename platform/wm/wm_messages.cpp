// Message queues of the window model: posting, sending, and the one way a task's messages
// are retrieved (the program's GetMessage, other applications' loops).
#include "platform/wm/wm_internal.h"

#include <algorithm>
#include <iterator>

namespace tv::wm {

namespace {
// Counts a message handed out without the script moving on: a program that keeps feeding itself
// would never wait for input again.
void CountTowardsStorm(const char* failure) {
    if (++Model().messagesSinceInput > MESSAGE_STORM_LIMIT) throw Failure(failure);
}

// The next WM_PAINT due, removed from the list; false when nothing waits for painting.
bool TakePaintMessage(MSG* msg) {
    while (!Model().invalid.empty()) {
        HWND window = Model().invalid.front();
        Model().invalid.erase(Model().invalid.begin());
        // Only what is on screen paints: a hidden window, or one inside a hidden one, waits.
        bool shown = Find(window) != nullptr;
        for (HWND h = window; shown && h; h = Find(h)->parent)
            shown = Find(h) && Find(h)->visible;
        if (!shown) continue;
        *msg = MSG{window, WM_PAINT, 0, 0, Model().now, Model().cursor};
        return true;
    }
    return false;
}

// The next message of the task, before any hook has seen it; input tells whether it came from
// the keyboard or the mouse, hookSawIt whether the backend's own keyboard hook saw it already.
bool TakeNext(TaskId task, MSG* msg, bool* input, bool* hookSawIt) {
    auto& queue = Model().queues[task];
    *input = false;
    *hookSawIt = false;
    if (!queue.empty()) {
        const QueuedMessage queued = queue.front();
        queue.pop_front();
        *msg = queued.msg;
        *input = queued.input;
        *hookSawIt = queued.hookSawIt;
        CountTowardsStorm(task == PROGRAM_TASK
                              ? "the program keeps posting messages to itself without waiting"
                              : "a simulated application keeps posting messages without waiting");
        if (msg->message == WM_TIMER)
            for (Timer& timer : Model().timers)
                if (timer.window == msg->hwnd && timer.id == msg->wParam) timer.pending = false;
        return true;
    }
    if (task == PROGRAM_TASK && TakePaintMessage(msg)) {
        CountTowardsStorm("the program keeps asking itself to paint without waiting");
        return true;
    }
    return false;
}
} // namespace

bool RetrieveMessage(TaskId task, MSG* msg) {
    FreeDestroyedRecords();
    bool input = false, hookSawIt = false;
    while (TakeNext(task, msg, &input, &hookSawIt)) {
        if (input && !FilterInputMessage(*msg, hookSawIt)) continue;
        if (HasHook(WH_GETMESSAGE)) CallHooks(WH_GETMESSAGE, 0, 0, reinterpret_cast<LPARAM>(msg));
        ObserveRetrievedMessage(*msg);
        if (input && MenuBarTakes(task, *msg)) continue;
        return true;
    }
    return false;
}

void Invalidate(HWND window) {
    Window* w = Find(window);
    if (!w || w->task != PROGRAM_TASK) return;
    if (std::find(Model().invalid.begin(), Model().invalid.end(), window) == Model().invalid.end())
        Model().invalid.push_back(window);
}

void PostToTask(TaskId task, const MSG& msg, bool input, bool hookSawIt) {
    Model().queues[task].push_back(QueuedMessage{msg, input, hookSawIt});
}

void PostBeforeInput(TaskId task, const std::vector<MSG>& messages) {
    auto& queue = Model().queues[task];
    auto at = std::find_if(queue.begin(), queue.end(),
                           [](const QueuedMessage& queued) { return queued.input; });
    for (const MSG& msg : messages)
        at = std::next(queue.insert(at, QueuedMessage{msg, false, false}));
}

LRESULT CallWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(window);
    if (!w) return 0;
    // While a procedure runs, records it or its callers hold stay (FreeDestroyedRecords).
    struct Running {
        Running() { ++Model().proceduresRunning; }
        ~Running() { --Model().proceduresRunning; }
    } running;
    if (w->proc) return w->proc(window, message, wParam, lParam);
    if (w->appProc) {
        AppProc proc = w->appProc; // the window may go away inside
        return proc(window, message, wParam, lParam);
    }
    return tv::DefWindowProc(window, message, wParam, lParam);
}

} // namespace tv::wm

namespace tv {
using namespace wm;

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!Find(window)) return Foreign().Send(window, message, wParam, lParam);
    CWPSTRUCT record{lParam, wParam, message, window};
    if (HasHook(WH_CALLWNDPROC)) CallHooks(WH_CALLWNDPROC, 0, 0, reinterpret_cast<LPARAM>(&record));
    ObserveSentMessage(record);
    return CallWindow(window, message, wParam, lParam);
}

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(window);
    if (!w) return FALSE;
    PostToTask(w->task, MSG{window, message, wParam, lParam, Model().now, Model().cursor});
    return TRUE;
}

BOOL GetMessage(MSG* msg, HWND, UINT, UINT) {
    WaitForInput(msg, nullptr);
    return msg->message != WM_QUIT;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg || !msg->hwnd) return 0;
    return CallWindow(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void PostQuitMessage(int exitCode) {
    Model().quitPosted = true;
    Model().quitCode = exitCode;
    Log("postquitmessage " + std::to_string(exitCode));
}

} // namespace tv
