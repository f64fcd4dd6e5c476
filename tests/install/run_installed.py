#!/usr/bin/env python3
"""Checks an installed tree: cmake --install into a scratch prefix, then the installed
programs run headless from an empty folder, each case on a copy of the tree arranged as
the case needs (data files moved or removed). Also checks what the desktop needs: the
desktop entries, the MIME type, the icons, the manual pages and the thumbnailer.

Usage: run_installed.py --bin BUILD_DIR [--prefix DIR]   (--prefix: use a tree already there)
"""
import argparse
import gzip
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "art"))
from pngio import read_indexed_png  # noqa: E402
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from thumbnailer import check_thumbnailer  # noqa: E402
from mime_type import check_mime_type  # noqa: E402

DATA = {"ega": ["map.trn", "map.pic", "waves.pal"], "cga": ["map.trn", "cgamap.pic"]}
QUIT = "Esc q y\n"

# Where the data files are put before the run (relative to the scratch folder), and what
# the run must give. "work" is the empty folder the editor is started in, "tree" the copy
# of the installed prefix; "share" stands for tree/share/tarnview (where install put them).
CASES = [
    # name, data files go to, extra arguments, expected exit, stdout must contain
    ("found in the current folder", "work", [], 0, ["Lakepad"]),
    ("found in the --data folder", "mine", ["--data", "../mine"], 0, ["Lakepad"]),
    ("found in the installed folder", "share", [], 0, ["Lakepad"]),
    ("found in the program's folder", "tree/bin", [], 0, ["Lakepad"]),
    ("--data at a folder without data, installed data used", "share", ["--data", "../empty"], 0, ["Lakepad"]),
    ("--data at a folder without data, nothing installed", None, ["--data", "../empty"], 4,
     ["ERROR: map.trn not found in current directory.\n", "/empty, ", "/tree/share/tarnview, "]),
    ("every data file missing", None, [], 4, ["ERROR: map.trn not found in current directory.\n"]),
]


def run(cmd, cwd, stdin_text=""):
    proc = subprocess.run(cmd, cwd=cwd, input=stdin_text.encode(), capture_output=True, timeout=120)
    return proc.returncode, proc.stdout.decode("utf-8", "replace"), proc.stderr.decode("utf-8", "replace")


class Scratch:
    """A copy of the installed tree with an empty work folder beside it."""

    def __init__(self, prefix):
        self.root = tempfile.mkdtemp(prefix="tarnview-installed-")
        self.tree = os.path.join(self.root, "tree")
        shutil.copytree(prefix, self.tree, symlinks=True)
        self.share = os.path.join(self.tree, "share", "tarnview")
        self.work = os.path.join(self.root, "work")
        for folder in ("work", "mine", "empty"):
            os.makedirs(os.path.join(self.root, folder))

    def place(self, files, where):
        """Moves the data files out of share/tarnview to `where` (None: away altogether)."""
        for name in files:
            source = os.path.join(self.share, name)
            if where is None:
                os.remove(source)
            elif where != "share":
                shutil.move(source, os.path.join(self.root, where, name))

    def program(self, edition):
        return os.path.join(self.tree, "bin", "tarnview-" + edition)

    def close(self):
        shutil.rmtree(self.root, ignore_errors=True)


