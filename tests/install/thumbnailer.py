"""The thumbnailer as a file manager meets it: the installed tarnview.thumbnailer is read,
its Exec line run with %i, %o and %s filled as GNOME Files, Nemo or Caja fill them (from
an unrelated folder, with the installed bin/ on the PATH), and the picture checked. A map
that does not parse leaves no picture behind. One of the checks of run_installed.py, so
that it runs on the installed tree and on the unpacked package alike.
"""
import configparser
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "art"))
from pngio import read_indexed_png  # noqa: E402


def read_entry(prefix, failures):
    path = os.path.join(prefix, "share", "thumbnailers", "tarnview.thumbnailer")
    if not os.path.isfile(path):
        failures.append(f"no {path}")
        return None
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str
    parser.read(path)
    if "Thumbnailer Entry" not in parser:
        failures.append(f"{path}: no [Thumbnailer Entry] group")
        return None
    entry = parser["Thumbnailer Entry"]
    with open(os.path.join(prefix, "share", "mime", "packages", "tarnview.xml")) as f:
        mime = re.search(r'<mime-type type="([^"]+)"', f.read()).group(1)
    if mime not in entry.get("MimeType", "").split(";"):
        failures.append(f"{path}: MimeType {entry.get('MimeType')!r} lacks {mime}")
    if not os.access(os.path.join(prefix, "bin", entry.get("TryExec", "")), os.X_OK):
        failures.append(f"{path}: TryExec {entry.get('TryExec')!r} is not in {prefix}/bin")
    return entry


def filled(exec_line, values):
    """The Exec line as argv, each %x replaced as the thumbnailer convention says."""
    argv = []
    for word in shlex.split(exec_line):
        argv.append(re.sub(r"%(.)", lambda m: "%" if m.group(1) == "%" else values[m.group(1)], word))
    return argv


def check_thumbnailer(prefix, failures):
    entry = read_entry(prefix, failures)
    if entry is None:
        return
    scratch = tempfile.mkdtemp(prefix="tarnview-thumbnailer-")
    try:
        lakes = os.path.join(scratch, "my lakes")  # a blank in the path, as users have
        os.makedirs(lakes)
        os.makedirs(os.path.join(scratch, "elsewhere"))
        shutil.copy(os.path.join(prefix, "share", "tarnview", "lakes", "pond.map"), lakes)
        with open(os.path.join(lakes, "broken.map"), "wb") as f:
            f.write(b"Broken\r\nwide\r\n30\r\n")
        env = dict(os.environ, PATH=os.path.join(prefix, "bin") + os.pathsep + os.environ.get("PATH", ""))
        reference = os.path.join(scratch, "pond-full.png")
        subprocess.run([os.path.join(prefix, "bin", "tarnmap"), "render", os.path.join(lakes, "pond.map"), "-o",
                        reference], check=True)
        _, _, full = read_indexed_png(reference)
        for size, want in ((128, (128, 51)), (256, (256, 102)), (512, (512, 205)), (1024, (1024, 410))):
            for name in ("pond.map", "broken.map"):
                out = os.path.join(scratch, f".thumbnail-{size}-{name}.png")
                values = {"i": os.path.join(lakes, name), "o": out, "s": str(size),
                          "u": "file://" + os.path.join(lakes, name).replace(" ", "%20")}
                proc = subprocess.run(filled(entry["Exec"], values), cwd=os.path.join(scratch, "elsewhere"),
                                      env=env, capture_output=True, timeout=60)
                label = f"{name} at {size}"
                if name == "broken.map":
                    if proc.returncode == 0 or os.path.exists(out):
                        failures.append(f"{label}: exit {proc.returncode}, picture left: {os.path.exists(out)}")
                    continue
                if proc.returncode != 0:
                    failures.append(f"{label}: exit {proc.returncode}: {proc.stderr.decode()[:200]}")
                    continue
                width, height, rows = read_indexed_png(out)
                if (width, height) != want:
                    failures.append(f"{label}: {width}x{height}, expected {want[0]}x{want[1]}")
                    continue
                # The middle of the lake is the colour of the middle of the full picture.
                if rows[height // 2][width // 2] != full[240][600]:
                    failures.append(f"{label}: the middle is colour {rows[height // 2][width // 2]}, "
                                    f"the full picture's {full[240][600]}")
                if len({p for row in rows for p in row}) < 3:
                    failures.append(f"{label}: fewer than 3 colours, not a lake")
        if os.listdir(os.path.join(scratch, "elsewhere")):
            failures.append(f"files left in the folder it ran in: {os.listdir(os.path.join(scratch, 'elsewhere'))}")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
