#!/usr/bin/python3
"""The driver of bench/side-by-side.sh: the tools' hot keys pressed in turn (ABC ABC ...), and
what reaches Wine's Notepad timed by an outside observer, with TAVRIN's own trace beside it.

The outside observer is two programs that know nothing of the tools: xchord (bench/xchord.c), an
X client that sends each chord through XTEST and stamps when the X server had its press and the
release of its last modifier, and watches the screen's pixels for a menu; and OBSERVER.EXE
(bench/observer/observer.cpp), a Windows program of its own that polls Notepad's edit box and the
visible menus about once a millisecond and stamps what it saw with the poll's return and the poll
before it. Both stamp by the same system clock.

For each trial: Notepad's text is emptied, the observer started, the tools' CPU time read, the
hot key pressed and released at once (or held), and the observer's report read: when the first
character arrived and when the whole text had. CPU time is the tool's own processes' (threads'
run time, and for sxhkd the commands it started, as cpu-of reports them), read before the hot
key and once the text is complete. For TAVRIN, its diagnostics trace of the same trial says when
its own adapters saw the keys and when it sent the first character.
"""
import argparse
import glob
import json
import os
import subprocess
import sys
import threading
import time

from figures import summarise
from Xlib import X, XK, display
from Xlib.ext import xtest


class Keyboard:
    """The X side: xchord (bench/xchord.c) sends the chords and keys through XTEST and stamps
    them, and watches the screen for a menu; python-xlib finds windows, focuses and clicks."""

    def __init__(self, xchord):
        self.display = display.Display()
        self.xchord = subprocess.Popen([xchord], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                       text=True, bufsize=1)

    def ask(self, line):
        self.xchord.stdin.write(line + "\n")
        self.xchord.stdin.flush()
        answer = self.xchord.stdout.readline().split()
        if not answer or answer[0] == "error":
            raise RuntimeError(f"xchord: {line}: {' '.join(answer)}")
        return answer

    def watch_menu(self, where="pointer"):
        """The patch of the screen where a menu is drawn; its pixels now are the reference.
        "pointer": below and right of the pointer, where a pop-up menu's first item is drawn;
        "pointer-wide": a larger patch there, for a menu whose face is as white as Notepad's
        (GTK's); "bottom": the bottom of the screen (dmenu's bar with -b)."""
        if where == "bottom":
            screen = self.display.screen()
            self.ask(f"region 0 {screen.height_in_pixels - 8} 200 8")
            return
        pointer = self.display.screen().root.query_pointer()
        if where == "pointer-wide":
            self.ask(f"region {pointer.root_x + 2} {pointer.root_y + 2} 40 14")
        else:
            self.ask(f"region {pointer.root_x + 12} {pointer.root_y + 4} 16 6")

    def watch_first_glyph(self, x, y):
        """The patch where the first character of an empty edit box whose client area begins at
        x, y is drawn (Wine's Notepad, its default font): right of where the caret stands, so
        that the caret's blinking does not count."""
        self.ask(f"region {x + 5} {y + 2} 4 12")

    def watch(self, watch_ms):
        """Watches the patch until it changes: when it did and when it was last seen unchanged
        (None, None: not within watch_ms)."""
        a = [int(v) / 1e6 for v in self.ask(f"watch {watch_ms}")[1:]]
        return (a[0], a[1]) if a[0] > 0 else (None, None)

    def chord(self, modifiers, key, hold=0.0, watch_ms=0):
        """Presses modifiers+key, holds them for hold seconds and releases the key, then the
        modifiers. Returns, in seconds since 1970, when the X server had the key's press and the
        release of the last modifier, and with watch_ms when the watched patch changed (None:
        not within watch_ms) and when it was last seen unchanged."""
        a = self.ask(f"chord {round(hold * 1000)} {watch_ms} {' '.join(modifiers + [key])}")
        t = [int(v) / 1e6 for v in a[1:]]
        changed = (t[4], t[5]) if t[4] > 0 else (None, None)
        return t[1], t[3], changed

    def keys(self, names):
        """Taps each key in turn; returns when the X server had the last one's press."""
        return int(self.ask("keys " + " ".join(names))[2]) / 1e6

    def find_window(self, name, window=None):
        """The first X window of that name, searched depth first from the root."""
        window = window or self.display.screen().root
        try:
            if window.get_wm_name() == name:
                return window
            children = window.query_tree().children
        except Exception:
            return None
        for child in children:
            found = self.find_window(name, child)
            if found:
                return found
        return None

    def focus(self, window):
        """The X input focus, which the tools that type through X type into (there is no window
        manager to move it)."""
        window.set_input_focus(X.RevertToParent, X.CurrentTime)
        self.display.sync()

    def click(self, x, y):
        """A left click at a point of the screen."""
        xtest.fake_input(self.display, X.MotionNotify, x=x, y=y)
        xtest.fake_input(self.display, X.ButtonPress, 1)
        xtest.fake_input(self.display, X.ButtonRelease, 1)
        self.display.sync()


