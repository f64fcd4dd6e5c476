#!/usr/bin/env python3
"""The start-up banner's build date: "built Dec 13 2026", the source's date, never the
clock's. The date is worked out by cmake/BuildDate.cmake (run here on its own, as the
build includes it) for fixed SOURCE_DATE_EPOCH values whose dates are written out below;
then each built editor's banner is checked against the epoch its build recorded,
converted here, not by the build's own code.

Usage: build_date.py SOURCE_DIR BUILD_DIR PROGRAM...
"""
import datetime
import os
import re
import subprocess
import sys
import tempfile

# SOURCE_DATE_EPOCH and the date the banner must show (the day padded with a blank).
CASES = [
    ("1797163200", "Dec 13 2026"),   # 2026-12-13 12:00 UTC
    ("1799107200", "Jan  5 2027"),   # a one-digit day, a new year
    ("946684799", "Dec 31 1999"),    # the last second of a year
    ("951782400", "Feb 29 2000"),    # a leap day
    ("0", "Jan  1 1970"),
]
MONTHS = "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec".split()


def generated_date(source, root, epoch, scratch):
    """Runs BuildDate.cmake for the tree `root`; returns (date, the header's first line)."""
    env = {k: v for k, v in os.environ.items() if k != "SOURCE_DATE_EPOCH"}
    if epoch is not None:
        env["SOURCE_DATE_EPOCH"] = epoch
    header = os.path.join(scratch, "BuildDate.h")
    subprocess.run(["cmake", f"-DTARNVIEW_ROOT={root}", f"-DOUTPUT={header}", "-P",
                    os.path.join(source, "cmake", "BuildDate.cmake")], env=env, check=True)
    with open(header) as f:
        text = f.read()
    match = re.search(r'#define TARNVIEW_BUILD_DATE "([^"]*)"', text)
    return (match.group(1) if match else None), text.splitlines()[0]


def banner_date(program, scratch):
    """The date in the banner a program prints before it looks for its data."""
    proc = subprocess.run([program, "--headless"], cwd=scratch, input=b"Esc q y\n", capture_output=True,
                          timeout=60)
    match = re.search(rb"built (.*)\n", proc.stdout)
    return match.group(1).decode() if match else None


def expected_for(comment):
    """The date for the epoch (or release date) the header's comment records."""
    epoch = re.search(r"\(epoch (\d+)\)", comment)
    if epoch:
        day = datetime.datetime.fromtimestamp(int(epoch.group(1)), datetime.timezone.utc).date()
    else:
        release = re.search(r"\(release date ([0-9-]+)\)", comment)
        if not release:
            return None
        day = datetime.date.fromisoformat(release.group(1))
    return f"{MONTHS[day.month - 1]} {day.day:2d} {day.year}"


def main():
    source, build, programs = sys.argv[1], sys.argv[2], sys.argv[3:]
    failures = []
    with tempfile.TemporaryDirectory(prefix="tarnview-date-") as scratch:
        for epoch, want in CASES:
            got, _ = generated_date(source, source, epoch, scratch)
            if got != want:
                failures.append(f"SOURCE_DATE_EPOCH={epoch}: {got!r}, expected {want!r}")
        # Without SOURCE_DATE_EPOCH and without git: the release date, in full.
        no_git = os.path.join(scratch, "no-git")
        os.mkdir(no_git)
        got, comment = generated_date(source, no_git, None, scratch)
        if "release date" not in comment or got != expected_for(comment):
            failures.append(f"a tree without git: {got!r} ({comment})")

        with open(os.path.join(build, "generated", "BuildDate.h")) as f:
            want = expected_for(f.readline())
        if want is None:
            failures.append(f"{build}/generated/BuildDate.h does not say which date it holds")
        for program in programs:
            got = banner_date(program, scratch)
            if got != want:
                failures.append(f"{os.path.basename(program)}'s banner says built {got!r}, expected {want!r}")
    for failure in failures:
        print("FAIL", failure)
    print(f"build date: {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
