// X11 backend: the real clock, the X events drained, and the end signals that the wait for input
// (x11_own_windows.cpp) watches beside the X connection and the timers.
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

int signalPipe[2] = {-1, -1};
volatile sig_atomic_t endRequested = 0;
volatile sig_atomic_t traceRequested = 0;

void OnTraceSignal(int) {
    traceRequested = 1;
    if (signalPipe[1] >= 0) {
        const char byte = 2;
        [[maybe_unused]] ssize_t n = write(signalPipe[1], &byte, 1);
    }
}

void OnEndSignal(int) {
    endRequested = 1;
    if (signalPipe[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] ssize_t n = write(signalPipe[1], &byte, 1);
    }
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
    if (Tracing()) {
        struct sigaction trace {};
        trace.sa_handler = OnTraceSignal;
        sigemptyset(&trace.sa_mask);
        sigaction(SIGUSR1, &trace, nullptr);
    }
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

namespace {
void EmptySignalPipe() {
    char buffer[16];
    while (signalPipe[0] >= 0 && read(signalPipe[0], buffer, sizeof buffer) > 0) {
    }
}
} // namespace

bool TakeEndRequest() {
    if (!endRequested) return false;
    endRequested = 0;
    EmptySignalPipe();
    return true;
}

bool TakeTraceRequest() {
    if (!traceRequested) return false;
    traceRequested = 0;
    EmptySignalPipe();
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
