#!/usr/bin/python3
"""Tables and the plot of the performance figures.

  plot.py --table side-by-side.json
      the side-by-side table (Markdown) from bench/side-by-side.sh's trials
  plot.py --x11-table x11-side-by-side.json
      the same for bench/x11-side-by-side.sh's trials
  plot.py --bench tavrin_bench.json [--side-by-side side-by-side.json]
          [--light-side-by-side side-by-side-light.json] [--x11-side-by-side x11-side-by-side.json]
          --png performance.png
      the plot: the hooks' benchmarks (Google Benchmark's JSON output, --benchmark_out_format=json),
      and the side-by-side runs given, their medians with the 10th-90th percentile spread
"""
import argparse
import json
import sys


def cell(summary, key):
    s = summary.get(key)
    if not s:
        return "—"
    digits = 2 if s["median"] < 1 else 1
    return f"{s['median']:.{digits}f} ({s['p10']:.{digits}f}–{s['p90']:.{digits}f})"


def load_text(data):
    """The load average of a run: its range over the rounds, and at the end."""
    at_end = " ".join(data.get("load", []))
    if "load_range" in data:
        low, high = data["load_range"]
        return f"{low:.1f}–{high:.1f} over the rounds ({at_end} at the end)"
    return at_end


def table(path):
    with open(path) as f:
        data = json.load(f)
    summary = data["summary"]
    tools = []
    for t in data["trials"]:
        if t.get("tool") and t["tool"] not in tools:
            tools.append(t["tool"])
    errors = [t for t in data["trials"] if "error" in t]
    rounds = 1 + max((t.get("round", 0) for t in data["trials"]), default=-1)

    def c(tool, kind, measure):
        return cell(summary, f"{tool}|{kind}|{measure}")

    lines = [
        f"Milliseconds, median (10th–90th percentile) over {rounds} rounds, the tools taking "
        f"turns; load average {load_text(data)}. \"seen\": OBSERVER.EXE saw "
        "the text; \"drawn\": xchord saw the pixels change.",
        "",
        "| Tool | Hot key → first character seen | → drawn | Hot key → 240 characters | "
        "CPU, 240 | Hot key → 1,000 characters | CPU, 1,000 |",
        "|---|---|---|---|---|---|---|",
    ]
    for tool in tools:
        lines.append(f"| {tool} | {c(tool, 'text240', 'first_ms')} | "
                     f"{c(tool, 'text240', 'first_drawn_ms')} | {c(tool, 'text240', 'done_ms')} | "
                     f"{c(tool, 'text240', 'cpu_ms')} | {c(tool, 'text1000', 'done_ms')} | "
                     f"{c(tool, 'text1000', 'cpu_ms')} |")
    kinds = [("text240", "a quoted text, released at once"), ("key", "a key, released at once"),
             ("text240-held", "a quoted text, held")]
    kinds = [(k, label) for k, label in kinds if f"TAVRIN|{k}|first_after_release_ms" in summary]
    if kinds:
        lines += ["", "TAVRIN's item hot keys from the release of the last modifier (the X server's "
                  "time of it); the outside observer, and TAVRIN's own trace of the same trials:", "",
                  "| Item | Release → first character seen | → drawn | Seen within | "
                  "Release → keyboard adapter (trace) | Adapter → first sent (trace) | "
                  "Sent → seen |", "|---|---|---|---|---|---|---|"]
        for kind, label in kinds:
            lines.append(f"| {label} | {c('TAVRIN', kind, 'first_after_release_ms')} | "
                         f"{c('TAVRIN', kind, 'first_drawn_after_release_ms')} | "
                         f"{c('TAVRIN', kind, 'first_within_ms')} | "
                         f"{c('TAVRIN', kind, 'release_to_adapter_ms')} | "
                         f"{c('TAVRIN', kind, 'adapter_to_sent_ms')} | "
                         f"{c('TAVRIN', kind, 'sent_to_notepad_ms')} |")
        held = [t for t in data["trials"] if t.get("kind", "").endswith("-held")]
        if held:
            complete = sum(1 for t in held if "done_ms" in t)
            lines += ["", f"Held {held[0].get('hold_ms', 0):.0f} ms: {complete} of {len(held)} "
                      "texts arrived whole."]
    for tool in tools:
        if f"{tool}|popup|menu_ms" not in summary and f"{tool}|popup|menu_drawn_ms" not in summary:
            continue
        lines += ["", f"{tool}'s pop-up and a choice from it:", "",
                  "| Measure | Median (10th–90th percentile) |", "|---|---|"]
        for measure, label in (
                ("menu_ms", "hot key → menu window visible (seen)"),
                ("menu_drawn_ms", "hot key → menu drawn"),
                ("press_to_adapter_ms", "hot key → keyboard adapter (trace)"),
                ("adapter_to_track_ms", "adapter → TrackPopupMenu called (trace)"),
                ("cursor_ms", "of which GetCursorPos"),
                ("owner_in_front_ms", "of which the menu's owner brought to the front"),
                ("x_focus_taken_ms", "of which the X focus taken from the owner"),
                ("choice_ms", "Return → first character seen"),
                ("choice_drawn_ms", "Return → first character drawn"),
                ("return_to_adapter_ms", "Return → keyboard adapter (trace)"),
                ("return_to_tracked_ms", "adapter → the menu has closed (trace)"),
                ("tracked_to_foreground_set_ms", "→ the application in the foreground again"),
                ("foreground_set_to_releases_sent_ms", "→ the keys held as the menu came released"),
                ("releases_sent_to_x_focus_released_ms", "→ the X focus handed on"),
                ("x_focus_released_to_foreground_back_ms", "→ its activation handled"),
                ("foreground_back_to_sent_ms", "→ the first character sent"),
                ("return_adapter_to_sent_ms", "Return at the adapter → first character sent"),
                ("sent_to_notepad_ms", "sent → seen")):
            if f"{tool}|popup|{measure}" in summary:
                lines.append(f"| {label} | {c(tool, 'popup', measure)} |")
    if errors:
        lines += ["", f"{len(errors)} trials failed: " +
                  "; ".join(sorted({f"{t.get('tool', '?')} {t.get('kind', '?')}: {t['error']}"
                                    for t in errors}))]
    print("\n".join(lines))


