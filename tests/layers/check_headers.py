#!/usr/bin/env python3
"""Fails when a routine is not where its name says.

An implementation file X.cpp (of src/, tools/ or web/) that offers routines or variables
to other files declares them in X.h beside it, and what a header declares (a function, an
extern variable) is defined in the file of the header's name. A reader then finds any
routine by its file's name. A file that offers nothing to other files (a program's main(),
the page's exports) needs no header. The few files that differ are listed below with the
reason.
"""
import os
import re
import sys

from check_layers import check_main, failed_cases

# Definitions of a header's names in a file of another name: (header, defining file).
ELSEWHERE = {
    # The edition profiles are data that model/EditionProfile.h declares, so that the tools
    # and the tests below the editions can name an edition without including the editions.
    ("src/model/EditionProfile.h", "src/editions/cga/Profile.cpp"),
    ("src/model/EditionProfile.h", "src/editions/ega/Profile.cpp"),
    # The browser build links these stand-ins in place of libpng and expat.
    ("src/platform/io/PngFile.h", "web/NoPng.cpp"),
    ("src/formats/Xml.h", "web/NoXml.cpp"),
}
# Files with a table that names, itself, the routines of other files it lists: those
# routines need no header. tarnmap's table of commands names each command's run.
TABLES = ["tools/tarnmap/Commands.cpp"]
# The folders checked, headers and implementation files alike.
FOLDERS = ["src", "tools", "web"]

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
    parens = 0  # open parentheses of the statement: braces inside them are a value
    while i < n:
        c = text[i]
        here = "::".join(name for name in spaces if name)
        if c in "()":
            parens += 1 if c == "(" else -1
        elif c == "{" and parens > 0:
            depth, i = 1, i + 1
            while i < n and depth:
                depth += {"{": 1, "}": -1}.get(text[i], 0)
                i += 1
            continue
        elif c == ";":
            out.append(("decl", text[start:i], here))
            start, parens = i + 1, 0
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
                i, start, parens = j, j, 0
                continue
        elif c == "}":
            if spaces:
                spaces.pop()
            start = i + 1
        i += 1
    return out


def function_name(head):
    """The unqualified name of a free function declared or defined by `head`, else None."""
    m = re.search(rf"(?<![\w:.>~])({WORD})\s*\((?:[^()]|\([^()]*\))*\)\s*(?:const\s*)?(?:noexcept\s*)?(?:->[^=]*)?$",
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
    declared = {}  # name -> headers
    for path, full in files_under(root, FOLDERS, ".h"):
        with open(full, encoding="utf-8") as f:
            for name in header_names(f.read()):
                declared.setdefault(name, []).append(path)
    tabled = set()
    for path in TABLES:
        if os.path.exists(os.path.join(root, path)):
            with open(os.path.join(root, path), encoding="utf-8") as f:
                tabled |= header_names(f.read())
    for path, full in files_under(root, FOLDERS, ".cpp"):
        with open(full, encoding="utf-8") as f:
            defined = definitions(f.read())
        offered = []
        for name in sorted(defined):
            headers = declared.get(name, [])
            for header in headers:
                if header[:-2] != path[:-4] and (header, path) not in ELSEWHERE:
                    found.append(f"{path} defines {name} of {header}")
            if not any((header, path) in ELSEWHERE for header in headers) and name not in tabled | {"main"}:
                offered.append(name)
        if offered and not os.path.exists(os.path.join(root, path[:-4] + ".h")):
            found.append(f"{path} has no header {os.path.basename(path)[:-4]}.h for {', '.join(offered)}")
    return found


def self_test():
    """Each kind of misplaced routine must be caught and each allowed one let pass."""
    header = "#pragma once\n#include <string>\nint Area(int w, int h = {});\nextern int Count;\n" \
             "inline int Twice(int x) { return 2 * x; }\nstruct Box {\n  int Width() const;\n};\n" \
             "extern void (*OnLost)(const std::string& why);\n"
    own = "#include \"model/Shape.h\"\nint Count = 0;\nvoid (*OnLost)(const std::string&) = nullptr;\n" \
          "int Area(int w, int h) {\n  return w * h;\n}\nint Box::Width() const { return 1; }\n"
    cases = [
        ("the header's own file", {"src/model/Shape.h": header, "src/model/Shape.cpp": own}, False),
        ("a file without a header", {"src/model/Lone.cpp": "int Lone() { return 1; }\n"}, True),
        ("a tool's file without a header", {"tools/x/Lone.cpp": "std::string Lone;\n"}, True),
        ("a main() without a header", {"src/editions/cga/Main.cpp": "int main() { return 0; }\n"}, False),
        ("the page's exports without a header",
         {"web/Exports.cpp": "extern \"C\" int TvCount() { return 1; }\nnamespace {\nint Kept;\n}\n"}, False),
        ("a command's run named by the table", {
            "tools/tarnmap/Commands.h": "#pragma once\n",
            "tools/tarnmap/Commands.cpp": "int RunDraw(Args& args);\nconst Table T = {{\"draw\", RunDraw}};\n",
            "tools/tarnmap/Draw.cpp": "int RunDraw(Args& args) { return 0; }\n"}, False),
        ("a routine beside a command's run", {
            "tools/tarnmap/Commands.cpp": "int RunDraw(Args& args);\n",
            "tools/tarnmap/Draw.cpp": "int RunDraw(Args& args) { return 0; }\nint Ink() { return 1; }\n"}, True),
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
            "tools/x/Run.h": "#pragma once\nnamespace x {\nint Area(int w, int h);\n}  // namespace x\n",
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
    sys.exit(check_main(problems, self_test, "headers: every file that offers routines has its header, and every header's "
                                             "routines are in its file"))
