#!/usr/bin/python3
"""The driver of bench/side-by-side.sh: the tools' hot keys pressed through XTest, in turn (ABC
ABC ...), and what reaches Wine's Notepad timed by the probe's watch command.

For each trial: Notepad's text is emptied, the watcher started, the tools' CPU time read, the hot
key pressed and released at once (the time of its key-down is the start), and the watcher's
report read: when the first character arrived and when the whole text had. CPU time is the
tool's own processes' (threads' run time, and for sxhkd the commands it started, as cpu-of
reports them), read before the hot key and once the text is complete.
"""
import argparse
import glob
import json
import os
import statistics
import subprocess
import sys
import time

from Xlib import X, XK, display
from Xlib.ext import xtest


class Keyboard:
    def __init__(self):
        self.display = display.Display()

    def code(self, name):
        return self.display.keysym_to_keycode(XK.string_to_keysym(name))

    def chord(self, modifiers, key, hold=0.0):
        """Presses modifiers+key, holds them for hold seconds and releases the key, then the
        modifiers; returns the times of the key's key-down and of the release."""
        held = [self.code(m) for m in modifiers]
        for code in held:
            xtest.fake_input(self.display, X.KeyPress, code)
        self.display.sync()
        start = time.time()
        xtest.fake_input(self.display, X.KeyPress, self.code(key))
        self.display.sync()
        if hold:
            time.sleep(hold)
        released = time.time()
        xtest.fake_input(self.display, X.KeyRelease, self.code(key))
        for code in reversed(held):
            xtest.fake_input(self.display, X.KeyRelease, code)
        self.display.sync()
        return start, released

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

    def keys(self, names):
        """Taps each key in turn; returns the time of the last one's key-down."""
        start = None
        for name in names:
            start = time.time()
            xtest.fake_input(self.display, X.KeyPress, self.code(name))
            xtest.fake_input(self.display, X.KeyRelease, self.code(name))
            self.display.sync()
        return start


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
    def __init__(self, name, pids, hot_keys, cpu_log=None, hold_ms=0):
        self.name = name
        self.pids = pids
        self.hot_keys = hot_keys  # text length -> (modifiers, key)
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
    def __init__(self, probe):
        self.probe = probe
        self.keyboard = Keyboard()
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
        """One hot key; the times in milliseconds from its key-down (and from the release)."""
        self.run_probe("set-edit-text", "*Notepad", "")
        if tool.name == "TAVRIN":
            self.run_probe("tavrin", "trace")  # empties it
        if not self.focus_notepad():
            return {"tool": tool.name, "error": "Notepad is not in front"}
        watcher = subprocess.Popen(["wine", self.probe, "watch", "*Notepad", str(length),
                                    str(timeout)], stdout=subprocess.PIPE,
                                   stderr=subprocess.DEVNULL, text=True)
        ready = watcher.stdout.readline()
        if not ready.startswith("ready"):
            watcher.kill()
            return {"error": "the watcher did not start"}
        time.sleep(0.05)  # the watcher is polling
        cpu_before = tool.cpu_ns()
        start, released = self.keyboard.chord(modifiers, key, hold)
        result = {"tool": tool.name, "length": length, "hold_ms": hold * 1000}
        chosen = None
        for line in watcher.stdout:
            parts = line.split()
            if not parts:
                continue
            if parts[0] == "timeout":
                result["error"] = line.strip()
                break
            at = int(parts[1]) / 1e6
            result[parts[0] + "_ms"] = (at - start) * 1000
            if parts[0] == "menu" and choice:
                time.sleep(0.1)  # the menu has painted and takes keys
                chosen = self.keyboard.keys(choice)
            if parts[0] == "first":
                result["first_after_release_ms"] = (at - released) * 1000
                if chosen is not None:
                    result["choice_ms"] = (at - chosen) * 1000
            if parts[0] == "done":
                break
        watcher.wait()
        time.sleep(0.3)  # the tool's last work (a child exiting, keys released) is counted
        if "error" in result:
            self.settle()
        result["cpu_ms"] = (tool.cpu_ns() - cpu_before) / 1e6
        if tool.name == "TAVRIN" and not choice and "first_ms" in result:
            result.update(self.where_it_went(start, released, result))
        if choice:
            for measure in ("done_ms", "first_ms", "first_after_release_ms"):
                result.pop(measure, None)
        return result


def trace_lines(text):
    for line in text.splitlines():
        parts = line.split()
        if len(parts) == 3:
            yield int(parts[0]) / 1e6, parts[1], int(parts[2], 16)


