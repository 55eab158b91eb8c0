"""The game's sound effects, synthesised from scratch with numpy.

Every effect is a function returning a mono float array at 44.1 kHz. The
building blocks are oscillators driven by frequency curves, envelopes,
filtered noise, a plucked string, additive bells, a formant voice for the
wumbles' cries, and a short synthetic reverb. Random choices use fixed seeds,
so every build gives the same sounds.
"""

import numpy as np

from dsp import RATE


# ----------------------------------------------------------------- basics

def seconds(n):
    return np.arange(int(n * RATE)) / RATE


def silence(s):
    return np.zeros(int(s * RATE))


def place(out, sound, at):
    """Mixes `sound` into `out` starting at `at` seconds (clipped to out)."""
    i = int(at * RATE)
    j = min(len(out), i + len(sound))
    out[i:j] += sound[: j - i]
    return out


def phase_of(freq):
    """Running phase (radians) of an oscillator following a frequency curve."""
    return 2 * np.pi * np.cumsum(freq) / RATE


def glide(f0, f1, s, curve="exp"):
    """Frequency curve from f0 to f1 over s seconds (exponential or linear)."""
    u = np.linspace(0, 1, int(s * RATE))
    if curve == "exp":
        return f0 * (f1 / f0) ** u
    return f0 + (f1 - f0) * u


def env_ad(s, attack, decay, curve=1.0):
    """Linear attack, exponential decay (time constant `decay`)."""
    t = seconds(s)
    e = np.exp(-np.maximum(t - attack, 0) / decay) ** curve
    if attack > 0:
        e = np.where(t < attack, t / attack, e)
    return e


def env_asr(s, attack, release):
    """Attack, hold, release; shapes are raised-cosine."""
    n = int(s * RATE)
    e = np.ones(n)
    a = max(1, int(attack * RATE))
    r = max(1, int(release * RATE))
    e[:a] = 0.5 - 0.5 * np.cos(np.linspace(0, np.pi, a))
    e[-r:] *= 0.5 + 0.5 * np.cos(np.linspace(0, np.pi, r))
    return e


def fade_tail(x, s=0.02):
    """Ends a sound at exact silence (no click when it stops)."""
    n = min(len(x), int(s * RATE))
    x = x.copy()
    x[-n:] *= np.linspace(1, 0, n) ** 2
    return x


def noise(s, seed):
    return np.random.default_rng(seed).standard_normal(int(s * RATE))


# ----------------------------------------------------------------- filters

def biquad(x, kind, f, q=0.707, gain_db=0.0):
    """RBJ biquad (lowpass, highpass, bandpass, peak); f may be a curve."""
    x = np.asarray(x, dtype=float)
    f = np.broadcast_to(np.asarray(f, dtype=float), x.shape)
    w = 2 * np.pi * np.clip(f, 10, RATE * 0.45) / RATE
    cw, sw = np.cos(w), np.sin(w)
    alpha = sw / (2 * q)
    if kind == "lowpass":
        b0, b1, b2 = (1 - cw) / 2, 1 - cw, (1 - cw) / 2
        a0, a1, a2 = 1 + alpha, -2 * cw, 1 - alpha
    elif kind == "highpass":
        b0, b1, b2 = (1 + cw) / 2, -(1 + cw), (1 + cw) / 2
        a0, a1, a2 = 1 + alpha, -2 * cw, 1 - alpha
    elif kind == "bandpass":
        b0, b1, b2 = alpha, np.zeros_like(w), -alpha
        a0, a1, a2 = 1 + alpha, -2 * cw, 1 - alpha
    elif kind == "peak":
        A = 10 ** (gain_db / 40)
        b0, b1, b2 = 1 + alpha * A, -2 * cw, 1 - alpha * A
        a0, a1, a2 = 1 + alpha / A, -2 * cw, 1 - alpha / A
    else:
        raise ValueError(kind)
    b0, b1, b2, a1, a2 = (v / a0 for v in (b0, b1, b2, a1, a2))
    y = np.zeros_like(x)
    x1 = x2 = y1 = y2 = 0.0
    b0l, b1l, b2l, a1l, a2l = (v.tolist() for v in (b0, b1, b2, a1, a2))
    xl = x.tolist()
    out = [0.0] * len(xl)
    for i, xi in enumerate(xl):
        yi = b0l[i] * xi + b1l[i] * x1 + b2l[i] * x2 - a1l[i] * y1 - a2l[i] * y2
        x2, x1, y2, y1 = x1, xi, y1, yi
        out[i] = yi
    y[:] = out
    return y


