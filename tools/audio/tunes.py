"""The game's music, written as note data.

Each piece is a function that builds a `midi.Song` and returns it with the
length of its loop in beats. All loops are whole bars; the renderer plays the
loop several times and keeps one pass from the middle (see render.py), so the
last bar leads straight back into the first.

General MIDI programs used (0-based): 0 grand piano, 8 celesta, 9 glockenspiel,
10 music box, 11 vibraphone, 12 marimba, 24 nylon guitar, 32 acoustic bass,
42 cello, 45 pizzicato strings, 46 harp, 47 timpani, 48/49 string ensembles,
52 choir aahs, 60 french horn, 68 oboe, 70 bassoon, 71 clarinet, 73 flute,
89 warm pad; channel 10 (index 9) is the GM drum kit.
"""

import random
import re

from midi import Song, note_number

_QUALITY = {
    "": (0, 4, 7),
    "m": (0, 3, 7),
    "7": (0, 4, 7, 10),
    "m7": (0, 3, 7, 10),
    "maj7": (0, 4, 7, 11),
    "add9": (0, 4, 7, 14),
    "sus4": (0, 5, 7),
    "6": (0, 4, 7, 9),
    "dim": (0, 3, 6),
}
_PC = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def _pc(name):
    pc = _PC[name[0]]
    for c in name[1:]:
        pc += 1 if c == "#" else -1
    return pc % 12


def chord(name):
    """(root pitch class, intervals, bass pitch class) of a name like "C7/E"."""
    m = re.fullmatch(r"([A-G][#b]?)([a-z0-9]*)(?:/([A-G][#b]?))?", name)
    root = _pc(m.group(1))
    intervals = _QUALITY[m.group(2)]
    bass = _pc(m.group(3)) if m.group(3) else root
    return root, intervals, bass


def voicing(name, low, count=None):
    """Chord tones of `name` placed upwards from MIDI note `low` (close position)."""
    root, intervals, _ = chord(name)
    pcs = [(root + i) % 12 for i in intervals]
    if count:
        pcs = pcs[:count]
    out = []
    for pc in pcs:
        p = low + ((pc - low) % 12)
        out.append(p)
    return sorted(out)


def bass_note(name, low):
    _, _, bass = chord(name)
    return low + ((bass - low) % 12)


def fifth_below(name, bass):
    """The chord's fifth (of its root, not of a slash bass) just below `bass`,
    or above it when it would fall under E1."""
    root, _, _ = chord(name)
    p = bass - ((bass - (root + 7)) % 12 or 12)
    return p + 12 if p < 28 else p


def fifth_above(name, bass):
    """The chord's fifth just above `bass`."""
    root, _, _ = chord(name)
    return bass + ((root + 7 - bass) % 12 or 12)


def arpeggio_tones(name, low):
    """Bass note then chord tones rising over two octaves, for broken chords."""
    root, intervals, bass = chord(name)
    b = bass_note(name, low)
    tones = [b]
    for octave in (12, 24):
        for i in intervals[:3] if len(intervals) > 3 and octave == 24 else intervals:
            p = low + ((root + i - low) % 12) + octave
            tones.append(p)
    return sorted(set(tones))


def bars_of(progression):
    """Splits "F C/E | Dm" style text: one entry per bar, each a list of chords
    that share the bar equally."""
    return [bar.split() for bar in progression.split("|") if bar.strip()]


def each_chord(bars, beats_per_bar):
    """Yields (beat, length, chord name) for a bar list from `bars_of`."""
    for i, bar in enumerate(bars):
        part = beats_per_bar / len(bar)
        for j, name in enumerate(bar):
            yield i * beats_per_bar + j * part, part, name


def humanise(track, seed, spread=6):
    """Small fixed velocity variations so repeated notes do not sound stamped."""
    rng = random.Random(seed)
    track.notes = [(b, l, p, max(1, min(127, v + rng.randint(-spread, spread))))
                   for b, l, p, v in track.notes]


