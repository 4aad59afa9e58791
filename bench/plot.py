#!/usr/bin/python3
"""Tables and the plot of the performance figures.

  plot.py --table side-by-side.json
      the side-by-side table (Markdown) from bench/side-by-side.sh's trials
  plot.py --bench tavrin_bench.json [--side-by-side side-by-side.json] --png performance.png
      the plot: the hooks' benchmarks (Google Benchmark's JSON output, --benchmark_out_format=json),
      and, when given, the side-by-side medians with their 10th-90th percentile spread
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
        f"turns; load average {' '.join(data.get('load', []))}. \"seen\": OBSERVER.EXE saw "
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


def plot(bench_path, side_path, png):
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
    panels = 3 if side_path else 2
    fig, axes = plt.subplots(1, panels, figsize=(6.5 * panels, 4.8))

    ax = axes[0]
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

    ax = axes[1]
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

    if side_path:
        with open(side_path) as f:
            summary = json.load(f)["summary"]
        ax = axes[2]
        measures = [("text240|first_ms", "hot key → first character"),
                    ("text240|done_ms", "hot key → 240 characters"),
                    ("text1000|done_ms", "hot key → 1,000 characters\n(one TAVRIN item holds 240)")]
        tools = sorted({k.split("|")[0] for k in summary}, key=lambda t: (t != "TAVRIN", t))
        width = 0.8 / len(tools)
        for i, tool in enumerate(tools):
            xs, ys, lo, hi = [], [], [], []
            for j, (key, _) in enumerate(measures):
                s = summary.get(f"{tool}|{key}")
                if not s:
                    continue
                xs.append(j + i * width)
                ys.append(s["median"])
                lo.append(s["median"] - s["p10"])
                hi.append(s["p90"] - s["median"])
            ax.bar(xs, ys, width, yerr=[lo, hi], capsize=3, label=tool)
        ax.set_xticks([j + width * (len(tools) - 1) / 2 for j in range(len(measures))])
        ax.set_xticklabels([m[1] for m in measures], fontsize=8)
        ax.set_yscale("log")
        ax.set_ylabel("ms, median with 10th–90th percentile")
        ax.set_title("Side by side under Wine on Xvfb, target Notepad")
        ax.grid(True, axis="y", which="both", alpha=0.3)
        ax.legend()
    fig.tight_layout()
    fig.savefig(png, dpi=110)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--table")
    parser.add_argument("--bench")
    parser.add_argument("--side-by-side")
    parser.add_argument("--png")
    args = parser.parse_args()
    if args.table:
        table(args.table)
    elif args.bench and args.png:
        plot(args.bench, args.side_by_side, args.png)
    else:
        parser.print_usage(sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())