def reverb(x, s=1.2, mix=0.25, seed=7, brightness=6000.0, predelay=0.012):
    """A small synthetic room: convolution with exponentially decaying,
    low-passed noise. Returns the dry sound plus the tail, lengthened."""
    n_ir = int(s * RATE)
    t = np.arange(n_ir) / RATE
    rng = np.random.default_rng(seed)
    ir = rng.standard_normal(n_ir) * np.exp(-6.9 * t / s)
    ir = biquad(ir, "lowpass", brightness * np.exp(-2.0 * t / s) + 800, 0.6)
    ir[: int(predelay * RATE)] = 0
    ir /= np.sqrt(np.sum(ir ** 2)) + 1e-12
    n = len(x) + n_ir
    m = 1 << (n - 1).bit_length()
    wet = np.fft.irfft(np.fft.rfft(x, m) * np.fft.rfft(ir, m), m)[:n]
    dry = np.pad(x, (0, n_ir))
    return fade_tail(dry + mix * wet, 0.05)


def trim(x, floor_db=-70.0):
    """Cuts the silent end (below floor) and closes the sound with a short fade."""
    a = np.abs(x)
    thresh = a.max() * 10 ** (floor_db / 20)
    last = len(x) - np.argmax(a[::-1] > thresh)
    return fade_tail(x[: max(last, 16)], 0.01)


# ----------------------------------------------------------------- voices

def tone(freq, harmonics=((1, 1.0),)):
    """Additive tone following a frequency curve; harmonics above 18 kHz drop out."""
    ph = phase_of(freq)
    out = np.zeros(len(freq))
    for k, a in harmonics:
        mask = np.clip((18000 - k * freq) / 2000, 0, 1)
        out += a * mask * np.sin(k * ph)
    return out


def bell(f, s, decay=0.4, seed=0, bright=1.0):
    """A struck metal bar: inharmonic partials that die away faster when higher."""
    t = seconds(s)
    partials = ((1.0, 1.0, 1.0), (2.756, 0.45 * bright, 0.55), (5.404, 0.25 * bright, 0.3),
                (8.933, 0.12 * bright, 0.18))
    out = np.zeros(len(t))
    rng = np.random.default_rng(seed)
    for ratio, amp, dec in partials:
        if f * ratio < 15000:
            out += amp * np.sin(2 * np.pi * f * ratio * t + rng.uniform(0, 6.28)) * np.exp(-t / (decay * dec))
    attack = np.minimum(1, t / 0.0015)
    return out * attack


def chime(f, s, decay=0.5):
    """A softer glass-like tone: fundamental, octave and a little twelfth."""
    t = seconds(s)
    out = (np.sin(2 * np.pi * f * t) + 0.3 * np.sin(4 * np.pi * f * t) * np.exp(-t / (decay * 0.4))
           + 0.12 * np.sin(6 * np.pi * f * t) * np.exp(-t / (decay * 0.25)))
    return out * np.exp(-t / decay) * np.minimum(1, t / 0.003)


def pluck(f, s, damping=0.996, seed=0, brightness=0.5):
    """Karplus-Strong plucked string."""
    n = int(s * RATE)
    period = RATE / f
    p = int(period)
    frac = period - p
    rng = np.random.default_rng(seed)
    # A low-passed burst as the excitation: a rounder, harp-like pluck
    # without a bright click at its start.
    burst = rng.uniform(-1, 1, 4 * p)
    buf = biquad(burst, "lowpass", min(9000.0, f * (2 + 10 * brightness)), 0.6)[-p:]
    buf = buf / (np.max(np.abs(buf)) + 1e-12)
    out = np.zeros(n)
    line = list(buf)
    prev = 0.0
    idx = 0
    for i in range(n):
        a = line[idx]
        b = line[(idx + 1) % p]
        v = damping * ((1 - frac) * a + frac * b + prev) * 0.5
        prev = a
        out[i] = a
        line[idx] = v
        idx = (idx + 1) % p
    out -= np.mean(out)
    return out * np.minimum(1, np.arange(n) / (0.002 * RATE))


