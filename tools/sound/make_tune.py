#!/usr/bin/env python3
"""Composes the game's background tune and writes it as a Standard MIDI File (format 1).

A calm piece in G major, our own composition: intro, A, B, A with variation, coda.
Deterministic: velocity shading comes from a seeded generator.
Usage: make_tune.py [output file]   (default: assets/sound/mymidi.mid)
"""

import os
import random
import sys

from smf import Track, meta, smf, tempo_meta

DIVISION = 120
BEAT = DIVISION
BAR = 4 * BEAT
CREDIT = "Quelvara theme - original music written for the Quelvara memory game"

NOTE_BASE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}

# Chords as (bass pitch class, chord pitch classes with the root first).
CHORDS = {
    "G": (7, [7, 11, 2]), "G/B": (11, [7, 11, 2]), "C": (0, [0, 4, 7]),
    "D": (2, [2, 6, 9]), "D/F#": (6, [2, 6, 9]), "D7": (2, [2, 6, 9, 0]),
    "Em": (4, [4, 7, 11]), "Am": (9, [9, 0, 4]), "Am7": (9, [9, 0, 4, 7]),
    "Bm": (11, [11, 2, 6]), "B7": (11, [11, 3, 6, 9]), "Cmaj7": (0, [0, 4, 7, 11]),
}


def pitch(name):
    """'F#4' -> MIDI note number (C4 = 60)."""
    base = NOTE_BASE[name[0]] + (1 if "#" in name else 0)
    return 12 * (int(name[-1]) + 1) + base


def phrase(text):
    """Bars separated by '|', notes as NAME:beats, 'r' for a rest."""
    bars = []
    for bar in text.split("|"):
        notes = []
        for item in bar.split():
            name, beats = item.split(":")
            notes.append((None if name == "r" else pitch(name), float(beats)))
        assert abs(sum(b for _, b in notes) - 4) < 1e-9, bar
        bars.append(notes)
    return bars


def harmony(text):
    """One entry per bar; 'C D' splits a bar into two halves."""
    return [bar.split() for bar in text.split("|")]


INTRO_CHORDS = harmony("G | Em | C | D")
A1_CHORDS = harmony("G | D/F# | Em | C | G | Am | D | D7")
A2_CHORDS = harmony("G | D/F# | Em | C | Am | D | C D | G")
B1_CHORDS = harmony("Em | C | G | D | Em | C | Am | B7")
B2_CHORDS = harmony("C | D | Bm | Em | Am | D | G/B C | D7")
CODA_CHORDS = harmony("Cmaj7 | Am7 D7 | G")

A1 = phrase("B4:1.5 A4:.5 G4:1 D5:1 | C5:1 B4:1 A4:2 | G4:1.5 A4:.5 B4:1 G4:1 |"
            "E4:1 G4:1 C5:1.5 B4:.5 | B4:1.5 A4:.5 G4:1 D5:1 | E5:1 D5:1 C5:1 A4:1 |"
            "A4:1.5 B4:.5 A4:1 F#4:1 | A4:3 r:1")
A2 = phrase("B4:1.5 A4:.5 G4:1 D5:1 | C5:1 B4:1 A4:2 | G4:1.5 A4:.5 B4:1 E5:1 |"
            "G5:2 E5:1 C5:1 | C5:1.5 B4:.5 A4:1 E5:1 | D5:1 C5:.5 B4:.5 A4:1 F#4:1 |"
            "G4:1 E5:1 D5:1.5 C5:.5 | B4:1.5 A4:.5 G4:2")
B1 = phrase("B4:1 E5:1 G5:1.5 F#5:.5 | E5:2 C5:1 E5:1 | D5:1 B4:1 G4:1.5 A4:.5 |"
            "A4:2 F#4:1 A4:1 | B4:1 E5:1 G5:1.5 F#5:.5 | E5:1.5 D5:.5 C5:1 B4:1 |"
            "A4:1 C5:1 E5:1 D5:.5 C5:.5 | B4:3 r:1")
B2 = phrase("G4:1 C5:1 E5:1.5 D5:.5 | D5:1 A4:1 F#4:1 A4:1 | B4:1 D5:1 F#5:1.5 E5:.5 |"
            "E5:2 B4:2 | C5:1 E5:1 A5:1.5 G5:.5 | F#5:1 E5:1 D5:1 C5:1 |"
            "B4:1 D5:1 C5:1 A4:1 | A4:3 r:1")
# The return of A: a lifted fourth bar, a run into the second half, a softer close.
A1_VAR = A1[:3] + phrase("E4:1 G4:1 C5:1 E5:1") + A1[4:7] + phrase("A4:2 B4:.5 C5:.5 D5:1")
A2_VAR = A2[:6] + phrase("G4:1 E5:1 D5:1 C5:.5 A4:.5 | G4:4")
CODA = phrase("E5:2 D5:1 C5:1 | C5:1 B4:1 A4:1.5 F#4:.5 | G4:4")