def check_search_order(prefix, failures):
    for name, where, args, want_exit, want_out in CASES:
        for edition in ("ega", "cga"):
            scratch = Scratch(prefix)
            try:
                scratch.place(DATA[edition], where)
                code, out, err = run([scratch.program(edition), "--headless", "--screenshot", "s.png"] + args,
                                     scratch.work, QUIT)
                label = f"{name} [{edition}]"
                if code != want_exit:
                    failures.append(f"{label}: exit {code}, expected {want_exit}; {err.strip()[:200]}")
                for text in want_out:
                    if text not in out:
                        failures.append(f"{label}: stdout lacks {text!r}:\n{out[-600:]}")
                if want_exit == 4:
                    # Every data file of the edition is named, the later ones each once.
                    for missing in DATA[edition][1:]:
                        if out.count(f"ERROR: {missing} not found either.\n") != 1:
                            failures.append(f"{label}: {missing} not named once:\n{out[-600:]}")
                    if "Looked in: " + os.path.realpath(scratch.work) + ", " not in out:
                        failures.append(f"{label}: no line saying where it looked:\n{out[-600:]}")
                    if os.listdir(scratch.work):
                        failures.append(f"{label}: wrote {os.listdir(scratch.work)} in the work folder")
                elif not os.path.exists(os.path.join(scratch.work, "s.png")):
                    failures.append(f"{label}: no screenshot, so graphics mode was never reached")
            finally:
                scratch.close()


def check_map_argument(prefix, failures):
    """`tarnview-ega pond` reads pond.map at start; a copy saved at once equals it."""
    rows = [
        # argument, keys, expect the saved copy to equal the lake, expect the read error
        ("pond", 'Esc s "copy" Enter Esc q y', True, False),
        ("pond.map", 'Esc s "copy" Enter Esc q y', True, False),
        # A name of no file starts that map new (no I/O ERROR); Ctrl+S then writes it.
        ("nothere", "Ctrl+S Esc q y", False, False),
        ("afolder", "Esc q y", False, True),
    ]
    for argument, keys, saved, read_error in rows:
        for edition in ("ega", "cga"):
            scratch = Scratch(prefix)
            try:
                lake = os.path.join(scratch.share, "lakes", "pond.map")
                shutil.copy(lake, scratch.work)
                os.mkdir(os.path.join(scratch.work, "afolder.map"))
                code, out, err = run([scratch.program(edition), "--headless", "--trace", "../trace.txt", argument],
                                     scratch.work, keys)
                label = f"{edition} {argument}"
                if code != 0:
                    failures.append(f"{label}: exit {code}; {err.strip()[:200]}")
                copy = os.path.join(scratch.work, "copy.map")
                with open(lake, "rb") as f:
                    lake_bytes = f.read()
                if saved and (not os.path.exists(copy) or open(copy, "rb").read() != lake_bytes):
                    failures.append(f"{label}: the lake was not the map in the editor (copy.map differs)")
                with open(os.path.join(scratch.root, "trace.txt")) as f:
                    shown_error = "delay 2000" in f.read().splitlines()
                if shown_error != read_error:
                    failures.append(f"{label}: I/O ERROR {'not ' if read_error else ''}shown as expected")
                if argument == "nothere" and not os.path.exists(os.path.join(scratch.work, "nothere.map")):
                    failures.append(f"{label}: the new map was not saved under its name")
            finally:
                scratch.close()


def check_help_and_tool(prefix, failures):
    scratch = Scratch(prefix)
    try:
        share = os.path.realpath(scratch.share)
        for edition in ("ega", "cga"):
            code, out, _ = run([scratch.program(edition), "--help"], scratch.work)
            for text in ["[MAP]", "--data DIR", "map.trn", DATA[edition][1], share, "F1", "Esc Q", "4 a data file"]:
                if text not in out:
                    failures.append(f"tarnview-{edition} --help lacks {text!r}")
            if code != 0:
                failures.append(f"tarnview-{edition} --help: exit {code}")
        code, _, err = run([os.path.join(scratch.tree, "bin", "tarnmap"), "render",
                            os.path.join(scratch.share, "lakes", "pond.map"), "-o", "pond.png"], scratch.work)
        if code != 0 or read_indexed_png(os.path.join(scratch.work, "pond.png"))[:2] != (1200, 480):
            failures.append(f"installed tarnmap render: exit {code}; {err.strip()[:200]}")
    finally:
        scratch.close()


