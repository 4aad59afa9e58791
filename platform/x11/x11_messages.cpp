// X11 backend: the message queue of TAVRIN's own windows, timers on a real clock, and the loop
// that waits on the X connection, the timers and the end signals at once.
#include "platform/x11/x11_internal.h"
#include "platform/program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <vector>

namespace tv::x11 {
namespace {

std::deque<MSG> posted;
bool quitPosted = false;
int quitCode = 0;

struct Timer {
    HWND window;
    UINT id;
    UINT period;
    TIMERPROC_T proc;
    DWORD due;
};
std::vector<Timer> timers;

int signalPipe[2] = {-1, -1};
volatile sig_atomic_t endRequested = 0;

void OnEndSignal(int) {
    endRequested = 1;
    if (signalPipe[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] ssize_t n = write(signalPipe[1], &byte, 1);
    }
}

bool Due(DWORD now, DWORD due) {
    return static_cast<std::int32_t>(now - due) >= 0;
}

// The timer due first, or null.
Timer* NextTimer() {
    Timer* next = nullptr;
    for (Timer& timer : timers)
        if (!next || static_cast<std::int32_t>(timer.due - next->due) < 0) next = &timer;
    return next;
}

} // namespace

DWORD Milliseconds() {
    using namespace std::chrono;
    return static_cast<DWORD>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void InstallSignalHandlers() {
    if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) signalPipe[0] = signalPipe[1] = -1;
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
    // Started programs are nobody's to wait for.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ignore.sa_flags = SA_NOCLDWAIT;
    sigaction(SIGCHLD, &ignore, nullptr);
    sigaction(SIGPIPE, &ignore, nullptr);
}

int SignalPipeReadEnd() {
    return signalPipe[0];
}

bool TakeEndRequest() {
    if (!endRequested) return false;
    endRequested = 0;
    char buffer[16];
    while (signalPipe[0] >= 0 && read(signalPipe[0], buffer, sizeof buffer) > 0) {
    }
    return true;
}

void DrainXEvents() {
    if (!display) return;
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        HandleXEvent(event);
    }
}

} // namespace tv::x11

namespace tv {
using namespace x11;

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window && !OwnOf(window)) return FALSE; // other programs get no messages of ours
    posted.push_back(MSG{window, message, wParam, lParam, Milliseconds(), {0, 0}});
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    quitPosted = true;
    quitCode = exitCode;
}

UINT SetTimer(HWND window, UINT id, UINT milliseconds, TIMERPROC_T proc) {
    if (milliseconds == 0) milliseconds = 1;
    for (Timer& timer : timers)
        if (timer.window == window && timer.id == id) {
            timer.period = milliseconds;
            timer.proc = proc;
            timer.due = Milliseconds() + milliseconds;
            return id ? id : 1;
        }
    timers.push_back(Timer{window, id, milliseconds, proc, Milliseconds() + milliseconds});
    return id ? id : 1;
}

BOOL KillTimer(HWND window, UINT id) {
    for (auto it = timers.begin(); it != timers.end(); ++it)
        if (it->window == window && it->id == id) {
            timers.erase(it);
            return TRUE;
        }
    return FALSE;
}

BOOL GetMessage(MSG* msg, HWND, UINT, UINT) {
    for (;;) {
        FlushTypedText();
        if (TakeEndRequest()) {
            // SIGTERM and the like close TAVRIN as Close on its menu does: what a command holds
            // is released on the way out.
            if (HWND resident = ProgramResidentWindow())
                posted.push_back(MSG{resident, WM_CLOSE, 0, 0, Milliseconds(), {0, 0}});
            else
                PostQuitMessage(0);
        }
        if (!posted.empty()) {
            *msg = posted.front();
            posted.pop_front();
            return TRUE;
        }
        if (quitPosted) {
            *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(quitCode), 0, Milliseconds(), {0, 0}};
            return FALSE;
        }
        DrainXEvents();
        if (!posted.empty()) continue;
        const DWORD now = Milliseconds();
        if (Timer* timer = NextTimer(); timer && Due(now, timer->due)) {
            // A late timer fires once and takes up its period from now, as Windows' do.
            timer->due = now + timer->period;
            *msg = MSG{timer->window, WM_TIMER, timer->id, reinterpret_cast<LPARAM>(timer->proc),
                       now,           {0, 0}};
            UpdateHotKeyGrabs(false);
            return TRUE;
        }
        int timeout = -1;
        if (Timer* timer = NextTimer()) {
            const std::int32_t left = static_cast<std::int32_t>(timer->due - now);
            timeout = left < 0 ? 0 : left;
        }
        XFlush(display);
        if (XPending(display)) continue;
        pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {SignalPipeReadEnd(), POLLIN, 0}};
        poll(fds, fds[1].fd >= 0 ? 2 : 1, timeout);
    }
}

BOOL TranslateMessage(const MSG*) {
    return FALSE;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg) return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        reinterpret_cast<TIMERPROC_T>(msg->lParam)(msg->hwnd, WM_TIMER,
                                                   static_cast<UINT>(msg->wParam), msg->time);
        return 0;
    }
    if (!msg->hwnd) return 0;
    return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void Yield() {
    // Lets the server take the keys just sent, and TAVRIN see what came in meanwhile.
    if (!display) return;
    XFlush(display);
    DrainXEvents();
}

DWORD GetCurrentTime() {
    return Milliseconds();
}

} // namespace tv
