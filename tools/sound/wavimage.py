"""RIFF/WAVE image building and small DSP helpers for the game's 8-bit mono effects."""

import math
import struct

RATE = 11025


def chunk(tag, payload, pad=True):
    """One RIFF chunk; odd payloads get the pad byte unless the caller ends the file with it."""
    body = tag + struct.pack("<I", len(payload)) + payload
    if pad and len(payload) % 2:
        body += b"\0"
    return body


def fmt_chunk():
    # PCM, mono, 11,025 samples/s, 11,025 bytes/s, block align 1, 8 bits.
    return chunk(b"fmt ", struct.pack("<HHIIHH", 1, 1, RATE, RATE, 1, 8))


def fact_chunk(sample_count):
    return chunk(b"fact", struct.pack("<I", sample_count))


def info_list_chunk(fields, payload_size):
    """A LIST/INFO chunk whose payload is exactly payload_size bytes.

    The last field's text is padded with spaces so the chunk fills its slot exactly;
    every text stays NUL-terminated and every sub-chunk even-sized.
    """
    def sub(tag, text):
        raw = text.encode("ascii") + b"\0"
        if len(raw) % 2:
            raw += b"\0"
        return chunk(tag, raw)

    head = b"INFO" + b"".join(sub(t, s) for t, s in fields[:-1])
    last_tag, last_text = fields[-1]
    room = payload_size - len(head) - 8  # bytes left for the last text and its NUL
    if room < len(last_text) + 1 or room % 2:
        raise ValueError("INFO texts do not fit the LIST chunk")
    raw = last_text.encode("ascii").ljust(room - 1, b" ") + b"\0"
    payload = head + chunk(last_tag, raw)
    assert len(payload) == payload_size
    return chunk(b"LIST", payload)


def riff(chunks):
    body = b"WAVE" + b"".join(chunks)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def to_u8(samples):
    """Floats in [-1, 1] to unsigned 8-bit, silence at 128."""
    out = bytearray()
    for x in samples:
        v = int(round(128 + 127 * x))
        out.append(min(255, max(0, v)))
    return bytes(out)


def normalise(samples, peak):
    top = max(abs(x) for x in samples) or 1.0
    return [x * peak / top for x in samples]


def fade_edges(samples, fade_in, fade_out):
    """Raised-cosine fades so the sound starts and ends at the midpoint without a click."""
    n = len(samples)
    out = list(samples)
    for i in range(min(fade_in, n)):
        out[i] *= 0.5 - 0.5 * math.cos(math.pi * i / fade_in)
    for i in range(min(fade_out, n)):
        out[n - 1 - i] *= 0.5 - 0.5 * math.cos(math.pi * i / fade_out)
    out[0] = 0.0
    out[-1] = 0.0
    return out


class BandPass:
    """Constant-peak band-pass biquad (audio EQ cookbook)."""

    def __init__(self, centre, q):
        w = 2 * math.pi * centre / RATE
        alpha = math.sin(w) / (2 * q)
        a0 = 1 + alpha
        self.b0, self.b2 = alpha / a0, -alpha / a0
        self.a1, self.a2 = -2 * math.cos(w) / a0, (1 - alpha) / a0
        self.x1 = self.x2 = self.y1 = self.y2 = 0.0

    def __call__(self, x):
        y = self.b0 * x + self.b2 * self.x2 - self.a1 * self.y1 - self.a2 * self.y2
        self.x2, self.x1 = self.x1, x
        self.y2, self.y1 = self.y1, y
        return y


class LowPass:
    """Butterworth-style low-pass biquad, used to take the edge off noise."""

    def __init__(self, cutoff, q=0.707):
        w = 2 * math.pi * cutoff / RATE
        alpha = math.sin(w) / (2 * q)
        c = math.cos(w)
        a0 = 1 + alpha
        self.b0 = self.b2 = (1 - c) / 2 / a0
        self.b1 = (1 - c) / a0
        self.a1, self.a2 = -2 * c / a0, (1 - alpha) / a0
        self.x1 = self.x2 = self.y1 = self.y2 = 0.0

    def __call__(self, x):
        y = (self.b0 * x + self.b1 * self.x1 + self.b2 * self.x2
             - self.a1 * self.y1 - self.a2 * self.y2)
        self.x2, self.x1 = self.x1, x
        self.y2, self.y1 = self.y1, y
        return y
