// tavrinctl play: starts TAVRIN on a simulated desktop, plays a command into a notepad and prints
// what leaves TAVRIN, one event a line, each with the tick it happened on.
#include "tools/tavrinctl/ctl.h"

#include "commands/runner.h"
#include "commands/scroll.h"
#include "platform/sim/sim.h"
#include "shell/shell.h"
#include "store/key_table.h"

#include <cstdio>
#include <string>

namespace tv::ctl {

namespace {

// A command that has not ended after this many ticks (30 minutes: <WAIT -1>) is left running.
constexpr DWORD TICK_LIMIT = 36000;

struct PlayRun {
    DWORD startTime = 0;
    int yesNoAnswer = IDYES;
    bool ended = false;
    bool stopped = false;
};
PlayRun* run = nullptr;

DWORD Tick() {
    return (sim::D().now - run->startTime) / TICK_MILLISECONDS;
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
    sim::D().script.push_front(sim::Action{"answer the box with " + std::to_string(answer),
                                           sim::ModalKind::MessageBox,
                                           [answer](sim::ModalFrame* frame) {
                                               frame->result = answer;
                                               frame->done = true;
                                           }});
}

// Turns one line of the desktop's event log into the line play prints, if it prints one.
void OnEvent(const std::string& line) {
    if (StartsWith(line, "keydown ") || StartsWith(line, "keyup ") || StartsWith(line, "char ") ||
        line == "beep" || StartsWith(line, "exitwindows ")) {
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
}

// After each tick: the end of the command, or the next tick.
void CheckEnd() {
    if (!CommandRunning()) {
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
            return UsageError("--drag needs scroll mode, which this build does not have yet");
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

    LoadAsTavrin(options);
    sim::AddStandardFiles();
    for (const std::string& file : files)
        sim::AddFile(file);
    // TAVRIN itself, started quietly: loading has reported its message boxes already.
    sim::D().messageBoxSink = nullptr;
    sim::RunResult started = sim::RunProgram(LanguageIndex == 1 ? "/J" : "/E");
    if (!started.scriptEnded) {
        std::fprintf(stderr, "tavrinctl: TAVRIN did not start on the simulated desktop%s%s\n",
                     started.failure.empty() ? "" : ": ", started.failure.c_str());
        return 1;
    }
    sim::Notepad pad = sim::StartNotepad(title);

    // The command is taken as an item definition that Part 2.2 copies into the CommandBuffer:
    // cut to its 255 bytes, and a hot-key prefix (<2G>...) is skipped.
    CopyText(CommandBuffer, command.c_str(), sizeof CommandBuffer);
    char* position = CommandBuffer + (CommandTextOf(CommandBuffer) - CommandBuffer);

    run = &state;
    state.startTime = sim::D().now;
    sim::D().messageBoxAutoAnswer = 0; // MSG and YESNO boxes run their modal loops
    sim::D().eventSink = OnEvent;
    ScrollStartObserver = OnScrollStart;
    sim::Do("start the command", [position] {
        StartCommand(position);
        CheckEnd();
    });
    sim::RunResult result = sim::Resume();
    sim::D().eventSink = nullptr;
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
