#!/usr/bin/env python3
"""The sound while the computer is busy. The game plays into the null sink of a private PulseAudio
or PipeWire under Xvfb, beside a generated load (parallel compiles, or stress-ng), while the sink's
monitor is recorded:
- the tune's drop-outs while a host of the real game (bench_effects) finds a pair now and then:
  runs of silence with music on both sides;
- the effects' delays: the same host prints the time of each click that completes a pair; with a
  silent tune in place of the real one, the first sound after the click is the pair's effect.
Usage: bench/tune_gaps.py --build build-bench [--minutes 3] [--effect-minutes 2] [--compiles 4]
       [--server pulseaudio|pipewire] [--stress N]"""
import argparse
import array
import os
import subprocess
import sys
import statistics
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from run_bench import Server, fresh_config, start_pulse, start_xvfb  # noqa: E402

RATE = 44100
# Shorter runs of zeros are below hearing; a pass of the tune ends in a longer one while the game
# waits for its once-a-second check to start it again.
SHORTEST_GAP_MS = 5
# Silence as a server gives it: PipeWire resamples what it plays, so a stream that ran dry is heard
# as near zero rather than as exact zeros.
SILENT_LEVEL = 2
# Music on both sides: within this long of the run, a stereo frame at least this loud (about
# -54 dBFS); the quiet tail of a pass and its reverb give short runs of zeros of their own.
AROUND_MS = 20
MUSIC_LEVEL = 64

LOAD_SOURCE = """#include <QtWidgets>
int main(int argc, char** argv) { QApplication a(argc, argv); QLabel l("x"); l.show(); return 0; }
"""


# A pair's sound should start within this long of the click that completes it.
EFFECT_TARGET_MS = 20
# The first sample of an effect: the quietest step of its 8-bit recording is 256 at 16 bits.
EFFECT_LEVEL = 64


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
    """(start seconds, length ms, music on both sides) of each run of silence; and the seconds
    recorded and the seconds that held sound, so that a silent run cannot pass."""
    samples = array.array("h")
    with open(path, "rb") as f:
        samples.frombytes(f.read())
    frames = len(samples) // 2
    around = RATE * AROUND_MS // 1000

    def loud(first, last):
        # The tune is stereo (its reverb alone makes the sides differ); an effect is mono, the
        # same on both sides, and may sound into the rest at the end of a pass.
        return any(samples[2 * f] != samples[2 * f + 1] and
                   max(abs(samples[2 * f]), abs(samples[2 * f + 1])) >= MUSIC_LEVEL
                   for f in range(max(first, 0), min(last, frames)))

    found, run_start, sounding = [], None, 0
    for frame in range(frames):
        silent = (abs(samples[2 * frame]) <= SILENT_LEVEL and
                  abs(samples[2 * frame + 1]) <= SILENT_LEVEL)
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


def silent_tune(seconds):
    """A Standard MIDI File of one track that plays nothing for `seconds` (120 beats a minute)."""
    ticks, quantity = int(seconds * 2 * 96), []
    while True:
        quantity.insert(0, (ticks & 0x7F) | (0x80 if quantity else 0))
        ticks >>= 7
        if not ticks:
            break
    track = bytes(quantity) + b"\xff\x2f\x00"
    return (b"MThd" + (6).to_bytes(4, "big") + (0).to_bytes(2, "big") + (1).to_bytes(2, "big") +
            (96).to_bytes(2, "big") + b"MTrk" + len(track).to_bytes(4, "big") + track)


