#!/usr/bin/env python3
"""The settings file's memory through the real game: a Quelvara.ini just under the game's 16 MB
bound made of 1.19 million small sections after the game's own, read at the start and written at
the close. Gives the game's peak resident memory beside the same game on the file it writes
itself, the time to its window and the time its close takes, and checks that the close wrote the
file back byte for byte.
Usage: bench/settings_memory.py --build build-bench"""
import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from run_bench import start_xvfb  # noqa: E402

BOUND = 16 << 20  # the game's read bound


def window_shown(env, within=60.0):
    """Until the game's window is mapped, polled with xdotool; the seconds it took."""
    start = time.monotonic()
    while time.monotonic() - start < within:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Quelvara$"],
                               env=env, capture_output=True, text=True)
        if found.returncode == 0 and found.stdout.strip():
            return time.monotonic() - start
        time.sleep(0.02)
    raise SystemExit("the game showed no window")


def run_game(game, env):
    """Starts the game, ends it politely once its window is up (a close: the settings are
    written): the seconds to the window, to the end after the signal, and the peak RSS in MB."""
    proc = subprocess.Popen([game], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    shown = window_shown(env)
    time.sleep(0.5)
    asked = time.monotonic()
    os.kill(proc.pid, signal.SIGTERM)
    _, status, usage = os.wait4(proc.pid, 0)
    if status != 0:
        raise SystemExit("the game ended with status %d" % status)
    return shown, time.monotonic() - asked, usage.ru_maxrss / 1024.0


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", default="build-bench")
    args = parser.parse_args()
    game = os.path.join(args.build, "src/window/quelvara")
    with tempfile.TemporaryDirectory(prefix="quelvara-settings-") as work:
        xvfb, display = start_xvfb(work)
        try:
            config = os.path.join(work, "config")
            # No sound server: the tune's open fails quietly in the background and plays no part.
            env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", XDG_CONFIG_HOME=config,
                       PULSE_SERVER="unix:" + os.path.join(work, "no-server"),
                       SDL_AUDIODRIVER="dummy")
            ini = os.path.join(config, "quelvara", "Quelvara.ini")
            # The file the game writes of itself, with the sound off, as the normal case.
            os.makedirs(os.path.dirname(ini))
            with open(ini, "wb") as f:
                f.write(b"[Som]\r\nActivo=0\r\n")
            run_game(game, env)
            normal = run_game(game, env)
            with open(ini, "rb") as f:
                own = f.read()
            sections, body = 0, bytearray(own)
            while len(body) < BOUND - 32:
                body += b"[%x]\r\nk=1\r\n" % sections
                sections += 1
            with open(ini, "wb") as f:
                f.write(body)
            huge = run_game(game, env)
            with open(ini, "rb") as f:
                kept = f.read() == body
            shutil.rmtree(config, ignore_errors=True)
        finally:
            xvfb.stop()
    size = len(body) / (1 << 20)
    print("settings file of the game's own (%d bytes): window after %.2f s, close %.2f s, "
          "peak RSS %.1f MB" % (len(own), *normal))
    print("settings file of %.1f MB, %d sections: window after %.2f s, close %.2f s, "
          "peak RSS %.1f MB (%.1f MB over the game's own file, %.1f times the file; target "
          "<= 300 MB)" % (size, sections, *huge, huge[2] - normal[2],
                           (huge[2] - normal[2]) / size))
    print("written back byte for byte: %s" % ("yes" if kept else "NO"))
    if not kept:
        raise SystemExit(1)


if __name__ == "__main__":
    main()
