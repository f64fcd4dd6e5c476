#!/usr/bin/env python3
"""Fails when a name in the code ends in an underscore.

The design notes name the fields of records and the members of classes in PascalCase
without a suffix (`ClockUs`, `Inotify`), as the design names its own records; a trailing
underscore is the one mark of another style that creeps back with code written from
habit, and it is easy to find.
"""
import os
import re
import sys

from check_layers import check_main, failed_cases
from check_headers import clean

# Every folder of the project's own C and C++ code.
FOLDERS = ["src", "tools", "web", "bench", "tests"]
SUFFIXED = re.compile(r"\b[A-Za-z][A-Za-z0-9_]*[A-Za-z0-9]_\b")


def problems(root):
    found = []
    for folder in FOLDERS:
        for dirpath, dirs, names in os.walk(os.path.join(root, folder)):
            dirs[:] = [d for d in dirs if d != "node_modules"]
            for name in sorted(names):
                if not name.endswith((".h", ".cpp", ".c", ".inc")):
                    continue
                full = os.path.join(dirpath, name)
                with open(full, encoding="utf-8", errors="replace") as f:
                    suffixed = sorted(set(SUFFIXED.findall(clean(f.read()))))
                if suffixed:
                    path = os.path.relpath(full, root).replace(os.sep, "/")
                    found.append(f"{path}: {', '.join(suffixed)} (fields are PascalCase, without a suffix)")
    return found


def self_test():
    """A suffixed member must be caught wherever it stands; names that only contain an
    underscore, and words in comments or strings, must pass."""
    cases = [
        ("a suffixed field", {"src/x/A.h": "class A {\n  int count_ = 0;\n};\n"}, True),
        ("a suffixed field in a test", {"tests/unit/A_test.cpp": "struct F {\n  char old_[8];\n};\n"}, True),
        ("a suffixed name with a unit", {"tools/x/B.cpp": "uint64_t clock_us_ = 0;\n"}, True),
        ("underscores inside names, comments and strings", {
            "src/x/C.cpp": "// see value_ above\nconst char* s = \"ok_\";\nint timeout_us = XML_PARSER;\n"
                           "int __builtin = __LINE__;\n"}, False),
    ]
    return failed_cases(problems, cases)


if __name__ == "__main__":
    sys.exit(check_main(problems, self_test, "names: no name ends in an underscore"))
