#!/usr/bin/env python3
"""Fails when a source file includes a header it may not use.

The layers of src/, lowest first: formats < platform < model < display < editor < editions.
A file may include its own layer and those below it. The formats are pure: bytes in, a
value or a fault out, and back; no file system, no global state, no run time. Inside the platform the folders are layers
too: io < kit < backends < runtime (file access, the graphics kit drawn with its code
page, the machines the program runs on, and the run time that drives them). Beside them, the tools, the benchmarks and
the browser build use the layers too, each only as far as the table below allows, and
only the program that chooses a window (the editions' main, the browser build) names a
window backend. The table is the one place that says who may use what.
"""
import os
import re
import sys

LAYERS = ["formats", "platform", "model", "display", "editor", "editions"]
PLATFORM = ["io", "kit", "backends", "runtime"]

# Where the files are (from the repository's root) and the headers they may include, as
# prefixes of the include path. Files of a folder follow its longest entry.
BELOW = {layer: [f"{lower}/" for lower in LAYERS[: i + 1]] for i, layer in enumerate(LAYERS)}
BELOW.update({f"platform/{part}": ["formats/"] + [f"platform/{lower}/" for lower in PLATFORM[: i + 1]]
              for i, part in enumerate(PLATFORM)})
WINDOWS = ["platform/backends/sdl/", "platform/backends/web/"]
MAY_USE = {
    "src/formats": BELOW["formats"],
    "src/platform": BELOW["platform"],
    **{f"src/platform/{part}": BELOW[f"platform/{part}"] for part in PLATFORM},
    "src/model": BELOW["model"],
    "src/display": BELOW["display"],
    "src/editor": BELOW["editor"],
    "src/editions": BELOW["editions"],
    # The tools draw lakes and read and write the program's files: the formats, the model,
    # the display's drawing and the kit under it, file access; never the run time (keys,
    # clock, exit chain) or a backend.
    "tools": ["formats/", "model/", "display/", "platform/kit/", "platform/io/"],
    # The benchmarks drive the whole editor headless.
    "bench": BELOW["editor"] + ["platform/runtime/", "editions/"],
    # The browser build: its pages' exports reach the editor's layers.
    "web": BELOW["editions"],
}
# A window backend is named only in its own folder and by the program that chooses it.
WINDOW_CHOOSERS = {"src/editions", "web"}
for window in WINDOWS:
    MAY_USE[f"src/{window.rstrip('/')}"] = BELOW["platform/backends"]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def rule_for(path):
    """The entry of MAY_USE for a file (its longest folder), or None when none applies."""
    best = None
    for folder in MAY_USE:
        if (path + "/").startswith(folder + "/") and (best is None or len(folder) > len(best)):
            best = folder
    return best


def refusal(folder, path, header):
    """Why `path` (under `folder`) may not include `header`; None when it may."""
    if header.split("/", 1)[0] not in LAYERS:
        return None  # the file's own folder or a tool's own headers
    window = next((w for w in WINDOWS if header.startswith(w)), None)
    if window and not ((path + "/").startswith("src/" + window) or folder in WINDOW_CHOOSERS):
        return f"only the program that opens the window names {window}"
    if any(header.startswith(prefix) for prefix in MAY_USE[folder]):
        return None
    return f"{folder} may use {', '.join(MAY_USE[folder])}"


def violations(root):
    found = []
    for folder in sorted(MAY_USE):
        for dirpath, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                full = os.path.join(dirpath, name)
                path = os.path.relpath(full, root).replace(os.sep, "/")
                if rule_for(path) != folder:
                    continue  # a deeper entry of the table checks it
                with open(full, encoding="utf-8") as f:
                    text = f.read()
                for header in INCLUDE.findall(text):
                    why = refusal(folder, path, header)
                    if why:
                        found.append(f"{path} includes {header} ({why})")
    return found


