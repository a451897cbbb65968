#!/usr/bin/python3
"""Faults drawn from the lines of src/ changed since a commit, each built and tested.

For each fault: put it in the file, build, run the tests whose programs the build relinked (the
rooms that use the changed code), then the rest of the suite if none of those failed; take the
fault out again. The table says which test caught each fault, or SURVIVED; the patch of each
survivor follows. The tree is left as it was found, whatever happens, and the build brought back
in line with it.

Usage: mutants.py --build build --base <commit> [--count 15] [--seed N] [--timeout 900] [--jobs N]
"""

import argparse
import difflib
import json
import os
import random
import re
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import faults  # noqa: E402

ROOT = os.path.realpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
# How many builds and tests run at once: every core unless --jobs says fewer.
JOBS = os.cpu_count() or 2


def changed_lines(base: str) -> dict:
    """{path: set of line numbers} of the C++ lines of src/ added or changed since `base`,
    the work tree's own changes included."""
    diff = subprocess.run(
        ["git", "diff", "-U0", "--no-color", base, "--", "src/*.cpp", "src/*.h"],
        cwd=ROOT,
        check=True,
        capture_output=True,
        text=True,
    ).stdout
    lines = {}
    path = None
    for line in diff.splitlines():
        if line.startswith("+++ "):
            path = None if line == "+++ /dev/null" else os.path.join(ROOT, line[6:])
        elif line.startswith("@@") and path:
            match = re.match(r"@@ -\S+ \+(\d+)(?:,(\d+))? @@", line)
            first, count = int(match.group(1)), int(match.group(2) or "1")
            lines.setdefault(path, set()).update(range(first, first + count))
    return {p: l for p, l in lines.items() if l and os.path.exists(p)}


def draw(candidates: list, count: int, rng: random.Random) -> list:
    """`count` faults, spread over as many lines as there are before a line gives a second."""
    rng.shuffle(candidates)
    chosen, seen = [], set()
    for fault in candidates:
        if (fault.path, fault.line) not in seen:
            seen.add((fault.path, fault.line))
            chosen.append(fault)
    rest = [f for f in candidates if f not in chosen]
    return (chosen + rest)[:count]


class Suite:
    """The tests ctest knows, by number, with the program each one runs."""

    def __init__(self, build: str):
        self.build = build
        shown = subprocess.run(
            ["ctest", "--show-only=json-v1"], cwd=build, check=True, capture_output=True, text=True
        ).stdout
        self.tests = []  # (number, name, program)
        for number, test in enumerate(json.loads(shown)["tests"], start=1):
            command = test.get("command") or [""]
            self.tests.append((number, test["name"], os.path.realpath(command[0])))

    def stamps(self) -> dict:
        out = {}
        for _, _, program in self.tests:
            try:
                out[program] = os.stat(program).st_mtime_ns
            except OSError:
                out[program] = None
        return out

    def run(self, numbers: list, deadline: float):
        """The name of the first test that failed, "timeout" when the time ran out, else None."""
        if not numbers:
            return None
        selection = "0,0,0," + ",".join(str(n) for n in numbers)
        environment = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        try:
            result = subprocess.run(
                ["ctest", "-I", selection, "-j", str(JOBS), "--stop-on-failure"],
                cwd=self.build,
                capture_output=True,
                text=True,
                env=environment,
                timeout=max(1.0, deadline - time.monotonic()),
            )
        except subprocess.TimeoutExpired:
            return "timeout"
        if result.returncode == 0:
            return None
        for line in result.stdout.splitlines():
            # A parameterised test's name is followed by its parameter ("  # GetParam() = ...").
            match = re.search(r"Test\s+#\d+: (\S+).*?\*\*\*(Failed|Timeout|Exception|Not Run)", line)
            if match:
                return match.group(1) + ("" if match.group(2) == "Failed" else f" ({match.group(2)})")
        return "ctest failed"


def build(build_dir: str, timeout: float) -> bool:
    try:
        return (
            subprocess.run(
                ["cmake", "--build", build_dir, "-j", str(JOBS)],
                cwd=ROOT,
                capture_output=True,
                timeout=timeout,
            ).returncode
            == 0
        )
    except subprocess.TimeoutExpired:
        return False