# Vowel formants (frequency Hz, bandwidth Hz, level) for a small creature:
# an adult's vowels scaled up so the cries sound tiny and round.
_VOWELS = {
    "i": ((330, 80, 1.0), (2900, 200, 0.5), (3800, 300, 0.3)),
    "u": ((380, 80, 1.0), (1000, 120, 0.45), (2800, 300, 0.12)),
    "a": ((1000, 130, 1.0), (1600, 150, 0.7), (3200, 300, 0.25)),
    "o": ((600, 100, 1.0), (1100, 130, 0.5), (3000, 300, 0.12)),
    "e": ((560, 90, 1.0), (2500, 200, 0.5), (3500, 300, 0.25)),
    "m": ((300, 60, 1.0), (1300, 300, 0.05), (2500, 400, 0.02)),
}


def voice(f0, vowels, breath=0.05, seed=0):
    """A tiny formant voice. f0 is the pitch curve; vowels is a list of
    (time fraction, vowel) points, blended in between."""
    n = len(f0)
    u = np.linspace(0, 1, n)
    pts = sorted(vowels)
    formants = []
    for i in range(3):
        fr = np.interp(u, [p for p, _ in pts], [_VOWELS[v][i][0] for _, v in pts])
        bw = np.interp(u, [p for p, _ in pts], [_VOWELS[v][i][1] for _, v in pts])
        lv = np.interp(u, [p for p, _ in pts], [_VOWELS[v][i][2] for _, v in pts])
        formants.append((fr, bw, lv))
    ph = phase_of(f0)
    out = np.zeros(n)
    for k in range(1, 40):
        fk = k * f0
        if np.min(fk) > 9000:
            break
        amp = np.zeros(n)
        for fr, bw, lv in formants:
            amp += lv / (1 + ((fk - fr) / bw) ** 2)
        amp = (amp + 0.02) * np.clip((12000 - fk) / 3000, 0, 1) / k ** 0.6
        out += amp * np.sin(k * ph)
    if breath:
        air = biquad(noise(n / RATE, seed), "bandpass", formants[1][0], 2.0)
        out += breath * air * np.std(out) / (np.std(air) + 1e-9)
    return out


def normalise(x, level=1.0):
    return x * level / (np.max(np.abs(x)) + 1e-12)


# ----------------------------------------------------------------- effects

def se_camera():
    """A small camera shutter: click, a short whirr, click."""
    out = silence(0.4)
    for at, f in ((0.0, 4200), (0.19, 3300)):
        c = biquad(noise(0.012, 11 + int(at * 10)), "bandpass", f, 3) * env_ad(0.012, 0.0005, 0.003)
        place(out, c, at)
    whirr = biquad(noise(0.15, 12), "bandpass", 1800, 1.5)
    whirr *= (0.6 + 0.4 * np.sin(2 * np.pi * 90 * seconds(0.15))) * env_asr(0.15, 0.02, 0.05) * 0.25
    place(out, whirr, 0.025)
    return reverb(out, 0.3, 0.12)


def se_coin():
    """The coin: a bright two-note ring, B5 then E6."""
    harm = ((1, 1.0), (2, 0.25), (3, 0.35), (5, 0.12))
    a = tone(np.full(int(0.08 * RATE), 987.77), harm) * env_asr(0.08, 0.002, 0.01)
    b_len = 0.65
    b = tone(np.full(int(b_len * RATE), 1318.51), harm) * env_ad(b_len, 0.002, 0.18)
    b += 0.4 * bell(2637.0, b_len, 0.25, seed=3)
    out = silence(0.75)
    place(out, a * 0.8, 0)
    place(out, b, 0.075)
    return reverb(out, 0.6, 0.15)


def se_delete1():
    """Pon! A wumble pops: a falling bubble pop and a puff of smoke."""
    out = silence(0.6)
    pop = np.sin(phase_of(glide(900, 140, 0.09))) * env_ad(0.09, 0.001, 0.03)
    place(out, pop, 0)
    puff_len = 0.5
    puff = biquad(noise(puff_len, 21), "lowpass", glide(5000, 400, puff_len), 0.9)
    puff *= env_ad(puff_len, 0.006, 0.13)
    place(out, 0.8 * normalise(puff), 0.005)
    out = np.tanh(1.8 * out) / np.tanh(1.8)
    return reverb(out, 0.5, 0.2)


