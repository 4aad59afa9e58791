// tavrinctl play: starts TAVRIN on a simulated desktop, plays a command into a notepad and prints
// what leaves TAVRIN, one event a line, each with the tick it happened on.
#include "tools/tavrinctl/ctl.h"

#include "commands/runner.h"
#include "commands/scroll.h"
#include "platform/sim/sim.h"
#include "shell/shell.h"
#include "store/key_table.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace tv::ctl {

namespace {

// A command that has not ended after this many ticks (30 minutes: <WAIT -1>) is left running.
constexpr DWORD TICK_LIMIT = 36000;

// --drag: the window the drag runs over, and where the points of the drag are.
constexpr RECT DRAG_WINDOW_RECT{0, 0, 640, 480};

struct PlayRun {
    DWORD startTime = 0;
    int yesNoAnswer = IDYES;
    bool ended = false;
    bool stopped = false;
    std::vector<POINT> drag; // screen points; empty: scroll mode is ended at once
    bool dragPlayed = false; // the drag of the scroll mode now on has been scripted
};
PlayRun* run = nullptr;

DWORD Tick() {
    return (sim::State().now - run->startTime) / TICK_MILLISECONDS;
}

void Print(const std::string& event) {
    std::printf("%u %s\n", static_cast<unsigned>(Tick()), event.c_str());
}

bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// The script's answer to the box that is about to open, in front of everything else.
void AnswerBox(unsigned type) {
    int answer = IDOK;
    if ((type & 0x0F) == MB_YESNO) answer = run->yesNoAnswer;
    if ((type & 0x0F) == MB_OKCANCEL) answer = run->yesNoAnswer == IDYES ? IDOK : IDCANCEL;
    sim::State().script.push_front(sim::Action{"answer the box with " + std::to_string(answer),
                                               sim::ModalKind::MessageBox,
                                               [answer](sim::ModalFrame* frame) {
                                                   frame->result = answer;
                                                   frame->done = true;
                                               }});
}

// Turns one line of the desktop's event log into the line play prints, if it prints one.
void OnEvent(const std::string& line) {
    if (StartsWith(line, "keydown ") || StartsWith(line, "keyup ") || StartsWith(line, "char ") ||
        line == "beep" || StartsWith(line, "exitwindows ") || StartsWith(line, "vscroll ") ||
        StartsWith(line, "hscroll ")) {
        Print(line);
    } else if (StartsWith(line, "msgbox ") && !StartsWith(line, "msgbox answered")) {
        // "msgbox 0xTT CAPTION: TEXT"
        unsigned type = static_cast<unsigned>(std::stoul(line.substr(7, 4), nullptr, 16));
        std::size_t colon = line.find(": ", 12);
        Print("msgbox " + (colon == std::string::npos ? std::string() : line.substr(colon + 2)));
        AnswerBox(type);
    } else if (StartsWith(line, "shellexecute ")) {
        Print("exec " + line.substr(13));
    } else if (StartsWith(line, "showwindow \"") && line.size() > 15 &&
               line.compare(line.size() - 3, 3, "\" 1") == 0) {
        // ACTIVE shows the window it found with SW_SHOWNORMAL, then activates it.
        Print("activate " + line.substr(12, line.size() - 15));
    }
}

void OnScrollStart(int mode, int speed) {
    Print("scroll " + std::to_string(mode) + " " + std::to_string(speed));
    run->dragPlayed = false; // each scroll mode gets its drag
}

void MouseAt(UINT message, POINT point) {
    sim::Do("mouse", [message, point] { sim::InjectMouse(message, point); });
}

// Once scroll mode is on: the user's drag, one point a tick after the left button went down at
// the first, then both buttons released; without a drag only the right button's release, which
// ends scroll mode so that the rest of the command plays.
void ScriptDrag() {
    if (ScrollState == 0 || run->dragPlayed) return;
    run->dragPlayed = true;
    if (run->drag.empty()) {
        MouseAt(WM_RBUTTONUP, sim::State().cursor);
        return;
    }
    MouseAt(WM_LBUTTONDOWN, run->drag.front());
    for (std::size_t i = 1; i < run->drag.size(); ++i) {
        sim::WaitMs(TICK_MILLISECONDS);
        MouseAt(WM_MOUSEMOVE, run->drag[i]);
    }
    MouseAt(WM_LBUTTONUP, run->drag.back());
    MouseAt(WM_RBUTTONUP, run->drag.back());
}

// "x1,y1 x2,y2 ...": points separated by blanks; false when the text is not such a list.
bool ParseDrag(const std::string& text, std::vector<POINT>& points) {
    const char* p = text.c_str();
    for (;;) {
        while (*p == ' ')
            ++p;
        if (!*p) break;
        long xy[2];
        for (int i = 0; i < 2; ++i) {
            char* end = nullptr;
            xy[i] = std::strtol(p, &end, 10);
            if (end == p || xy[i] < -32768 || xy[i] > 32767) return false;
            p = end;
            if (i == 0 && *p++ != ',') return false;
        }
        if (*p && *p != ' ') return false;
        points.push_back({static_cast<std::int32_t>(xy[0]), static_cast<std::int32_t>(xy[1])});
    }
    return !points.empty();
}

// After each tick: the end of the command, or the next tick.
void CheckEnd() {
    ScriptDrag();
    if (!CommandRunning() && ScrollState == 0) {
        Print("end");
        run->ended = true;
        return;
    }
    if (Tick() >= TICK_LIMIT) {
        run->stopped = true;
        return;
    }
    sim::WaitMs(TICK_MILLISECONDS);
    sim::Do("look at the runner after the tick", CheckEnd);
}

} // namespace

