// Hooks of the window model: the ones the program installs, called as Windows calls them.
#include "platform/wm/wm_internal.h"

#include <algorithm>

namespace tv::wm {

bool HasHook(int type) {
    return std::any_of(Model().hooks.begin(), Model().hooks.end(),
                       [type](const HookRecord& h) { return h.type == type; });
}

LRESULT CallHooks(int type, int code, WPARAM wParam, LPARAM lParam) {
    // The most recently installed hook runs first; each one chains through DefHookProc.
    std::vector<HookRecord> chain;
    for (auto it = Model().hooks.rbegin(); it != Model().hooks.rend(); ++it)
        if (it->type == type) chain.push_back(*it);
    for (const HookRecord& hook : chain)
        if (LRESULT r = hook.proc(code, wParam, lParam)) return r;
    return 0;
}

} // namespace tv::wm

namespace tv {
using namespace wm;

HHOOK SetWindowsHook(int type, HOOKPROC_T proc) {
    Model().hooks.push_back(HookRecord{type, proc});
    Log("setwindowshook " + std::to_string(type));
    return nullptr;
}

BOOL UnhookWindowsHook(int type, HOOKPROC_T proc) {
    auto& hooks = Model().hooks;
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