# Bar numbers of each section.
INTRO, A_START, B_START, A_VAR_START, CODA_START = 0, 4, 20, 36, 52
TOTAL_BARS = 55
TAIL = 2 * BEAT  # a breath of silence after the last chord, so the loop does not clip it


class Band:
    """The ensemble: one track per instrument, with shading drawn from a fixed seed."""

    SETUP = [  # name, channel, program, volume, pan, reverb
        ("Piano", 0, 0, 127, 60, 50),
        ("Strings", 1, 48, 48, 44, 70),
        ("Flute", 2, 73, 106, 78, 60),
        ("Bass", 3, 32, 112, 64, 30),
        ("Harp", 4, 46, 92, 36, 60),
        ("Vibraphone", 5, 11, 92, 92, 70),
        ("Clarinet", 6, 71, 94, 84, 55),
        ("Guitar", 7, 24, 100, 28, 45),
    ]

    def __init__(self):
        self.rng = random.Random(1213)
        self.parts = {}
        for name, channel, program, volume, pan, reverb in self.SETUP:
            track = Track(name, channel)
            track.add_program(0, program)
            track.add_control(0, 7, volume)
            track.add_control(0, 10, pan)
            track.add_control(0, 91, reverb)
            self.parts[name] = track
        drums = Track("Percussion", 9)
        drums.add_control(0, 7, 96)
        drums.add_control(0, 91, 40)
        self.parts["Percussion"] = drums

    def note(self, part, tick, length, note, velocity):
        shade = self.rng.randint(-4, 4)
        self.parts[part].add_note(tick, length, note, velocity + shade)


def segments(chords, first_bar):
    """(tick, length, chord name) for each chord of a run of bars."""
    out = []
    for i, bar in enumerate(chords):
        start = (first_bar + i) * BAR
        step = BAR // len(bar)
        for j, name in enumerate(bar):
            out.append((start + j * step, step, name))
    return out


def near(pc, low):
    """The lowest note of pitch class pc at or above low."""
    return low + (pc - low) % 12


def play_melody(band, part, bars, first_bar, velocity, transpose=0, legato=0.92):
    tick = first_bar * BAR
    for bar in bars:
        for i, (note, beats) in enumerate(bar):
            length = int(beats * BEAT)
            if note is not None:
                accent = 6 if i == 0 else 0
                band.note(part, tick, int(length * legato), note + transpose, velocity + accent)
            tick += length


def play_pad(band, part, segs, velocity, low=55):
    for tick, length, name in segs:
        for pc in CHORDS[name][1][:4]:
            band.note(part, tick, length - 6, near(pc, low), velocity)


def play_bass(band, segs, velocity):
    for tick, length, name in segs:
        bass_pc, tones = CHORDS[name]
        root = near(bass_pc, 40)
        if length == BAR:
            fifth = near(tones[2], 40)
            band.note("Bass", tick, 2 * BEAT - 20, root, velocity + 4)
            band.note("Bass", tick + 2 * BEAT, 2 * BEAT - 20, fifth, velocity)
        else:
            band.note("Bass", tick, length - 20, root, velocity + 2)


