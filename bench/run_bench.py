#!/usr/bin/env python3
"""Start-up, idle CPU and peak memory of the game beside the baseline window, under Xvfb with a
private PulseAudio null sink, measured side by side in one run; then the board repaint."""
import argparse
import contextlib
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time

TICKS = os.sysconf("SC_CLK_TCK")
# CPU time used up to the first frame, per program, in the order of the starts.
CPU_MS = {}


class Server:
    """A helper server (Xvfb, PulseAudio) started for this run and stopped by its own pid."""

    def __init__(self, args, env=None):
        self.proc = subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


def start_xvfb(work):
    # Another run or another engineer's server may hold a display: take the first free one.
    first = 90 + os.getpid() % 800
    number = next(n for n in range(first, first + 200)
                  if not os.path.exists("/tmp/.X%d-lock" % n)
                  and not os.path.exists("/tmp/.X11-unix/X%d" % n))
    display = ":%d" % number
    server = Server(["Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"])
    socket = "/tmp/.X11-unix/X" + display[1:]
    for _ in range(100):
        if os.path.exists(socket):
            return server, display
        time.sleep(0.05)
    raise SystemExit("Xvfb did not start")


class Servers:
    """Several helper servers stopped together, the last started first."""

    def __init__(self, servers):
        self.servers = servers

    def stop(self):
        for server in reversed(self.servers):
            server.stop()


def wait_for(path, what):
    for _ in range(200):
        if os.path.exists(path):
            return
        time.sleep(0.025)
    raise SystemExit(what + " did not start")


def start_pulse(work, kind="pulseaudio"):
    """A private sound server with a null sink: PulseAudio, or PipeWire serving its interface
    (with its own session bus and session manager). The server and its address."""
    runtime = os.path.join(work, kind)
    os.makedirs(runtime, mode=0o700)
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime, HOME=runtime)
    env.pop("PULSE_SERVER", None)
    if kind == "pulseaudio":
        socket = os.path.join(runtime, "native")
        server = Server(["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                         "--use-pid-file=no", "-L",
                         "module-native-protocol-unix auth-anonymous=1 socket=" + socket,
                         "-L", "module-null-sink sink_name=nullsink", "-L",
                         "module-always-sink"], env)
        wait_for(socket, "PulseAudio")
        return server, "unix:" + socket
    bus = os.path.join(runtime, "bus")
    env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + bus
    started = [Server(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                       "--address=unix:path=" + bus], env)]
    wait_for(bus, "dbus-daemon")
    started.append(Server(["pipewire"], env))
    wait_for(os.path.join(runtime, "pipewire-0"), "PipeWire")
    started.append(Server(["wireplumber"], env))
    started.append(Server(["pipewire-pulse"], env))
    socket = os.path.join(runtime, "pulse", "native")
    wait_for(socket, "PipeWire's pulse server")
    address = "unix:" + socket
    for command in (["load-module", "module-null-sink", "sink_name=nullsink"],
                    ["set-default-sink", "nullsink"]):
        subprocess.run(["pactl", "--server", address] + command, check=True,
                       stdout=subprocess.DEVNULL)
    return Servers(started), address


@contextlib.contextmanager
def desktop_and_sound(work, server="pulseaudio"):
    """A private Xvfb and PulseAudio null sink for one run: the environment that reaches them,
    and the sound server's address; both stopped by their own pids afterwards."""
    xvfb, display = start_xvfb(work)
    pulse, pulse_server = start_pulse(work, server)
    try:
        yield (dict(os.environ, DISPLAY=display, PULSE_SERVER=pulse_server,
                    QT_QPA_PLATFORM="xcb"), pulse_server)
    finally:
        pulse.stop()
        xvfb.stop()


def fresh_config(work, sound_on):
    """A new settings folder; with the sound off it holds just that switch."""
    config = tempfile.mkdtemp(dir=work)
    if not sound_on:
        os.makedirs(os.path.join(config, "quelvara"))
        with open(os.path.join(config, "quelvara", "Quelvara.ini"), "wb") as f:
            f.write(b"[Som]\r\nActivo=0\r\n")
    return config


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def first_frame_ms(program, env):
    env = dict(env, QUELVARA_BENCH_FIRST_FRAME=str(time.monotonic_ns()))
    proc = subprocess.run([program], env=env, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, timeout=60, text=True)
    found = {}
    for line in proc.stderr.splitlines():
        key, _, value = line.partition(" ")
        if key in ("first-frame-ns", "first-frame-cpu-ns"):
            found[key] = int(value) / 1e6
    if "first-frame-ns" not in found:
        raise SystemExit("%s gave no first frame:\n%s" % (program, proc.stderr))
    CPU_MS.setdefault(program, []).append(found.get("first-frame-cpu-ns", float("nan")))
    return found["first-frame-ns"]


