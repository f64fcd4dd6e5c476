#!/usr/bin/env python3
"""Prints the benchmark table of bench/README.md from one run of bench/run-all."""
import glob
import json
import os
import re
import sys

out = sys.argv[1]
times = {}  # name -> nanoseconds per iteration
counters = {}  # name -> the benchmark's own counters
runs = {}  # full name -> the benchmark's run as reported
for path in glob.glob(os.path.join(out, "bench_*.json")):
    for b in json.load(open(path))["benchmarks"]:
        if b.get("run_type", "iteration") != "iteration" or b.get("error_occurred"):
            continue
        scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b["time_unit"]]
        times[b["name"].split("/manual_time")[0]] = b["real_time"] * scale
        counters[b["name"].split("/")[0] + "/" + b["name"].split("/")[1] if "/" in b["name"] else b["name"]] = b
        runs[b["name"]] = b


def fmt(ns):
    if ns is None:
        return "n/a"
    if ns >= 1e6:
        return f"{ns / 1e6:.2f} ms"
    if ns >= 1e3:
        return f"{ns / 1e3:.1f} µs"
    return f"{ns:.0f} ns"


rows = []


def row(what, name, ref_name, ref_text, figure=None, ratio_text=None):
    ns = times.get(name) if figure is None else None
    ref = times.get(ref_name) if ref_name else None
    if ratio_text is None:
        ratio_text = f"{ns / ref:.2f}" if ns and ref else "n/a"
    rows.append((what, figure or fmt(ns), ref_text + (f" ({fmt(ref)})" if ref else ""), ratio_text))


for arg, ed, tiles in (("0", "EGA", 840), ("1", "CGA", 240)):
    row(f"`RedrawViewport`, {ed} ({tiles} tiles, box and readout)", f"BM_RedrawViewport/{arg}",
        f"BM_CopyPage/{arg}", f"memcpy of one {ed} page")
    row(f"One `PutImage` of a 16x16 tile, {ed}", f"BM_PutImageTile/{arg}", f"BM_CopyPage/{arg}",
        f"memcpy of one {ed} page")
for args, key in (("0/1", "Ins (picture up)"), ("0/-1", "Del (picture down)"), ("1/0", "Ctrl-Left"),
                  ("-1/0", "Ctrl-Right")):
    row(f"EGA one-step scroll, {key}", f"BM_OneStepScroll/{args}", "BM_RedrawViewport/0",
        "full EGA `RedrawViewport`")
for arg, ed in (("0", "EGA"), ("1", "CGA")):
    batch = times.get(f"BM_PlacementKeystrokes/{arg}")
    quit_ = times.get(f"BM_QuitOnly/{arg}")
    per_key = (batch - (quit_ or 0)) / 2000 if batch else None
    ref = times.get(f"BM_RedrawViewport/{arg}")
    rows.append((f"Placement keystroke end to end through `MainLoop`, {ed}", fmt(per_key),
                 f"full {ed} `RedrawViewport` ({fmt(ref)})",
                 f"{per_key / ref:.3f}" if per_key and ref else "n/a"))

def mib(n):
    return f"{n / 1048576:.2f} MiB" if n >= 1048576 else f"{n / 1024:.0f} KiB"


one_cell = counters.get("BM_UndoHistoryHeap/1", {}).get("heap_bytes")
for cells, what in ((1, "placements, 1 cell each"), (75, "row fills, 75 cells each"),
                    (2250, "clears, 2,250 cells each")):
    heap = counters.get(f"BM_UndoHistoryHeap/{cells}", {}).get("heap_bytes")
    rows.append((f"Heap of 10,000 undo steps: {what}", mib(heap) if heap is not None else "n/a",
                 "the map itself, 2,250 bytes", f"{heap / 2250:.0f}" if heap is not None else "n/a"))
row("Commit after a command that changed nothing (every pass of `MainLoop`)", "BM_CommitNothingChanged",
    "BM_RedrawViewport/0", "full EGA `RedrawViewport`")
row("Commit and undo of a placement step", "BM_CommitAndUndoPlacement", "BM_RedrawViewport/0",
    "full EGA `RedrawViewport`")

# bench_png: the PNG file of each sample lake as the writer makes it (libpng, zlib level 1,
# no row filter) beside zlib's default level 6 through libpng on the same packed rows, time
# and size both the mean of the three lakes.
for ed, scale in (("EGA", 1), ("CGA", 1), ("EGA", 2), ("CGA", 2)):
    names = {setting: [f"{setting}/{lake}/{ed}/x{scale}" for lake in ("pond", "islands", "resrvoir")]
             for setting in ("png", "level6")}
    if not all(name in times and name in runs for group in names.values() for name in group):
        continue
    t, ref = (sum(times[name] for name in names[e]) / 3 for e in ("png", "level6"))
    size, ref_size = (sum(runs[name]["bytes"] for name in names[e]) / 3 for e in ("png", "level6"))
    rows.append((f"PNG file of a sample lake, {ed}, scale {scale} (libpng, zlib level 1)",
                 f"{fmt(t)}, {size / 1000:.1f} kB",
                 f"zlib's default level 6 on the same rows ({fmt(ref)}, {ref_size / 1000:.1f} kB)",
                 f"{t / ref:.2f} (size {size / ref_size:.2f})"))