# The three figures of a side-by-side run, as (kind, measure, label); the same on both desktops.
X11_FIGURES = (("key", "first_after_release_ms", "item hot key's release → first character, a key"),
               ("text", "first_after_release_ms", "item hot key's release → first character, a text"),
               ("menu", "menu_ms", "menu hot key → menu window mapped"),
               ("menu", "menu_drawn_ms", "menu hot key → menu drawn"),
               ("menu", "choice_ms", "Return → first character"),
               ("click", "menu_ms", "right click → menu window mapped"))


def x11_table(path):
    with open(path) as f:
        data = json.load(f)
    summary = data["summary"]
    tools = []
    for t in data["trials"]:
        if t["tool"] not in tools:
            tools.append(t["tool"])
    rounds = 1 + max((t.get("round", 0) for t in data["trials"]), default=-1)
    low, high = data.get("load_range", [0, 0])
    lines = [f"Milliseconds, median (10th–90th percentile) over {rounds} rounds, the tools taking "
             f"turns; load average {low:.1f}–{high:.1f} during the run.", "",
             "| Figure | " + " | ".join(tools) + " |", "|---|" + "---|" * len(tools)]
    for kind, measure, label in X11_FIGURES:
        cells = [cell(summary, f"{tool}|{kind}|{measure}") for tool in tools]
        if any(c != "—" for c in cells):
            lines.append(f"| {label} | " + " | ".join(cells) + " |")
    errors = [t for t in data["trials"] if "error" in t]
    if errors:
        lines += ["", f"{len(errors)} trials failed: " +
                  "; ".join(sorted({f"{t['tool']} {t['kind']}: {t['error']}" for t in errors}))]
    print("\n".join(lines))


# The figures of the side-by-side panels: (label, kind and measure on each desktop, the goal
# under Wine in ms for the median, and for the 90th percentile where it has one). "Menu on
# screen" is its pixels drawn, as xchord saw them on both desktops.
SIDE_FIGURES = (
    ("item hot key:\nrelease → 1st char,\na key", "key|first_after_release_ms",
     "key|first_after_release_ms", 5, None),
    ("item hot key:\nrelease → 1st char,\na text", "text|first_after_release_ms",
     "text240|first_after_release_ms", 5, None),
    ("menu hot key\n→ menu drawn", "menu|menu_drawn_ms", "popup|menu_drawn_ms", 16, 25),
    ("chosen item (Return)\n→ 1st char", "menu|choice_ms", "popup|choice_ms", 10, None),
)
TOOL_COLOURS = {"TAVRIN": "#1f77b4", "sxhkd+xdotool": "#ff7f0e", "AutoKey": "#2ca02c"}