def run_time_ns(pid):
    """CPU time of a process so far: the run time of each of its threads, in nanoseconds."""
    total = 0
    for stat in glob.glob(f"/proc/{pid}/task/*/schedstat"):
        try:
            with open(stat) as f:
                total += int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            pass
    return total


class Tool:
    def __init__(self, name, pids, hot_keys, cpu_log=None, hold_ms=0, menu_at="pointer"):
        self.name = name
        self.menu_at = menu_at  # where its menu is drawn (Keyboard.watch_menu)
        self.pids = pids
        self.hot_keys = hot_keys  # kind (a text's length, "key", "popup") -> (modifiers, key)
        self.cpu_log = cpu_log
        self.hold = hold_ms / 1000  # how long its hot keys are held before they are released

    def cpu_ns(self):
        total = sum(run_time_ns(pid) for pid in self.pids)
        if self.cpu_log and os.path.exists(self.cpu_log):
            with open(self.cpu_log) as f:
                for line in f:
                    parts = line.split()
                    if len(parts) == 3:
                        total += (int(parts[1]) + int(parts[2])) * 1000
        return total


class Scene:
    def __init__(self, probe, observer, xchord, pixels=True):
        self.probe = probe
        # Whether xchord watches the screen's pixels (about 5,000 reads of a patch a second,
        # which keep the X server busy too): without, only OBSERVER.EXE's figures.
        self.pixels = pixels
        self.observer = observer
        self.keyboard = Keyboard(xchord)
        left, top, right, bottom = map(int, self.run_probe("rect", "*Notepad").stdout.split())
        self.notepad_centre = ((left + right) // 2, (top + bottom) // 2)
        self.desktop = self.keyboard.find_window("Wine desktop")

    def focus_notepad(self):
        """Notepad in front with its edit box focused, for the tools that type through X. A
        menu or a dialog left open by a trial that went wrong is closed with Escape."""
        for attempt in range(4):
            if self.desktop:
                self.keyboard.focus(self.desktop)
            self.keyboard.click(*self.notepad_centre)
            for _ in range(20):
                if "Untitled - Notepad" in self.run_probe("foreground").stdout:
                    return True
                time.sleep(0.1)
            self.keyboard.keys(["Escape"])
            time.sleep(0.3)
        return False

    def text_length(self):
        return len(self.run_probe("edit-text", "*Notepad").stdout.rstrip("\n"))

    def settle(self):
        """Waits until nothing more arrives in Notepad: a slow tool may still be typing."""
        last = self.text_length()
        for _ in range(60):
            time.sleep(0.5)
            now = self.text_length()
            if now == last:
                return
            last = now

    def run_probe(self, *args):
        return subprocess.run(["wine", self.probe, *args], stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, text=True)

    def trial(self, tool, length, modifiers, key, choice=None, hold=0.0, timeout=40):
        """One hot key; the times in milliseconds from the X server's taking its key-down (and
        the release of its last modifier), by the outside observer: OBSERVER.EXE for the text
        and the menu window, xchord for the menu's pixels on the screen."""
        self.run_probe("set-edit-text", "*Notepad", "")
        if tool.name == "TAVRIN":
            self.run_probe("tavrin", "trace")  # empties it
        if not self.focus_notepad():
            return {"tool": tool.name, "error": "Notepad is not in front"}
        watcher = subprocess.Popen(["wine", self.observer, "Notepad", str(length), str(timeout)],
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        ready = watcher.stdout.readline().split()
        if not ready or ready[0] != "ready":
            watcher.kill()
            return {"tool": tool.name, "error": "the observer did not start"}
        edit_x, edit_y = int(ready[2]), int(ready[3])
        time.sleep(0.05)  # the observer is polling
        cpu_before = tool.cpu_ns()
        # The pixels watched: the pop-up menu's at the pointer, or the first character's.
        if choice:
            self.keyboard.watch_menu(tool.menu_at)
        else:
            self.keyboard.watch_first_glyph(edit_x, edit_y)
        start, released, (drawn, drawn_before) = self.keyboard.chord(
            modifiers, key, hold, watch_ms=3000 if self.pixels else 0)
        result = {"tool": tool.name, "length": length, "hold_ms": hold * 1000}
        chosen = None
        if not self.pixels:
            if choice:
                watcher_line = watcher.stdout.readline().split()  # the menu, seen
                if watcher_line and watcher_line[0] == "menu":
                    seen, before = int(watcher_line[1]) / 1e6, int(watcher_line[2]) / 1e6
                    result["menu_ms"] = (seen - start) * 1000
                    result["menu_within_ms"] = (seen - before) * 1000
                else:
                    result["error"] = "no menu seen"
                time.sleep(0.1)  # the menu has painted and takes keys
                chosen = self.keyboard.keys(choice)
        elif drawn is None:
            result["error"] = "nothing drawn"
            if choice:
                self.keyboard.keys(["Escape"])
        elif choice:
            result["menu_drawn_ms"] = (drawn - start) * 1000
            result["menu_drawn_within_ms"] = (drawn - drawn_before) * 1000
            time.sleep(0.1)  # the menu has painted and takes keys
            self.keyboard.watch_first_glyph(edit_x, edit_y)
            chosen = self.keyboard.keys(choice)
            drawn, drawn_before = self.keyboard.watch(3000)
            if drawn is not None:
                result["choice_drawn_ms"] = (drawn - chosen) * 1000
                result["choice_drawn_within_ms"] = (drawn - drawn_before) * 1000
        else:
            result["first_drawn_ms"] = (drawn - start) * 1000
            result["first_drawn_after_release_ms"] = (drawn - released) * 1000
            result["first_drawn_within_ms"] = (drawn - drawn_before) * 1000
        for line in watcher.stdout:
            parts = line.split()
            if not parts:
                continue
            if parts[0] == "timeout":
                result.setdefault("error", line.strip())
                break
            seen, before = int(parts[1]) / 1e6, int(parts[2]) / 1e6
            result[parts[0] + "_ms"] = (seen - start) * 1000
            result[parts[0] + "_within_ms"] = (seen - before) * 1000
            if parts[0] == "first":
                result["first_after_release_ms"] = (seen - released) * 1000
                if chosen is not None:
                    result["choice_ms"] = (seen - chosen) * 1000
            if parts[0] == "done":
                break
        watcher.wait()
        time.sleep(0.3)  # the tool's last work (a child exiting, keys released) is counted
        if "error" in result:
            self.settle()
        result["cpu_ms"] = (tool.cpu_ns() - cpu_before) / 1e6
        if tool.name == "TAVRIN":
            trace = list(trace_lines(self.run_probe("tavrin", "trace").stdout))
            # Every moment of the trial, in milliseconds from the hot key's press, for a look at
            # where a trial's time went (side-by-side.json).
            result["trace"] = [[round((at - start) * 1000, 3), what, value]
                               for at, what, value in trace if at >= start - 0.001]
            if chosen is not None:
                result["chosen_at"] = (chosen - start) * 1000
            if choice:
                result.update(popup_trace(trace, start, chosen, result))
            elif "first_ms" in result:
                result.update(where_it_went(trace, start, released, result))
        if choice:
            for measure in ("done_ms", "first_ms", "first_after_release_ms"):
                result.pop(measure, None)
        return result


class LightTarget:
    """TARGET.EXE (bench/observer/target.cpp) under Wine: a plain window that notes when each
    key and character reaches its window procedure; its lines are read as they come."""

    def __init__(self, path):
        self.process = subprocess.Popen(["wine", path], stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, text=True, bufsize=1)
        ready = []
        while not ready or ready[0] != "ready":  # its activation comes first
            line = self.process.stdout.readline()
            if not line:
                raise RuntimeError("TARGET.EXE did not start")
            ready = line.split()
        left, top, right, bottom = map(int, ready[2:6])
        self.centre = ((left + right) // 2, (top + bottom) // 2 + 10)
        self.events = []  # (what, value, seconds since 1970)
        self.lock = threading.Lock()
        threading.Thread(target=self.read, daemon=True).start()

    def read(self):
        for line in self.process.stdout:
            parts = line.split()
            if len(parts) == 3:
                with self.lock:
                    self.events.append((parts[0], int(parts[1]), int(parts[2]) / 1e6))

    def mark(self):
        with self.lock:
            return len(self.events)

    def chars_since(self, mark, after=0.0):
        """The printable characters that came since mark, no earlier than after: their times."""
        with self.lock:
            return [at for what, value, at in self.events[mark:]
                    if what == "char" and value >= 32 and at >= after]

    def wait_chars(self, mark, count, after=0.0, timeout=10.0):
        """The times of the first and the count-th character since mark (None: not in time)."""
        deadline = time.monotonic() + timeout
        while True:
            chars = self.chars_since(mark, after)
            if len(chars) >= count or time.monotonic() > deadline:
                return (chars[0] if chars else None,
                        chars[count - 1] if len(chars) >= count else None)
            time.sleep(0.001)


class LightScene(Scene):
    """The tools typing into TARGET.EXE instead of Notepad: the target itself is the observer
    of the characters (xchord still stamps the chords and watches the menus' pixels)."""

    def __init__(self, probe, observer, xchord, target, pixels=True):
        self.probe = probe
        self.pixels = pixels
        self.observer = observer
        self.keyboard = Keyboard(xchord)
        self.desktop = self.keyboard.find_window("Wine desktop")
        self.target = LightTarget(target)
        self.notepad_centre = self.target.centre  # where focus_notepad clicks
        self.title = "LightTarget"

    def focus_notepad(self):
        for attempt in range(4):
            if self.desktop:
                self.keyboard.focus(self.desktop)
            self.keyboard.click(*self.target.centre)
            for _ in range(20):
                if self.title in self.run_probe("foreground").stdout:
                    return True
                time.sleep(0.1)
            self.keyboard.keys(["Escape"])
            time.sleep(0.3)
        return False

    def settle(self):
        last = self.target.mark()
        for _ in range(20):
            time.sleep(0.3)
            if self.target.mark() == last:
                return
            last = self.target.mark()

    def trial(self, tool, length, modifiers, key, choice=None, hold=0.0, timeout=20):
        if tool.name == "TAVRIN":
            self.run_probe("tavrin", "trace")  # empties it
        if not self.focus_notepad():
            return {"tool": tool.name, "error": "the light target is not in front"}
        time.sleep(0.05)
        if choice:
            self.keyboard.watch_menu(tool.menu_at)
        mark = self.target.mark()
        start, released, (drawn, drawn_before) = self.keyboard.chord(
            modifiers, key, hold, watch_ms=3000 if choice and self.pixels else 0)
        result = {"tool": tool.name, "length": length, "hold_ms": hold * 1000}
        chosen = None
        if choice:
            if drawn is None and self.pixels:
                result["error"] = "nothing drawn"
                self.keyboard.keys(["Escape"])
            else:
                if drawn is not None:
                    result["menu_drawn_ms"] = (drawn - start) * 1000
                time.sleep(0.1 if self.pixels else 0.4)  # the menu has painted and takes keys
                chosen = self.keyboard.keys(choice)
                first, _ = self.target.wait_chars(mark, 1, after=chosen, timeout=timeout)
                if first is None:
                    result["error"] = "no character after the choice"
                else:
                    result["choice_ms"] = (first - chosen) * 1000
        else:
            first, done = self.target.wait_chars(mark, length, timeout=timeout)
            if first is None:
                result["error"] = "no character"
            else:
                result["first_ms"] = (first - start) * 1000
                result["first_after_release_ms"] = (first - released) * 1000
                if done is not None:
                    result["done_ms"] = (done - start) * 1000
                else:
                    result["error"] = "the text did not arrive whole"
        time.sleep(0.3)
        if "error" in result:
            self.settle()
        if tool.name == "TAVRIN":
            trace = list(trace_lines(self.run_probe("tavrin", "trace").stdout))
            result["trace"] = [[round((at - start) * 1000, 3), what, value]
                               for at, what, value in trace if at >= start - 0.001]
            if chosen is not None:
                result["chosen_at"] = (chosen - start) * 1000
                result.update(popup_trace(trace, start, chosen, result))
            elif "first_ms" in result:
                result.update(where_it_went(trace, start, released, result))
        return result


MODIFIERS = (0x10, 0x11, 0x12, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5)


def trace_lines(text):
    for line in text.splitlines():
        parts = line.split()
        if len(parts) == 3:
            yield int(parts[0]) / 1e6, parts[1], int(parts[2], 16)


def first_sent(trace, after):
    """When TAVRIN sent its first character or key to the application after a moment: a WM_CHAR
    of a text, or the press of a key typed as a key."""
    for at, what, value in trace:
        if at >= after and (what == "send-char" or
                            (what == "keybd_event-down" and value not in MODIFIERS)):
            return at
    return None


def where_it_went(trace, start, released, result):
    """TAVRIN's own trace of an item hot key: when its keyboard adapter saw the key go down and
    the last modifier go up, and when it sent the first character."""
    seen_down = seen_release = None
    for at, what, value in trace:
        if at < start - 0.001:
            continue
        if what == "key-down" and seen_down is None and value not in MODIFIERS:
            seen_down = at
        elif what == "key-up" and value in MODIFIERS and seen_down is not None:
            seen_release = at
    sent = first_sent(trace, seen_release) if seen_release else None
    if None in (seen_down, seen_release, sent):
        return {}
    first = start + result["first_ms"] / 1000
    return {"press_to_adapter_ms": (seen_down - start) * 1000,
            "release_to_adapter_ms": (seen_release - released) * 1000,
            "adapter_to_sent_ms": (sent - seen_release) * 1000,
            "sent_to_notepad_ms": (first - sent) * 1000}


# The steps of a choice in TAVRIN's trace, in the order TrackPopupMenu takes them.
CHOICE_STEPS = ("tracked", "foreground-set", "releases-sent", "x-focus-released",
                "foreground-back")


def popup_trace(trace, start, chosen, result):
    """TAVRIN's own trace of a pop-up and a choice from it: from its keyboard adapter's seeing
    the hot key to TrackPopupMenu; and from the adapter's seeing the Return that chose to the
    menu's end, the foreground handed back, and the first character sent."""
    times = {}
    for at, what, value in trace:
        if at < start - 0.001:
            continue
        if what == "key-down" and value not in MODIFIERS and "hot_key" not in times:
            times["hot_key"] = at
        elif what == "track" and "track" not in times:
            times["track"] = at
        elif (what == "key-down" and value == 0x0D and chosen and at >= chosen - 0.001 and
              "return" not in times):
            times["return"] = at
        elif what in ("cursor-asked", "cursor-read", "owner-in-front") and "hot_key" in times \
                and "track" not in times and what not in times:
            times[what] = at
        elif what in CHOICE_STEPS and "return" in times and what not in times:
            times[what] = at
    out = {}
    if "hot_key" in times:
        out["press_to_adapter_ms"] = (times["hot_key"] - start) * 1000
        if "track" in times:
            out["adapter_to_track_ms"] = (times["track"] - times["hot_key"]) * 1000
        for a, b, name in (("cursor-asked", "cursor-read", "cursor_ms"),
                           ("cursor-read", "owner-in-front", "owner_in_front_ms"),
                           ("owner-in-front", "track", "x_focus_taken_ms")):
            if a in times and b in times:
                out[name] = (times[b] - times[a]) * 1000
    if "return" in times:
        out["return_to_adapter_ms"] = (times["return"] - chosen) * 1000
        sent = first_sent(trace, times["return"])
        steps = ["return"] + list(CHOICE_STEPS)
        present = [s for s in steps if s in times]
        for a, b in zip(present, present[1:]):
            out[f"{a}_to_{b}_ms".replace("-", "_")] = (times[b] - times[a]) * 1000
        if sent:
            out[f"{present[-1]}_to_sent_ms".replace("-", "_")] = (sent - times[present[-1]]) * 1000
            out["return_adapter_to_sent_ms"] = (sent - times["return"]) * 1000
            if "choice_ms" in result:
                out["sent_to_notepad_ms"] = (chosen + result["choice_ms"] / 1000 - sent) * 1000
    return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--probe", required=True)
    parser.add_argument("--observer", required=True, help="OBSERVER.EXE")
    parser.add_argument("--xchord", required=True, help="the xchord program (bench/xchord.c)")
    parser.add_argument("--rounds", type=int, default=20)
    parser.add_argument("--tools", required=True,
                        help="JSON: [{name, pids, hot_keys: {kind: [modifiers, key]}, cpu_log}]; "
                             "a kind is a text's length, 'key' (an item typing one key) or "
                             "'popup' (the pop-up and a choice from it)")
    parser.add_argument("--out", required=True)
    parser.add_argument("--no-pixels", action="store_true",
                        help="xchord does not watch the screen; OBSERVER.EXE's figures only")
    parser.add_argument("--light-target",
                        help="TARGET.EXE: the tools type into it instead of Notepad, and it notes "
                             "when each character reaches its window procedure")
    parser.add_argument("--hold-ms", type=float, default=24,
                        help="also press TAVRIN's item hot key held this long (0: not)")
    args = parser.parse_args()
    tools = [Tool(t["name"], t["pids"], t["hot_keys"], t.get("cpu_log"), t.get("hold_ms", 0),
                  t.get("menu_at", "pointer"))
             for t in json.loads(args.tools)]
    if args.light_target:
        scene = LightScene(args.probe, args.observer, args.xchord, args.light_target,
                           pixels=not args.no_pixels)
    else:
        scene = Scene(args.probe, args.observer, args.xchord, pixels=not args.no_pixels)
    trials, loads = [], []

    def record(t, kind, round_number):
        t["kind"] = kind
        t["round"] = round_number
        trials.append(t)
        print(json.dumps(t), file=sys.stderr, flush=True)

    # A first round that is not counted: each tool's first use loads what it loads.
    for round_number in range(-1, args.rounds):
        for tool in tools:
            for kind, (modifiers, key) in sorted(tool.hot_keys.items()):
                if kind == "popup":  # the pop-up, and a choice of an item typing one character
                    t = scene.trial(tool, 1, modifiers, key, choice=["Down", "Down", "Return"],
                                    hold=tool.hold)
                    record(t, "popup", round_number)
                elif kind == "key":  # an item typing one key, as a key
                    record(scene.trial(tool, 1, modifiers, key, hold=tool.hold), "key",
                           round_number)
                else:
                    t = scene.trial(tool, int(kind), modifiers, key, hold=tool.hold)
                    record(t, f"text{kind}", round_number)
            # The item hot key held for a moment, as a hand holds it: TAVRIN types once the
            # modifiers are up. (The tools that type on the press type into the held Ctrl: the
            # text is lost, and the Ctrl combinations open Notepad's dialogs, which would spoil
            # every later trial.)
            if args.hold_ms and tool.name == "TAVRIN":
                length = min(int(k) for k in tool.hot_keys if k.isdigit())
                modifiers, key = tool.hot_keys[str(length)]
                t = scene.trial(tool, length, modifiers, key, hold=args.hold_ms / 1000, timeout=8)
                record(t, f"text{length}-held", round_number)
        loads.append(float(open("/proc/loadavg").read().split()[0]))
    trials = [t for t in trials if t["round"] >= 0]
    with open(args.out, "w") as f:
        json.dump({"trials": trials, "summary": summarise(trials),
                   "load": open("/proc/loadavg").read().split()[:3],
                   "load_range": [min(loads), max(loads)]}, f, indent=1)


if __name__ == "__main__":
    main()
