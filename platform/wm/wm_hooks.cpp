// Hooks of the simulated desktop: the ones the program installs, called as Windows calls them.
#include "platform/sim/sim_internal.h"

#include <algorithm>

namespace tv::sim {

bool HasHook(int type) {
    return std::any_of(State().hooks.begin(), State().hooks.end(),
                       [type](const HookRecord& h) { return h.type == type; });
}

LRESULT CallHooks(int type, int code, WPARAM wParam, LPARAM lParam) {
    // The most recently installed hook runs first; each one chains through DefHookProc.
    std::vector<HookRecord> chain;
    for (auto it = State().hooks.rbegin(); it != State().hooks.rend(); ++it)
        if (it->type == type) chain.push_back(*it);
    for (const HookRecord& hook : chain)
        if (LRESULT r = hook.proc(code, wParam, lParam)) return r;
    return 0;
}

} // namespace tv::sim

namespace tv {
using namespace sim;

HHOOK SetWindowsHook(int type, HOOKPROC_T proc) {
    State().hooks.push_back(HookRecord{type, proc});
    Log("setwindowshook " + std::to_string(type));
    return nullptr;
}

BOOL UnhookWindowsHook(int type, HOOKPROC_T proc) {
    auto& hooks = State().hooks;
    for (auto it = hooks.begin(); it != hooks.end(); ++it)
        if (it->type == type && it->proc == proc) {
            hooks.erase(it);
            Log("unhookwindowshook " + std::to_string(type));
            return TRUE;
        }
    return FALSE;
}

LRESULT DefHookProc(int, WPARAM, LPARAM, HHOOK*) {
    return 0;
}

} // namespace tv
