#!/usr/bin/env python3
"""Synthesises the three game effects (pop1, bonus, crowd) as 8-bit 11,025 Hz WAV images.

Deterministic: a fixed seed drives every random choice, so a rerun gives the same bytes.
Usage: make_effects.py [output directory]   (default: assets/sound beside this repository)
"""

import math
import os
import random
import sys

from wavimage import (RATE, BandPass, LowPass, chunk, fact_chunk, fade_edges, fmt_chunk,
                      info_list_chunk, normalise, riff, to_u8)

# Data sizes are fixed by the players' expectations of each effect's length.
POP_SAMPLES = 1714
BONUS_SAMPLES = 11966
CROWD_SAMPLES = 8859
BONUS_LIST_PAYLOAD = 88
NYQUIST_GUARD = 5000.0  # partials above this would alias at 11,025 Hz


def blip(n, start, f_from, f_to, sweep, decay, amp):
    """A rising sine chirp with an exponential decay: the 'bloop' of a bubble."""
    out = [0.0] * n
    phase = 0.0
    attack = 0.002
    for i in range(int(start * RATE), n):
        t = i / RATE - start
        f = f_from * (f_to / f_from) ** min(t / sweep, 1.0)
        phase += 2 * math.pi * f / RATE
        env = min(t / attack, 1.0) * math.exp(-t / decay)
        out[i] = amp * env * (math.sin(phase) + 0.12 * math.sin(2 * phase))
    return out


def make_pop():
    n = POP_SAMPLES
    body = blip(n, 0.000, 330.0, 980.0, 0.060, 0.034, 1.0)
    echo = blip(n, 0.052, 760.0, 1500.0, 0.040, 0.020, 0.38)
    mix = [a + b for a, b in zip(body, echo)]
    mix = fade_edges(mix, 12, 220)
    return normalise(mix, 0.82)


def brass_note(out, start, length, freq, amp, vibrato=0.0):
    """A soft brass-like tone: harmonics that fade faster the higher they are."""
    first = int(start * RATE)
    count = min(int(length * RATE), len(out) - first)
    harmonics = [k for k in range(1, 9) if k * freq < NYQUIST_GUARD]
    phase = 0.0
    attack, release = 0.010, min(0.30, length * 0.4)
    fade = 0.9 if length > 0.4 else 10.0  # long chord notes die away slowly
    for j in range(count):
        t = j / RATE
        wobble = 1.0 + vibrato * min(t / 0.25, 1.0) * math.sin(2 * math.pi * 5.5 * t)
        phase += 2 * math.pi * freq * wobble / RATE
        env = (min(t / attack, 1.0) * (0.72 + 0.28 * math.exp(-t / 0.08))
               * math.exp(-t / fade))
        left = length - t
        if left < release:
            env *= 0.5 - 0.5 * math.cos(math.pi * left / release)
        tone = 0.0
        for k in harmonics:
            tone += math.sin(k * phase) * math.exp(-t * (k - 1) * 1.6) / k ** 1.1
        out[first + j] += amp * env * tone


def bell(out, start, freq, amp):
    """A short glockenspiel sparkle on the final chord."""
    first = int(start * RATE)
    partials = [(r, w) for r, w in ((1.0, 1.0), (2.76, 0.3)) if freq * r < NYQUIST_GUARD]
    for j in range(len(out) - first):
        t = j / RATE
        env = min(t / 0.002, 1.0) * math.exp(-t / 0.18)
        out[first + j] += amp * env * sum(w * math.sin(2 * math.pi * freq * r * t)
                                          for r, w in partials)


def make_bonus():
    n = BONUS_SAMPLES
    out = [0.0] * n
    g4, c5, e5, g5, c6 = 392.00, 523.25, 659.26, 783.99, 1046.50
    step = 0.095
    for i, f in enumerate((c5, e5, g5)):
        brass_note(out, i * step, 0.16, f, 0.55)
    chord_at = 3 * step + 0.02
    brass_note(out, 3 * step - 0.01, 0.05, c6, 0.35)  # grace note into the chord
    chord_len = n / RATE - chord_at
    for f, a in ((g4, 0.32), (c5, 0.42), (e5, 0.36), (g5, 0.34), (c6, 0.30)):
        brass_note(out, chord_at, chord_len, f, a, vibrato=0.004)
    bell(out, chord_at, 1568.0, 0.16)
    bell(out, chord_at + 0.09, 2093.0, 0.10)
    out = fade_edges(out, 12, 300)
    return normalise(out, 0.84)


def clap(out, at, centre, q, decay, amp, rng):
    first = int(at * RATE)
    band = BandPass(centre, q)
    for j in range(min(int(0.05 * RATE), len(out) - first)):
        t = j / RATE
        env = min(t / 0.0012, 1.0) * math.exp(-t / decay)
        out[first + j] += amp * env * band(rng.uniform(-1.0, 1.0))


