#!/usr/bin/env python3
"""Checks the committed sound assets byte by byte and that the generators reproduce them.

Usage: check_sound_assets.py [asset directory]   (default: assets/sound)
Exits non-zero and lists every problem found.
"""

import os
import struct
import sys
import tempfile

import make_effects
import make_tune

HERE = os.path.dirname(os.path.abspath(__file__))
FMT = (1, 1, 11025, 11025, 1, 8)

# name: (image bytes, data bytes, chunk order with payload sizes)
WAVES = {
    "pop1.wav": (1758, 1714, [("fmt ", 16), ("data", 1714)]),
    "bonus.wav": (12118, 11966, [("fmt ", 16), ("fact", 4), ("data", 11966), ("LIST", 88)]),
    "crowd.wav": (8903, 8859, [("fmt ", 16), ("data", 8859)]),
}


class Problems(list):
    def expect(self, ok, text):
        if not ok:
            self.append(text)


def chunks_of(image, problems, name):
    """(tag, payload) pairs after 'WAVE'; an odd last chunk may lack its pad byte."""
    out, pos = [], 12
    while pos < len(image):
        if pos + 8 > len(image):
            problems.append(f"{name}: truncated chunk header at {pos}")
            break
        tag = image[pos:pos + 4].decode("latin-1")
        size = struct.unpack("<I", image[pos + 4:pos + 8])[0]
        payload = image[pos + 8:pos + 8 + size]
        problems.expect(len(payload) == size, f"{name}: chunk {tag} runs past the end")
        out.append((tag, payload))
        pos += 8 + size + (size % 2)
    return out


def check_info(payload, problems):
    problems.expect(payload[:4] == b"INFO", "bonus.wav: LIST is not INFO")
    pos = 4
    while pos < len(payload):
        tag = payload[pos:pos + 4]
        size = struct.unpack("<I", payload[pos + 4:pos + 8])[0]
        text = payload[pos + 8:pos + 8 + size]
        problems.expect(tag.isalpha() and tag.isupper(), f"bonus.wav: bad INFO tag {tag!r}")
        problems.expect(size % 2 == 0 and text.endswith(b"\0"),
                        f"bonus.wav: INFO {tag!r} not an even NUL-terminated text")
        pos += 8 + size
    problems.expect(pos == len(payload), "bonus.wav: INFO fields do not fill the LIST chunk")


def check_wave(name, image, problems):
    total, data_size, layout = WAVES[name]
    problems.expect(len(image) == total, f"{name}: {len(image)} bytes, want {total}")
    problems.expect(image[:4] == b"RIFF" and image[8:12] == b"WAVE", f"{name}: not RIFF/WAVE")
    problems.expect(struct.unpack("<I", image[4:8])[0] == total - 8, f"{name}: RIFF size")
    chunks = chunks_of(image, problems, name)
    problems.expect([(t, len(p)) for t, p in chunks] == layout,
                    f"{name}: chunks {[(t, len(p)) for t, p in chunks]}, want {layout}")
    found = dict(chunks)
    if "fmt " in found:
        problems.expect(struct.unpack("<HHIIHH", found["fmt "]) == FMT, f"{name}: fmt values")
    if "fact" in found:
        problems.expect(struct.unpack("<I", found["fact"])[0] == data_size,
                        f"{name}: fact sample count")
    if "LIST" in found:
        check_info(found["LIST"], problems)
    data = found.get("data", b"")
    if data:
        problems.expect(data[0] == 128 and data[-1] == 128, f"{name}: must start and end at 128")
        problems.expect(min(data) > 0 and max(data) < 255, f"{name}: clipped samples")


def read_vlq(data, pos):
    value = 0
    while True:
        byte = data[pos]
        pos += 1
        value = (value << 7) | (byte & 0x7F)
        if byte < 0x80:
            return value, pos


def parse_track(data):
    """(tick, status, payload) for every event; meta events have status 0xFF."""
    events, pos, tick, running = [], 0, 0, None
    while pos < len(data):
        delta, pos = read_vlq(data, pos)
        tick += delta
        status = data[pos]
        if status == 0xFF:
            kind = data[pos + 1]
            length, pos = read_vlq(data, pos + 2)
            events.append((tick, 0xFF, bytes([kind]) + data[pos:pos + length]))
            pos += length
            continue
        if status >= 0x80:
            running, pos = status, pos + 1
        size = 1 if running >> 4 in (0xC, 0xD) else 2
        events.append((tick, running, data[pos:pos + size]))
        pos += size
    return events


