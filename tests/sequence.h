// Sequences of events for the scenario tests: one recorder on the simulated desktop's log, timed
// by the virtual clock in milliseconds since the recording started; expected tables with rows that
// may be absent or that match any arguments; one row-by-row comparison that names the first wrong
// row, as Wine's message-sequence tests do.
#pragma once

#include "platform/sim/sim.h"
#include "shell/shell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tv::test {

// The name of a logged event: its first word ("keydown 0x41" -> "keydown", "dialog 2 open" ->
// "dialog").
inline std::string EventName(const std::string& event) {
    return event.substr(0, event.find(' '));
}

// Which events a comparison sees. Its name is printed with every mismatch, so that a test that
// looks at fewer events than the user sees says so.
struct Filter {
    std::string name;
    std::function<bool(const std::string&)> keeps;
};

// What the user sees or hears of the program: keys and characters it sends, beeps, message boxes,
// pop-up menus, programs started, windows shown, windows' contents scrolled, menu bars taking the
// keys, dialogs, help and Windows ending. The user's own actions and the program's housekeeping
// (timers, hooks, classes) are left out.
inline bool IsUserVisible(const std::string& event) {
    static const std::set<std::string> names = {
        "keydown",        "keyup",           "char",        "beep",       "msgbox",
        "trackpopupmenu", "shellexecute",    "exitwindows", "showwindow", "menubar",
        "dialog",         "getopenfilename", "winhelp",     "vscroll",    "hscroll"};
    return names.count(EventName(event)) > 0;
}

inline const Filter USER_VISIBLE{"every user-visible event", IsUserVisible};
inline const Filter WHOLE_LOG{"the whole log", [](const std::string&) { return true; }};

// The user-visible events with the scripted user's own steps among them: keys and mouse ("user
// ..."), and what the user does in a menu ("menu open", "menu choose", "menu cancel" ...).
inline const Filter WITH_USER_ACTIONS{
    "user-visible and the user's own actions (user, menu)", [](const std::string& e) {
        const std::string name = EventName(e);
        return IsUserVisible(e) || name == "user" || name == "menu";
    }};

// Only the events of these names.
inline Filter Only(std::initializer_list<const char*> names) {
    std::set<std::string> kept(names.begin(), names.end());
    std::string title = "only";
    for (const char* n : names)
        title += std::string(" ") + n;
    return {title, [kept](const std::string& e) { return kept.count(EventName(e)) > 0; }};
}
// The user-visible events but those of these names.
inline Filter VisibleWithout(std::initializer_list<const char*> names) {
    std::set<std::string> dropped(names.begin(), names.end());
    std::string title = "user-visible without";
    for (const char* n : names)
        title += std::string(" ") + n;
    return {title, [dropped](const std::string& e) {
                return IsUserVisible(e) && dropped.count(EventName(e)) == 0;
            }};
}

// The user-visible events and those of these names too.
inline Filter VisibleAnd(std::initializer_list<const char*> names) {
    std::set<std::string> added(names.begin(), names.end());
    std::string title = "user-visible and";
    for (const char* n : names)
        title += std::string(" ") + n;
    return {title, [added](const std::string& e) {
                return IsUserVisible(e) || added.count(EventName(e)) > 0;
            }};
}

// One row of an expected sequence. A plain row must equal the actual line; an any-arguments row
// matches a line that starts with its text followed by a space (or nothing); an optional row may
// be absent.
struct Row {
    Row(const char* line) : text(line) {}
    Row(std::string line) : text(std::move(line)) {}
    Row(std::string line, bool anyArguments, bool mayBeAbsent)
        : text(std::move(line)), anyArgs(anyArguments), optional(mayBeAbsent) {}

    bool Matches(const std::string& actual) const {
        if (!anyArgs) return actual == text;
        return actual.compare(0, text.size(), text) == 0 &&
               (actual.size() == text.size() || actual[text.size()] == ' ');
    }
    std::string Shown() const {
        return text + (anyArgs ? " ..." : "") + (optional ? " (optional)" : "");
    }

    std::string text;
    bool anyArgs = false;
    bool optional = false;
};

inline Row AnyArgs(std::string line) {
    return Row(std::move(line), true, false);
}
inline Row Optional(Row row) {
    row.optional = true;
    return row;
}

using Lines = std::vector<std::string>;

// An expected sequence: rows in order, or plain lines that must all be there as they are.
struct Sequence : std::vector<Row> {
    Sequence() = default;
    Sequence(std::initializer_list<Row> rows) : std::vector<Row>(rows) {}
    Sequence(const Lines& lines) : std::vector<Row>(lines.begin(), lines.end()) {}
};