# The wumble theme: heard on the title, in the ending and on the music box.
THEME_A = [
    "C5:1.5 A4:0.5 C5:1 F5:1",
    "E5:1.5 D5:0.5 C5:2",
    "D5:1 F5:1 A5:1 G5:0.5 F5:0.5",
    "F5:2 D5:2",
    "C5:1.5 A4:0.5 C5:1 F5:1",
    "G5:1.5 F5:0.5 D5:2",
    "Bb4:1 D5:1 F5:1 E5:0.5 D5:0.5",
    "E5:1 G5:1 C5:2",
]
THEME_B = [
    "C5:1.5 A4:0.5 C5:1 F5:1",
    "E5:1.5 D5:0.5 C5:1 G5:1",
    "A5:1.5 G5:0.5 F5:1 A5:1",
    "Bb5:1.5 A5:0.5 G5:2",
    "G5:1 F5:1 D5:1 Bb4:1",
    "C5:1 D5:1 E5:1 G5:1",
    "F5:4",
    "r:2 G4:1 Bb4:1",
]
THEME_A_CHORDS = "F | C/E | Dm | Bb | F/A | Bb | Gm7 | C7"
THEME_B_CHORDS = "F | C/E | Dm | Bb | Gm | C | F | C7"


def lines(track, bar_lines, first_bar, beats_per_bar, velocity=80, gate=0.92, transpose=0):
    for i, text in enumerate(bar_lines):
        start = (first_bar + i) * beats_per_bar
        before = len(track.notes)
        track.line(text, start, velocity, gate)
        if transpose:
            track.notes[before:] = [(b, l, p + transpose, v) for b, l, p, v in track.notes[before:]]


def title():
    """Gentle and inviting: piano broken chords, soft strings, celesta then flute
    singing the theme. F major, 80 bpm, 16 bars."""
    s = Song(80)
    celesta = s.track("celesta", 8, 0, volume=110, pan=50, reverb=70)
    flute = s.track("flute", 73, 1, volume=76, pan=74, reverb=70)
    piano = s.track("piano", 0, 2, volume=84, pan=60, reverb=60)
    strings = s.track("strings", 49, 3, volume=70, pan=64, reverb=80)
    bass = s.track("bass", 32, 4, volume=80, pan=64, reverb=30)
    bars = bars_of(THEME_A_CHORDS + " | " + THEME_B_CHORDS)
    lines(celesta, THEME_A, 0, 4, velocity=78)
    lines(flute, THEME_B, 8, 4, velocity=84)
    # The celesta answers the flute's long notes in the second half.
    celesta.line("r:2 A5:0.5 C6:0.5 F6:1", 14 * 4, 56)
    for beat, length, name in each_chord(bars, 4):
        tones = arpeggio_tones(name, note_number("F2"))
        pattern = [0, 2, 3, 4, 5, 4, 3, 2]
        for k, idx in enumerate(pattern):
            piano.add(beat + k * 0.5, min(0.9, length - k * 0.5), tones[min(idx, len(tones) - 1)],
                      52 if k else 60)
        strings.chord(beat, length, voicing(name, note_number("A3"), 3), 46)
        bass.add(beat, 1.8, bass_note(name, note_number("F2")), 66)
        bass.add(beat + 2, 1.8, bass_note(name, note_number("F2")), 56)
    for t, seed in ((piano, 1), (celesta, 2), (flute, 3)):
        humanise(t, seed)
    return s, 64


