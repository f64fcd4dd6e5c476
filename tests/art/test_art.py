#!/usr/bin/env python3
"""The art tools against what the repository holds: data/ must be exactly what
tools/art/generate.py writes, and the overview tables the art reads must be the printed ones.

Usage: test_art.py [RegenerationTest | TablesTest ...]   (unittest's usual arguments)
"""
import filecmp
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ART = os.path.join(ROOT, "tools", "art")
DATA = os.path.join(ROOT, "data")
FIXTURE = os.path.join(ROOT, "tests", "fixtures", "overview-tables.txt")

sys.path.insert(0, ART)
import tables  # noqa: E402


def files_below(folder):
    found = set()
    for parent, _, names in os.walk(folder):
        for name in names:
            found.add(os.path.relpath(os.path.join(parent, name), folder))
    return found


class RegenerationTest(unittest.TestCase):
    """Everything in data/ is generated and committed, so an edit by hand or a change of
    the generator that was not run shows here. The PNGs are compressed by the system's
    zlib, whose output for a given level has been stable for many years."""

    def test_generator_writes_exactly_the_committed_data(self):
        with tempfile.TemporaryDirectory() as out:
            subprocess.run([sys.executable, os.path.join(ART, "generate.py"), "--data", out],
                           check=True)
            written, committed = files_below(out), files_below(DATA)
            self.assertTrue(written, "the generator wrote nothing")
            problems = ["data/%s: not written by the generator (stale or made by hand)" % name
                        for name in sorted(committed - written)]
            problems += ["data/%s: written but not committed" % name
                         for name in sorted(written - committed)]
            problems += ["data/%s: differs from what the generator writes" % name
                         for name in sorted(written & committed)
                         if not filecmp.cmp(os.path.join(out, name), os.path.join(DATA, name),
                                            shallow=False)]
            self.assertEqual(problems, [], "\n" + "\n".join(problems))

    def test_a_second_run_writes_the_same_bytes(self):
        # Catches a generator that depends on time, hash order or the machine, which a
        # single comparison could miss on the day it happens to match.
        with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
            env = dict(os.environ, PYTHONHASHSEED="1")
            subprocess.run([sys.executable, os.path.join(ART, "generate.py"), "--data", a,
                            "--no-lakes"], check=True, env=env)
            env["PYTHONHASHSEED"] = "2"
            subprocess.run([sys.executable, os.path.join(ART, "generate.py"), "--data", b,
                            "--no-lakes"], check=True, env=env)
            match, mismatch, errors = filecmp.cmpfiles(a, b, sorted(files_below(a)), shallow=False)
            self.assertEqual((mismatch, errors), ([], []))
            self.assertTrue(match)


def read_fixture():
    """The printed tables: {table: {tile: value}}; patterns as (top, middle, bottom)."""
    rows = {}
    with open(FIXTURE, encoding="ascii") as f:
        for line in f:
            words = line.split()
            if not words or words[0].startswith("#"):
                continue
            table, first, last, values = words[0], int(words[1]), int(words[2]), words[3:]
            if len(values) != last - first + 1:
                raise AssertionError("one value per tile in: " + line)
            for tile, value in zip(range(first, last + 1), values):
                if table == "pattern":
                    v = int(value, 16)
                    rows.setdefault(table, {})[tile] = (v >> 8, (v >> 4) & 15, v & 15)
                else:
                    rows.setdefault(table, {})[tile] = int(value)
    return rows


class TablesTest(unittest.TestCase):
    def test_tables_read_by_the_art_are_the_printed_ones(self):
        expected = read_fixture()
        self.assertEqual(sorted(expected), ["cga-a", "cga-b", "ega-a", "ega-b", "pattern"])
        for tile in range(256):
            for ed in ("cga", "ega"):
                self.assertEqual(tables.COLOUR_A[ed][tile], expected[ed + "-a"].get(tile, 0),
                                 "%s A, tile %d" % (ed, tile))
                self.assertEqual(tables.COLOUR_B[ed][tile], expected[ed + "-b"].get(tile, 0),
                                 "%s B, tile %d" % (ed, tile))
            self.assertEqual(tables.PRINT_PATTERN[tile], expected["pattern"].get(tile, (0, 0, 0)),
                             "pattern, tile %d" % tile)

    def read(self, text):
        with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
            f.write(text)
        try:
            return tables.read_tables(f.name)
        finally:
            os.unlink(f.name)

    def all_tables(self, cga_a="0 3", pattern="000 848"):
        return ("CgaColourA 1\n%s\nCgaColourB 1\n0\nEgaColourA 1\n15\nEgaColourB 1\n0\n"
                "PrintPattern 0\n%s\n" % (cga_a, pattern))

    def test_reader_places_values_from_the_first_tile_on(self):
        t = self.read(self.all_tables(cga_a="2 3  # a comment"))
        self.assertEqual(t["CgaColourA"][:4], [0, 2, 3, 0])
        self.assertEqual(t["EgaColourA"][1], 15)
        self.assertEqual(t["PrintPattern"][:3], [0, 0x848, 0])
        self.assertEqual(len(t["PrintPattern"]), 256)

    def test_reader_refuses_what_the_editor_could_not_draw(self):
        bad = {
            "a CGA colour above 3": self.all_tables(cga_a="4"),
            "a pattern of two digits": self.all_tables(pattern="48"),
            "a pattern digit that is not hex": self.all_tables(pattern="84G"),
            "a table past tile 255": self.all_tables(pattern=" ".join(["000"] * 257)),
            "a missing table": "CgaColourA 1\n0\n",
            "a table given twice": self.all_tables() + "CgaColourA 1\n0\n",
            "values before any table": "0 1\n" + self.all_tables(),
        }
        for why, text in bad.items():
            with self.assertRaises(SystemExit, msg=why):
                self.read(text)


if __name__ == "__main__":
    unittest.main()
