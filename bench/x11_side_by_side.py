#!/usr/bin/python3
"""The driver of bench/x11-side-by-side.sh: the tools' hot keys pressed in turn (ABC ABC ...) on
the native X11 desktop, and what reaches the target timed by outside observers that know nothing
of the tools, all on CLOCK_MONOTONIC:

- xchord (bench/xchord.c) sends each chord and key through XTEST and stamps when the X server had
  the key's press and the release of the chord's last key; it also watches a patch of the screen
  for a menu's pixels;
- xmapwatch (bench/xmapwatch.c) logs every window mapped or unmapped at the top of the screen;
- the target, build/x11/e2e/xclient keylog in front, logs each character it receives.

Each tool has, as a JSON object: "key" and "text" (an item hot key typing x as a key and as a
text: [modifiers, key]), "menu" (the hot key of a menu of phrases whose choice types x), "choice"
(the keys that choose x in it) and "menu_at" ("pointer": the menu comes at the pointer; "top":
at the top of the screen); TAVRIN also "click", the button that shows the same menu.
"""
import argparse
import json
import os
import subprocess
import sys
import time

from figures import summarise


class Log:
    """A log file that another process appends lines "WHAT ... TIME" to; read from a mark on."""

    def __init__(self, path):
        self.path = path

    def mark(self):
        return os.path.getsize(self.path)

    def lines_since(self, mark):
        with open(self.path) as f:
            f.seek(mark)
            return [line.split() for line in f.read().splitlines() if line.strip()]

    def wait_for(self, mark, what, after=0.0, timeout=3.0, value=None):
        """The time (seconds) of the first line since mark of that kind (and value) stamped no
        earlier than after; None when none came within timeout."""
        deadline = time.monotonic() + timeout
        while True:
            for parts in self.lines_since(mark):
                if parts[0] == what and (value is None or parts[1] == value) and len(parts) >= 3:
                    at = int(parts[-1]) / 1e6
                    if at >= after:
                        return at
            if time.monotonic() > deadline:
                return None
            time.sleep(0.002)


