// Win32 backend: how long each call of the input hook adapters takes, by kind of event, and a
// trace of the moments a hot key passes through the backend, for the diagnostics channel.
// Windows drops a low-level hook that keeps it waiting, and every key and mouse move of the
// system waits for ours, so these are the figures that matter (bench/hook-times.sh); the trace
// shows where the time from a hot key to its first character goes (bench/side-by-side.sh).
// Recorded only in a session started for testing.
#include "platform/win32/win32_internal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace tv::win32 {

namespace {

constexpr const char* KIND_NAMES[] = {"key",         "hot-key-menu", "item-hot-key",
                                      "key-in-menu", "mouse-move",   "right-click",
                                      "mouse-other", "mouse-in-menu"};
static_assert(sizeof KIND_NAMES / sizeof KIND_NAMES[0] == static_cast<int>(HookCallKind::Count));

// At most this many calls of a kind are kept (the first ones), enough for any measurement run.
constexpr std::size_t MAX_SAMPLES = 200000;

std::vector<float> samples[static_cast<int>(HookCallKind::Count)]; // microseconds

double TicksPerMicrosecond() {
    static const double perMicrosecond = [] {
        ::LARGE_INTEGER frequency{};
        ::QueryPerformanceFrequency(&frequency);
        return static_cast<double>(frequency.QuadPart) / 1e6;
    }();
    return perMicrosecond;
}

// The nearest-rank percentile of sorted samples.
float Percentile(const std::vector<float>& sorted, double fraction) {
    const auto rank =
        static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(sorted.size())));
    return sorted[std::min(sorted.size(), std::max<std::size_t>(rank, 1)) - 1];
}

} // namespace

HookCallTimer::HookCallTimer() {
    if (!DiagnosticsEnabled()) return;
    ::LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    start_ = now.QuadPart;
}

HookCallTimer::~HookCallTimer() {
    if (!start_ || kind == HookCallKind::Count) return;
    ::LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    std::vector<float>& kept = samples[static_cast<int>(kind)];
    if (kept.size() < MAX_SAMPLES)
        kept.push_back(static_cast<float>((now.QuadPart - start_) / TicksPerMicrosecond()));
}

std::string HookTimesReport() {
    std::string out;
    for (int kind = 0; kind < static_cast<int>(HookCallKind::Count); ++kind) {
        std::vector<float> sorted = samples[kind];
        if (sorted.empty()) continue;
        std::sort(sorted.begin(), sorted.end());
        char line[160];
        std::snprintf(line, sizeof line, "%s count=%zu median=%.1f p99=%.1f p99.9=%.1f max=%.1f\n",
                      KIND_NAMES[kind], sorted.size(), Percentile(sorted, 0.5),
                      Percentile(sorted, 0.99), Percentile(sorted, 0.999), sorted.back());
        out += line;
    }
    return out.empty() ? "none\n" : out;
}

void ResetHookTimes() {
    for (std::vector<float>& kept : samples)
        kept.clear();
}

namespace {

struct Moment {
    long long at; // microseconds since 1970, the clock the X side's tools read too
    const char* what;
    unsigned long long value;
};
constexpr std::size_t TRACE_SIZE = 1024;
Moment trace[TRACE_SIZE];
std::size_t traced = 0; // moments recorded; the last TRACE_SIZE are kept

} // namespace

void TraceMoment(const char* what, unsigned long long value) {
    if (!DiagnosticsEnabled()) return;
    ::FILETIME now;
    ::GetSystemTimePreciseAsFileTime(&now);
    const long long ticks = (static_cast<long long>(now.dwHighDateTime) << 32) |
                            static_cast<long long>(now.dwLowDateTime);
    trace[traced++ % TRACE_SIZE] = {(ticks - 116444736000000000LL) / 10, what, value};
}

std::string TraceReport() {
    std::string out;
    const std::size_t first = traced > TRACE_SIZE ? traced - TRACE_SIZE : 0;
    for (std::size_t i = first; i < traced; ++i) {
        const Moment& m = trace[i % TRACE_SIZE];
        char line[96];
        std::snprintf(line, sizeof line, "%lld %s 0x%llx\n", m.at, m.what, m.value);
        out += line;
    }
    traced = 0;
    return out.empty() ? "none\n" : out;
}

} // namespace tv::win32