def self_test():
    """The check itself must catch each kind of refused include and let allowed ones pass."""
    cases = {
        "src/model/Bad.cpp": ('#include "display/Display.h"\n', True),
        "src/formats/Bad.cpp": ('#include "platform/io/FileIo.h"\n', True),
        "src/formats/Worse.h": ('#include "model/EditorState.h"\n', True),
        "src/formats/Good.cpp": ('#include "formats/Xml.h"\n#include <expat.h>\n', False),
        "src/platform/io/Good.cpp": ('#include "formats/Png.h"\n', False),
        "src/platform/Bad.h": ('  #  include "editor/Editor.h"\n', True),
        "src/platform/backends/Bad.cpp": ('#include "model/EditorState.h"\n', True),
        "src/platform/runtime/Bad.cpp": ('#include "platform/backends/sdl/SdlBackend.h"\n', True),
        "src/platform/io/Bad.cpp": ('#include "platform/kit/Fonts.h"\n', True),
        "src/platform/kit/Bad.cpp": ('#include "platform/runtime/Dos.h"\n', True),
        "src/platform/backends/Worse.h": ('#include "platform/runtime/Keyboard.h"\n', True),
        "src/platform/backends/sdl/Bad.cpp": ('#include "platform/runtime/KeyScript.h"\n', True),
        "src/platform/runtime/Good.cpp": ('#include "platform/backends/Backend.h"\n#include "platform/kit/Graph.h"\n'
                                          '#include "platform/io/FileIo.h"\n', False),
        "src/platform/kit/Good.cpp": ('#include "platform/io/CodePage.h"\n', False),
        "src/editor/Bad.cpp": ('#include "platform/backends/web/WebBackend.h"\n', True),
        "tools/tarnmap/Bad.cpp": ('#include "platform/runtime/Keyboard.h"\n', True),
        "tools/tarnmap/Worse.cpp": ('#include "platform/backends/headless/HeadlessBackend.h"\n', True),
        "tools/tilesheet/Bad.cpp": ('#include "editor/Editor.h"\n', True),
        "bench/Bad.cpp": ('#include "platform/backends/sdl/SdlBackend.h"\n', True),
        "src/editor/Good.cpp": ('#include "platform/kit/Graph.h"\n#include "model/Fill.h"\n#include <vector>\n', False),
        "src/editions/x/Main.cpp": ('#include "editor/Editor.h"\n#include "platform/backends/sdl/SdlBackend.h"\n', False),
        "src/display/Good.cpp": ('#include "display/Popup.h"\n', False),
        "src/platform/backends/sdl/Good.cpp": ('#include "platform/backends/sdl/SdlX11.h"\n', False),
        "tools/tarnmap/Good.cpp": ('#include "tarnmap/LakeData.h"\n#include "display/Display.h"\n'
                                   '#include "platform/io/PngFile.h"\n#include "formats/Tmx.h"\n', False),
        "bench/Good.cpp": ('#include "editor/Editor.h"\n#include "BenchSupport.h"\n', False),
        "web/Good.cpp": ('#include "model/UndoHistory.h"\n', False),
    }
    return failed_cases(violations, [(path, {path: text}, bad) for path, (text, bad) in cases.items()])


def failed_cases(check, cases):
    """Runs `check` on each case, a tree of (what, {path: text}, whether it must find
    something), written to a scratch folder; prints and counts the cases it got wrong."""
    import tempfile
    failed = 0
    for what, files, bad in cases:
        with tempfile.TemporaryDirectory() as root:
            for path, text in files.items():
                os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
                with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                    f.write(text)
            found = check(root)
            if bool(found) != bad:
                print(f"self-test: {what}: {'not caught' if bad else 'wrongly refused: ' + '; '.join(found)}")
                failed += 1
    return failed


def check_main(check, self_test, all_clear):
    """A check's command line: --self-test, or the tree to check (this repository's by
    default); prints what it found, or `all_clear`. The exit code says whether all is well."""
    if sys.argv[1:] == ["--self-test"]:
        return 1 if self_test() else 0
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    found = check(root)
    for line in found:
        print(line)
    if not found:
        print(all_clear)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(check_main(violations, self_test, "layers: no file includes a header its folder may not use"))