def idle_run(program, env, seconds, settle=5.0):
    """CPU share of one core over `seconds` with no input, and the peak resident memory."""
    proc = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    time.sleep(settle)
    before, t0 = cpu_seconds(proc.pid), time.monotonic()
    time.sleep(seconds)
    used, elapsed = cpu_seconds(proc.pid) - before, time.monotonic() - t0
    os.kill(proc.pid, signal.SIGTERM)
    _, _, usage = os.wait4(proc.pid, 0)
    return 100.0 * used / elapsed, usage.ru_maxrss / 1024.0


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", default="build-bench")
    parser.add_argument("--starts", type=int, default=30)
    parser.add_argument("--idle-seconds", type=float, default=60.0)
    parser.add_argument("--server", choices=["pulseaudio", "pipewire"], default="pulseaudio")
    parser.add_argument("--soundfont", help="the SoundFont the tune plays with, by path "
                        "(the system's default-GM.sf2 when not given)")
    parser.add_argument("--sound-only", action="store_true",
                        help="only the idle runs: the tune's memory and CPU")
    args = parser.parse_args()
    game = os.path.join(args.build, "src/window/quelvara")
    baseline = os.path.join(args.build, "bench/bench_baseline")
    repaint = os.path.join(args.build, "bench/bench_repaint")

    with tempfile.TemporaryDirectory(prefix="quelvara-bench-") as work, \
            desktop_and_sound(work, args.server) as (base_env, _):
        base_env.pop("QUELVARA_BENCH_FIRST_FRAME", None)
        if args.soundfont:
            base_env["QUELVARA_BENCH_SOUNDFONT"] = args.soundfont
        print("sound server %s, SoundFont %s" % (
            args.server, os.path.realpath(args.soundfont or "/usr/share/sounds/sf2/default-GM.sf2")))

        def env_for(sound_on):
            return dict(base_env, XDG_CONFIG_HOME=fresh_config(work, sound_on))

        if not args.sound_only:
            game_ms, quiet_ms, base_ms = [], [], []
            for _ in range(args.starts):  # alternately, so drifts in load hit all alike
                game_ms.append(first_frame_ms(game, env_for(True)))
                base_ms.append(first_frame_ms(baseline, env_for(True)))
                quiet_ms.append(first_frame_ms(game, env_for(False)))
            g, b = statistics.median(game_ms), statistics.median(base_ms)
            q = statistics.median(quiet_ms)
            print("start-up to first frame, median of %d: game %.1f ms, baseline %.1f ms, "
                  "ratio %.2f (target <= 1.1)" % (args.starts, g, b, g / b))
            # The same game with the sound off shows what opening the tune costs.
            print("start-up with the sound off: game %.1f ms, ratio %.2f" % (q, q / b))
            # Each start against the baseline's next to it: a burst of load from elsewhere on the
            # machine then shifts both sides of a pair, and the quartiles show how far runs spread.
            pairs = sorted(gm / bm for gm, bm in zip(game_ms, base_ms))
            quartiles = statistics.quantiles(pairs, n=4)
            print("start-up, ratio of each start to the baseline's beside it: median %.2f, "
                  "quartiles %.2f to %.2f" % (statistics.median(pairs), quartiles[0],
                                              quartiles[2]))
            cg, cb = statistics.median(CPU_MS[game]), statistics.median(CPU_MS[baseline])
            print("CPU time to the first frame, all threads, median: game %.1f ms (sound on and "
                  "off), baseline %.1f ms, ratio %.2f" % (cg, cb, cg / cb))

        idle = {}
        for name, program, sound in (("game, sound off", game, False),
                                     ("game, tune playing", game, True),
                                     ("baseline", baseline, True)):
            idle[name] = idle_run(program, env_for(sound), args.idle_seconds)
            print("idle %.0f s, %s: %.3f %% of one core, peak RSS %.1f MB"
                  % (args.idle_seconds, name, *idle[name]))
        extra = idle["game, tune playing"][1] - idle["baseline"][1]
        print("peak memory: game %.1f MB, baseline %.1f MB, difference %.1f MB "
              "(target <= 10 MB)" % (idle["game, tune playing"][1], idle["baseline"][1],
                                     extra))
        print("tune playing: %.3f %% of one core over the game with the sound off (target "
              "<= 1.5 %% in all)" % (idle["game, tune playing"][0] -
                                     idle["game, sound off"][0]))
        sys.stdout.flush()
        if args.sound_only:
            return
        subprocess.run([os.path.join(args.build, "bench/bench_tune_render"),
                        os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                     "../assets/sound/mymidi.mid")], check=True)
        subprocess.run([os.path.join(args.build, "bench/bench_effect_idle")], check=True,
                       env=base_env)

    sys.stdout.flush()
    subprocess.run([repaint, "--benchmark_min_time=0.5"], check=True,
                   env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    # Run from the build folder, so its files are on a disk like the game's own folder.
    subprocess.run([os.path.abspath(os.path.join(args.build, "bench/bench_settings"))],
                   check=True, cwd=args.build)


if __name__ == "__main__":
    main()
