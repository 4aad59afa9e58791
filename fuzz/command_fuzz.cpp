// libFuzzer target for the command engine: any bytes as a command played on the simulated
// desktop, and as the argument of EXEC and ACTIVE; after each, no modifier may be left down.
#include "commands/exec.h"
#include "commands/runner.h"
#include "platform/sim/sim.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A desktop worth playing into: files for EXEC, windows for ACTIVE, a notepad with the focus.
void SetUpDesktop(unsigned flags) {
    tv::sim::Reset();
    tv::SetActiveCodePage(flags & 1 ? 932 : 1252);
    tv::sim::AddStandardFiles();
    tv::sim::AddFile("C:\\WORK\\NOTES.TXT");
    tv::sim::AddFile("\\\\SERVER\\APPS\\NET.EXE");
    tv::sim::SetPath({"C:\\WORK", "\\\\SERVER\\APPS"});
    tv::sim::StartAppWindow("Clock", "Clock", tv::WS_OVERLAPPEDWINDOW, {0, 0, 90, 90}, false);
    tv::sim::StartAppWindow("Report", "Daily Report - May", tv::WS_OVERLAPPEDWINDOW,
                            {0, 0, 300, 200}, false);
    tv::sim::StartNotepad("Notepad - README.TXT");
    // Message boxes answer at once (Yes or No by the flags), so nothing waits for a script.
    tv::sim::D().messageBoxAutoAnswer = flags & 2 ? tv::IDYES : tv::IDNO;
    tv::sim::KeybdEventExported = (flags & 4) == 0 || (flags & 8) == 0;
}

void CheckNothingHeld(const char* what) {
    if (tv::LatchedModifiers != 0 || tv::sim::KeyIsDown(tv::VK_SHIFT) ||
        tv::sim::KeyIsDown(tv::VK_CONTROL) || tv::sim::KeyIsDown(tv::VK_MENU)) {
        std::fprintf(stderr, "a modifier is left down after %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const unsigned flags = size ? data[0] : 0;
    const char* text = reinterpret_cast<const char*>(data) + (size ? 1 : 0);
    const std::size_t length = size ? size - 1 : 0;

    // 1. The bytes as an item definition in the CommandBuffer, played to its end. Waits are cut
    //    short (their length is WAIT's business, not the runner's) and a step count bounds it.
    SetUpDesktop(flags);
    std::memset(tv::CommandBuffer, 0, sizeof tv::CommandBuffer);
    std::memcpy(tv::CommandBuffer, text, length < 255 ? length : 255);
    tv::StartCommand(tv::CommandBuffer);
    for (int tick = 0; tick < 600 && tv::CommandRunning(); ++tick) {
        if (tv::WaitTicks > 3) tv::WaitTicks = 3;
        tv::RunnerTickTail();
    }
    if (tv::CommandRunning()) tv::AbortCommand();
    CheckNothingHeld("a command");
    if (tv::CommandBuffer[255] != '\0') std::abort();

    // 2. The bytes as EXEC's and ACTIVE's argument, longer than a token could make it as well.
    std::string argument(text, length);
    argument = argument.substr(0, argument.find('\0'));
    SetUpDesktop(flags);
    tv::ExecCommand(argument.c_str());
    tv::ActiveCommand(argument.c_str());
    // 3. And as a keyword token with an argument, the way RunKeyword splits it.
    for (const char* keyword : {"EXEC ", "ACTIVE ", "WAIT ", "MSG ", "CTRL", "ALT "}) {
        std::string token = keyword + argument.substr(0, 200);
        tv::RunKeyword(token.c_str());
    }
    tv::ReleaseLatchedModifiers();
    CheckNothingHeld("EXEC/ACTIVE");
    return 0;
}