def midi_tracks(blob, problems):
    problems.expect(blob[:4] == b"MThd", "mymidi.mid: no MThd")
    length, fmt, count, division = struct.unpack(">IHHH", blob[4:14])
    problems.expect((length, fmt, count, division) == (6, 1, 10, 120),
                    f"mymidi.mid: header {(length, fmt, count, division)}")
    tracks, pos = [], 14
    while pos < len(blob):
        problems.expect(blob[pos:pos + 4] == b"MTrk", f"mymidi.mid: no MTrk at {pos}")
        size = struct.unpack(">I", blob[pos + 4:pos + 8])[0]
        tracks.append(parse_track(blob[pos + 8:pos + 8 + size]))
        pos += 8 + size
    problems.expect(len(tracks) == count, "mymidi.mid: track count differs from header")
    return tracks


def check_conductor(events, problems):
    metas = {}
    for _, status, payload in events:
        problems.expect(status == 0xFF, "mymidi.mid: first track holds a non-meta event")
        metas.setdefault(payload[0], []).append(payload[1:])
    problems.expect(metas.get(0x58) == [bytes([4, 2, 24, 8])], "mymidi.mid: time signature")
    problems.expect(metas.get(0x59) == [bytes([1, 0])], "mymidi.mid: key signature")
    problems.expect(any(b"Quelvara theme" in t for t in metas.get(0x01, [])),
                    "mymidi.mid: credit text")
    tempos = [(tick, 60_000_000 / int.from_bytes(p[1:], "big"))
              for tick, status, p in events if p[0] == 0x51]
    problems.expect(len(tempos) > 1 and tempos[0][0] == 0 and 68 <= tempos[0][1] <= 100,
                    "mymidi.mid: tempo map must start at tick 0 at 68-100 per minute")
    problems.expect(all(50 <= bpm <= 100 for _, bpm in tempos), "mymidi.mid: tempo range")
    return tempos


def seconds_at(tick, tempos, division=120):
    seconds, last_tick, bpm = 0.0, 0, tempos[0][1]
    for at, new_bpm in tempos:
        if at >= tick:
            break
        seconds += (at - last_tick) / division * 60 / bpm
        last_tick, bpm = at, new_bpm
    return seconds + (tick - last_tick) / division * 60 / bpm


def check_part(index, events, problems):
    """Returns the part's channel; checks programs, velocities and note pairing."""
    channels = {status & 0x0F for _, status, _ in events if status != 0xFF}
    problems.expect(len(channels) == 1, f"mymidi.mid: track {index} uses channels {channels}")
    channel = min(channels) if channels else -1
    programs = [i for i, (_, s, _) in enumerate(events) if s >> 4 == 0xC]
    first_note = next((i for i, (_, s, p) in enumerate(events)
                       if s >> 4 == 0x9 and p[1] > 0), len(events))
    if channel == 9:
        problems.expect(not programs, "mymidi.mid: percussion has a program change")
    else:
        problems.expect(len(programs) == 1 and programs[0] < first_note
                        and events[programs[0]][0] == 0,
                        f"mymidi.mid: track {index} needs one program change at its start")
    sounding = {}
    for _, status, payload in events:
        if status >> 4 == 0x9 and payload[1] > 0:
            problems.expect(payload[1] <= 100, f"mymidi.mid: loud note on channel {channel}")
            sounding[payload[0]] = sounding.get(payload[0], 0) + 1
        elif status >> 4 in (0x8, 0x9):
            sounding[payload[0]] = sounding.get(payload[0], 0) - 1
    problems.expect(all(v == 0 for v in sounding.values()),
                    f"mymidi.mid: unmatched notes on channel {channel}")
    return channel


def check_midi(blob, problems):
    tracks = midi_tracks(blob, problems)
    if len(tracks) != 10:
        return None
    tempos = check_conductor(tracks[0], problems)
    channels = [check_part(i + 1, t, problems) for i, t in enumerate(tracks[1:])]
    problems.expect(sorted(channels) == [0, 1, 2, 3, 4, 5, 6, 7, 9],
                    f"mymidi.mid: channels {channels}")
    end = max(t[-1][0] for t in tracks)
    length = seconds_at(end, tempos)
    problems.expect(120 <= length <= 240, f"mymidi.mid: {length:.1f} s long")
    return length


def check_reproducible(assets, problems):
    with tempfile.TemporaryDirectory() as scratch:
        make_effects.write_all(scratch)
        with open(os.path.join(scratch, "mymidi.mid"), "wb") as f:
            f.write(make_tune.build())
        for name in list(WAVES) + ["mymidi.mid"]:
            with open(os.path.join(scratch, name), "rb") as fresh, \
                    open(os.path.join(assets, name), "rb") as kept:
                problems.expect(fresh.read() == kept.read(),
                                f"{name}: generator output differs from the committed file")


def main():
    assets = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "assets", "sound")
    problems = Problems()
    for name in WAVES:
        with open(os.path.join(assets, name), "rb") as f:
            check_wave(name, f.read(), problems)
    with open(os.path.join(assets, "mymidi.mid"), "rb") as f:
        length = check_midi(f.read(), problems)
    check_reproducible(assets, problems)
    for text in problems:
        print("FAIL", text)
    if not problems:
        print(f"sound assets OK (tune {length:.1f} s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
