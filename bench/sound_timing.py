#!/usr/bin/env python3
"""How soon the sound answers: the real game (bench_effects --switch) flips its sound switch
through the menu item under Xvfb while the null sink's monitor of a private PulseAudio or PipeWire
is recorded:
- Som off to silence: from the click to the last sound of the tune;
- Som on to sound: from the click to the tune's first sound;
- close to exit: from the window's close (as Ctrl+X does it) to the process being gone.
Usage: bench/sound_timing.py --build build-bench [--server pulseaudio|pipewire] [--soundfont PATH]"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from run_bench import desktop_and_sound, fresh_config  # noqa: E402
from tune_gaps import RATE, Recording  # noqa: E402

# Below this the null sink's zeros, and the last of a fade; the tune's quietest bars are louder.
AUDIBLE = 16
# Targets.
OFF_MS, ON_MS, CLOSE_MS = 100, 150, 300


def audible(samples, frame):
    return max(abs(samples[2 * frame]), abs(samples[2 * frame + 1])) >= AUDIBLE


def measure(host, env, pulse_server, work):
    recording = Recording(pulse_server)
    game = subprocess.Popen([host, "--switch"],
                            env=dict(env, XDG_CONFIG_HOME=fresh_config(work, True)),
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    events, gone = [], []

    def read_events():
        for line in game.stdout:
            words = line.split()
            if len(words) == 2 and words[0] in ("off", "on", "close"):
                events.append((words[0], int(words[1]) / 1e9))

    def await_exit():
        while game.poll() is None:
            time.sleep(0.001)
        gone.append(time.monotonic())
    reader = threading.Thread(target=read_events, daemon=True)
    reader.start()
    waiter = threading.Thread(target=await_exit, daemon=True)
    waiter.start()
    waiter.join(120)
    reader.join(5)
    time.sleep(0.5)
    samples = recording.stop()
    return events, gone[0] if gone else None, samples, recording


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", default="build-bench")
    parser.add_argument("--server", choices=["pulseaudio", "pipewire"], default="pulseaudio")
    parser.add_argument("--soundfont", help="the SoundFont the tune plays with, by path")
    args = parser.parse_args()
    host = os.path.join(args.build, "bench/bench_effects")
    print("sound server %s, SoundFont %s" % (
        args.server, os.path.realpath(args.soundfont or "/usr/share/sounds/sf2/default-GM.sf2")))
    with tempfile.TemporaryDirectory(prefix="quelvara-timing-") as work, \
            desktop_and_sound(work, args.server) as (env, pulse_server):
        if args.soundfont:
            env = dict(env, QUELVARA_BENCH_SOUNDFONT=args.soundfont)
        events, exit_at, samples, recording = measure(host, env, pulse_server, work)

    frames = len(samples) // 2
    delays = {"off": [], "on": []}
    for kind, at in events:
        start = recording.start_near(at)
        if kind == "close" or start is None:
            continue
        first = int((at - start) * RATE)
        window = range(max(first, 0), min(first + RATE * 14 // 10, frames))
        if kind == "off":
            last = max((f for f in window if audible(samples, f)), default=None)
            if last is not None:
                delays["off"].append(1000.0 * ((last + 1) / RATE + start - at))
        else:
            onset = next((f for f in window if audible(samples, f)), None)
            if onset is not None:
                delays["on"].append(1000.0 * (onset / RATE + start - at))
    for kind, meaning, target in (("off", "Som off to silence", OFF_MS),
                                  ("on", "Som on to sound", ON_MS)):
        ms = sorted(delays[kind])
        if not ms:
            raise SystemExit("%s: nothing heard, no figure" % meaning)
        print("%s: %d clicks, median %.0f ms, %.0f to %.0f ms (target %d ms)"
              % (meaning, len(ms), statistics.median(ms), ms[0], ms[-1], target))
    closes = [at for kind, at in events if kind == "close"]
    if not closes or exit_at is None:
        raise SystemExit("the game did not close: no figure")
    print("close to exit: %.0f ms (target %d ms)" % (1000.0 * (exit_at - closes[0]), CLOSE_MS))


if __name__ == "__main__":
    main()
