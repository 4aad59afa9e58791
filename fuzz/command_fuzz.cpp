// libFuzzer target for the command engine: any bytes as a command played on the simulated
// desktop, replaced or shut down in the middle, and as the argument of EXEC and ACTIVE.
// Input: a flags byte (bit 0: code page 932; bit 1: boxes answer Yes; bits 2-3: no keybd_event;
// bits 4-5: what happens at the chosen step: nothing, a new command replaces it, shut-down), the
// step at which it happens, then the command.
// Invariants, checked without releasing anything first: after each step the runner has moved on,
// or waits as the command says; a command that ended, or is suspended by a negative WAIT, holds
// no modifier; so does one that was replaced or shut down.
#include "commands/exec.h"
#include "commands/runner.h"
#include "commands/scroll.h"
#include "platform/sim/sim.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The disk EXEC searches: the same for every input, so its paths are worked out once.
const tv::sim::SystemState& Disk() {
    static const tv::sim::SystemState disk = [] {
        tv::sim::Reset();
        tv::sim::AddStandardFiles();
        tv::sim::AddFile("C:\\WORK\\NOTES.TXT");
        tv::sim::AddFile("\\\\SERVER\\APPS\\NET.EXE");
        tv::sim::SetPath({"C:\\WORK", "\\\\SERVER\\APPS"});
        return tv::sim::State().system;
    }();
    return disk;
}

// A desktop worth playing into: files for EXEC, windows for ACTIVE, a notepad with the focus.
void SetUpDesktop(unsigned flags) {
    const tv::sim::SystemState& disk = Disk();
    tv::sim::Reset();
    tv::SetActiveCodePage(flags & 1 ? 932 : 1252);
    tv::sim::State().system = disk;
    tv::sim::StartAppWindow("Clock", "Clock", tv::WS_OVERLAPPEDWINDOW, {0, 0, 90, 90}, false);
    tv::sim::StartAppWindow("Report", "Daily Report - May", tv::WS_OVERLAPPEDWINDOW,
                            {0, 0, 300, 200}, false);
    tv::sim::StartNotepad("Notepad - README.TXT");
    // Message boxes answer at once (Yes or No by the flags), so nothing waits for a script.
    tv::sim::State().messageBoxAutoAnswer = flags & 2 ? tv::IDYES : tv::IDNO;
    tv::sim::State().keyboard.keybdEventExported = (flags & 4) == 0 || (flags & 8) == 0;
}

bool AnythingHeld() {
    return tv::LatchedModifiers != 0 || tv::sim::KeyIsDown(tv::VK_SHIFT) ||
           tv::sim::KeyIsDown(tv::VK_CONTROL) || tv::sim::KeyIsDown(tv::VK_MENU);
}

void CheckNothingHeld(const char* what) {
    if (AnythingHeld()) {
        std::fprintf(stderr, "command_fuzz: a modifier is left down after %s\n", what);
        std::abort();
    }
}

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "command_fuzz: %s\n", what);
    std::abort();
}

constexpr tv::DWORD SUSPENDED = 0x80000000u; // a negative WAIT

// Plays the running command until it ends or is suspended; at step `at`, `event` happens (1: a
// new command replaces it, 2: shut-down). Each step must move the cursor on.
void Play(unsigned at, unsigned event) {
    for (unsigned step = 0; tv::CommandRunning(); ++step) {
        if (step > tv::COMMAND_BUFFER_SIZE + 2) Fail("the command does not end");
        if (step == at && event == 1) {
            // The pop-up starts another item: what the old one held is let go at once.
            std::strcpy(tv::CommandBuffer, "x");
            tv::StartCommand(tv::CommandBuffer);
            CheckNothingHeld("a replaced command");
            continue;
        }
        if (step == at && event == 2) {
            tv::AbortCommand();
            CheckNothingHeld("a shut-down");
            return;
        }
        if (tv::ScrollState != 0) tv::EndScrollMode(); // the right button ends scroll mode
        if (tv::WaitTicks >= SUSPENDED) {
            // Suspended until another command replaces it: nothing may stay down meanwhile.
            CheckNothingHeld("a suspension");
            return;
        }
        // A positive wait passes as its ticks would: nothing else happens on this desktop.
        if (tv::WaitTicks > 1) tv::WaitTicks = 1;
        const bool waiting = tv::WaitTicks != 0;
        const char* before = tv::CommandCursor;
        tv::RunnerTickTail();
        if (!waiting && tv::CommandRunning() && tv::CommandCursor <= before && tv::WaitTicks == 0)
            Fail("a step did not move the command on");
    }
    CheckNothingHeld("the end of a command");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const unsigned flags = size > 0 ? data[0] : 0;
    const unsigned at = size > 1 ? data[1] : 0;
    const std::size_t skip = size < 2 ? size : 2;
    const char* text = reinterpret_cast<const char*>(data) + skip;
    const std::size_t length = size - skip;
    const unsigned event = (flags >> 4) & 3;

    // 1. The bytes as an item definition in the CommandBuffer, played to its end.
    SetUpDesktop(flags);
    std::memset(tv::CommandBuffer, 0, sizeof tv::CommandBuffer);
    std::memcpy(tv::CommandBuffer, text, length < 255 ? length : 255);
    tv::StartCommand(tv::CommandBuffer);
    Play(at, event);
    if (tv::CommandBuffer[255] != '\0') Fail("the command buffer lost its terminator");
    // A suspended command is replaced by the next one.
    if (tv::CommandRunning()) {
        std::strcpy(tv::CommandBuffer, "<CTRL>c");
        tv::StartCommand(tv::CommandBuffer);
        Play(~0u, 0);
    }

    // 2. The bytes as EXEC's and ACTIVE's argument, longer than a token could make it as well,
    //    on the desktop the command left.
    std::string argument(text, length);
    argument = argument.substr(0, argument.find('\0'));
    tv::ExecCommand(argument.c_str());
    tv::ActiveCommand(argument.c_str());
    // 3. And as a keyword token with an argument, the way RunKeyword splits it.
    for (const char* keyword : {"EXEC ", "ACTIVE ", "WAIT ", "MSG ", "YESNO "}) {
        std::string token = keyword + argument.substr(0, 200);
        tv::RunKeyword(token.c_str());
    }
    CheckNothingHeld("EXEC/ACTIVE");
    // The desktop freed here rather than by the next input: with as many frees as allocations,
    // libFuzzer has no cause to rerun the input for a leak check.
    tv::sim::Reset();
    return 0;
}