class XChord:
    def __init__(self, path):
        self.process = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        text=True, bufsize=1)

    def ask(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()
        answer = self.process.stdout.readline().split()
        if not answer or answer[0] == "error":
            raise RuntimeError(f"xchord: {line}: {' '.join(answer)}")
        return [int(v) / 1e6 for v in answer[1:]]

    def chord(self, modifiers, key, watch_ms=0):
        """The key's press and the last release, as the server had them; with watch_ms, when
        the watched patch changed (None: not within watch_ms)."""
        t = self.ask(f"chord 0 {watch_ms} {' '.join(modifiers + [key])}")
        return t[1], t[3], (t[4] if t[4] > 0 else None)

    def keys(self, names):
        return self.ask("keys " + " ".join(names))[1]

    def region(self, x, y, w, h):
        self.ask(f"region {x} {y} {w} {h}")


def pointer_to(x, y):
    subprocess.run(["xdotool", "mousemove", str(x), str(y)], check=False)
    time.sleep(0.05)


class Scene:
    def __init__(self, xchord, keys_log, events_log):
        self.xchord = XChord(xchord)
        self.typed = Log(keys_log)
        self.events = Log(events_log)
        geometry = subprocess.run(["xdotool", "search", "--name", "^KeyLog$",
                                   "getwindowgeometry", "--shell"], stdout=subprocess.PIPE,
                                  text=True).stdout
        g = dict(line.split("=", 1) for line in geometry.split() if "=" in line)
        # A spot inside the target, where a menu that comes at the pointer comes.
        self.spot = (int(g.get("X", 0)) + 60, int(g.get("Y", 0)) + 20)
        self.spots = [self.spot, (self.spot[0] + 20, self.spot[1] + 10)]
        pointer_to(*self.spot)

    def item(self, tool, modifiers, key):
        """An item hot key typing x: from the last release (and from the press) to the x."""
        mark = self.typed.mark()
        press, release, _ = self.xchord.chord(modifiers, key)
        typed = self.typed.wait_for(mark, "char", value="x")
        result = {"tool": tool}
        if typed is None:
            result["error"] = "no character"
        else:
            result["first_after_release_ms"] = (typed - release) * 1000
            result["first_ms"] = (typed - press) * 1000
        time.sleep(0.05)
        return result

    def watch_menu_at(self, where):
        if where == "top":
            self.xchord.region(0, 0, 200, 8)
        else:
            self.xchord.region(self.spot[0] + 2, self.spot[1] + 2, 40, 14)

    def menu(self, tool, modifiers, key, choice, where):
        """A menu of phrases on its hot key, and a choice from it: from the hot key's press to
        the menu window mapped and to its pixels drawn; from the Return's press to the x."""
        result = {"tool": tool}
        mark_events, mark_typed = self.events.mark(), self.typed.mark()
        self.watch_menu_at(where)
        press, _, drawn = self.xchord.chord(modifiers, key, watch_ms=3000)
        mapped = self.events.wait_for(mark_events, "map", after=press)
        if mapped is None:
            result["error"] = "no menu mapped"
            self.xchord.keys(["Escape"])
            time.sleep(0.5)
            return result
        result["menu_ms"] = (mapped - press) * 1000
        if drawn is not None:
            result["menu_drawn_ms"] = (drawn - press) * 1000
        time.sleep(0.2)  # the menu has taken the keyboard
        chosen = self.xchord.keys(choice)
        typed = self.typed.wait_for(mark_typed, "char", value="x", after=chosen)
        if typed is None:
            result["error"] = "no character after the choice"
            self.xchord.keys(["Escape"])
        else:
            result["choice_ms"] = (typed - chosen) * 1000
        self.events.wait_for(mark_events, "unmap", after=mapped, timeout=2)
        time.sleep(0.1)
        return result

    def click_menu(self, tool, button, round_number):
        """The same menu by a pointer button in the target, closed with Escape."""
        result = {"tool": tool}
        # The pointer moves between two spots: the menu comes where it is.
        self.spot = self.spots[round_number % 2]
        pointer_to(*self.spot)
        mark = self.events.mark()
        pressed = self.xchord.ask(f"click {button}")[1]
        mapped = self.events.wait_for(mark, "map", after=pressed)
        if mapped is None:
            result["error"] = "no menu mapped"
        else:
            result["menu_ms"] = (mapped - pressed) * 1000
            time.sleep(0.1)
        self.xchord.keys(["Escape"])
        self.events.wait_for(mark, "unmap", after=mapped or pressed, timeout=2)
        time.sleep(0.1)
        self.spot = self.spots[0]
        pointer_to(*self.spot)
        return result


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--xchord", required=True)
    parser.add_argument("--keys-log", required=True, help="the target's log of characters")
    parser.add_argument("--events-log", required=True, help="xmapwatch's log")
    parser.add_argument("--tools", required=True, help="JSON: the tools (see the module's text)")
    parser.add_argument("--rounds", type=int, default=20)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    tools = json.loads(args.tools)
    scene = Scene(args.xchord, args.keys_log, args.events_log)
    trials, loads = [], []

    def record(t, kind, round_number):
        t["kind"], t["round"] = kind, round_number
        trials.append(t)
        print(json.dumps(t), file=sys.stderr, flush=True)

    # A first round that is not counted: each tool's first use loads what it loads.
    for round_number in range(-1, args.rounds):
        for tool in tools:
            name = tool["name"]
            for kind in ("key", "text"):
                record(scene.item(name, *tool[kind]), kind, round_number)
            record(scene.menu(name, *tool["menu"], tool["choice"], tool.get("menu_at", "pointer")),
                   "menu", round_number)
            if "click" in tool:
                record(scene.click_menu(name, tool["click"], round_number), "click", round_number)
        loads.append(float(open("/proc/loadavg").read().split()[0]))
    trials = [t for t in trials if t["round"] >= 0]
    with open(args.out, "w") as f:
        json.dump({"trials": trials, "summary": summarise(trials),
                   "load": open("/proc/loadavg").read().split()[:3],
                   "load_range": [min(loads), max(loads)]}, f, indent=1)


if __name__ == "__main__":
    main()
