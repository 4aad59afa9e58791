// Programs that TAVRIN waits for while it goes on working: the file chooser of the program
// browser, the browser of the help.
#include "platform/x11/x11_internal.h"
#include "platform/text.h"
#include "platform/program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace tv::x11 {

namespace {

// Reads what is there; false at the end of the output (or an error).
bool ReadAvailable(int fd, std::string* output) {
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            output->append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) return true;
        return false;
    }
}

} // namespace

ChildOutcome RunCollectingOutput(const std::vector<std::string>& argv, std::string* output,
                                 int limitMs) {
    output->clear();
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return ChildOutcome::NotStarted;
    const bool started = Spawn(argv, "", pipeEnds[1]);
    close(pipeEnds[1]);
    if (!started) {
        close(pipeEnds[0]);
        return ChildOutcome::NotStarted;
    }
    fcntl(pipeEnds[0], F_SETFL, O_NONBLOCK);
    const DWORD start = Milliseconds();
    ChildOutcome outcome = ChildOutcome::Running;
    for (;;) {
        if (!ReadAvailable(pipeEnds[0], output)) {
            outcome = ChildOutcome::Ended;
            break;
        }
        if (limitMs >= 0 && static_cast<int>(Milliseconds() - start) >= limitMs) break;
        // The resident window's tick (50 ms) brings GetMessage back at least that often.
        pollfd ready{pipeEnds[0], POLLIN, 0};
        if (poll(&ready, 1, 0) > 0) continue;
        MSG msg;
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam)); // for the program's own loop
            break;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    close(pipeEnds[0]);
    return outcome;
}

void ShowBackendMessage(unsigned id, const std::string& argument) {
    char format[256];
    LoadText(id, format, nullptr); // in the program's language
    // A path may be long: the text is made in a buffer of its own.
    char text[2048];
    FormatText(text, sizeof text, format, CodePageOfUtf8(argument).c_str());
    MessageBox(nullptr, text, "TAVRIN", MB_OK | MB_ICONEXCLAMATION);
}

} // namespace tv::x11
