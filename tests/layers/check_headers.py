#!/usr/bin/env python3
"""Fails when a routine is not where its name says.

Every implementation file X.cpp under src/ declares what it offers in X.h beside it, and
what a header of src/ declares (a function, an extern variable) is defined in the file of
the header's name. A reader then finds any routine by its file's name. The few files
that differ are listed below with the reason.
"""
import os
import re
import sys

from check_layers import check_main, failed_cases

# Files of src/ that offer nothing to other files, so have no header.
NO_HEADER = {
    # Each edition's program: main() and nothing else.
    "src/editions/cga/Main.cpp": "the program's main()",
    "src/editions/ega/Main.cpp": "the program's main()",
    # The profiles are data that model/EditionProfile.h declares, so that the tools and the
    # tests below the editions can name an edition without including the editions.
    "src/editions/cga/Profile.cpp": "defines CgaProfile of model/EditionProfile.h",
    "src/editions/ega/Profile.cpp": "defines EgaProfile of model/EditionProfile.h",
}
# Definitions of a header's names in a file of another name: (header, defining file).
ELSEWHERE = {
    # The edition profiles, as above.
    ("src/model/EditionProfile.h", "src/editions/cga/Profile.cpp"),
    ("src/model/EditionProfile.h", "src/editions/ega/Profile.cpp"),
    # The browser build links these stand-ins in place of libpng and expat.
    ("src/platform/io/PngFile.h", "web/NoPng.cpp"),
    ("src/formats/Xml.h", "web/NoXml.cpp"),
}
# Where definitions are looked for: every file that links with src/.
DEFINERS = ["src", "web", "tools"]

WORD = r"[A-Za-z_]\w*"
NOT_NAMES = {"if", "for", "while", "switch", "return", "sizeof", "decltype", "alignof", "static_assert",
             "operator", "defined"}


def clean(text):
    """The code without comments, string and character literals, and preprocessor lines."""
    text = re.sub(r"//[^\n]*|/\*.*?\*/", " ", text, flags=re.S)
    text = re.sub(r'R"(\w*)\(.*?\)\1"', '""', text, flags=re.S)
    text = re.sub(r'"(?:\\.|[^"\\\n])*"', '""', text)
    text = re.sub(r"'(?:\\.|[^'\\\n])*'", "''", text)
    return re.sub(r"^[ \t]*#[^\n]*(?:\\\n[^\n]*)*", " ", text, flags=re.M)


def top_level(text):
    """The statements of namespace scope, each as ("decl", text ending before its ';',
    namespace) or ("body", text before its '{', namespace), the namespace written "a::b"
    ("" for the global one); the contents of an unnamed namespace, of types and of bodies
    are left out."""
    out, start, i, n = [], 0, 0, len(text)
    spaces = []  # the open braces of namespace scope: a namespace's name, or None
    while i < n:
        c = text[i]
        here = "::".join(name for name in spaces if name)
        if c == ";":
            out.append(("decl", text[start:i], here))
            start = i + 1
        elif c == "{":
            head = text[start:i]
            named = re.fullmatch(r"\s*(?:inline\s+)?namespace\s+([\w:]+)\s*", head)
            if named or re.fullmatch(r'\s*extern\s*""\s*', head):
                spaces.append(named.group(1) if named else None)  # its contents are namespace scope too
                start = i + 1
            else:
                depth, j = 1, i + 1
                while j < n and depth:
                    depth += {"{": 1, "}": -1}.get(text[j], 0)
                    j += 1
                if not re.fullmatch(r"\s*namespace\s*", head):
                    out.append(("body", head, here))
                # a body may end a statement (a type, an initialiser) that goes on to ';'
                rest = re.match(r"[^;{}]*;", text[j:])
                if rest and re.search(r"=\s*$|\b(?:struct|class|enum|union)\b", head):
                    j += rest.end()
                i, start = j, j
                continue
        elif c == "}":
            if spaces:
                spaces.pop()
            start = i + 1
        i += 1
    return out


def function_name(head):
    """The unqualified name of a free function declared or defined by `head`, else None."""
    m = re.search(rf"(?<![\w:.>])({WORD})\s*\((?:[^()]|\([^()]*\))*\)\s*(?:const\s*)?(?:noexcept\s*)?(?:->[^=]*)?$",
                  head.strip())
    if not m or m.group(1) in NOT_NAMES:
        return None
    before = head[: head.rfind(m.group(1))]
    if re.search(r"\b(?:using|typedef|friend)\b|::\s*$|[=(]", before) or not before.strip():
        return None  # an alias, a qualified (member) name, an initialiser, or a call
    return m.group(1)


def variable_name(head):
    """The name a namespace-scope variable statement defines or declares, else None."""
    if re.search(r"\b(?:using|typedef|struct|class|enum|union|template|static_assert|friend)\b", head) \
            or re.search(r"\(\s*\*", head) is None and "(" in head.split("=")[0]:
        return None
    m = re.search(rf"\(\s*\*\s*({WORD})\s*\)|({WORD})\s*(?:\[[^\]]*\]\s*)*(?:=.*)?$", head.strip(), flags=re.S)
    if not m:
        return None
    return m.group(1) or m.group(2)


def header_names(text):
    """The functions and extern variables a header declares (not its inline ones)."""
    names = set()
    for kind, head, space in top_level(clean(text)):
        if kind != "decl" or re.search(r"\b(?:inline|constexpr|consteval)\b", head):
            continue
        if re.match(r"\s*extern\b", head):
            name = variable_name(re.sub(r"^\s*extern\s+", "", head))
        else:
            name = function_name(head)
        if name:
            names.add(f"{space}::{name}" if space else name)
    return names


