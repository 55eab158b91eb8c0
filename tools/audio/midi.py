"""A small Standard MIDI File writer and the note-data notation our tunes use.

Standard library only. A `Song` holds tracks of notes measured in beats; it
writes a format 1 file with one tempo, one time signature and one channel per
track. Melodies are written as text, one token per note:

    "C5:1 A4:0.5 r:0.5 F#5:1.5 Bb4:2"

`name:beats`, where the name is a note (C, C#, Db ... B, then the octave, with
C4 = MIDI 60) or `r` for a rest. A trailing `!` accents the note and a
trailing `.` plays it short (staccato), e.g. "G5:0.5." or "C6:1!".
"""

import struct

TICKS_PER_BEAT = 480

_STEPS = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def note_number(name):
    """MIDI number of a note name such as "C4" (60), "F#5" or "Bb3"."""
    letter = name[0].upper()
    rest = name[1:]
    shift = 0
    while rest and rest[0] in "#b":
        shift += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + _STEPS[letter] + shift


def parse_line(text, start=0.0, velocity=80, gate=0.92):
    """Notes of a melody line as (beat, length, pitch, velocity) tuples.

    Returns the notes and the beat just after the last token, so lines can be
    chained bar after bar.
    """
    notes = []
    beat = float(start)
    for token in text.split():
        accent = token.endswith("!")
        token = token.rstrip("!")
        short = token.endswith(".")
        token = token.rstrip(".")
        name, length = token.split(":")
        length = float(length)
        if name != "r":
            vel = min(127, velocity + (18 if accent else 0))
            played = length * (0.45 if short else gate)
            notes.append((beat, played, note_number(name), vel))
        beat += length
    return notes, beat


def _vlq(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append((value & 0x7F) | 0x80)
        value >>= 7
    return bytes(reversed(out))


class Track:
    """One instrument on one channel: a GM program and its notes."""

    def __init__(self, name, program, channel, volume=100, pan=64, reverb=40):
        self.name = name
        self.program = program
        self.channel = channel
        self.volume = volume
        self.pan = pan
        self.reverb = reverb
        self.notes = []  # (beat, length, pitch, velocity)

    def add(self, beat, length, pitch, velocity=80):
        if isinstance(pitch, str):
            pitch = note_number(pitch)
        self.notes.append((float(beat), float(length), int(pitch), int(velocity)))

    def line(self, text, start, velocity=80, gate=0.92):
        """Adds a melody line (see the module notes); returns the beat after it."""
        notes, end = parse_line(text, start, velocity, gate)
        self.notes.extend(notes)
        return end

    def chord(self, beat, length, pitches, velocity=70):
        for p in pitches:
            self.add(beat, length, p, velocity)


class Song:
    """Tracks sharing one tempo and metre; writes a format 1 MIDI file."""

    def __init__(self, bpm, beats_per_bar=4):
        self.bpm = bpm
        self.beats_per_bar = beats_per_bar
        self.tracks = []

    def track(self, name, program, channel, **settings):
        t = Track(name, program, channel, **settings)
        self.tracks.append(t)
        return t

    def seconds(self, beats):
        return beats * 60.0 / self.bpm

    def write(self, path, length_beats, repeats=1, tail_beats=8):
        """Writes the song, its first `length_beats` repeated `repeats` times,
        followed by `tail_beats` of silence so reverb and decays ring out."""
        chunks = [self._tempo_track(length_beats * repeats + tail_beats)]
        for t in self.tracks:
            chunks.append(self._note_track(t, length_beats, repeats, tail_beats))
        header = b"MThd" + struct.pack(">IHHH", 6, 1, len(chunks), TICKS_PER_BEAT)
        with open(path, "wb") as f:
            f.write(header)
            for c in chunks:
                f.write(b"MTrk" + struct.pack(">I", len(c)) + c)

    def _tempo_track(self, total_beats):
        usec = int(round(60_000_000 / self.bpm))
        data = bytearray()
        data += _vlq(0) + b"\xff\x51\x03" + usec.to_bytes(3, "big")
        denominator_power = 2  # quarter-note beats
        data += _vlq(0) + b"\xff\x58\x04" + bytes([self.beats_per_bar, denominator_power, 24, 8])
        data += _vlq(int(round(total_beats * TICKS_PER_BEAT))) + b"\xff\x2f\x00"
        return bytes(data)

    def _note_track(self, t, length_beats, repeats, tail_beats):
        ch = t.channel
        events = []  # (tick, order, bytes): note-offs sort before note-ons at one tick
        name = t.name.encode("ascii")
        events.append((0, 0, b"\xff\x03" + _vlq(len(name)) + name))
        if ch != 9:
            events.append((0, 1, bytes([0xC0 | ch, t.program])))
        events.append((0, 1, bytes([0xB0 | ch, 7, t.volume])))
        events.append((0, 1, bytes([0xB0 | ch, 10, t.pan])))
        events.append((0, 1, bytes([0xB0 | ch, 91, t.reverb])))
        events.append((0, 1, bytes([0xB0 | ch, 93, 0])))
        for r in range(repeats):
            offset = r * length_beats
            for beat, length, pitch, vel in t.notes:
                if beat >= length_beats:
                    continue
                on = int(round((beat + offset) * TICKS_PER_BEAT))
                off = int(round((beat + offset + length) * TICKS_PER_BEAT))
                events.append((on, 3, bytes([0x90 | ch, pitch, vel])))
                events.append((max(off, on + 1), 2, bytes([0x80 | ch, pitch, 0])))
        end = int(round((length_beats * repeats + tail_beats) * TICKS_PER_BEAT))
        events.sort(key=lambda e: (e[0], e[1]))
        data = bytearray()
        now = 0
        for tick, _, msg in events:
            tick = min(tick, end)
            data += _vlq(tick - now) + msg
            now = tick
        data += _vlq(end - now) + b"\xff\x2f\x00"
        return bytes(data)
