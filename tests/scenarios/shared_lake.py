#!/usr/bin/env python3
"""Many hands on one lake: the real programs, headless, two sessions on one map driven
step by step (a session reads its keys from a pipe, so it waits between the steps the
test gives it), a map changed by git under an open session, a session killed after a few
edits, and the recovery of its autosave at the next open.

Usage: shared_lake.py --bin BUILD --source SRC [--edition cga|ega ...]
"""
import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

ARGS = None
TITLE = {"ega": "EGA Tarnview", "cga": "CGA Tarnview"}


def read_cells(path):
    """The 30 rows of a map file, as text."""
    with open(path, "rb") as f:
        lines = f.read().decode("latin-1").replace("\r\n", "\n").split("\n")
    return lines[3:33]


def cell(path, x, y):
    return read_cells(path)[y][x]


class Session:
    """One editor on `map_name`, its keys fed through standard input as the test goes."""

    def __init__(self, test, edition, map_name, ready=None):
        self.test, self.edition = test, edition
        self.trace = os.path.join(test.work, "trace-%d.txt" % len(test.sessions))
        test.sessions.append(self)
        self.proc = subprocess.Popen(
            [os.path.join(ARGS.bin, "tarnview-" + edition), "--headless", "--keys", "-", "--trace", self.trace,
             map_name],
            cwd=test.work, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        # The map is read at start, before the first key is asked for.
        self.wait_for_trace(ready or "title %s - %s" % (TITLE[edition], map_name))

    def wait_for_trace(self, text, seconds=20):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if os.path.exists(self.trace) and text in open(self.trace, encoding="utf-8").read():
                return
            if self.proc.poll() is not None:
                break
            time.sleep(0.02)
        self.test.fail("session never traced %r" % text)

    def keys(self, script):
        self.proc.stdin.write((script + "\n").encode())
        self.proc.stdin.flush()

    def finish(self, script="Esc q y"):
        out, err = self.proc.communicate((script + "\n").encode(), timeout=60)
        self.stderr = err.decode("utf-8", "replace")
        self.stdout = out.decode("utf-8", "replace")
        self.notices = [line[len("notice "):] for line in open(self.trace, encoding="utf-8").read().splitlines()
                        if line.startswith("notice ")]
        self.test.assertEqual(self.proc.returncode, 0, self.stderr)
        return self


class SharedLake(unittest.TestCase):
    def fresh(self):
        """A working directory of its own for each edition's run."""
        self.work = tempfile.mkdtemp(prefix="shared-lake-")
        self.sessions = []
        self.addCleanup(self.clean, self.work, self.sessions)
        subprocess.run(["bash", os.path.join(ARGS.source, "scripts", "make-rundir"), self.work, ARGS.bin],
                       check=True, stdout=subprocess.DEVNULL)
        self.pond = os.path.join(self.work, "pond.map")
        self.original = read_cells(self.pond)

    @staticmethod
    def clean(work, sessions):
        for session in sessions:
            if session.proc.poll() is None:
                session.proc.kill()
                session.proc.wait()
        shutil.rmtree(work)

    def test_two_sessions_without_a_conflict_keep_both_cells(self):
        for edition in ARGS.edition:
            with self.subTest(edition=edition):
                self.fresh()
                b = Session(self, edition, "pond.map")
                b.keys("Right Right d")  # B: cell 2,0
                a = Session(self, edition, "pond.map")
                a.finish("x Ctrl+S Esc q y")  # A: cell 0,0, saved first
                b.finish("Ctrl+S Esc q y")
                self.assertEqual(cell(self.pond, 0, 0), "x")
                self.assertEqual(cell(self.pond, 2, 0), "d")
                rows = read_cells(self.pond)
                changed = [(x, y) for y in range(30) for x in range(75) if rows[y][x] != self.original[y][x]]
                self.assertEqual(changed, [(0, 0), (2, 0)])
                self.assertEqual(b.notices,
                                 ["pond.map had changed since it was read; merged: 1 cell came from the file"])
                # A saved onto the file it had read: no merge; it was only told of B.
                self.assertEqual([n for n in a.notices if "merged" in n], [])

    def test_a_conflict_is_reported_and_neither_side_is_lost(self):
        for edition in ARGS.edition:
            with self.subTest(edition=edition):
                self.fresh()
                b = Session(self, edition, "pond.map")
                b.keys("d")  # B: cell 0,0 -> d
                Session(self, edition, "pond.map").finish("x Right Right w Ctrl+S Esc q y")  # A: 0,0 x; 2,0 w
                b.finish("Ctrl+S Esc q y")
                # This session's cell where both changed it, the other's elsewhere ...
                self.assertEqual(cell(self.pond, 0, 0), "d")
                self.assertEqual(cell(self.pond, 2, 0), "w")
                # ... and the other's conflicting cell in the backup of the file it replaced.
                self.assertEqual(cell(self.pond + ".bak", 0, 0), "x")
                self.assertEqual(len(b.notices), 2, b.notices)
                self.assertRegex(b.notices[0], r"^conflict at 0,0: base tile \d+, this session's tile \d+, "
                                               r"the file's tile \d+$")
                self.assertEqual(b.notices[1], "pond.map had changed since it was read; merged: 1 cell came from "
                                               "the file; 1 conflict took this session's side (the file as it was "
                                               "is in pond.map.bak)")
                self.assertIn("tarnview-%s: %s" % (edition, b.notices[1]), b.stderr)

    def test_a_map_changed_by_git_checkout_under_an_open_session(self):
        git = ["git", "-c", "user.name=t", "-c", "user.email=t@t", "-c", "commit.gpgsign=false"]
        for edition in ARGS.edition:
            with self.subTest(edition=edition):
                self.fresh()
                run = lambda *a: subprocess.run(git + list(a), cwd=self.work, check=True, capture_output=True)
                run("init", "-q", "-b", "main")
                run("add", "pond.map")
                run("commit", "-qm", "pond")
                run("checkout", "-qb", "other")
                subprocess.run([os.path.join(ARGS.bin, "tarnview-" + edition), "--headless", "pond.map"],
                               cwd=self.work, input=b"Down w Ctrl+S Esc q y\n", check=True, capture_output=True)
                run("commit", "-qam", "w at 0,1")
                run("checkout", "-q", "main")
                session = Session(self, edition, "pond.map")
                session.keys("Right Right Right Right t")  # cell 4,0
                run("checkout", "-q", "other")  # the file changes under the open map
                session.finish("Ctrl+S Esc q y")
                self.assertEqual(cell(self.pond, 0, 1), "w")
                self.assertEqual(cell(self.pond, 4, 0), "t")
                self.assertEqual(session.notices,
                                 ["pond.map had changed since it was read; merged: 1 cell came from the file"])

    def test_a_file_removed_since_it_was_read_is_written_again(self):
        for edition in ARGS.edition:
            with self.subTest(edition=edition):
                self.fresh()
                session = Session(self, edition, "pond.map")
                session.keys("x")
                os.remove(self.pond)
                session.finish("Ctrl+S Esc q y")
                self.assertEqual(cell(self.pond, 0, 0), "x")
                self.assertEqual(read_cells(self.pond)[1:], self.original[1:])
                self.assertEqual(session.notices, ["pond.map was removed since it was read; it is written again"])

    def test_a_file_rewritten_alike_or_saved_elsewhere_is_no_merge(self):
        for edition in ARGS.edition:
            with self.subTest(edition=edition):
                self.fresh()
                session = Session(self, edition, "pond.map")
                session.keys("x")
                # Same content, other line ends: nobody else changed the lake.
                data = open(self.pond, "rb").read().replace(b"\r\n", b"\n")
                open(self.pond, "wb").write(data)
                # And Esc S to another name replaces that file as it always did.
                open(os.path.join(self.work, "copy.map"), "wb").write(data.replace(b"Round Pond", b"Other"))
                session.finish('Ctrl+S Esc S "copy" Enter Esc q y')
                self.assertEqual(session.notices, [])
                self.assertEqual(open(self.pond, "rb").read(), open(os.path.join(self.work, "copy.map"), "rb").read())

    def test_a_kill_after_five_edits_and_a_pause_loses_none_of_them(self):
        for edition in ARGS.edition:
            with self.subTest(edition=edition):
                self.fresh()
                session = Session(self, edition, "pond.map")
                # Five edits, then a pause of two seconds (a run without a window has only
                # the pauses its script asks for) before the next key, which never comes.
                session.keys("x Right x x x x idle:2000")
                autosave = os.path.join(self.work, "pond#.map")
                deadline = time.monotonic() + 20
                while not os.path.exists(autosave) and time.monotonic() < deadline:
                    time.sleep(0.02)
                time.sleep(0.2)
                session.proc.send_signal(signal.SIGKILL)
                session.proc.wait()
                self.assertTrue(os.path.exists(autosave), "no autosave after the pause")
                self.assertEqual(read_cells(autosave)[0][:5], "xxxxx")
                self.assertEqual(read_cells(autosave)[1:], self.original[1:])
                # Without the pause, or with a shorter one, a kill finds no autosave.
                os.remove(autosave)
                os.remove(os.path.join(self.work, ".pond#.map.tarnview-lock"))
                session = Session(self, edition, "pond.map")
                session.keys("x Right x idle:1999 snap:after.png")
                session.wait_for_trace("snap after.png")
                session.proc.send_signal(signal.SIGKILL)
                session.proc.wait()
                self.assertFalse(os.path.exists(autosave))

    def left_autosave(self):
        """pond#.map as a session killed after its edits leaves it, newer than the map."""
        autosave = os.path.join(self.work, "pond#.map")
        data = open(self.pond, "rb").read()
        open(autosave, "wb").write(b"Kept" + data[len(b"Round Pond"):].replace(b"ggggt", b"xxxxt", 1))
        os.utime(autosave, (time.time() + 10, time.time() + 10))
        return autosave

    def test_recovery_answered_yes_makes_the_autosave_the_unsaved_map_of_the_file(self):
        for edition in ARGS.edition:
            with self.subTest(edition=edition):
                self.fresh()
                autosave = self.left_autosave()
                session = Session(self, edition, "pond.map", ready="notice autosave found")
                session.keys("y snap:recovered.png")
                session.wait_for_trace("snap recovered.png")
                with open(session.trace, encoding="utf-8") as f:
                    titles = [l for l in f.read().splitlines() if l.startswith("title ")]
                self.assertEqual(titles[-1], "title %s - pond.map *" % TITLE[edition])  # unsaved, same file
                self.assertTrue(os.path.exists(autosave))  # kept until the save
                session.finish("Ctrl+S Esc q y")
                self.assertEqual(read_cells(self.pond)[0][:5], "xxxxt")
                self.assertEqual(open(self.pond, "rb").read()[:6], b"Kept\r\n")
                self.assertFalse(os.path.exists(autosave))
                self.assertFalse(os.path.exists(os.path.join(self.work, ".pond#.map.tarnview-lock")))
                self.assertEqual(session.notices[0][:len("autosave found: pond#.map")], "autosave found: pond#.map")

    def test_recovery_answered_no_leaves_the_autosave_where_it_said(self):
        for edition in ARGS.edition:
            with self.subTest(edition=edition):
                self.fresh()
                autosave = self.left_autosave()
                before = open(autosave, "rb").read()
                session = Session(self, edition, "pond.map", ready="notice autosave found")
                session.keys("n snap:declined.png")
                session.wait_for_trace("snap declined.png")
                session.finish("Esc q y")
                self.assertEqual(open(autosave, "rb").read(), before)
                self.assertEqual(read_cells(self.pond), self.original)
                self.assertEqual(session.notices, ["autosave found: pond#.map holds changes to pond.map newer than "
                                                   "the file, kept by a session that has ended; read pond#.map to "
                                                   "get them back"])
                self.assertNotIn("Unsaved changes", session.stdout)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--edition", action="append")
    ARGS, rest = parser.parse_known_args()
    ARGS.bin, ARGS.source = os.path.abspath(ARGS.bin), os.path.abspath(ARGS.source)
    ARGS.edition = ARGS.edition or ["cga", "ega"]
    unittest.main(argv=[sys.argv[0]] + rest)
