"""The figures of the side-by-side runs (bench/side_by_side.py under Wine,
bench/x11_side_by_side.py on the native desktop): each measure's median and spread over the
trials."""
import statistics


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
        for measure in (m for m in t if m.endswith("_ms") and m != "hold_ms"):
            # A trial whose text never arrived whole still tells when its first character did.
            if not ("error" in t and measure == "cpu_ms"):
                rows.setdefault((t["tool"], kind, measure), []).append(t[measure])
    return {f"{tool}|{kind}|{measure}": spread(values)
            for (tool, kind, measure), values in rows.items()}