def check_desktop_files(prefix, failures, data_dir):
    apps = os.path.join(prefix, "share", "applications")
    for edition in ("ega", "cga"):
        entry = os.path.join(apps, f"tarnview-{edition}.desktop")
        code, out, err = run(["desktop-file-validate", entry], prefix)
        if code != 0 or out.strip() or err.strip():
            failures.append(f"desktop-file-validate {entry}: {out}{err}")
        text = open(entry).read()
        for line in (f"Exec=tarnview-{edition} %f", f"Icon=tarnview-{edition}", "MimeType=application/x-tarnview-map;"):
            if line not in text.splitlines():
                failures.append(f"{entry} lacks {line!r}")
        for size in (16, 32, 48, 64, 128, 256):
            icon = os.path.join(prefix, "share", "icons", "hicolor", f"{size}x{size}", "apps", f"tarnview-{edition}.png")
            width, height, rows = read_indexed_png(icon)
            if (width, height) != (size, size) or len({p for row in rows for p in row}) < 2:
                failures.append(f"{icon}: {width}x{height}, or not a picture")
        page = os.path.join(prefix, "share", "man", "man1", f"tarnview-{edition}.1.gz")
        check_manual_page(page, ["--data", "EXIT STATUS", "Ctrl+Z", "Ctrl+S", "Alt+Enter", "MOUSE", ".bak",
                                 data_dir, DATA[edition][1]], failures)
    check_manual_page(os.path.join(prefix, "share", "man", "man1", "tarnmap.1.gz"),
                      ["render", "--data", "EXIT STATUS", data_dir], failures)


def check_stripped(prefix, failures):
    """Installed as make install and the package install them: without debug information."""
    for program in ("tarnview-ega", "tarnview-cga", "tarnmap"):
        path = os.path.join(prefix, "bin", program)
        sections = subprocess.run(["readelf", "-S", "-W", path], capture_output=True, text=True).stdout
        if ".debug_" in sections or ".symtab" in sections:
            failures.append(f"{path} keeps its debug information or symbol table")


def check_manual_page(page, words, failures):
    """A page as man-db finds it (gzip-compressed), through groff with every warning on."""
    env = dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="80")
    try:
        with gzip.open(page) as f:
            source = f.read()
    except OSError as e:
        failures.append(f"{page}: {e}")
        return
    proc = subprocess.run(["groff", "-man", "-ww", "-Tutf8"], input=source, capture_output=True, env=env)
    text = proc.stdout.decode("utf-8", "replace")
    if proc.returncode != 0 or proc.stderr:
        failures.append(f"{page}: groff says {proc.stderr.decode()[:300]}")
    flat = "".join(ch for i, ch in enumerate(text) if ch != "\b" and (i + 1 >= len(text) or text[i + 1] != "\b"))
    # A long path may be broken after a hyphen at the end of a line.
    joined = "".join(flat.split())
    for word in words:
        if "".join(word.split()) not in joined:
            failures.append(f"{page} lacks {word!r}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--prefix")
    parser.add_argument("--installed-as", help="the prefix the tree was installed for (the package's /usr)")
    args = parser.parse_args()
    made = None
    prefix = args.prefix
    if not prefix:
        made = tempfile.mkdtemp(prefix="tarnview-prefix-")
        prefix = os.path.join(made, "usr")
        subprocess.run(["cmake", "--install", args.bin, "--prefix", prefix, "--strip"], check=True,
                       stdout=subprocess.DEVNULL)
    # The manual pages name the data folder of the prefix they were installed for.
    data_dir = os.path.join(args.installed_as or prefix, "share", "tarnview")
    failures = []
    try:
        for check in (check_search_order, check_map_argument, check_help_and_tool, check_thumbnailer):
            check(prefix, failures)
        check_desktop_files(prefix, failures, data_dir)
        check_mime_type(prefix, failures)
        check_stripped(prefix, failures)
    finally:
        if made:
            shutil.rmtree(made, ignore_errors=True)
    for failure in failures:
        print("FAIL", failure)
    print(f"installed tree: {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
