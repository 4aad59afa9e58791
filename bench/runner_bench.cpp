// Benchmarks of one runner step on the simulated desktop: a typed character (two key events
// through the system into a notepad), a quoted 250-byte text (248 WM_CHAR), and an EXEC.
#include "commands/runner.h"
#include "platform/sim/sim.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace tv;

sim::Notepad SetUpDesktop() {
    sim::Reset();
    sim::AddStandardFiles();
    return sim::StartNotepad("Notepad - README.TXT");
}

// What the steps leave behind (the notepad's text, the event log) is cleared now and then,
// outside the timing.
void Tidy(benchmark::State& state, const sim::Notepad& pad) {
    state.PauseTiming();
    SendMessage(pad.edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    sim::State().events.clear();
    sim::ForgetReceived();
    sim::State().messagesSinceInput = 0; // no script runs here: the storm guard would count on
    state.ResumeTiming();
}

void BM_RunStepTypedCharacter(benchmark::State& state) {
    sim::Notepad pad = SetUpDesktop();
    std::string text(255, 'a');
    CopyText(CommandBuffer, text.c_str(), sizeof CommandBuffer);
    CommandCursor = CommandBuffer;
    for (auto _ : state) {
        if (*CommandCursor == '\0') {
            CommandCursor = CommandBuffer;
            Tidy(state, pad);
        }
        benchmark::DoNotOptimize(RunStep());
    }
    state.SetLabel("2 key events, hook, WM_KEYDOWN/WM_CHAR/WM_KEYUP into the notepad");
}
BENCHMARK(BM_RunStepTypedCharacter);

void BM_RunStepQuoted250Bytes(benchmark::State& state) {
    sim::Notepad pad = SetUpDesktop();
    std::string text(248, ' ');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>('a' + i % 26);
    std::string command = "\"" + text + "\""; // 250 bytes
    CopyText(CommandBuffer, command.c_str(), sizeof CommandBuffer);
    int steps = 0;
    for (auto _ : state) {
        CommandCursor = CommandBuffer;
        benchmark::DoNotOptimize(RunStep());
        if (++steps == 64) {
            steps = 0;
            Tidy(state, pad);
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 250);
    state.SetLabel("248 WM_CHAR sent to the notepad's edit box");
}
BENCHMARK(BM_RunStepQuoted250Bytes);

// The same step with no window to receive the text: the runner's own part (the search for the
// closing quote, the copy, 248 SendMessage calls that find no window).
void BM_RunStepQuoted250BytesNoTarget(benchmark::State& state) {
    SetUpDesktop();
    SetFocus(nullptr);
    std::string command = "\"" + std::string(248, 'q') + "\"";
    CopyText(CommandBuffer, command.c_str(), sizeof CommandBuffer);
    for (auto _ : state) {
        CommandCursor = CommandBuffer;
        benchmark::DoNotOptimize(RunStep());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 250);
}
BENCHMARK(BM_RunStepQuoted250BytesNoTarget);

void BM_RunStepExec(benchmark::State& state) {
    sim::Notepad pad = SetUpDesktop();
    // The launch is recorded but starts nothing, so the desktop does not fill with notepads.
    sim::SetShellExecuteResult(42);
    CopyText(CommandBuffer, "<EXEC max C:\\WORK notepad.exe readme.txt>", sizeof CommandBuffer);
    int steps = 0;
    for (auto _ : state) {
        CommandCursor = CommandBuffer;
        benchmark::DoNotOptimize(RunStep());
        if (++steps == 1024) {
            steps = 0;
            Tidy(state, pad);
        }
    }
    state.SetLabel("keyword look-up, 3 existence tests, ShellExecute");
}
BENCHMARK(BM_RunStepExec);

void BM_TickTailIdle(benchmark::State& state) {
    SetUpDesktop();
    CommandBuffer[0] = '\0';
    CommandCursor = CommandBuffer;
    for (auto _ : state)
        RunnerTickTail();
}
BENCHMARK(BM_TickTailIdle);

} // namespace
