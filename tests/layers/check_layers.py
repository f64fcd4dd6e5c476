#!/usr/bin/env python3
"""Fails when a source file includes a header of a layer above its own.

The layers, lowest first: platform < model < display < editor < editions. A file may
include its own layer and those below it; the window backend under platform/backends is
part of the platform.
"""
import os
import re
import sys

LAYERS = ["platform", "model", "display", "editor", "editions"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def layer_of(path):
    top = path.split("/", 1)[0]
    return LAYERS.index(top) if top in LAYERS else None


def violations(src):
    found = []
    for root, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            full = os.path.join(root, name)
            own = layer_of(os.path.relpath(full, src))
            if own is None:
                continue
            with open(full, encoding="utf-8") as f:
                text = f.read()
            for header in INCLUDE.findall(text):
                other = layer_of(header)
                if other is not None and other > own:
                    found.append(f"{os.path.relpath(full, src)} includes {header} "
                                 f"({LAYERS[own]} may not include {LAYERS[other]})")
    return found


def self_test():
    """The check itself must catch an upward include and let downward ones pass."""
    import tempfile
    cases = {
        "model/Bad.cpp": ('#include "display/Display.h"\n', True),
        "platform/Bad.h": ('  #  include "editor/Commands.h"\n', True),
        "platform/backends/Bad.cpp": ('#include "model/EditorState.h"\n', True),
        "editor/Good.cpp": ('#include "platform/kit/Graph.h"\n#include "model/Fill.h"\n#include <vector>\n', False),
        "editions/x/Main.cpp": ('#include "editor/Commands.h"\n', False),
        "display/Good.cpp": ('#include "display/Popup.h"\n', False),
    }
    failed = 0
    for path, (text, bad) in cases.items():
        with tempfile.TemporaryDirectory() as src:
            os.makedirs(os.path.dirname(os.path.join(src, path)), exist_ok=True)
            with open(os.path.join(src, path), "w", encoding="utf-8") as f:
                f.write(text)
            if bool(violations(src)) != bad:
                print(f"self-test: {path} {'not caught' if bad else 'wrongly refused'}")
                failed += 1
    return failed


def main():
    if sys.argv[1:] == ["--self-test"]:
        return 1 if self_test() else 0
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "src")
    found = violations(src)
    for line in found:
        print(line)
    if not found:
        print("layers: no file includes from a layer above its own")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
