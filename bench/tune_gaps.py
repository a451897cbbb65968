#!/usr/bin/env python3
"""Drop-outs of the background tune while the computer is busy: the game plays its tune into a
private PulseAudio null sink under Xvfb, beside a generated load of parallel compiles, while the
sink's monitor is recorded; the recording is then searched for runs of exact zeros with music on
both sides. Usage: bench/tune_gaps.py --build build-bench [--minutes 3] [--compiles 4]"""
import argparse
import array
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from run_bench import Server, fresh_config, start_pulse, start_xvfb  # noqa: E402

RATE = 44100
# Shorter runs of zeros are below hearing; a pass of the tune ends in a longer one while the game
# waits for its once-a-second check to start it again.
SHORTEST_GAP_MS = 5
# Music on both sides: within this long of the run, a sample at least this loud (about -54 dBFS);
# the quiet tail of a pass and its reverb give short runs of zeros of their own.
AROUND_MS = 20
MUSIC_LEVEL = 64

LOAD_SOURCE = """#include <QtWidgets>
int main(int argc, char** argv) { QApplication a(argc, argv); QLabel l("x"); l.show(); return 0; }
"""


def start_load(work, compiles):
    """`compiles` shells, each compiling a small Qt program again and again, as a build does."""
    source = os.path.join(work, "load.cpp")
    with open(source, "w") as f:
        f.write(LOAD_SOURCE)
    flags = subprocess.run(["pkg-config", "--cflags", "Qt6Widgets"], capture_output=True,
                           text=True, check=True).stdout.strip()
    loop = ("while :; do g++ -std=c++20 -O2 -fPIC %s -c %s -o %s/load-$$.o; done"
            % (flags, source, work))
    return [Server(["sh", "-c", loop]) for _ in range(compiles)]


def gaps(path):
    """(start seconds, length ms, music on both sides) of each run of exact zeros; and the seconds
    recorded and the seconds that held sound, so that a silent run cannot pass."""
    samples = array.array("h")
    with open(path, "rb") as f:
        samples.frombytes(f.read())
    frames = len(samples) // 2
    around = RATE * AROUND_MS // 1000

    def loud(first, last):
        part = samples[2 * max(first, 0):2 * min(last, frames)]
        return len(part) > 0 and max(abs(v) for v in part) >= MUSIC_LEVEL

    found, run_start, sounding = [], None, 0
    for frame in range(frames):
        silent = samples[2 * frame] == 0 and samples[2 * frame + 1] == 0
        sounding += not silent
        if silent and run_start is None:
            run_start = frame
        elif not silent and run_start is not None:
            length_ms = 1000.0 * (frame - run_start) / RATE
            if run_start > 0 and length_ms >= SHORTEST_GAP_MS:
                music = loud(run_start - around, run_start) and loud(frame, frame + around)
                found.append((run_start / RATE, length_ms, music))
            run_start = None
    return found, frames / RATE, sounding / RATE


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", default="build-bench")
    parser.add_argument("--minutes", type=float, default=3.0)
    parser.add_argument("--compiles", type=int, default=4)
    args = parser.parse_args()
    game = os.path.join(args.build, "src/window/quelvara")

    with tempfile.TemporaryDirectory(prefix="quelvara-gaps-") as work:
        xvfb, display = start_xvfb(work)
        pulse, pulse_server = start_pulse(work)
        servers = [xvfb, pulse]
        try:
            env = dict(os.environ, DISPLAY=display, PULSE_SERVER=pulse_server,
                       QT_QPA_PLATFORM="xcb", XDG_CONFIG_HOME=fresh_config(work, True))
            servers.append(Server([game], env))
            time.sleep(3)  # the tune is open and playing
            servers += start_load(work, args.compiles)
            recording = os.path.join(work, "tune.raw")
            record = Server(["parec", "--server", pulse_server, "--device=nullsink.monitor",
                             "--format=s16le", "--rate=%d" % RATE, "--channels=2", "--raw",
                             recording])
            servers.append(record)
            time.sleep(60 * args.minutes)
            record.stop()
            found, recorded, sounding = gaps(recording)
        finally:
            for server in reversed(servers):
                server.stop()

    drop_outs = [g for g in found if g[2]]
    print("recorded %.1f s, of which %.1f s held sound" % (recorded, sounding))
    if sounding < recorded / 2:
        raise SystemExit("the tune did not play: no figure")
    print("tune beside %d compiles for %.1f min: %d drop-outs (runs of %d ms or more of exact "
          "zeros with music on both sides)" % (args.compiles, args.minutes, len(drop_outs),
                                               SHORTEST_GAP_MS))
    for start, length, music in found:
        kind = "drop-out" if music else "quiet on a side: a rest or the end of a pass"
        print("  at %7.2f s: %6.1f ms of zeros (%s)" % (start, length, kind))


if __name__ == "__main__":
    main()