def side_panel(ax, path, which, title):
    """One side-by-side run: for each figure, a bar per tool (its median, the 10th-90th
    percentile as a whisker, the median written on it) and, under Wine, the goal."""
    if not path:
        ax.set_axis_off()
        ax.text(0.5, 0.5, f"{title}:\nno run", ha="center", va="center", transform=ax.transAxes)
        return
    with open(path) as f:
        data = json.load(f)
    summary = data["summary"]
    tools = [t for t in TOOL_COLOURS if any(k.startswith(t + "|") for k in summary)]
    width = 0.8 / max(1, len(tools))
    for i, tool in enumerate(tools):
        for j, figure in enumerate(SIDE_FIGURES):
            s = summary.get(f"{tool}|{figure[which]}")
            x = j + (i - (len(tools) - 1) / 2) * width
            if not s:
                ax.text(x, 0.15, "n/a", ha="center", va="bottom", fontsize=7, rotation=90)
                continue
            ax.bar(x, s["median"], width, color=TOOL_COLOURS[tool], label=tool, yerr=[[s["median"] - s["p10"]], [s["p90"] - s["median"]]], capsize=2)
            digits = 2 if s["median"] < 1 else 1 if s["median"] < 100 else 0
            # Written above the whisker, on white so that a goal's line does not cross it.
            ax.text(x, s["p90"] * 1.12, f"{s['median']:.{digits}f}", ha="center", va="bottom",
                    fontsize=7, bbox=dict(facecolor="white", edgecolor="none", pad=0.5))
    if which == 2:
        for j, figure in enumerate(SIDE_FIGURES):
            ax.hlines(figure[3], j - 0.45, j + 0.45, colors="red", linestyles="dashed", lw=1,
                      label="goal (median)" if j == 0 else None)
            if figure[4]:
                ax.hlines(figure[4], j - 0.45, j + 0.45, colors="red", linestyles="dotted",
                          lw=1, label="goal (90th percentile)")
    ax.set_xticks(range(len(SIDE_FIGURES)))
    ax.set_xticklabels([f[0] for f in SIDE_FIGURES], fontsize=8)
    ax.set_yscale("log")
    ax.set_ylim(0.1, 10000)
    ax.set_ylabel("ms, median (10th–90th percentile)")
    load = data.get("load_range") or [float(v) for v in data.get("load", [])[:1]] * 2
    loads = f", load {load[0]:.1f}–{load[1]:.1f}" if load else ""
    ax.set_title(f"{title}{loads}", fontsize=10)
    ax.grid(True, axis="y", which="both", alpha=0.3)
    handles, labels = ax.get_legend_handles_labels()
    seen = {}
    for h, l in zip(handles, labels):
        seen.setdefault(l, h)
    ax.legend(seen.values(), seen.keys(), fontsize=8, loc="upper left")


def plot(bench_path, side_path, png, x11_path=None, light_path=None):
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    with open(bench_path) as f:
        bench = json.load(f)
    rows = [b for b in bench["benchmarks"]
            if b.get("run_type") != "aggregate" or b.get("aggregate_name") == "median"]
    by_name = {}
    for b in rows:
        name = b.get("run_name", b["name"])
        by_name.setdefault(name, []).append(b["real_time"] * {"ns": 1, "us": 1e3, "ms": 1e6}[b["time_unit"]])
    fig = plt.figure(figsize=(18, 10.5))
    grid = fig.add_gridspec(2, 6)

    ax = fig.add_subplot(grid[0, 0:3])
    for series, label in (("KeyHookNoMatch", "kept look-ups"),
                          ("KeyHookNoMatchFresh", "looked up afresh for every key")):
        points = sorted((int(n.split("/")[1]), min(t)) for n, t in by_name.items()
                        if n.startswith(series + "/"))
        if points:
            ax.plot([p[0] for p in points], [p[1] for p in points], marker="o", label=label)
    ax.set_xscale("log")
    ax.set_yscale("log")
    ax.set_xlabel("applications in the configuration")
    ax.set_ylabel("ns per key (down and up) that matches nothing")
    ax.set_title("Keyboard hook, simulated desktop")
    ax.grid(True, which="both", alpha=0.3)
    ax.legend()

    ax = fig.add_subplot(grid[0, 3:6])
    for series, label in (("LargeConfigLoad", "start-up load"),
                          ("LargeConfigLoadParsed", "the loader alone"),
                          ("LargeConfigWriteKey", "one write"),
                          ("LargeConfigWriteBatch", "a dialog's batch of 51 writes")):
        points = sorted((int(n.split("/")[1]), min(t)) for n, t in by_name.items()
                        if n.startswith(series + "/") and n.split("/")[1].isdigit())
        if points:
            ax.plot([p[0] for p in points], [p[1] / 1e6 for p in points], marker="o", label=label)
    ax.set_xscale("log", base=2)
    ax.set_yscale("log")
    ax.set_xticks([1, 4, 16])
    ax.set_xticklabels(["1×", "4×", "16×"])
    ax.set_xlabel("configuration, times 1,000 applications of 50 items")
    ax.set_ylabel("ms")
    ax.set_title("Large configurations, simulated desktop")
    ax.grid(True, which="both", alpha=0.3)
    ax.legend(fontsize=8)

    side_panel(fig.add_subplot(grid[1, 0:2]), x11_path, 1,
               "Native X11 program, one run, target an X client")
    side_panel(fig.add_subplot(grid[1, 2:4]), side_path, 2,
               "Under Wine, one run, target Wine's Notepad")
    side_panel(fig.add_subplot(grid[1, 4:6]), light_path, 2,
               "Under Wine, one run, a light target window")
    fig.tight_layout()
    fig.savefig(png, dpi=100)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--table")
    parser.add_argument("--x11-table")
    parser.add_argument("--bench")
    parser.add_argument("--side-by-side", help="bench/side-by-side.sh's JSON (Notepad)")
    parser.add_argument("--light-side-by-side", help="the same with TARGET=light")
    parser.add_argument("--x11-side-by-side", help="bench/x11-side-by-side.sh's JSON")
    parser.add_argument("--png")
    args = parser.parse_args()
    if args.table:
        table(args.table)
    elif args.x11_table:
        x11_table(args.x11_table)
    elif args.bench and args.png:
        plot(args.bench, args.side_by_side, args.png, args.x11_side_by_side,
             args.light_side_by_side)
    else:
        parser.print_usage(sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())