def se_delete2():
    """Poof: a softer, rounder puff with a low thump and an airy sweep."""
    out = silence(0.8)
    thump = np.sin(phase_of(glide(160, 55, 0.15))) * env_ad(0.15, 0.003, 0.05)
    place(out, thump, 0)
    n = 0.7
    puff = biquad(noise(n, 22), "bandpass", glide(1600, 300, n), 0.8) * env_ad(n, 0.02, 0.16)
    place(out, 0.9 * puff / (np.max(np.abs(puff)) + 1e-9), 0.01)
    sweep = biquad(noise(0.35, 23), "bandpass", glide(1500, 6000, 0.35), 4) * env_asr(0.35, 0.15, 0.15)
    place(out, 0.25 * sweep / (np.max(np.abs(sweep)) + 1e-9), 0.08)
    return reverb(out, 0.6, 0.2)


def se_delete3():
    """Blop: a rising bubble, a puff, and two tiny sparkles."""
    out = silence(0.7)
    blop = np.sin(phase_of(glide(280, 1300, 0.08))) * env_ad(0.08, 0.002, 0.03)
    place(out, blop, 0)
    puff = biquad(noise(0.35, 24), "lowpass", glide(3000, 500, 0.35), 0.9) * env_ad(0.35, 0.004, 0.08)
    place(out, 0.45 * puff / (np.max(np.abs(puff)) + 1e-9), 0.02)
    place(out, 0.22 * bell(2637, 0.3, 0.12, 1), 0.09)
    place(out, 0.18 * bell(3951, 0.3, 0.1, 2), 0.15)
    return reverb(out, 0.5, 0.2)


def _cry(s, f0, vowels, breath=0.05, seed=0, onset=None, vib=(0.0, 0.0)):
    """A wumble's cry: formant voice with a soft consonant burst at the start."""
    t = seconds(s)
    rate, depth = vib
    f = f0 * (1 + depth * np.sin(2 * np.pi * rate * t))
    v = voice(f, vowels, breath, seed)
    v *= env_asr(s, 0.012, min(0.08, s * 0.35))
    v = normalise(v)
    if onset:
        freq, length = onset
        burst = biquad(noise(length, seed + 100), "bandpass", freq, 2) * env_ad(length, 0.0005, length / 3)
        v = place(np.pad(v, (0, 0)), 0.5 * normalise(burst), 0)
    return reverb(v, 0.35, 0.12, seed=seed)


def se_duck0():
    """Pyuu: a falling cry, a little sorry (also 'not yet')."""
    s = 0.32
    return _cry(s, glide(1050, 640, s), [(0, "i"), (0.35, "u"), (1, "u")], seed=30,
                onset=(1500, 0.008), vib=(9, 0.015))


def se_duck1():
    """Pi! A short bright chirp."""
    s = 0.15
    return _cry(s, glide(900, 1350, s), [(0, "e"), (1, "i")], seed=31, onset=(2200, 0.006))


def se_duck2():
    """Puwa! Up and over, surprised."""
    s = 0.36
    u = np.linspace(0, 1, int(s * RATE))
    f = 720 * (1 + 0.55 * np.sin(np.pi * np.minimum(u / 0.7, 1)) - 0.1 * u)
    return _cry(s, f, [(0, "u"), (0.3, "u"), (0.6, "a"), (1, "a")], seed=32, onset=(900, 0.01))


def se_duck3():
    """Kyu-i! Two happy syllables, the second higher."""
    a_len, b_len = 0.16, 0.2
    a = _cry(a_len, glide(950, 1200, a_len), [(0, "i"), (0.3, "u"), (1, "u")], seed=33,
             onset=(3000, 0.01))
    b = _cry(b_len, glide(1250, 1550, b_len), [(0, "u"), (0.4, "i"), (1, "i")], seed=34,
             vib=(12, 0.02))
    out = silence(0.36 + 0.35)
    place(out, a, 0)
    place(out, b, 0.17)
    return out


def se_duck4():
    """Muyu... a sleepy, slow cry."""
    s = 0.62
    u = np.linspace(0, 1, int(s * RATE))
    f = 500 + 110 * np.sin(np.pi * u) - 60 * u
    return _cry(s, f, [(0, "m"), (0.25, "u"), (0.6, "o"), (1, "u")], breath=0.08, seed=35,
                vib=(5, 0.012))