def patch_of(fault, original: bytes) -> str:
    before = original.decode(errors="replace").splitlines(keepends=True)
    after = fault.apply(original).decode(errors="replace").splitlines(keepends=True)
    name = os.path.relpath(fault.path, ROOT)
    return "".join(difflib.unified_diff(before, after, "a/" + name, "b/" + name, n=1))


def main() -> int:
    global JOBS
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--base", required=True, help="the commit the change starts from")
    parser.add_argument("--count", type=int, default=15)
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--timeout", type=float, default=900, help="seconds for one fault")
    parser.add_argument("--jobs", type=int, default=JOBS, help="builds and tests at once")
    parser.add_argument("--list", action="store_true", help="only list the faults drawn")
    args = parser.parse_args()
    JOBS = max(1, args.jobs)
    build_dir = os.path.realpath(os.path.join(ROOT, args.build))
    seed = args.seed if args.seed is not None else random.randrange(1 << 30)

    lines = changed_lines(args.base)
    candidates = []
    for path, numbers in sorted(lines.items()):
        candidates += faults.find_faults(path, faults.compile_arguments(build_dir, path), numbers)
    chosen = draw(candidates, args.count, random.Random(seed))
    print(
        f"{len(candidates)} faults on {sum(len(l) for l in lines.values())} changed lines of "
        f"{len(lines)} files since {args.base}; {len(chosen)} drawn (seed {seed})",
        flush=True,
    )
    if args.list or not chosen:
        for fault in chosen:
            print(f"  {os.path.relpath(fault.path, ROOT)}:{fault.line}  {fault.description}")
        return 0

    # A signal ends the run as an exception does, so the file is always put back.
    def stop(number, _frame):
        raise KeyboardInterrupt(f"signal {number}")

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGHUP, stop)

    if not build(build_dir, args.timeout):
        print("the tree as it is does not build; nothing tried", file=sys.stderr)
        return 1
    suite = Suite(build_dir)
    rows, survivors = [], []
    try:
        for i, fault in enumerate(chosen, start=1):
            where = f"{os.path.relpath(fault.path, ROOT)}:{fault.line}"
            with open(fault.path, "rb") as f:
                original = f.read()
            started = time.monotonic()
            deadline = started + args.timeout
            before = suite.stamps()
            try:
                with open(fault.path, "wb") as f:
                    f.write(fault.apply(original))
                if not build(build_dir, args.timeout):
                    outcome = "did not build"
                else:
                    after = suite.stamps()
                    near = [n for n, _, p in suite.tests if after[p] != before[p]]
                    outcome = suite.run(near, deadline)
                    if outcome is None:
                        rest = [n for n, _, _ in suite.tests if n not in near]
                        outcome = suite.run(rest, deadline)
            finally:
                with open(fault.path, "wb") as f:
                    f.write(original)
            if outcome is None:
                outcome = "SURVIVED"
                survivors.append((where, fault, patch_of(fault, original)))
            rows.append((where, fault.description, outcome))
            print(
                f"[{i}/{len(chosen)}] {where}  {fault.description}  ->  {outcome}"
                f"  ({time.monotonic() - started:.0f} s)",
                flush=True,
            )
    finally:
        # The objects of the last fault are newer than the file put back: build them again.
        build(build_dir, args.timeout)

    width = max(len(r[0]) for r in rows)
    fault_width = max(len(r[1]) for r in rows)
    print()
    print(f"{'where'.ljust(width)}  {'fault'.ljust(fault_width)}  caught by")
    for where, description, outcome in rows:
        print(f"{where.ljust(width)}  {description.ljust(fault_width)}  {outcome}")
    tried = [r for r in rows if r[2] != "did not build"]
    caught = [r for r in tried if r[2] != "SURVIVED"]
    print(f"\n{len(caught)} of {len(tried)} caught ({len(rows) - len(tried)} did not build)")
    for where, fault, patch in survivors:
        print(f"\nSURVIVED {where}: {fault.description}\n{patch}", end="")
    return 0


if __name__ == "__main__":
    sys.exit(main())