int Play(const Options& options, const std::vector<std::string>& args) {
    std::string title = "Notepad - (Untitled)";
    PlayRun state;
    std::vector<std::string> files;
    std::string command;
    bool haveCommand = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!haveCommand && arg == "--title") {
            if (++i >= args.size()) return UsageError("--title needs a title");
            title = args[i];
        } else if (!haveCommand && arg == "--answer") {
            if (++i >= args.size()) return UsageError("--answer needs yes or no");
            if (args[i] == "yes")
                state.yesNoAnswer = IDYES;
            else if (args[i] == "no")
                state.yesNoAnswer = IDNO;
            else
                return UsageError("--answer takes yes or no, not " + args[i]);
        } else if (!haveCommand && arg == "--file") {
            if (++i >= args.size()) return UsageError("--file needs a DOS path");
            files.push_back(args[i]);
        } else if (!haveCommand && arg == "--drag") {
            if (++i >= args.size()) return UsageError("--drag needs points \"x1,y1 x2,y2 ...\"");
            state.drag.clear();
            if (!ParseDrag(args[i], state.drag))
                return UsageError("--drag takes points \"x1,y1 x2,y2 ...\", not " + args[i]);
        } else if (!haveCommand && arg == "--" && i + 1 < args.size()) {
            command = args[++i];
            haveCommand = true;
        } else if (!haveCommand && StartsWith(arg, "--") && arg.size() > 2) {
            return UsageError("play has no option " + arg);
        } else if (!haveCommand) {
            command = arg;
            haveCommand = true;
        } else {
            return UsageError("play takes one COMMAND (quote it)");
        }
    }
    if (!haveCommand) return UsageError("play needs a COMMAND");

    if (const int status = LoadAsTavrin(options)) return status;
    sim::AddStandardFiles();
    for (const std::string& file : files)
        sim::AddFile(file);
    // TAVRIN itself, started quietly: loading has reported its message boxes already.
    sim::State().messageBoxSink = nullptr;
    sim::RunResult started = sim::RunProgram(LanguageIndex == 1 ? "/J" : "/E");
    if (!started.scriptEnded) {
        std::fprintf(stderr, "tavrinctl: TAVRIN did not start on the simulated desktop%s%s\n",
                     started.failure.empty() ? "" : ": ", started.failure.c_str());
        return 1;
    }
    sim::Notepad pad = sim::StartNotepad(title);
    // Above the notepad, not active: what the drag scrolls.
    if (!state.drag.empty()) sim::StartScrollWindow("Scroll", DRAG_WINDOW_RECT);

    // The command is taken as an item definition that the pop-up menu copies into the
    // CommandBuffer: cut to its 255 bytes, and a hot-key prefix (<2G>...) is skipped.
    CopyText(CommandBuffer, command.c_str(), sizeof CommandBuffer);
    char* position = CommandBuffer + (CommandTextOf(CommandBuffer) - CommandBuffer);

    run = &state;
    state.startTime = sim::State().now;
    sim::State().messageBoxAutoAnswer = 0; // MSG and YESNO boxes run their modal loops
    sim::State().eventSink = OnEvent;
    ScrollStartObserver = OnScrollStart;
    sim::Do("start the command", [position] {
        StartCommand(position);
        CheckEnd();
    });
    sim::RunResult result = sim::Resume();
    sim::State().eventSink = nullptr;
    ScrollStartObserver = nullptr;
    std::fflush(stdout);
    std::fprintf(stderr, "text: %s\n", sim::EditText(pad.edit).c_str());
    run = nullptr;
    if (!result.failure.empty()) {
        std::fprintf(stderr, "tavrinctl: the simulated desktop stopped: %s\n",
                     result.failure.c_str());
        return 1;
    }
    if (state.stopped) {
        std::fprintf(stderr, "tavrinctl: the command is still running after %u ticks; stopped\n",
                     static_cast<unsigned>(TICK_LIMIT));
        return 1;
    }
    return 0;
}

} // namespace tv::ctl