for ed in ("ega", "cga"):
    path = os.path.join(out, f"soak-{ed}.txt")
    if os.path.exists(path):
        text = open(path).read()
        m = re.search(r"([\d.]+) keystrokes/s", text)
        peak = re.search(r"peak \(VmHWM\) (\d+) kB", text)
        rows.append((f"Soak, {ed.upper()}: random commands with a screen check after each", f"{m.group(1)} keystrokes/s" if m else "n/a",
                     "none (throughput and peak memory)", f"peak {int(peak.group(1)) / 1024:.1f} MiB" if peak else "n/a"))

for path in sorted(glob.glob(os.path.join(out, "script-*.txt"))):
    name = os.path.basename(path)[7:-4]
    text = open(path).read()
    if name == "tarnmap_vs_tmxrasterizer":
        t = re.search(r"tarnmap render:\s+([\d.]+) ms for (\d+)", text)
        r = re.search(r"tmxrasterizer:\s+([\d.]+) ms", text)
        if t and r:
            rows.append((f"`tarnmap render` of the {t.group(2)} sample lakes", f"{float(t.group(1)):.1f} ms",
                         f"Tiled's tmxrasterizer on the same lakes ({float(r.group(1)):.1f} ms)",
                         f"{float(t.group(1)) / float(r.group(1)):.2f}"))
            one = re.search(r"one lake per process: tarnmap ([\d.]+) ms, tmxrasterizer ([\d.]+) ms, "
                            r"ratio ([\d.]+), worst lake ([\d.]+)", text)
            if one:
                rows.append(("`tarnmap render` of one lake, one process (mean of the sample lakes)",
                             f"{float(one.group(1)):.2f} ms",
                             f"tmxrasterizer on the same lake, one process ({float(one.group(2)):.1f} ms)",
                             f"{float(one.group(3)):.3f} (worst lake {float(one.group(4)):.3f})"))
            continue
    if name == "thumbnail_vs_tmxrasterizer":
        m = re.search(r"tarnmap ([\d.]+) ms, tmxrasterizer ([\d.]+) ms, ratio ([\d.]+)", text)
        cpu = re.search(r"processor time tarnmap [\d.]+ ms, tmxrasterizer [\d.]+ ms, ratio ([\d.]+)", text)
        if m:
            rows.append(("`tarnmap thumbnail -s 256` of one lake, one process, on the clock",
                         f"{float(m.group(1)):.2f} ms",
                         f"`tmxrasterizer --size 256` of the same lake, same run ({float(m.group(2)):.1f} ms)",
                         f"{m.group(3)}" + (f" (processor time {cpu.group(1)})" if cpu else "") + "; goal ≤ 0.1"))
            continue
    if name == "render_vs_png_floor":
        m = re.search(r"tarnmap ([\d.]+) ms, floor ([\d.]+) ms, ratio ([\d.]+); "
                      r"processor time tarnmap ([\d.]+) ms, floor ([\d.]+) ms, ratio ([\d.]+)", text)
        start = re.search(r"start-up alone: tarnmap --version ([\d.]+) ms, floor ([\d.]+) ms", text)
        if m:
            rows.append(("`tarnmap render` of one lake, one process, on the clock", f"{float(m.group(1)):.2f} ms",
                         f"the floor: the same PNG through libpng alone ({float(m.group(2)):.2f} ms)",
                         f"{m.group(3)} (processor time {m.group(6)}); goal ≤ 1.2"))
            if start:
                rows.append(("`tarnmap --version` (start-up: loading its shared libraries)",
                             f"{float(start.group(1)):.2f} ms",
                             f"the floor program's start-up, no arguments ({float(start.group(2)):.2f} ms)",
                             f"{float(start.group(1)) / float(start.group(2)):.2f}"))
            continue
    if name == "write_in_big_folder":
        found = False
        for write, count, full, empty, ratio, cpu in re.findall(
                r"(\w+) into a folder of (\d+) files: ([\d.]+) ms, empty folder ([\d.]+) ms, ratio ([\d.]+); "
                r"processor time [\d.]+ ms against [\d.]+ ms, ratio ([\d.]+)", text):
            what = "`tarnmap render` of a lake (a picture)" if write == "render" else "`tarnmap import` (a map, synced)"
            rows.append((f"{what} into a folder of {int(count):,} files", f"{float(full):.2f} ms",
                         f"the same into an empty folder ({float(empty):.2f} ms)",
                         f"{ratio} (processor time {cpu}); goal ≤ 1.1"))
            found = True
        if found:
            continue
    if name == "batch_of_lakes":
        m = re.search(r"batch of (\d+) lakes on (\d+) cores: ([\d.]+) ms a lake, one lake alone ([\d.]+) ms, "
                      r"ratio ([\d.]+), goal ([\d.]+)", text)
        flat = re.search(r"flat: (.*)", text)
        if m:
            rows.append((f"`tarnmap render --from LIST` of {int(m.group(1)):,} lakes on {m.group(2)} cores, a lake",
                         f"{float(m.group(3)):.3f} ms", f"one lake alone, one process ({float(m.group(4)):.2f} ms)",
                         f"{m.group(5)} (goal {m.group(6)})"))
            cpu = re.search(r"processor time a lake: batch of \d+ ([\d.]+) ms, one lake alone ([\d.]+) ms, ratio ([\d.]+)", text)
            if cpu:
                rows.append(("The same, processor time (user and system) a lake", f"{float(cpu.group(1)):.3f} ms",
                             f"one lake alone, one process ({float(cpu.group(2)):.2f} ms)", cpu.group(3)))
            if flat:
                rows.append(("The same batch, a lake, as the archive grows", flat.group(1), "", ""))
            continue
    if name == "merge_vs_git_merge_file":
        m = re.search(r"one process: tarnmap ([\d.]+) ms, git merge-file ([\d.]+) ms, ratio ([\d.]+)", text)
        cpu = re.search(r"user \+ system\): tarnmap ([\d.]+) ms, git merge-file ([\d.]+) ms, ratio ([\d.]+)", text)
        if m:
            rows.append(("`tarnmap merge` of three maps, one process (synced write)", f"{float(m.group(1)):.2f} ms",
                         f"`git merge-file` of the same maps ({float(m.group(2)):.2f} ms)",
                         m.group(3) + (f" (processor time {cpu.group(3)})" if cpu else "")))
            continue
    if name == "window_vs_tiled":
        tiled = re.search(r"tiled: first frame ([\d.]+) ms, peak ([\d.]+) MiB", text)
        ega = re.search(r"window ega: first frame ([\d.]+) ms", text)
        for floor, what, goal in (("xlib", "the floor: a bare Xlib window of its size putting the same picture", "; goal ≤ 1.5"),
                                  ("sdl", "SDL's floor: the same window and picture through SDL", "")):
            m = re.search(rf"{floor} floor: first frame ([\d.]+) ms, peak ([\d.]+) MiB, window ega ([\d.]+) of it", text)
            if m and ega:
                rows.append(("Window, EGA: start to first frame on the X screen", f"{ega.group(1)} ms",
                             f"{what} ({m.group(1)} ms)", f"{m.group(3)}{goal}"))
        for ed in ("ega", "cga"):
            w = re.search(rf"window {ed}: first frame ([\d.]+) ms, peak ([\d.]+) MiB", text)
            if not (w and tiled):
                continue
            rows.append((f"Window, {ed.upper()}: start to first frame on the X screen", f"{w.group(1)} ms",
                         f"Tiled opening a 75x30 lake ({tiled.group(1)} ms)",
                         f"{float(w.group(1)) / float(tiled.group(1)):.2f}"))
            rows.append((f"Window, {ed.upper()}: peak memory (VmHWM)", f"{w.group(2)} MiB",
                         f"Tiled opening a 75x30 lake ({tiled.group(2)} MiB)",
                         f"{float(w.group(2)) / float(tiled.group(2)):.2f}"))
        if tiled:
            continue
    if name == "web_page":
        found = False
        for ed, t, ref in re.findall(r"web (\w+): title drawn (\d+) ms, blank page (\d+) ms", text):
            rows.append((f"Browser page, {ed.upper()}: navigation to the title screen drawn (headless chromium)",
                         f"{t} ms", f"blank page from the same server ({ref} ms)", f"{int(t) / max(int(ref), 1):.1f}"))
            found = True
        for ed, raw, gz in re.findall(r"web (\w+): download (\d+) bytes raw, (\d+) bytes gzip", text):
            rows.append((f"Browser page, {ed.upper()}: download (page, .js, .wasm, .data), gzip",
                         f"{int(gz) / 1024:.0f} KiB", f"the same files raw ({int(raw) / 1024:.0f} KiB)",
                         f"{int(gz) / int(raw):.2f}"))
            found = True
        if found:
            continue
    rows.append((name, text.strip().splitlines()[-1] if text.strip() else "n/a", "", ""))

print("| Benchmark | Figure | Reference in the same run | Ratio |")
print("|---|---|---|---|")
for r in rows:
    print("| " + " | ".join(r) + " |")
