"""The mutation run's fault maker on a fixture that has each kind of fault once: every kind is
found where the language has it, only on the lines asked for, and every fault still compiles."""

import os
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "mutants"))
import faults  # noqa: E402

FIXTURE = os.path.join(HERE, "Faults.cpp")
ARGUMENTS = ["-x", "c++", "-std=c++20"]


def line_of(text: str) -> int:
    with open(FIXTURE, encoding="utf-8") as f:
        for number, line in enumerate(f, start=1):
            if text in line:
                return number
    raise AssertionError(text)


class FaultMaker(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.all = faults.find_faults(FIXTURE, ARGUMENTS)
        with open(FIXTURE, "rb") as f:
            cls.source = f.read()

    def found(self, text: str) -> set:
        line = line_of(text)
        return {(f.kind, f.description) for f in self.all if f.line == line}

    def test_each_kind_where_the_code_has_it(self):
        cases = [
            ("if (value > limit)", ("operator", "'>' made '>='")),
            ("if (value > limit)", ("condition", "'value > limit' negated")),
            ("return a == b", ("operator", "'==' made '!='")),  # std::string's own ==
            ("return a == b", ("operator", "'&&' made '||'")),
            ("return a == b", ("condition", "'!' removed")),
            ("return a == b", ("return", "returns the opposite of 'a == b && !a.empty()'")),
            ("while (counts.size() < 3)", ("condition", "'counts.size() < 3' negated")),
            ("while (counts.size() < 3)", ("constant", "3 made 2")),
            ("while (counts.size() < 3)", ("constant", "3 made 4")),
            ("counts.push_back(step);", ("dropped", "'counts.push_back(step)' dropped")),
            ("enabled = true;", ("dropped", "'enabled = true' dropped")),
            ("enabled = true;", ("flag", "true made false")),
            ("bool enabled = false;", ("flag", "false made true")),
            ("(enabled ? 0 : 1)", ("condition", "'enabled' negated")),
            # The kinds people make by hand.
            ("return Clamp(counts[0], 1)", ("arguments", "'counts[0]' and '1' swapped")),
            ("if (value > limit)", ("variable", "'value' made 'limit'")),
            ("return frames / 44100.0;", ("scale", "44100.0 made a thousand times")),
            ("return frames / 44100.0;", ("scale", "44100.0 made a thousandth")),
            ("while (counts.size() < 3)", ("scale", "3 made 3000")),
            ("counts.push_back(step);", ("moved", "'counts.push_back(step);' moved after its neighbour")),
            ("if (started) started = false;", ("reset", "'started = false' dropped")),
            ("counts.clear();", ("reset", "'counts.clear()' dropped")),
        ]
        for text, fault in cases:
            with self.subTest(text=text, fault=fault):
                self.assertIn(fault, self.found(text))

    def test_the_hand_made_kinds_keep_to_what_could_be_meant(self):
        # == is symmetric: its operands swapped are no fault; a declaration stays before its use.
        self.assertNotIn(("arguments", "'a' and 'b' swapped"), self.found("return a == b"))
        self.assertNotIn("moved", {kind for kind, _ in self.found("std::vector<int> counts;")})
        # A variable is only taken for another of its own type.
        self.assertNotIn(("variable", "'counts' made 'started'"), self.found("Rewind(counts, started);"))

    def test_template_brackets_and_declarations_are_left_alone(self):
        for text in ("std::vector<int> counts;", "#include <vector>", "namespace {"):
            with self.subTest(text=text):
                self.assertEqual(self.found(text), set())

    def test_only_the_lines_asked_for(self):
        line = line_of("if (value > limit)")
        some = faults.find_faults(FIXTURE, ARGUMENTS, {line})
        self.assertTrue(some)
        self.assertEqual({f.line for f in some}, {line})

    def test_every_fault_compiles(self):
        self.assertGreater(len(self.all), 20)
        for fault in self.all:
            with self.subTest(line=fault.line, fault=fault.description):
                result = subprocess.run(
                    ["c++", "-std=c++20", "-fsyntax-only", "-x", "c++", "-"],
                    input=fault.apply(self.source),
                    capture_output=True,
                )
                self.assertEqual(result.returncode, 0, result.stderr.decode())
                self.assertNotEqual(fault.apply(self.source), self.source)


if __name__ == "__main__":
    unittest.main()