def play_arpeggio(band, part, segs, velocity, low, step=BEAT // 2, ring=2):
    """Rising and falling broken chord: root, fifth, octave, tenth and back."""
    for tick, length, name in segs:
        tones = CHORDS[name][1]
        root = near(tones[0], low)
        shape = [root, near(tones[2], root), root + 12, near(tones[1], root + 12),
                 root + 19 if len(tones) == 3 else near(tones[3], root + 12)]
        order = [0, 1, 2, 3, 4, 3, 2, 1]
        for k in range(length // step):
            accent = 6 if k == 0 else 0
            band.note(part, tick + k * step, step * ring, shape[order[k % 8]], velocity + accent)


def play_pings(band, part, segs, velocity, low=74):
    """Soft chord tones on the off-beats, high up: a light shimmer."""
    for tick, length, name in segs:
        tones = CHORDS[name][1]
        for k in range(1, length // BEAT, 2):
            band.note(part, tick + k * BEAT, BEAT, near(tones[k % len(tones)], low), velocity)


def play_counter(band, part, segs, velocity, low=57):
    """Long notes on the third of each chord: a quiet inner voice."""
    for tick, length, name in segs:
        band.note(part, tick, length - 10, near(CHORDS[name][1][1], low), velocity)


def play_percussion(band, first_bar, bars, with_kick):
    for bar in range(first_bar, first_bar + bars):
        start = bar * BAR
        for k in range(8):
            band.note("Percussion", start + k * BEAT // 2, 30, 82, 30 if k % 2 == 0 else 22)
        if with_kick:
            band.note("Percussion", start, 60, 36, 44)
            band.note("Percussion", start + 2 * BEAT, 60, 36, 32)
            band.note("Percussion", start + 3 * BEAT, 60, 37, 26)


def arrange(band):
    intro = segments(INTRO_CHORDS, INTRO)
    a = segments(A1_CHORDS + A2_CHORDS, A_START)
    b = segments(B1_CHORDS + B2_CHORDS, B_START)
    a_var = segments(A1_CHORDS + A2_CHORDS, A_VAR_START)
    coda = segments(CODA_CHORDS, CODA_START)

    # Intro: harp alone, strings and bass joining.
    play_arpeggio(band, "Harp", intro, 46, 55)
    play_pad(band, "Strings", intro[1:], 38)
    play_bass(band, intro[2:], 54)

    # A: piano sings, harp and strings carry, a shaker comes in halfway.
    play_melody(band, "Piano", A1 + A2, A_START, 82)
    play_arpeggio(band, "Harp", a, 44, 55)
    play_pad(band, "Strings", a, 42)
    play_bass(band, a, 60)
    play_pings(band, "Vibraphone", a[8:], 34)
    play_percussion(band, A_START + 8, 8, with_kick=False)

    # B: the flute takes the tune over guitar, clarinet and a light beat.
    play_melody(band, "Flute", B1 + B2, B_START, 70, legato=0.96)
    play_arpeggio(band, "Guitar", b, 46, 52)
    play_pad(band, "Strings", b, 44)
    play_counter(band, "Clarinet", b, 46)
    play_bass(band, b, 62)
    play_percussion(band, B_START, 16, with_kick=True)

    # A again: flute and vibraphone in octaves, piano under the harp.
    play_melody(band, "Flute", A1_VAR + A2_VAR, A_VAR_START, 66, legato=0.96)
    play_melody(band, "Vibraphone", A1_VAR + A2_VAR, A_VAR_START, 36, transpose=12)
    play_arpeggio(band, "Harp", a_var, 40, 55)
    play_pad(band, "Piano", a_var, 38, low=52)
    play_pad(band, "Strings", a_var, 44)
    play_counter(band, "Clarinet", a_var[8:], 40)
    play_bass(band, a_var, 60)
    play_percussion(band, A_VAR_START, 15, with_kick=False)

    # Coda: the piano's last words over a slowing harp; one long chord to close.
    play_melody(band, "Piano", CODA, CODA_START, 74)
    play_arpeggio(band, "Harp", coda[:-1], 38, 55, step=BEAT, ring=3)
    play_pad(band, "Strings", coda[:-1], 40)
    play_bass(band, coda[:-1], 56)
    last = (CODA_START + 2) * BAR
    for i, note in enumerate((43, 55, 59, 62, 67, 71, 74, 79)):
        band.note("Harp", last + i * 24, BAR - i * 24 - 20, note, 44)
    for note, velocity in ((55, 40), (62, 38), (71, 36)):
        band.note("Strings", last, BAR - 20, note, velocity)
    band.note("Bass", last, BAR - 20, 43, 56)


def tempo_at(beat):
    """Quarter notes per minute for each beat: steady sections, easing at phrase ends."""
    bar, inside = divmod(beat, 4)
    base = 76.0 if bar < A_START else 78.0 if bar < B_START else 80.0 if bar < A_VAR_START \
        else 78.0 if bar < CODA_START else 74.0
    if bar >= CODA_START:
        return max(50.0, base - 1.5 * (beat - CODA_START * 4))
    if (bar + 1) % 8 == A_START % 8 and inside >= 2:
        return base - 5.0 * (inside - 1)
    return base


def tempo_track():
    conductor = Track("Quelvara theme")
    conductor.add_meta(0, meta(0x58, bytes([4, 2, 24, 8])))  # 4/4
    conductor.add_meta(0, meta(0x59, bytes([1, 0])))  # one sharp, major
    conductor.add_meta(0, meta(0x01, CREDIT.encode("ascii")))
    current = None
    for beat in range(TOTAL_BARS * 4):
        bpm = tempo_at(beat)
        if bpm != current:
            conductor.add_meta(beat * BEAT, tempo_meta(bpm))
            current = bpm
    return conductor


def build():
    band = Band()
    arrange(band)
    tracks = [tempo_track()] + list(band.parts.values())
    for track in tracks:
        track.end_tick = TOTAL_BARS * BAR + TAIL
    return smf(tracks, DIVISION)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        here, "..", "..", "assets", "sound", "mymidi.mid")
    with open(target, "wb") as f:
        f.write(build())


if __name__ == "__main__":
    main()