def where_it_went(scene, start, released, result):
    """TAVRIN's trace of an item hot key: when its keyboard adapter saw the key go down and the
    last modifier go up, and when the first WM_CHAR was sent."""
    seen_down = seen_release = sent = None
    for at, what, value in trace_lines(scene.run_probe("tavrin", "trace").stdout):
        if at < start - 0.001:
            continue
        if what == "key-down" and seen_down is None and value not in (0x10, 0x11, 0x12):
            seen_down = at
        elif what == "key-up" and value in (0x10, 0x11, 0x12) and seen_down is not None:
            seen_release = at
        elif what == "send-char" and sent is None:
            sent = at
    if None in (seen_down, seen_release, sent):
        return {}
    first = start + result["first_ms"] / 1000
    return {"press_to_adapter_ms": (seen_down - start) * 1000,
            "release_to_adapter_ms": (seen_release - released) * 1000,
            "adapter_to_sent_ms": (sent - seen_release) * 1000,
            "sent_to_notepad_ms": (first - sent) * 1000}


Scene.where_it_went = where_it_went


def spread(values):
    values = sorted(values)
    if not values:
        return None

    def rank(q):
        return values[min(len(values) - 1, max(0, int(round(q * (len(values) - 1)))))]

    return {"median": statistics.median(values), "p10": rank(0.1), "p90": rank(0.9),
            "n": len(values)}


def summarise(trials):
    rows = {}
    for t in trials:
        kind = t.get("kind")
        for measure in ("first_ms", "first_after_release_ms", "done_ms", "cpu_ms", "menu_ms",
                        "choice_ms", "press_to_adapter_ms", "release_to_adapter_ms",
                        "adapter_to_sent_ms", "sent_to_notepad_ms"):
            # A trial whose text never arrived whole still tells when its first character did.
            if measure in t and not ("error" in t and measure == "cpu_ms"):
                rows.setdefault((t["tool"], kind, measure), []).append(t[measure])
    return {f"{tool}|{kind}|{measure}": spread(values)
            for (tool, kind, measure), values in rows.items()}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--probe", required=True)
    parser.add_argument("--rounds", type=int, default=20)
    parser.add_argument("--tools", required=True,
                        help="JSON: [{name, pids, hot_keys: {length: [modifiers, key]}, cpu_log}]")
    parser.add_argument("--out", required=True)
    parser.add_argument("--hold-ms", type=float, default=24,
                        help="also press TAVRIN's item hot key held this long (0: not)")
    args = parser.parse_args()
    tools = [Tool(t["name"], t["pids"], {int(k): v for k, v in t["hot_keys"].items()},
                  t.get("cpu_log"), t.get("hold_ms", 0)) for t in json.loads(args.tools)]
    scene = Scene(args.probe)
    trials = []
    # A first round that is not counted: each tool's first use loads what it loads.
    for round_number in range(-1, args.rounds):
        for tool in tools:
            for length, (modifiers, key) in sorted(tool.hot_keys.items()):
                if length == 0:  # the pop-up, and a choice from it of an item typing one character
                    t = scene.trial(tool, 1, modifiers, key, choice=["Down", "Down", "Return"],
                                    hold=tool.hold)
                    t["kind"] = "popup"
                else:
                    t = scene.trial(tool, length, modifiers, key, hold=tool.hold)
                    t["kind"] = f"text{length}"
                t["round"] = round_number
                trials.append(t)
                print(json.dumps(t), file=sys.stderr, flush=True)
            # The item hot key held for a moment, as a hand holds it: TAVRIN types once the
            # modifiers are up. (The tools that type on the press type into the held Ctrl: the
            # text is lost, and the Ctrl combinations open Notepad's dialogs, which would spoil
            # every later trial.)
            length = min(k for k in tool.hot_keys if k > 0)
            if args.hold_ms and tool.name == "TAVRIN":
                modifiers, key = tool.hot_keys[length]
                t = scene.trial(tool, length, modifiers, key, hold=args.hold_ms / 1000, timeout=8)
                t["kind"] = f"text{length}-held"
                t["round"] = round_number
                trials.append(t)
                print(json.dumps(t), file=sys.stderr, flush=True)
    trials = [t for t in trials if t["round"] >= 0]
    with open(args.out, "w") as f:
        json.dump({"trials": trials, "summary": summarise(trials),
                   "load": open("/proc/loadavg").read().split()[:3]}, f, indent=1)


if __name__ == "__main__":
    main()
