// The scripted user and the modal loops it drives: running the program, the steps, and the
// wait for input that hands the program its next message.
#include "platform/sim/sim_internal.h"

#include "platform/program.h"

namespace tv::sim {

namespace {
// The program's instance handles, as WinMain gets them.
constexpr std::uintptr_t PROGRAM_INSTANCE = 0x40;
constexpr std::uintptr_t PREVIOUS_INSTANCE = 0x42;

std::string StripAmpersands(const std::string& text) {
    std::string out;
    // Drops the marks of the access keys, so a script can name "&Close" as "Close".
    for (char c : text)
        if (c != '&') out += c;
    return out;
}
} // namespace

// ScriptEnd is the normal way out of a program still waiting for input, so it is kept apart from a
// Failure. Other exceptions pass through to the caller.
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

RunResult RunProgram(const char* commandLine, bool previousInstance) {
    return Run([&] {
        return TavrinMain(reinterpret_cast<HINSTANCE>(PROGRAM_INSTANCE),
                          previousInstance ? reinterpret_cast<HINSTANCE>(PREVIOUS_INSTANCE)
                                           : nullptr,
                          commandLine, SW_SHOWNORMAL);
    });
}

RunResult Resume() {
    // The program sits in its message loop; go on with it as that loop would.
    return Run([] {
        MSG msg;
        // GetMessage returns zero for WM_QUIT, whose wParam is the exit code returned below.
        while (tv::GetMessage(&msg, nullptr, 0, 0)) {
            tv::TranslateMessage(&msg);
            tv::DispatchMessage(&msg);
        }
        return static_cast<int>(msg.wParam);
    });
}

// --- The scripted user --------------------------------------------------------------------------

void Push(Action action) {
    State().script.push_back(std::move(action));
}

void WaitMs(DWORD milliseconds) {
    Push({"wait " + std::to_string(milliseconds) + " ms", ModalKind::None,
          [milliseconds](ModalFrame*) {
              // The time is counted from the moment the step runs, not from when it was queued.
              State().waitUntil = State().now + milliseconds;
              State().waiting = true;
          }});
}

void AnswerMessageBox(int answer) {
    Push({"answer the message box with " + std::to_string(answer), ModalKind::MessageBox,
          [answer](ModalFrame* frame) {
              // RunModal returns result once it sees done, so the two are set together.
              frame->result = answer;
              frame->done = true;
          }});
}

void AnswerMessageBox(const std::string& text, int answer) {
    const std::string step =
        "answer the message box \"" + text + "\" with " + std::to_string(answer);
    Push({step, ModalKind::MessageBox, [step, text, answer](ModalFrame* frame) {
              // A message box is described as "CAPTION: TEXT".
              const std::string shown = frame->description;
              // Only the end of the description is compared, so the caption does not matter:
              // "Save?" finds "NOTES: Save?". The size is checked first, as the subtraction below
              // would otherwise wrap around.
              const std::string tail = ": " + text;
              if (shown.size() < tail.size() ||
                  shown.compare(shown.size() - tail.size(), tail.size(), tail) != 0)
                  throw Failure("script step \"" + step + "\" finds another message box; the " +
                                "screen shows:\n" + DescribeScreen());
              frame->result = answer;
              frame->done = true;
          }});
}

void ChooseSystemMenu(HWND window, const std::string& label) {
    Push({"choose \"" + label + "\" on the system menu", ModalKind::None,
          [window, label](ModalFrame*) {
              // Looked up when the step runs, so the window may have been closed since the step
              // was queued; that ends in the Failure below.
              Window* w = Find(window);
              if (!w || !w->systemMenu)
                  throw Failure("no system menu to choose \"" + label + "\" from");
              if (!w->enabled)
                  throw Failure("the window \"" + w->title + "\" is disabled (a modal dialog or " +
                                "box is open above it); its system menu cannot open:\n" +
                                DescribeScreen());
              Menu* menu = FindMenu(w->systemMenu);
              for (const auto& item : menu->items)
                  if (!(item.flags & (MF_SEPARATOR | MF_POPUP)) &&
                      StripAmpersands(item.text) == label) {
                      // Posted, not sent: the program gets the command from its message loop, as
                      // it would from a real menu.
                      PostToTask(w->task, MSG{window, WM_SYSCOMMAND, item.id, 0, State().now,
                                              State().cursor});
                      return;
                  }
              throw Failure("the system menu has no item \"" + label + "\"");
          }});
}

void Do(const std::string& description, std::function<void()> step) {
    // ModalKind::None sets no condition, so the step runs with or without a modal loop open.
    Push({description, ModalKind::None, [step](ModalFrame*) { step(); }});
}

namespace {
void RunNextAction(ModalFrame* frame) {
    // The action leaves the queue before it runs, so a step that queues others or leads to another
    // wait for input cannot be run twice.
    Action action = std::move(State().script.front());
    State().script.pop_front();
    State().messagesSinceInput = 0;
    // The check is against the frame that is waiting now, the innermost one. A message box answer
    // fails if a menu is open instead.
    if (action.needs != ModalKind::None && (!frame || frame->kind != action.needs))
        throw Failure("script step \"" + action.description + "\" needs " + KindName(action.needs) +
                      ", but the screen shows:\n" + DescribeScreen());
    action.run(frame);
}
} // namespace

void PumpApplications() {
    // Simulated applications retrieve their messages in task order, as their own loops would.
    for (bool any = true; any;) {
        any = false;
        for (auto& [task, queue] : State().queues) {
            MSG msg;
            if (task == PROGRAM_TASK || !RetrieveMessage(task, &msg)) continue;
            any = true;
            tv::TranslateMessage(&msg);
            tv::DispatchMessage(&msg);
            break; // queues may have changed
        }
    }
}

} // namespace tv::sim

namespace tv::wm {
using namespace sim;

// The scripted user's side of the model's loops: applications first, then the program's queue,
// the timers, the virtual clock, and last the script's next step.
bool WaitForInput(MSG* msg, ModalFrame* frame) {
    // The order is the rule here: waiting messages first, then quit, timers and the clock, and the
    // script last. A step therefore meets a program that has finished reacting to the one before.
    for (;;) {
        // Tested on each round before a message is taken, so once a frame is done its loop hands
        // out no more. This is the only way to return false.
        if (frame && frame->done) return false;
        PumpApplications();
        if (RetrieveMessage(PROGRAM_TASK, msg)) return true;
        // Quit comes only when no other message is left and no modal loop is waiting; an open box
        // must be answered first.
        if (State().quitPosted && !frame) {
            *msg = MSG{nullptr, WM_QUIT,     static_cast<WPARAM>(State().quitCode),
                       0,       State().now, State().cursor};
            return true;
        }
        // A timer that fired may have left a message, so the round starts again before the script
        // goes on.
        if (FireDueTimers()) continue;
        if (AdvanceClock()) continue;
        if (State().script.empty()) {
            // Outside a modal loop the end of the script is the normal end of a run. Inside one,
            // nobody is left to answer, so it is a Failure.
            if (!frame) throw ScriptEnd{};
            throw Failure("the script ran out while the screen shows:\n" + DescribeScreen());
        }
        RunNextAction(frame);
    }
}

} // namespace tv::wm

namespace tv {

void Yield() {
    sim::PumpApplications();
}

} // namespace tv