def se_get():
    """Food picked up: three quick rising notes and a sparkle."""
    out = silence(0.6)
    for k, f in enumerate((1046.5, 1318.5, 1568.0)):
        last = k == 2
        n = 0.35 if last else 0.1
        note = tone(np.full(int(n * RATE), f), ((1, 1.0), (2, 0.3), (3, 0.15)))
        note *= env_ad(n, 0.002, 0.12 if last else 0.04)
        place(out, note * (1.0 if last else 0.8), k * 0.055)
    place(out, 0.25 * bell(3136, 0.3, 0.12, 5), 0.13)
    return reverb(out, 0.5, 0.15)


def se_god():
    """The god's sign: a warm shimmering chord with the raised fourth, a rising
    harp and a sparkle on top, swelling in and fading over three seconds."""
    s = 2.8
    t = seconds(s)
    out = np.zeros(len(t))
    chord = (146.83, 220.0, 293.66, 329.63, 369.99, 415.30, 440.0)  # D A D E F# G# A
    for i, f in enumerate(chord):
        for det in (-0.004, 0.004):
            ff = np.full(len(t), f * (1 + det))
            out += tone(ff, ((1, 1.0), (2, 0.35), (3, 0.18), (4, 0.08))) * (0.8 if i else 0.6)
    out *= env_asr(s, 0.7, 1.4) * 0.12
    harp_notes = (587.33, 659.26, 739.99, 830.61, 880.0, 1108.73, 1174.66, 1318.51, 1479.98, 1760.0)
    for k, f in enumerate(harp_notes):
        p = pluck(f, 1.4, 0.995, seed=60 + k, brightness=0.3) * np.exp(-seconds(1.4) / 0.6)
        place(out, 0.22 * p, 0.15 + k * 0.09)
    rng = np.random.default_rng(61)
    for k in range(14):
        f = rng.choice((2349.3, 2637.0, 2960.0, 3322.4, 3520.0))
        place(out, 0.06 * bell(f, 0.5, 0.2, 62 + k), 1.0 + rng.uniform(0, 1.0))
    return reverb(out, 2.2, 0.45, seed=63, brightness=5000)


def se_hit_wall():
    """The view bumps into the room: a soft, muffled bonk."""
    out = silence(0.3)
    body = np.sin(phase_of(glide(190, 70, 0.16))) * env_ad(0.16, 0.001, 0.05)
    knock = biquad(noise(0.03, 70), "bandpass", 650, 2) * env_ad(0.03, 0.0005, 0.008)
    place(out, body, 0)
    place(out, 0.5 * normalise(knock), 0)
    out = biquad(out, "lowpass", 2500, 0.7)
    return reverb(out, 0.25, 0.1)


def se_horror():
    """A comic-spooky sting: a low uneasy cluster swells, a wavering ghostly
    voice slides down, tremolo strings shiver above."""
    s = 2.8
    t = seconds(s)
    out = np.zeros(len(t))
    for f in (65.41, 92.50, 98.0, 138.59):  # C2 F#2 G2 C#3
        saw = tone(np.full(len(t), f) * (1 + 0.002 * np.sin(2 * np.pi * 0.3 * t)),
                   tuple((k, 1.0 / k) for k in range(1, 14)))
        out += saw * 0.15
    out = biquad(out, "lowpass", 300 + 900 * np.minimum(t / 1.4, 1), 0.9)
    out *= env_asr(s, 1.0, 1.0)
    ghost_f = glide(880, 440, s) * (1 + 0.03 * np.sin(2 * np.pi * 5.5 * t))
    ghost = tone(ghost_f, ((1, 1.0), (2, 0.15))) * env_asr(s, 0.35, 0.9) * 0.35
    out += ghost
    trem = 0.5 + 0.5 * np.sin(2 * np.pi * 11 * t)
    shiver = np.zeros(len(t))
    for f in (1244.5, 1318.5):
        shiver += tone(np.full(len(t), f) * (1 + 0.006 * np.sin(2 * np.pi * 6 * t)),
                       ((1, 1.0), (2, 0.3), (3, 0.2)))
    out += 0.07 * shiver * trem * env_asr(s, 0.8, 0.8)
    return reverb(out, 1.8, 0.4, seed=71)