def applause(n, rng, swell):
    out = [0.0] * n
    for _ in range(22):  # clappers, each with its own rhythm and hand sound
        period = rng.uniform(0.16, 0.24)
        centre = rng.uniform(900.0, 2300.0)
        q = rng.uniform(1.2, 2.6)
        loudness = rng.uniform(0.45, 1.0)
        t = rng.uniform(0.0, period)
        while t < n / RATE - 0.03:
            amp = loudness * rng.uniform(0.7, 1.0) * (0.35 + 0.65 * swell(t))
            clap(out, t, centre * rng.uniform(0.92, 1.08), q, rng.uniform(0.005, 0.011), amp, rng)
            t += period * rng.uniform(0.85, 1.15)
    return out


def vowel_weight(freq, f1, f2):
    """Spectral envelope of a vowel: two formant bumps over a small floor."""
    return (0.06 + math.exp(-((freq - f1) / 160.0) ** 2)
            + 0.7 * math.exp(-((freq - f2) / 260.0) ** 2))


def yay_voice(out, start, f0, amp, rng):
    """One cheering voice: 'y' gliding into an open 'ay' with a rise-and-fall pitch.

    Each voice gets its own lift, vibrato and glide speed, and a breath of noise on its
    second formant, so that several together blur into a crowd instead of a chord.
    """
    first = int(start * RATE)
    length = n_left = len(out) - first
    phase = 0.0
    lift = rng.uniform(0.10, 0.28)
    vibrato_rate, vibrato_depth = rng.uniform(4.5, 6.5), rng.uniform(0.008, 0.025)
    glide_time = rng.uniform(0.08, 0.16)
    breath = BandPass(2000.0, 1.5)
    for j in range(n_left):
        t = j / RATE
        x = j / length
        pitch = f0 * (1.0 + lift * math.sin(math.pi * min(x * 1.6, 1.0))
                      + vibrato_depth * math.sin(2 * math.pi * vibrato_rate * t))
        phase += 2 * math.pi * pitch / RATE
        glide = min(t / glide_time, 1.0)  # /j/ to /e/
        f1 = 320.0 + (680.0 - 320.0) * glide
        f2 = 2250.0 + (1850.0 - 2250.0) * glide
        env = min(t / 0.10, 1.0) * (0.5 + 0.5 * math.cos(math.pi * x)) ** 0.7
        tone = 0.0
        k = 1
        while k * pitch < NYQUIST_GUARD:
            tone += vowel_weight(k * pitch, f1, f2) * math.sin(k * phase) / k ** 0.6
            k += 1
        tone += 0.8 * breath(rng.uniform(-1.0, 1.0))
        out[first + j] += amp * env * tone


def make_crowd():
    n = CROWD_SAMPLES
    rng = random.Random(20261213)

    def swell(t):
        return min(t / 0.25, 1.0) * (1.0 if t < 0.45 else max(0.0, 1.0 - (t - 0.45) / 0.4))

    hands = applause(n, rng, swell)
    voices = [0.0] * n
    for _ in range(7):
        yay_voice(voices, rng.uniform(0.0, 0.12), rng.choice((190.0, 240.0, 290.0, 330.0))
                  * rng.uniform(0.95, 1.05), rng.uniform(0.6, 1.0), rng)
    hush = LowPass(3200.0)
    breath = BandPass(1400.0, 0.7)
    bed = [breath(rng.uniform(-1.0, 1.0)) * swell(i / RATE) for i in range(n)]
    voices = normalise(voices, 1.0)
    hands = normalise(hands, 1.0)
    mix = [hush(0.62 * h + 0.34 * v + 0.12 * b) for h, v, b in zip(hands, voices, bed)]
    mix = fade_edges(mix, 90, 900)
    return normalise(mix, 0.80)


def pop_image():
    return riff([fmt_chunk(), chunk(b"data", to_u8(make_pop()))])


def bonus_image():
    data = to_u8(make_bonus())
    info = info_list_chunk([(b"INAM", "Quelvara bonus"),
                            (b"ISFT", "make_effects.py"),
                            (b"ICMT", "Own work for Quelvara")], BONUS_LIST_PAYLOAD)
    return riff([fmt_chunk(), fact_chunk(len(data)), chunk(b"data", data), info])


def crowd_image():
    # The odd data chunk closes the image, so it goes without the pad byte.
    return riff([fmt_chunk(), chunk(b"data", to_u8(make_crowd()), pad=False)])


def write_all(target):
    os.makedirs(target, exist_ok=True)
    for name, build in (("pop1.wav", pop_image), ("bonus.wav", bonus_image),
                        ("crowd.wav", crowd_image)):
        with open(os.path.join(target, name), "wb") as f:
            f.write(build())


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    write_all(sys.argv[1] if len(sys.argv) > 1
              else os.path.join(here, "..", "..", "assets", "sound"))


if __name__ == "__main__":
    main()