inline Sequence operator+(Sequence a, const Sequence& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Expected against actual, row by row (expected | actual); the first wrong row is marked with
// ">>" and named at the top, later differences with "*". Optional rows that are absent show as
// "(absent)".
inline ::testing::AssertionResult SameSequence(const Sequence& expected, const Lines& actual,
                                               const std::string& seen = USER_VISIBLE.name) {
    struct Shown {
        std::string expected, actual;
        bool wrong;
    };
    std::vector<Shown> rows;
    std::size_t i = 0, j = 0;
    while (i < expected.size() || j < actual.size()) {
        if (i < expected.size() && j < actual.size() && expected[i].Matches(actual[j])) {
            rows.push_back({expected[i++].Shown(), actual[j++], false});
        } else if (i < expected.size() && expected[i].optional) {
            rows.push_back({expected[i++].Shown(), "(absent)", false});
        } else {
            rows.push_back({i < expected.size() ? expected[i++].Shown() : "(nothing)",
                            j < actual.size() ? actual[j++] : "(nothing)", true});
        }
    }
    auto first = std::find_if(rows.begin(), rows.end(), [](const Shown& r) { return r.wrong; });
    if (first == rows.end()) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    failure << "sequences differ at row " << (first - rows.begin()) << ": expected \""
            << first->expected << "\", got \"" << first->actual << "\"\n"
            << "(seen: " << seen << "; expected | actual)\n";
    std::size_t width = 0;
    for (const Shown& r : rows)
        width = std::max(width, std::min<std::size_t>(r.expected.size(), 48));
    for (auto r = rows.begin(); r != rows.end(); ++r) {
        const char* marker = r == first ? "  >> " : r->wrong ? "   * " : "     ";
        std::string number = std::to_string(r - rows.begin());
        number.insert(0, number.size() < 3 ? 3 - number.size() : 0, ' ');
        std::string shown = r->expected;
        if (shown.size() < width) shown.append(width - shown.size(), ' ');
        failure << marker << number << "  " << shown << " | " << r->actual << "\n";
    }
    return failure;
}

// One logged event and the milliseconds since the recording started.
struct Event {
    DWORD ms;
    std::string text;
};

// Records the desktop's log from construction (or Restart) to destruction, each event with the
// virtual clock's milliseconds since the start. A recorder made while another records (PlayDirect
// inside a scenario, say) passes every event on to it, and gives it the log back when it ends.
class Recorder {
  public:
    Recorder() { Restart(); }
    ~Recorder() {
        const Sink* sink = sim::State().eventSink.target<Sink>();
        if (sink && sink->recorder == this) sim::State().eventSink = sink->next;
    }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Forgets what was recorded; the time base starts again at the clock's present time. (A
    // reset of the desktop ends every recording: call it again after sim::Reset.)
    void Restart() {
        events.clear();
        notes.clear();
        start = sim::State().now;
        std::function<void(const std::string&)> next = sim::State().eventSink;
        if (const Sink* mine = next.target<Sink>(); mine && mine->recorder == this)
            next = mine->next;
        sim::State().eventSink = Sink{this, next};
    }
    // Adds a marker row of the test's own ("end", say) at the present time.
    void Note(const std::string& marker) {
        notes.insert(events.size());
        events.push_back({sim::State().now - start, marker});
    }

    // The events the filter keeps, as "event" or, timed, as "MS event".
    Lines Untimed(const Filter& filter = USER_VISIBLE) const { return Format(filter, false); }
    Lines Timed(const Filter& filter = USER_VISIBLE) const { return Format(filter, true); }

    ::testing::AssertionResult Matches(const Sequence& expected,
                                       const Filter& filter = USER_VISIBLE) const {
        return SameSequence(expected, Untimed(filter), filter.name);
    }
    ::testing::AssertionResult MatchesTimed(const Sequence& expected,
                                            const Filter& filter = USER_VISIBLE) const {
        return SameSequence(expected, Timed(filter), filter.name);
    }
    std::size_t Count(const std::string& name) const {
        return static_cast<std::size_t>(
            std::count_if(events.begin(), events.end(),
                          [&](const Event& e) { return EventName(e.text) == name; }));
    }

    std::vector<Event> events;
    DWORD start = 0;

  private:
    // What the desktop's log calls: this recorder, then the one it took the log from.
    struct Sink {
        Recorder* recorder;
        std::function<void(const std::string&)> next;
        void operator()(const std::string& e) const {
            recorder->events.push_back({sim::State().now - recorder->start, e});
            if (next) next(e);
        }
    };

    std::set<std::size_t> notes; // indices of the test's own markers, which every filter keeps

    Lines Format(const Filter& filter, bool timed) const {
        Lines out;
        for (std::size_t i = 0; i < events.size(); ++i) {
            const Event& e = events[i];
            if (notes.count(i) || filter.keeps(e.text))
                out.push_back(timed ? std::to_string(e.ms) + " " + e.text : e.text);
        }
        return out;
    }
};

// --- Flows that recur ---------------------------------------------------------------------------

// A key pressed and released by the program.
inline Sequence Tap(unsigned vk) {
    return {"keydown " + sim::Hex2(vk), "keyup " + sim::Hex2(vk)};
}
// A key pressed with a modifier held around it.
inline Sequence TapWith(unsigned modifier, unsigned vk) {
    return Sequence{"keydown " + sim::Hex2(modifier)} + Tap(vk) +
           Sequence{"keyup " + sim::Hex2(modifier)};
}
// The rows as timed rows, all at the same time: At(50, Tap(0x41)) is "50 keydown 0x41", "50 keyup
// 0x41".
inline Sequence At(DWORD ms, Sequence rows) {
    for (Row& row : rows)
        row.text = std::to_string(ms) + " " + row.text;
    return rows;
}
// A pop-up menu shown, wherever it is.
inline const Sequence POPUP_SHOWN{AnyArgs("trackpopupmenu")};
// A pop-up menu shown and the user choosing the item of that id in it (seen WITH_USER_ACTIONS).
inline Sequence PopupChosen(unsigned itemId) {
    return POPUP_SHOWN + Sequence{"menu choose " + std::to_string(itemId)};
}
// A modifier latched and released with nothing between, as a command's <CTRL> alone plays.
inline const Sequence CTRL_LATCHED_AND_RELEASED = Tap(VK_CONTROL);
// The scripted user's tap of a key, and of a key with a modifier held around it.
inline Sequence UserTap(unsigned vk) {
    return {"user keydown " + sim::Hex2(vk), "user keyup " + sim::Hex2(vk)};
}
inline Sequence UserTapWith(unsigned modifier, unsigned vk) {
    return Sequence{"user keydown " + sim::Hex2(modifier)} + UserTap(vk) +
           Sequence{"user keyup " + sim::Hex2(modifier)};
}

} // namespace tv::test