def se_level_up():
    """The compass finds a wumble: two rising blips and a ringing ping with echoes."""
    out = silence(1.3)
    for k, f in enumerate((1318.5, 1760.0)):
        b = tone(np.full(int(0.06 * RATE), f), ((1, 1.0), (2, 0.2))) * env_asr(0.06, 0.003, 0.02)
        place(out, 0.7 * b, k * 0.08)
    ping = tone(glide(2500, 2637, 0.7), ((1, 1.0), (2, 0.15))) * env_ad(0.7, 0.002, 0.16)
    ping += 0.3 * bell(2637, 0.7, 0.25, 9)
    for echo in range(4):
        place(out, ping * 0.5 ** echo, 0.17 + echo * 0.14)
    return reverb(out, 0.6, 0.15)


def se_light():
    """The room light comes on: a warm, bright glow of a chord."""
    s = 1.1
    out = np.zeros(int(s * RATE))
    for k, f in enumerate((523.25, 659.26, 783.99, 987.77, 1318.5)):
        c = chime(f, s, 0.35 + 0.05 * k)
        place(out, c * (0.6 if k < 4 else 0.35), k * 0.012)
    glow = biquad(noise(s, 80), "bandpass", 3000, 1.0) * env_ad(s, 0.01, 0.1) * 0.02
    out += glow
    return reverb(out, 0.8, 0.25)


def se_chips():
    """Crisps: a rustle of the bag and three crunchy munches."""
    s = 1.9
    out = silence(s)
    rng = np.random.default_rng(90)
    rustle = biquad(noise(0.45, 91), "highpass", 2500, 0.7)
    flutter = np.interp(np.arange(len(rustle)), np.linspace(0, len(rustle), 24),
                        rng.uniform(0.1, 1.0, 24))
    place(out, 0.25 * normalise(rustle * flutter * env_asr(0.45, 0.05, 0.1)), 0)
    for k, at in enumerate((0.45, 0.85, 1.25)):
        n = 0.18
        crack = np.zeros(int(n * RATE))
        count = rng.integers(45, 70)
        pos = np.sort(rng.beta(1.2, 3.0, count) * len(crack)).astype(int)
        crack[pos] = rng.uniform(-1, 1, count) * np.exp(-pos / len(crack) * 3)
        # Each crackle is a tiny grain of noise rather than a bare click.
        grain = noise(0.002, 95 + k) * np.exp(-seconds(0.002) / 0.0006)
        crack = np.convolve(crack, grain)[: len(crack)]
        crack = biquad(crack, "bandpass", 3200 + 600 * k, 0.7)
        crack = np.tanh(2.5 * normalise(crack))
        body = biquad(noise(n, 92 + k), "lowpass", 700, 0.8) * env_ad(n, 0.004, 0.04)
        crunch = normalise(crack) + 0.5 * normalise(body)
        place(out, normalise(crunch) * (1.0 - 0.12 * k), at)
    return reverb(out, 0.3, 0.1)


def se_sendMessage():
    """The text moves on: a short soft pip."""
    s = 0.11
    f = glide(1560, 1240, s)
    out = tone(f, ((1, 1.0), (2, 0.18))) * env_ad(s, 0.002, 0.028)
    return fade_tail(np.pad(out, (0, int(0.02 * RATE))), 0.015)


def se_spray():
    """Pssht: a short burst from the spray can."""
    s = 0.5
    t = seconds(s)
    hiss = biquad(noise(s, 100), "highpass", 2200, 0.7)
    hiss = biquad(hiss, "peak", 5500, 1.0, 6)
    hiss = biquad(hiss, "lowpass", 11000, 0.7)
    hiss *= env_asr(s, 0.012, 0.16) * (1 + 0.08 * np.sin(2 * np.pi * 31 * t))
    valve = biquad(noise(0.01, 101), "bandpass", 6500, 3) * env_ad(0.01, 0.0003, 0.002)
    out = normalise(hiss) * 0.8
    place(out, 0.6 * normalise(valve), 0)
    return reverb(out, 0.3, 0.1)


def _boing(s, centre, rate, depth, decay, harmonics=((1, 1.0), (2, 0.3), (3, 0.12))):
    """A spring: a tone wobbling quickly around a centre frequency, the wobble
    slowing and shrinking as it dies away."""
    t = seconds(s)
    r = rate[0] * (rate[1] / rate[0]) ** (t / s)
    d = depth * np.exp(-t / (s * 0.6))
    wobble = np.sin(2 * np.pi * np.cumsum(r) / RATE)
    f = centre * (1 + d * wobble)
    out = tone(f, harmonics) * env_ad(s, 0.003, decay)
    twang = biquad(noise(0.02, int(centre)), "bandpass", centre * 4, 3) * env_ad(0.02, 0.0005, 0.005)
    place(out, 0.4 * normalise(twang), 0)
    return reverb(fade_tail(out, 0.05), 0.4, 0.12)


