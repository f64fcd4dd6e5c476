"""The installed MIME type as file managers meet it: the installed tarnview.xml in a MIME
database of its own (update-mime-database) over the system's, and each file's type as
GLib's content-type guess gives it (gio info, what GNOME Files, Nemo and Caja ask). Lakes
in every line end are lakes, whatever their name; the `.map` files of other programs
(a linker's map, a JavaScript source map) and other files named `.map` are not. One of
the checks of run_installed.py.
"""
import os
import shutil
import subprocess
import tempfile

TYPE = "application/x-tarnview-map"


def lake_cases(pond):
    """(name, bytes) of files that are lakes: pond.map in each line end, and edge descriptions."""
    lines = pond.split(b"\r\n")
    rest = b"\r\n".join(lines[1:])
    return [
        ("pond.map", pond),
        ("lf.map", pond.replace(b"\r\n", b"\n")),
        ("cr.map", pond.replace(b"\r\n", b"\r")),
        ("no description.map", b"\r\n" + rest),
        ("long description.map", b"D" * 255 + b"\r\n" + rest),
        ("long description lf.map", (b"D" * 255 + b"\r\n" + rest).replace(b"\r\n", b"\n")),
        ("pond", pond),  # known by its content, name or not
    ]


def foreign_cases(pond):
    """(name, bytes) of files named like lakes that are not lakes."""
    rest = b"\r\n".join(pond.split(b"\r\n")[3:])
    return [
        ("linker.map", b"Archive member included to satisfy reference by file (symbol)\n\n"
                       b"/usr/lib/x86_64-linux-gnu/libc_nonshared.a(elf-init.oS)\n"
                       b"                              /usr/lib/gcc/x86_64-linux-gnu/12/../../../x86_64-linux-gnu/Scrt1.o "
                       b"(__libc_csu_init)\n\nMemory Configuration\n\nName             Origin             Length\n"
                       b"*default*        0x0000000000000000 0xffffffffffffffff\n\nLinker script and memory map\n"),
        ("app.js.map", b'{"version":3,"file":"app.js","sourceRoot":"","sources":["app.ts"],"names":[],'
                       b'"mappings":"AAAA,SAAS,KAAK,CAAC,CAAS;IACrB,OAAO,CAAC,GAAG,CAAC,CAAC,CAAC,CAAC"}\n'),
        ("hello.map", b"hello\n"),
        ("empty.map", b""),
        ("wide.map", b"Too Wide\r\n80\r\n30\r\n" + rest),
        ("too long description.map", b"D" * 256 + b"\r\n75\r\n30\r\n" + rest),
    ]


def content_type(path, env):
    proc = subprocess.run(["gio", "info", "-a", "standard::content-type", path], env=env, capture_output=True,
                          text=True, timeout=60)
    for line in proc.stdout.splitlines():
        if "standard::content-type:" in line:
            return line.split(":", 3)[-1].strip()
    return f"(gio failed: {proc.stderr.strip()[:200]})"


def check_mime_type(prefix, failures):
    scratch = tempfile.mkdtemp(prefix="tarnview-mime-")
    try:
        database = os.path.join(scratch, "share", "mime")
        os.makedirs(os.path.join(database, "packages"))
        shutil.copy(os.path.join(prefix, "share", "mime", "packages", "tarnview.xml"),
                    os.path.join(database, "packages"))
        proc = subprocess.run(["update-mime-database", database], capture_output=True, text=True,
                              env=dict(os.environ, XDG_DATA_DIRS=os.path.join(scratch, "share")))
        if proc.returncode != 0 or "error" in proc.stderr.lower():
            failures.append(f"update-mime-database: exit {proc.returncode} {proc.stderr.strip()[:300]}")
            return
        with open(os.path.join(database, "globs2")) as f:
            if TYPE in f.read():
                failures.append(f"{TYPE} claims files by name (globs2), so other programs' .map files too")
        env = dict(os.environ, XDG_DATA_HOME=os.path.join(scratch, "no-user-data"),
                   XDG_DATA_DIRS=os.path.join(scratch, "share") + os.pathsep + "/usr/share")
        files = os.path.join(scratch, "files")
        os.makedirs(files)
        with open(os.path.join(prefix, "share", "tarnview", "lakes", "pond.map"), "rb") as f:
            pond = f.read()
        for cases, want_ours in ((lake_cases(pond), True), (foreign_cases(pond), False)):
            for name, content in cases:
                path = os.path.join(files, name)
                with open(path, "wb") as f:
                    f.write(content)
                got = content_type(path, env)
                if (got == TYPE) != want_ours:
                    failures.append(f"{name}: content type {got}, " + ("a lake" if want_ours else f"not {TYPE}"))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