def definitions(text):
    """The free functions and variables a .cpp file defines at namespace scope, outside an
    unnamed namespace and without `static`."""
    names = set()
    for kind, head, space in top_level(clean(text)):
        if re.search(r"\b(?:static|extern|inline|constexpr)\b", head):
            continue
        pointer = re.search(r"\(\s*\*", head)
        if kind == "body" and "(" in head.split("=")[0] and not pointer:
            name = function_name(head)
        elif kind == "decl" and "(" in head.split("=")[0] and not pointer:
            name = None  # a declaration, defined elsewhere
        else:
            name = variable_name(head)
        if name:
            names.add(f"{space}::{name}" if space else name)
    return names


def files_under(root, folders, ending):
    for folder in folders:
        for dirpath, _, names in os.walk(os.path.join(root, folder)):
            for name in sorted(names):
                if name.endswith(ending):
                    full = os.path.join(dirpath, name)
                    yield os.path.relpath(full, root).replace(os.sep, "/"), full


def problems(root):
    found = []
    for path, _ in files_under(root, ["src"], ".cpp"):
        if path not in NO_HEADER and not os.path.exists(os.path.join(root, path[:-4] + ".h")):
            found.append(f"{path} has no header {os.path.basename(path)[:-4]}.h of its own")
    declared = {}  # name -> headers
    for path, full in files_under(root, ["src"], ".h"):
        with open(full, encoding="utf-8") as f:
            for name in header_names(f.read()):
                declared.setdefault(name, []).append(path)
    for path, full in files_under(root, DEFINERS, ".cpp"):
        with open(full, encoding="utf-8") as f:
            defined = definitions(f.read())
        for name in sorted(defined):
            for header in declared.get(name, []):
                if header[:-2] != path[:-4] and (header, path) not in ELSEWHERE:
                    found.append(f"{path} defines {name} of {header}")
    return found


def self_test():
    """Each kind of misplaced routine must be caught and each allowed one let pass."""
    header = "#pragma once\n#include <string>\nint Area(int w, int h);\nextern int Count;\n" \
             "inline int Twice(int x) { return 2 * x; }\nstruct Box {\n  int Width() const;\n};\n" \
             "extern void (*OnLost)(const std::string& why);\n"
    own = "#include \"model/Shape.h\"\nint Count = 0;\nvoid (*OnLost)(const std::string&) = nullptr;\n" \
          "int Area(int w, int h) {\n  return w * h;\n}\nint Box::Width() const { return 1; }\n"
    cases = [
        ("the header's own file", {"src/model/Shape.h": header, "src/model/Shape.cpp": own}, False),
        ("a file without a header", {"src/model/Lone.cpp": "int Lone() { return 1; }\n"}, True),
        ("a main() without a header", {"src/editions/cga/Main.cpp": "int main() { return 0; }\n"}, False),
        ("a function defined in another file", {
            "src/model/Shape.h": header, "src/model/Shape.cpp": "int Count;\nvoid (*OnLost)(const std::string&);\n",
            "src/model/Other.h": "#pragma once\n",
            "src/model/Other.cpp": "// Area(1, 2) in a comment\nint Area(int w,\n         int h) { return w + h; }\n"}, True),
        ("a variable defined in another file", {
            "src/model/Shape.h": header, "src/model/Shape.cpp": own.replace("int Count = 0;\n", ""),
            "src/model/Other.h": "#pragma once\n", "src/model/Other.cpp": "int Count = 3;\n"}, True),
        ("a function pointer defined in another file", {
            "src/model/Shape.h": header, "src/model/Shape.cpp": own.replace("void (*OnLost)", "void (*Unused)"),
            "src/model/Other.h": "#pragma once\n",
            "src/model/Other.cpp": "void (*OnLost)(const std::string& why) = nullptr;\n"}, True),
        ("a tool's file defining a header's routine", {
            "src/model/Shape.h": header, "src/model/Shape.cpp": own,
            "tools/x/Run.cpp": "int Area(int w, int h) { return 0; }\n"}, True),
        ("a routine of the same name in a namespace of its own", {
            "src/model/Shape.h": header, "src/model/Shape.cpp": own,
            "tools/x/Run.cpp": "namespace x {\nint Area(int w, int h) { return 0; }\n}  // namespace x\n"}, False),
        ("a namespace's routine defined in another file", {
            "src/model/Pen.h": "#pragma once\nnamespace pen {\nvoid Ink();\n}  // namespace pen\n",
            "src/model/Pen.cpp": "#include \"model/Pen.h\"\n",
            "src/model/Nib.h": "#pragma once\n",
            "src/model/Nib.cpp": "namespace pen {\nnamespace {\nvoid Dry() {}\n}  // namespace\nvoid Ink() { Dry(); }\n}\n"},
         True),
        ("a helper of the same name, private to another file", {
            "src/model/Shape.h": header, "src/model/Shape.cpp": own, "src/model/Other.h": "#pragma once\n",
            "src/model/Other.cpp": "namespace {\nint Area(int w, int h) { return 0; }\n}  // namespace\n"
                                   "static int Count = 2;\nint Use() { return Area(1, 2) + Count; }\n"}, False),
        ("the browser's stand-in", {"src/platform/io/PngFile.h": "#pragma once\nbool ReadPng();\n",
                                    "src/platform/io/PngFile.cpp": "bool ReadPng() { return true; }\n",
                                    "web/NoPng.cpp": "bool ReadPng() { return false; }\n"}, False),
    ]
    return failed_cases(problems, cases)


if __name__ == "__main__":
    sys.exit(check_main(problems, self_test, "headers: every file of src/ has its header, and every header's "
                                             "routines are in its file"))