def se_spring1():
    """A short, high boing."""
    return _boing(0.5, 620, (28, 14), 0.22, 0.15)


def se_spring2():
    """A low, long boing."""
    return _boing(1.0, 220, (20, 8), 0.3, 0.32)


def se_spring3():
    """Boing-boing: two bounces."""
    out = silence(0.95)
    place(out, _boing(0.45, 400, (26, 14), 0.25, 0.12), 0)
    place(out, 0.8 * _boing(0.5, 480, (26, 12), 0.25, 0.13), 0.3)
    return out


def se_spring4():
    """A boing that springs upwards."""
    s = 0.8
    t = seconds(s)
    out = _boing(s, 300, (24, 10), 0.25, 0.26)
    rise = glide(1.0, 2.2, s)
    # Re-pitch by resampling along a rising curve.
    pos = np.cumsum(rise)
    pos = pos / pos[-1] * (len(out) - 1) * (len(t) / len(out))
    return reverb(fade_tail(np.interp(pos, np.arange(len(out)), out), 0.05), 0.3, 0.08)


def se_spring5():
    """Doyoyoyon: the big comic spring."""
    return _boing(1.3, 330, (18, 6), 0.35, 0.45, ((1, 1.0), (2, 0.35), (3, 0.15), (4, 0.06)))


def se_switch():
    """The light switch: a crisp two-part click."""
    out = silence(0.13)
    for at, f, level in ((0.0, 3800, 1.0), (0.032, 2600, 0.7)):
        tick = biquad(noise(0.012, int(f)), "bandpass", f, 4) * env_ad(0.012, 0.0003, 0.0022)
        body = np.sin(2 * np.pi * 900 * seconds(0.012)) * env_ad(0.012, 0.0003, 0.0025)
        shell = np.sin(2 * np.pi * 1850 * seconds(0.02)) * env_ad(0.02, 0.0003, 0.005)
        place(out, level * (normalise(tick) + 0.5 * body), at)
        place(out, 0.35 * level * shell, at)
    return reverb(out, 0.12, 0.08)


def se_twinkle():
    """Twinkle: a rising shimmer with sparkling bells scattered over it."""
    s = 2.0
    t = seconds(s)
    out = np.zeros(len(t))
    rng = np.random.default_rng(120)
    notes = (2093.0, 2349.3, 2637.0, 3136.0, 3520.0, 4186.0, 4698.6)
    times = np.sort(rng.exponential(0.35, 26))
    times = times[times < 1.5]
    for k, at in enumerate(times):
        f = notes[min(len(notes) - 1, int(k / len(times) * len(notes) + rng.integers(0, 2)))]
        place(out, (0.5 + 0.5 * rng.random()) * bell(f, 0.5, rng.uniform(0.12, 0.25), 121 + k), at)
    gl = tone(glide(1200, 4200, 0.9), ((1, 1.0),)) * env_asr(0.9, 0.1, 0.5) * 0.2
    place(out, gl, 0.0)
    return reverb(out, 1.4, 0.35, seed=122)


EFFECTS = {
    "SE_camera": se_camera,
    "SE_coin": se_coin,
    "SE_delete1": se_delete1,
    "SE_delete2": se_delete2,
    "SE_delete3": se_delete3,
    "SE_duck0": se_duck0,
    "SE_duck1": se_duck1,
    "SE_duck2": se_duck2,
    "SE_duck3": se_duck3,
    "SE_duck4": se_duck4,
    "SE_get": se_get,
    "SE_god": se_god,
    "SE_hit_wall": se_hit_wall,
    "SE_horror": se_horror,
    "SE_level_up": se_level_up,
    # SE_levelup is a jingle rendered from note data (tunes.py).
    "SE_light": se_light,
    "SE_chips": se_chips,
    "SE_sendMessage": se_sendMessage,
    "SE_spray": se_spray,
    "SE_spring1": se_spring1,
    "SE_spring2": se_spring2,
    "SE_spring3": se_spring3,
    "SE_spring4": se_spring4,
    "SE_spring5": se_spring5,
    "SE_switch": se_switch,
    "SE_twinkle": se_twinkle,
}
