"""Minimal Standard MIDI File writer: notes, controllers, programs and meta events per track."""

import struct


def vlq(value):
    """MIDI variable-length quantity."""
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


def meta(kind, data):
    return b"\xff" + bytes([kind]) + vlq(len(data)) + data


def tempo_meta(bpm):
    return meta(0x51, struct.pack(">I", round(60_000_000 / bpm))[1:])


class Track:
    """Events of one track; notes are kept apart so overlaps of one pitch can be mended."""

    def __init__(self, name, channel=None):
        self.channel = channel
        self.events = [(0, 0, meta(0x03, name.encode("ascii")))]
        self.notes = []
        self.end_tick = 0

    def add_meta(self, tick, data):
        self.events.append((tick, 1, data))

    def add_control(self, tick, controller, value):
        self.events.append((tick, 1, bytes([0xB0 | self.channel, controller, value])))

    def add_program(self, tick, program):
        self.events.append((tick, 1, bytes([0xC0 | self.channel, program])))

    def add_note(self, tick, length, pitch, velocity):
        if length > 0:
            self.notes.append([tick, tick + length, pitch, max(1, min(127, velocity))])

    def _note_events(self):
        # A pitch struck again before it was released is cut at the new strike, so every
        # note-on has its own note-off and no voice hangs.
        events = []
        last_by_pitch = {}
        for note in sorted(self.notes, key=lambda n: (n[0], n[2])):
            previous = last_by_pitch.get(note[2])
            if previous is not None and previous[1] > note[0]:
                previous[1] = note[0]
            last_by_pitch[note[2]] = note
        for start, end, pitch, velocity in self.notes:
            if end <= start:
                continue
            events.append((start, 3, bytes([0x90 | self.channel, pitch, velocity])))
            events.append((end, 2, bytes([0x80 | self.channel, pitch, 64])))
        return events

    def encode(self):
        events = self.events + (self._note_events() if self.channel is not None else [])
        # Stable order: meta and setup first, then releases before new strikes at one tick.
        events.sort(key=lambda e: (e[0], e[1]))
        last_tick = max([self.end_tick] + [e[0] for e in events])
        body = bytearray()
        now = 0
        for tick, _, data in events:
            body += vlq(tick - now) + data
            now = tick
        body += vlq(last_tick - now) + meta(0x2F, b"")
        return b"MTrk" + struct.pack(">I", len(body)) + bytes(body)


def smf(tracks, division):
    head = b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), division)
    return head + b"".join(t.encode() for t in tracks)