class Recording:
    """parec of the sink's monitor, read as it comes. A block cannot arrive before the sink has
    mixed its last sample, so each block bounds from above the time at which the sink mixed the
    recording's first sample, were it mixing in step with the clock; the least bound near a
    moment is late by the quickest delivery, a few milliseconds, so delays measured against it
    are, if anything, too long. Only bounds near the moment count: an idle null sink mixes far
    ahead of the clock, and falls back into step once a stream asks for a short latency."""

    NEAR_S = 2.0

    def __init__(self, pulse_server):
        self.proc = subprocess.Popen(
            ["parec", "--server", pulse_server, "--device=nullsink.monitor", "--format=s16le",
             "--rate=%d" % RATE, "--channels=2", "--raw", "--latency-msec=5"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.data = bytearray()
        self.bounds = []  # (arrival, bound on the first sample's time)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        fd = self.proc.stdout.fileno()
        while True:
            block = os.read(fd, 1 << 16)
            arrived = time.monotonic()
            if not block:
                return
            self.data += block
            self.bounds.append((arrived, arrived - len(self.data) // 4 / RATE))

    def start_near(self, moment):
        near = [b for a, b in self.bounds if abs(a - moment) <= self.NEAR_S]
        return min(near) if near else None

    def stop(self):
        self.proc.terminate()
        self.proc.wait(5)
        self.reader.join(5)
        samples = array.array("h")
        samples.frombytes(bytes(self.data[:len(self.data) // 4 * 4]))
        return samples


def effect_delays(samples, recording, clicks):
    """(kind, delay ms) for each click whose effect was recorded whole: the first sample after it
    that is not silence, less the click's time."""
    frames = len(samples) // 2
    delays = []
    for at, kind in clicks:
        start = recording.start_near(at)
        if start is None:
            continue
        first = max(int((at - start) * RATE) - RATE // 10, 0)
        for frame in range(first, min(first + RATE, frames)):
            if max(abs(samples[2 * frame]), abs(samples[2 * frame + 1])) >= EFFECT_LEVEL:
                delays.append((kind, 1000.0 * (start + frame / RATE - at)))
                break
    return delays


def measure_effects(work, env, host, pulse_server, minutes):
    config = fresh_config(work, True)
    os.makedirs(os.path.join(config, "quelvara"))
    with open(os.path.join(config, "quelvara", "som.mid"), "wb") as f:
        f.write(silent_tune(60 * minutes + 120))
    recording = Recording(pulse_server)
    game = subprocess.Popen([host], env=dict(env, XDG_CONFIG_HOME=config),
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    clicks = []

    def read_clicks():
        for line in game.stdout:
            words = line.split()
            if len(words) == 3 and words[0] == "pair":
                clicks.append((int(words[1]) / 1e9, words[2]))
    reader = threading.Thread(target=read_clicks, daemon=True)
    reader.start()
    try:
        time.sleep(60 * minutes)
    finally:
        game.terminate()
        try:
            game.wait(10)
        except subprocess.TimeoutExpired:
            game.kill()
        samples = recording.stop()
    reader.join(5)
    # The last click's sound may not be whole in the recording.
    return effect_delays(samples, recording, clicks[:-1]), len(clicks)


def report_effects(delays, clicks, compiles, minutes):
    print("effects beside %d compiles for %.1f min: %d pairs found, %d sounds heard"
          % (compiles, minutes, clicks, len(delays)))
    if not delays:
        raise SystemExit("no effect was heard: no figure")
    for kind, meaning in (("warm", "first card 0.3 s before"),
                          ("cold", "first card 4 s before: the device had closed")):
        ms = sorted(d for k, d in delays if k == kind)
        if ms:
            print("  %s (%s): %d, median %.1f ms, slowest %.1f ms, %d over %d ms"
                  % (kind, meaning, len(ms), statistics.median(ms), ms[-1],
                     sum(d > EFFECT_TARGET_MS for d in ms), EFFECT_TARGET_MS))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", default="build-bench")
    parser.add_argument("--minutes", type=float, default=3.0)
    parser.add_argument("--effect-minutes", type=float, default=2.0)
    parser.add_argument("--compiles", type=int, default=4)
    parser.add_argument("--server", choices=["pulseaudio", "pipewire"], default="pulseaudio")
    parser.add_argument("--stress", type=int, default=0,
                        help="stress-ng --cpu N in place of the compiles")
    parser.add_argument("--soundfont", help="the SoundFont the tune plays with, by path")
    args = parser.parse_args()
    host = os.path.join(args.build, "bench/bench_effects")

    with tempfile.TemporaryDirectory(prefix="quelvara-gaps-") as work:
        xvfb, display = start_xvfb(work)
        pulse, pulse_server = start_pulse(work, args.server)
        servers = [xvfb, pulse]
        try:
            env = dict(os.environ, DISPLAY=display, PULSE_SERVER=pulse_server,
                       QT_QPA_PLATFORM="xcb")
            if args.soundfont:
                env["QUELVARA_BENCH_SOUNDFONT"] = args.soundfont
            # The game as it is played: pairs found now and then, the effects beside the tune.
            tune = Server([host], dict(env, XDG_CONFIG_HOME=fresh_config(work, True)))
            servers.append(tune)
            time.sleep(3)  # the tune is open and playing
            if args.stress:
                servers.append(Server(["stress-ng", "--cpu", str(args.stress)]))
            else:
                servers += start_load(work, args.compiles)
            recording = os.path.join(work, "tune.raw")
            record = Server(["parec", "--server", pulse_server, "--device=nullsink.monitor",
                             "--format=s16le", "--rate=%d" % RATE, "--channels=2", "--raw",
                             recording])
            servers.append(record)
            time.sleep(60 * args.minutes)
            record.stop()
            tune.stop()
            found, recorded, sounding = gaps(recording)
            delays, clicks = ([], 0)
            if args.effect_minutes > 0:
                delays, clicks = measure_effects(work, env, host, pulse_server,
                                                 args.effect_minutes)
        finally:
            for server in reversed(servers):
                server.stop()

    drop_outs = [g for g in found if g[2]]
    print("recorded %.1f s, of which %.1f s held sound" % (recorded, sounding))
    if sounding < recorded / 2:
        raise SystemExit("the tune did not play: no figure")
    load = ("stress-ng --cpu %d" % args.stress) if args.stress else ("%d compiles" % args.compiles)
    print("%s: tune beside %s for %.1f min: %d drop-outs (runs of %d ms or more of "
          "silence with music on both sides)" % (args.server, load, args.minutes, len(drop_outs),
                                               SHORTEST_GAP_MS))
    for start, length, music in found:
        kind = "drop-out" if music else "quiet on a side: a rest or the end of a pass"
        print("  at %7.2f s: %6.1f ms of silence (%s)" % (start, length, kind))
    if args.effect_minutes > 0:
        report_effects(delays, clicks, args.compiles, args.effect_minutes)


if __name__ == "__main__":
    main()