def room():
    """The room by day and night: cosy and playful, light enough to run for
    hours. G major, 96 bpm, 32 bars in the form A A' B A''."""
    s = Song(96)
    clarinet = s.track("clarinet", 71, 0, volume=86, pan=56, reverb=50)
    flute = s.track("flute", 73, 1, volume=95, pan=72, reverb=55)
    vibes = s.track("vibraphone", 11, 2, volume=127, pan=70, reverb=60)
    marimba = s.track("marimba", 12, 3, volume=82, pan=44, reverb=40)
    pizz = s.track("pizzicato bass", 45, 4, volume=81, pan=64, reverb=35)
    guitar = s.track("guitar", 24, 5, volume=66, pan=84, reverb=45)
    drums = s.track("shaker", 0, 9, volume=100, pan=70, reverb=30)

    a_melody = [
        "D5:0.5. G5:0.5. r:0.5 G5:0.5 A5:0.5 G5:0.5 E5:0.5 D5:0.5",
        "E5:0.5. G5:0.5. r:0.5 B5:0.5 A5:1 G5:0.5 E5:0.5",
        "C5:0.5 E5:0.5 G5:0.5 E5:0.5 A5:1 G5:1",
        "F#5:0.5 E5:0.5 D5:0.5 E5:0.5 F#5:1 r:1",
        "D5:0.5. G5:0.5. r:0.5 G5:0.5 A5:0.5 B5:0.5 D6:0.5 B5:0.5",
        "B5:0.5 G5:0.5 E5:0.5 G5:0.5 B5:1 A5:0.5 G5:0.5",
        "A5:1 C6:0.5 E6:0.5 D6:1 F#5:1",
        "G5:1.5 D5:0.5 G4:1 r:1",
    ]
    a2_melody = list(a_melody)
    a2_melody[3] = "F#5:0.5 E5:0.5 D5:0.5 E5:0.5 F#5:0.5 A5:0.5 D6:1"
    a2_melody[7] = "G5:1 B5:0.5 A5:0.5 G5:1 r:1"
    b_melody = [
        "E5:1.5 D5:0.5 C5:1 E5:1",
        "F#5:2 A5:2",
        "F#5:1.5 E5:0.5 D5:1 F#5:1",
        "G5:2 B4:2",
        "C5:1 E5:1 A5:1 G5:1",
        "F#5:1.5 E5:0.5 D5:2",
        "E5:1 G5:1 C6:1 B5:1",
        "A5:2 F#5:1 r:1",
    ]
    a_chords = "G | Em | C | D | G | Em | Am D | G"
    b_chords = "C | D | Bm | Em | Am | D | C | D7"
    lines(clarinet, a_melody, 0, 4, 82, transpose=-12)
    lines(flute, a2_melody, 8, 4, 76)
    lines(vibes, b_melody, 16, 4, 100)
    lines(clarinet, a2_melody, 24, 4, 82, transpose=-12)
    lines(vibes, a2_melody, 24, 4, 36)  # a soft double

    bars = bars_of(" | ".join([a_chords, a_chords, b_chords, a_chords]))
    for beat, length, name in each_chord(bars, 4):
        low = bass_note(name, note_number("G2"))
        fifth = fifth_above(name, low)
        if fifth > note_number("D4"):
            fifth -= 12
        if length == 4:
            pizz.add(beat, 0.5, low, 88)
            pizz.add(beat + 2, 0.5, fifth, 76)
        else:
            pizz.add(beat, 0.5, low, 86)
        section = int(beat // 32)
        comp = voicing(name, note_number("B3"), 3)
        if section == 2:
            # B section: the marimba rolls gently instead of bouncing.
            for k in range(int(length * 2)):
                marimba.add(beat + k * 0.5, 0.4, comp[k % len(comp)] + 12, 40)
        else:
            for off in (0.5, 1.5, 2.5, 3.5)[: int(length)]:
                if off < length:
                    marimba.chord(beat + off, 0.25, comp, 50)
        if section in (1, 3):
            for k, off in enumerate((0, 0.75, 1.5, 2.5, 3)[: 5 if length == 4 else 2]):
                guitar.chord(beat + off, 0.6, voicing(name, note_number("G3"), 3), 40 if k else 48)
    for bar in range(32):
        if 16 <= bar < 24:
            continue
        for k in range(8):
            drums.add(bar * 4 + k * 0.5, 0.2, 70, 44 if k % 2 else 30)
    for t, seed in ((clarinet, 11), (flute, 12), (vibes, 13), (marimba, 14), (pizz, 15), (drums, 16)):
        humanise(t, seed)
    return s, 128


def god():
    """The god's music: mystical and warm. A choir and a warm pad over a held D,
    the raised fourth of the E/D chord giving the shimmer, harp arpeggios and a
    sparse celesta line. 64 bpm, 16 bars."""
    s = Song(64)
    choir = s.track("choir", 52, 0, volume=70, pan=64, reverb=100)
    pad = s.track("warm pad", 89, 1, volume=70, pan=64, reverb=90)
    harp = s.track("harp", 46, 2, volume=90, pan=48, reverb=80)
    celesta = s.track("celesta", 8, 3, volume=120, pan=80, reverb=100)
    cello = s.track("cello", 42, 4, volume=70, pan=64, reverb=70)
    progression = ("D | E/D | D | E/D | Bm | G | Em7 | A | "
                   "D | E/D | F#m | Bm | G | Gm | D | Asus4 A")
    bars = bars_of(progression)
    melody = [
        "r:1 A5:1 F#5:1 E5:1",
        "G#5:3 B5:1",
        "A5:2 F#5:1 D5:1",
        "E5:3 r:1",
        "r:1 D5:1 F#5:1 B5:1",
        "A5:2 G5:1 D5:1",
        "E5:1 G5:1 B5:1 D6:1",
        "C#6:3 r:1",
        "r:1 A5:1 F#5:1 E5:1",
        "G#5:2 B5:1 E6:1",
        "C#6:2 A5:1 F#5:1",
        "D6:2 B5:2",
        "B5:1 D6:1 G6:1.5 F#6:0.5",
        "E6:1 D6:1 Bb5:2",
        "A5:4",
        "r:4",
    ]
    lines(celesta, melody, 0, 4, 72)
    for beat, length, name in each_chord(bars, 4):
        low = note_number("F#3")
        choir.chord(beat, length, voicing(name, low, 3), 56)
        pad.chord(beat, length, voicing(name, note_number("D3"), 4), 50)
        b = bass_note(name, note_number("D2"))
        cello.add(beat, length * 0.98, b, 60)
        tones = arpeggio_tones(name, note_number("D3"))
        steps = int(length * 2)
        for k in range(steps):
            harp.add(beat + k * 0.5, min(1.6, length - k * 0.5), tones[(k + 1) % len(tones)],
                     58 - (k % 4) * 3)
    for t, seed in ((harp, 21), (celesta, 22)):
        humanise(t, seed, 5)
    return s, 64


def book():
    """The picture book: light and curious. Pizzicato tiptoeing in F major with
    chromatic neighbour notes, a bassoon, glockenspiel answers and a soft wood
    block. 108 bpm, 24 bars (A A' B)."""
    s = Song(108)
    pizz = s.track("pizzicato", 45, 0, volume=100, pan=58, reverb=40)
    bassoon = s.track("bassoon", 70, 1, volume=88, pan=70, reverb=40)
    glock = s.track("glockenspiel", 9, 2, volume=120, pan=84, reverb=60)
    clarinet = s.track("clarinet", 71, 3, volume=70, pan=40, reverb=50)
    drums = s.track("wood block", 0, 9, volume=100, pan=50, reverb=30)
    a = [
        "C5:0.5. r:0.5 A4:0.5. r:0.5 C5:0.5. D5:0.5. C5:0.5. r:0.5",
        "D5:0.5. r:0.5 F5:0.5. r:0.5 E5:0.5. F5:0.5. D5:1",
        "Bb4:0.5. r:0.5 D5:0.5. r:0.5 G5:0.5. F#5:0.5. G5:0.5. A5:0.5.",
        "Bb5:1 A5:0.5. G5:0.5. E5:1 r:1",
        "C5:0.5. r:0.5 A4:0.5. r:0.5 C5:0.5. D5:0.5. C5:0.5. r:0.5",
        "F5:0.5. r:0.5 A5:0.5. r:0.5 G#5:0.5. A5:0.5. F5:1",
        "G5:0.5. F5:0.5. E5:0.5. D5:0.5. B4:0.5. D5:0.5. G5:1",
        "E5:0.5. r:0.5 C5:0.5. r:0.5 C5:1 r:1",
    ]
    a2 = list(a)
    a2[6] = "G5:0.5. F5:0.5. E5:0.5. D5:0.5. C5:0.5. E5:0.5. G5:0.5. Bb5:0.5."
    a2[7] = "A5:0.5. r:0.5 C5:0.5. r:0.5 F5:1 r:1"
    b = [
        "D4:1 F4:1 Bb4:1.5 A4:0.5",
        "G4:1 E4:1 C#4:2",
        "D4:0.5 E4:0.5 F4:0.5 G4:0.5 A4:1 D5:1",
        "C5:1.5 A4:0.5 F4:2",
        "D4:1 F4:1 Bb4:1 D5:1",
        "C5:1 Bb4:0.5 A4:0.5 G4:2",
        "E4:0.5 G4:0.5 C5:0.5 E5:0.5 D5:1 C5:1",
        "Bb4:1 G4:1 E4:1 r:1",
    ]
    lines(pizz, a, 0, 4, 92)
    lines(pizz, a2, 8, 4, 92)
    lines(glock, a2, 8, 4, 40)
    lines(bassoon, b, 16, 4, 100, gate=0.96)
    # Glockenspiel questions at the ends of the A phrases.
    for bar in (1, 3, 5, 9, 11, 13):
        glock.line("r:2 C6:0.5. D6:0.5. F6:0.5. r:0.5", bar * 4, 52)
    glock.line("r:2 E6:0.5. G6:0.5. C7:0.5. r:0.5", 7 * 4, 54)
    chords = ("F | Dm | Gm | C7 | F | Dm | G7 | C | "
              "F | Dm | Gm | C7 | F | Dm | Gm C | F | "
              "Bb | A7 | Dm | Dm/C | Bb | Gm | C | C7")
    for beat, length, name in each_chord(bars_of(chords), 4):
        section_b = beat >= 64
        low = bass_note(name, note_number("F2"))
        if section_b:
            # Under the bassoon's tune the pizzicato takes the bass and chords.
            pizz.add(beat, 0.5, low, 70)
            for off in (1, 2, 3)[: int(length) - 1]:
                pizz.chord(beat + off, 0.4, voicing(name, note_number("A3"), 3), 50)
            clarinet.chord(beat, length, voicing(name, note_number("F4"), 2), 40)
        else:
            fifth = fifth_above(name, low)
            for k in range(int(length)):
                bassoon.add(beat + k, 0.4, low if k % 2 == 0 else fifth, 84 if k % 2 == 0 else 74)
    for bar in range(24):
        drums.add(bar * 4 + 1, 0.2, 76, 40)
        drums.add(bar * 4 + 3, 0.2, 77, 36)
        if bar % 4 == 3:
            drums.add(bar * 4 + 3.5, 0.2, 76, 30)
    for t, seed in ((pizz, 31), (bassoon, 32), (glock, 33), (drums, 34)):
        humanise(t, seed)
    return s, 96


def orgel():
    """The music box: a waltz on the music box alone, the wumble theme's
    cousin. C major, 3/4, 92 bpm, 32 bars."""
    s = Song(92, beats_per_bar=3)
    box = s.track("music box", 10, 0, volume=104, pan=60, reverb=60)
    low = s.track("music box low", 10, 1, volume=92, pan=68, reverb=60)
    melody = [
        "E6:1 D6:0.5 C6:0.5 G5:1", "D6:1.5 C6:0.5 B5:1", "C6:1 E6:1 A6:1", "G6:2 E6:1",
        "F6:1.5 E6:0.5 D6:1", "E6:1 D6:0.5 C6:0.5 G5:1", "A5:1 C6:1 F6:1", "D6:2 r:1",
        "E6:1 D6:0.5 C6:0.5 G5:1", "D6:1.5 C6:0.5 B5:1", "C6:1 E6:1 A6:1", "A6:1.5 G6:0.5 F6:1",
        "E6:1 G6:1 C6:1", "D6:1 F6:0.5 E6:0.5 D6:1", "C6:3", "r:1 G5:1 G5:1",
        "A5:1 C6:1 F6:1", "G6:1.5 F6:0.5 D6:1", "E6:1 G6:1 B6:1", "A6:2 E6:1",
        "F6:1 D6:1 A5:1", "B5:1 D6:1 G6:1", "E6:1.5 D6:0.5 C6:1", "B5:2 G#5:1",
        "A5:1 C6:1 E6:1", "F6:1 A6:0.5 G6:0.5 F6:1", "E6:1 D6:0.5 C6:0.5 E6:1", "D6:3",
        "C6:1 A5:1 F6:1", "F6:1 E6:0.5 D6:0.5 B5:1", "C6:3", "G5:1 B5:1 D6:1",
    ]
    chords = ("C | G/B | Am | Em | F | C/E | Dm7 | G | "
              "C | G/B | Am | F | C/G | G7 | C | C | "
              "F | G | Em | Am | Dm | G | C | E7 | "
              "Am | F | C/G | G | F | G7 | C | G7")
    lines(box, melody, 0, 3, 84, gate=1.0)
    for beat, length, name in each_chord(bars_of(chords), 3):
        low.add(beat, 1, bass_note(name, note_number("C4")), 70)
        upper = voicing(name, note_number("G4"), 3)
        low.chord(beat + 1, 1, upper[1:], 50)
        low.chord(beat + 2, 1, upper[1:], 46)
    humanise(box, 41, 8)
    humanise(low, 42, 5)
    return s, 96


def ending():
    """The parade of every wumble: heartfelt, then celebratory. The theme on
    piano, then strings with a horn answering, a bridge on horn and flute, and
    the theme again with the whole band. F major, 96 bpm, 32 bars."""
    s = Song(96)
    piano = s.track("piano", 0, 0, volume=92, pan=56, reverb=60)
    violins = s.track("violins", 48, 1, volume=108, pan=50, reverb=70)
    strings = s.track("strings", 49, 2, volume=80, pan=72, reverb=80)
    horn = s.track("horn", 60, 3, volume=86, pan=76, reverb=70)
    flute = s.track("flute", 73, 4, volume=82, pan=40, reverb=70)
    glock = s.track("glockenspiel", 9, 5, volume=120, pan=84, reverb=70)
    bass = s.track("bass", 32, 6, volume=84, pan=64, reverb=30)
    timpani = s.track("timpani", 47, 7, volume=80, pan=64, reverb=60)
    drums = s.track("drums", 0, 9, volume=94, pan=64, reverb=40)

    bridge = [
        "D5:1 F5:1 Bb5:1.5 A5:0.5",
        "G5:1.5 E5:0.5 C5:2",
        "C5:1 E5:1 A5:1.5 G5:0.5",
        "F5:2 D5:2",
        "Bb4:1 D5:1 G5:1.5 F5:0.5",
        "E5:1 G5:1 C6:2",
        "A5:1.5 G5:0.5 F5:1 A5:1",
        "G5:2 r:1 C5:1",
    ]
    bridge_chords = "Bb | C | Am | Dm | Gm | C/E | F | C7"
    # Bars 1-8 piano, 9-16 violins with the horn, 17-24 bridge, 25-32 tutti.
    lines(piano, THEME_A, 0, 4, 80)
    lines(violins, THEME_B, 8, 4, 86, gate=0.98)
    lines(horn, ["r:4", "r:2 E4:1 G4:1", "F4:4", "r:2 D4:1 F4:1",
                 "Bb4:4", "r:2 C5:1 Bb4:1", "A4:4", "G4:2 r:2"], 8, 4, 70, gate=0.98)
    lines(horn, bridge, 16, 4, 82, gate=0.98, transpose=-12)
    lines(flute, bridge, 16, 4, 78)
    lines(violins, THEME_A, 24, 4, 92, gate=0.98)
    lines(flute, THEME_A, 24, 4, 70, transpose=12)
    lines(glock, THEME_A, 24, 4, 60, transpose=12)
    glock.line("r:2 C6:0.5 F6:0.5 A6:0.5 C7:0.5", 31 * 4, 50)

    chords = " | ".join([THEME_A_CHORDS, THEME_B_CHORDS, bridge_chords, THEME_A_CHORDS])
    for beat, length, name in each_chord(bars_of(chords), 4):
        bar = int(beat // 4)
        section = bar // 8
        b = bass_note(name, note_number("F2"))
        tones = arpeggio_tones(name, note_number("F2"))
        # The last bar falls back to the opening's piano so the loop returns
        # to it softly.
        if section == 0 or bar == 31:
            for k, idx in enumerate([0, 2, 3, 4, 5, 4, 3, 2]):
                piano.add(beat + k * 0.5, min(0.9, length - k * 0.5), tones[min(idx, len(tones) - 1)], 50)
            strings.chord(beat, length, voicing(name, note_number("A3"), 3), 42)
            bass.add(beat, 3.8, b, 62)
        else:
            strings.chord(beat, length, voicing(name, note_number("A3"), 3), 50 if section < 3 else 58)
            for k in range(4):
                piano.chord(beat + k, 0.8, voicing(name, note_number("F4"), 3), 46 if k % 2 else 56)
            bass.add(beat, 1.4, b, 84)
            bass.add(beat + 1.5, 0.4, b, 66)
            bass.add(beat + 2, 1.4, fifth_below(name, b), 76)
            bass.add(beat + 3.5, 0.4, b, 66)
            drums.add(beat, 0.2, 36, 70)
            drums.add(beat + 2, 0.2, 36, 60)
            drums.add(beat + 1, 0.2, 38, 46 if section < 3 else 56)
            drums.add(beat + 3, 0.2, 38, 46 if section < 3 else 56)
            for k in range(8):
                drums.add(beat + k * 0.5, 0.2, 42, 40 if k % 2 == 0 else 28)
            if section == 3:
                drums.add(beat + 1.5, 0.2, 54, 40)
                drums.add(beat + 3.5, 0.2, 54, 40)
        if bar % 8 == 0 and bar > 0:
            drums.add(beat, 1, 49, 70)
            timpani.add(beat, 1, note_number("F2"), 80)
        if bar == 23:
            for k in range(8):
                timpani.add(beat + 2 + k * 0.25, 0.25, note_number("C3"), 50 + k * 5)
    for t, seed in ((piano, 51), (violins, 52), (horn, 53), (flute, 54), (drums, 55)):
        humanise(t, seed)
    return s, 128


def levelup():
    """The level-up jingle (also the tutorial's prologue): a rising flourish, a
    bright fanfare and a long ringing chord, about 8 seconds. C major, 112 bpm."""
    s = Song(112)
    glock = s.track("glockenspiel", 9, 0, volume=90, pan=70, reverb=70)
    brass = s.track("brass", 61, 1, volume=82, pan=56, reverb=60)
    strings = s.track("strings", 48, 2, volume=84, pan=64, reverb=80)
    harp = s.track("harp", 46, 3, volume=92, pan=40, reverb=80)
    celesta = s.track("celesta", 8, 4, volume=88, pan=84, reverb=90)
    timpani = s.track("timpani", 47, 5, volume=86, pan=64, reverb=60)
    drums = s.track("cymbal", 0, 9, volume=70, pan=64, reverb=60)
    harp.line("G4:0.25 C5:0.25 E5:0.25 G5:0.25", 0, 80)
    glock.line("G5:0.25 C6:0.25 E6:0.25 G6:0.25 C7:1.5!", 0, 86)
    brass.line("r:1 C5:1.5! G4:0.5 C5:0.5 E5:0.5 G5:1.5", 0, 86)
    brass.chord(1, 1.4, ["E4", "G4"], 72)
    brass.line("r:5.5 F5:0.5 A5:0.5 C6:1", 0, 84)
    brass.line("r:7.5 B5:0.5 C6:0.5 D6:1", 0, 86)
    brass.chord(9.5, 6, ["C5", "E5", "G5", "C6"], 90)
    strings.chord(1, 4, ["C4", "E4", "G4", "C5"], 70)
    strings.chord(5, 2, ["F4", "A4", "C5"], 70)
    strings.chord(7, 2.5, ["G4", "B4", "D5"], 74)
    strings.chord(9.5, 6.5, ["C4", "G4", "C5", "E5", "G5"], 80)
    glock.line("r:9.5 E6:0.5 G6:0.5 C7:1.5", 0, 80)
    celesta.line("r:10.5 C7:0.25 G6:0.25 E6:0.25 C6:0.25 E6:0.25 G6:0.25 C7:0.25 E7:0.25 G7:2",
                 0, 62)
    for k, p in enumerate(["C4", "E4", "G4", "C5", "E5", "G5", "C6", "E6"]):
        harp.add(9.5 + k * 0.125, 4, p, 70)
    timpani.add(1, 1, "C3", 90)
    for k in range(8):
        timpani.add(8 + k * 0.1875, 0.2, "G2", 50 + 6 * k)
    timpani.add(9.5, 2, "C3", 100)
    drums.add(9.5, 3, 49, 80)
    drums.add(1, 2, 81, 60)
    return s, 16


MUSIC = {
    "BGM_title": title,
    "BGM_main": room,
    "BGM_god": god,
    "BGM_zukan": book,
    "BGM_orgel": orgel,
    "BGM_ending": ending,
}
JINGLES = {"SE_levelup": levelup}
