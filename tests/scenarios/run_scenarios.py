#!/usr/bin/env python3
"""Runs the scenario cases: the real programs, headless, driven by key scripts.

Each case is a folder under tests/scenarios/cases/ with:
  keys        the key script (automation contract syntax)
  case.json   what to set up and what to expect (see README.md in this folder)
  other files copied into the working directory before the run
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "art"))
from pngio import read_indexed_png  # noqa: E402  (the project's one PNG reader in Python)


def read_png(path):
    """The screenshot's palette indices as (width, height, rows)."""
    return read_indexed_png(path)


def merged(case, edition):
    want = {k: v for k, v in case.items() if k not in ("cga", "ega")}
    for key, value in case.get(edition, {}).items():
        want[key] = value
    return want


def check_case(name, folder, edition, args):
    with open(os.path.join(folder, "case.json")) as f:
        case = json.load(f)
    if edition not in case.get("editions", ["cga", "ega"]):
        return None
    want = merged(case, edition)
    failures = []
    work = tempfile.mkdtemp(prefix=f"scenario-{name}-{edition}-")
    try:
        subprocess.run(["bash", os.path.join(args.source, "scripts", "make-rundir"), work, args.bin],
                       check=True, stdout=subprocess.DEVNULL)
        for entry in os.listdir(folder):
            if entry not in ("case.json", "keys") and not entry.startswith("keys."):
                shutil.copy(os.path.join(folder, entry), work)
        if "keytable" in want:
            # A small key table of the case's own, so the case does not depend on the art.
            table = [0] * 96
            for char, tile in want["keytable"].items():
                table[ord(char) - 32] = tile
            with open(os.path.join(work, "map.trn"), "wb") as f:
                f.write(b"".join(b"%d\r\n" % t for t in table))
        for removed in want.get("remove", []):
            os.remove(os.path.join(work, removed))
        for fname, text in want.get("write", {}).items():
            with open(os.path.join(work, fname), "wb") as f:
                f.write(text.encode("latin-1"))
        # Things that are not plain files, where a data file or a target is looked for.
        for fname in want.get("mkfifo", []):
            os.mkfifo(os.path.join(work, fname))
        for fname in want.get("mkdir", []):
            os.mkdir(os.path.join(work, fname))
        for fname, target in want.get("symlink", {}).items():
            os.symlink(target, os.path.join(work, fname))
        for fname, size in want.get("sparse", {}).items():
            with open(os.path.join(work, fname), "wb") as f:
                f.truncate(size)
        keys = os.path.join(folder, f"keys.{edition}")
        if not os.path.exists(keys):
            keys = os.path.join(folder, "keys")
        exe = os.path.join(args.bin, f"tarnview-{edition}")
        cmd = [exe, "--headless", "--keys", keys, "--screenshot", "final.png", "--trace", "trace.txt"]
        cmd += want.get("args", [])
        if want.get("stdout_closed"):
            # Standard output is a pipe whose reader has gone away.
            reader, writer = os.pipe()
            os.close(reader)
            try:
                proc = subprocess.run(cmd, cwd=work, stdin=subprocess.DEVNULL, stdout=writer,
                                      stderr=subprocess.PIPE, timeout=120)
            finally:
                os.close(writer)
            proc.stdout = b""
        else:
            proc = subprocess.run(cmd, cwd=work, stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
        out = proc.stdout.decode("utf-8", "replace")
        err = proc.stderr.decode("utf-8", "replace")
        want_exit = want.get("exit", 0)
        if proc.returncode != want_exit:
            failures.append(f"exit code {proc.returncode}, expected {want_exit}; stderr: {err.strip()[:300]}")
        for text in want.get("stdout_contains", []):
            if text not in out:
                failures.append(f"stdout lacks {text!r}; stdout was:\n{out[:800]}")
        for text in want.get("stdout_lacks", []):
            if text in out:
                failures.append(f"stdout has {text!r}")
        for text in want.get("stderr_contains", []):
            if text not in err:
                failures.append(f"stderr lacks {text!r}; stderr was: {err[:300]}")
        for text in want.get("stderr_lacks", []):
            if text in err:
                failures.append(f"stderr has {text!r}")
        for text, count in want.get("stderr_count", {}).items():
            if err.count(text) != count:
                failures.append(f"stderr has {err.count(text)} x {text!r}, expected {count}; stderr was: {err[:300]}")
        trace = ""
        if os.path.exists(os.path.join(work, "trace.txt")):
            with open(os.path.join(work, "trace.txt")) as f:
                trace = f.read()
        for line, count in want.get("trace_count", {}).items():
            got = sum(1 for l in trace.splitlines() if l.strip() == line)
            if got != count:
                failures.append(f"trace has {got} x {line!r}, expected {count}")
        for prefix, lines in want.get("trace_lines", {}).items():
            got = [l[len(prefix):] for l in trace.splitlines() if l.startswith(prefix)]
            if got != lines:
                failures.append(f"trace lines {prefix!r}: {got}, expected {lines}")
        for fname, expect in want.get("files", {}).items():
            path = os.path.join(work, fname)
            if expect is None:
                if os.path.exists(path):
                    failures.append(f"{fname} exists but should not")
                continue
            if not os.path.exists(path):
                failures.append(f"{fname} missing")
                continue
            with open(path, "rb") as f:
                content = f.read()
            if "equals_case_file" in expect:
                with open(os.path.join(folder, expect["equals_case_file"]), "rb") as f:
                    if content != f.read():
                        failures.append(f"{fname} differs from {expect['equals_case_file']}")
            if "equals_source_file" in expect:
                with open(os.path.join(args.source, expect["equals_source_file"]), "rb") as f:
                    if content != f.read():
                        failures.append(f"{fname} differs from {expect['equals_source_file']}")
            if "equals_file" in expect:
                other = os.path.join(work, expect["equals_file"])
                if not os.path.exists(other):
                    failures.append(f"{expect['equals_file']} missing")
                else:
                    with open(other, "rb") as f:
                        if content != f.read():
                            failures.append(f"{fname} differs from {expect['equals_file']}")
            if "size" in expect and len(content) != expect["size"]:
                failures.append(f"{fname} has {len(content)} bytes, expected {expect['size']}")
            for text in expect.get("contains", []):
                if text.encode("latin-1") not in content:
                    failures.append(f"{fname} lacks {text!r}")
        for check in want.get("pixels", []):
            png = os.path.join(work, check.get("png", "final.png"))
            if not os.path.exists(png):
                failures.append(f"{check.get('png', 'final.png')} not written")
                continue
            w, h, rows = read_png(png)
            if "size" in check and [w, h] != check["size"]:
                failures.append(f"{png}: size {w}x{h}, expected {check['size']}")
            if "at" in check:
                x, y = check["at"]
                got = rows[y][x]
                if "index" in check and got != check["index"]:
                    failures.append(f"{os.path.basename(png)} pixel ({x},{y}) = {got}, expected {check['index']}")
            if "region_has" in check:
                x1, y1, x2, y2 = check["region"]
                seen = {rows[y][x] for y in range(y1, y2 + 1) for x in range(x1, x2 + 1)}
                if check["region_has"] not in seen:
                    failures.append(f"{os.path.basename(png)} region {check['region']} lacks colour {check['region_has']} (has {sorted(seen)})")
            if "region_only" in check:
                x1, y1, x2, y2 = check["region"]
                seen = {rows[y][x] for y in range(y1, y2 + 1) for x in range(x1, x2 + 1)}
                if not seen <= set(check["region_only"]):
                    failures.append(f"{os.path.basename(png)} region {check['region']} has {sorted(seen)}, expected only {check['region_only']}")
            if "box_vs" in check:
                # The cursor box: the border of the cell, corners excluded, is the other
                # picture's pixels xor the cursor colour; everything else is the same.
                _, _, other = read_png(os.path.join(work, check["box_vs"]))
                cx, cy = check["cell"]
                x1, y1 = 16 * cx, 16 * cy
                for y in range(y1, y1 + 16):
                    for x in range(x1, x1 + 16):
                        edge_x, edge_y = x in (x1, x1 + 15), y in (y1, y1 + 15)
                        want_px = other[y][x] ^ check["colour"] if edge_x != edge_y else other[y][x]
                        if rows[y][x] != want_px:
                            failures.append(f"{os.path.basename(png)} box pixel ({x},{y}) = {rows[y][x]}, expected {want_px}")
                            break
            if "same_as" in check:
                _, _, rows2 = read_png(os.path.join(work, check["same_as"]))
                if rows != rows2:
                    failures.append(f"{os.path.basename(png)} differs from {check['same_as']}")
        # Every picture a run made, kept for comparing two builds screen by screen.
        if os.environ.get("SCENARIO_SHOTS"):
            shots = os.path.join(os.environ["SCENARIO_SHOTS"], f"{name}-{edition}")
            os.makedirs(shots, exist_ok=True)
            for entry in os.listdir(work):
                if entry.endswith(".png"):
                    shutil.copy(os.path.join(work, entry), shots)
        if failures and os.environ.get("SCENARIO_KEEP"):
            failures.append(f"(work dir kept: {work})")
            work = None
    finally:
        if work:
            shutil.rmtree(work, ignore_errors=True)
    return failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("only", nargs="*")
    args = parser.parse_args()
    args.bin = os.path.abspath(args.bin)
    args.source = os.path.abspath(args.source)
    cases_dir = os.path.join(args.source, "tests", "scenarios", "cases")
    total = failed = 0
    for name in sorted(os.listdir(cases_dir)):
        if args.only and name not in args.only:
            continue
        folder = os.path.join(cases_dir, name)
        for edition in ("cga", "ega"):
            try:
                failures = check_case(name, folder, edition, args)
            except Exception as exc:  # a broken case must fail loudly, not vanish
                failures = [f"{type(exc).__name__}: {exc}"]
            if failures is None:
                continue
            total += 1
            if failures:
                failed += 1
                print(f"FAIL {name} [{edition}]")
                for f in failures:
                    print(f"    {f}")
            else:
                print(f"ok   {name} [{edition}]")
    print(f"{total - failed} of {total} scenario runs passed")
    return 1 if failed or total == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
