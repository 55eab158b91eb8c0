"""Signal helpers shared by the music renderer and the effect synthesiser:
loudness (ITU-R BS.1770 K-weighted, gated), peaks, a gentle peak limiter,
WAV writing and Ogg Vorbis encoding. Needs numpy; sounds are float arrays
shaped (samples,) for mono or (samples, channels)."""

import subprocess
import wave

import numpy as np

RATE = 44100


def as_2d(x):
    return x[:, None] if x.ndim == 1 else x


def db(v):
    return 20.0 * np.log10(max(float(v), 1e-12))


def _biquad_response(b, a, n):
    """Frequency response of a biquad at the rfft bins of an n-sample signal."""
    w = np.exp(-1j * 2 * np.pi * np.fft.rfftfreq(n))
    num = b[0] + b[1] * w + b[2] * w * w
    den = a[0] + a[1] * w + a[2] * w * w
    return num / den


def _k_weighting(n, rate):
    """Combined response of the BS.1770 pre-filter (high shelf) and RLB high-pass."""
    # Coefficients derived for any rate from the analogue prototypes of the standard.
    f0, g, q = 1681.974450955533, 3.999843853973347, 0.7071752369554196
    k = np.tan(np.pi * f0 / rate)
    vh = 10 ** (g / 20)
    vb = vh ** 0.4996667741545416
    a0 = 1 + k / q + k * k
    b1 = ((vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0)
    a1 = (1.0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0)
    f0, q = 38.13547087602444, 0.5003270373238773
    k = np.tan(np.pi * f0 / rate)
    a0 = 1 + k / q + k * k
    b2 = (1.0, -2.0, 1.0)
    a2 = (1.0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0)
    return _biquad_response(b1, a1, n) * _biquad_response(b2, a2, n)


def k_weight(x, rate=RATE, circular=False):
    """K-weighted copy of x. Filtering is done in the frequency domain; the
    signal is padded with silence unless it is a loop (circular)."""
    x = as_2d(x)
    n = len(x)
    pad = 0 if circular else min(n, rate)
    m = n + pad
    h = _k_weighting(m, rate)
    spectrum = np.fft.rfft(np.pad(x, ((0, pad), (0, 0))), axis=0)
    return np.fft.irfft(spectrum * h[:, None], n=m, axis=0)[:n]


def _block_powers(y, rate, block_s=0.4, step_s=0.1):
    n = len(y)
    block = int(block_s * rate)
    step = int(step_s * rate)
    if n < block:
        y = np.pad(y, ((0, block - n), (0, 0)))
        n = block
    sq = np.sum(y * y, axis=1)  # channel weights are 1 for left/right/mono
    csum = np.concatenate([[0.0], np.cumsum(sq)])
    starts = np.arange(0, n - block + 1, step)
    return (csum[starts + block] - csum[starts]) / block


def integrated_lufs(x, rate=RATE, circular=False):
    """Gated integrated loudness in LUFS (absolute gate -70, relative -10 LU)."""
    p = _block_powers(k_weight(x, rate, circular), rate)
    loud = -0.691 + 10 * np.log10(np.maximum(p, 1e-20))
    p = p[loud > -70]
    if len(p) == 0:
        return -70.0
    rel = -0.691 + 10 * np.log10(np.mean(p)) - 10
    loud = -0.691 + 10 * np.log10(p)
    p = p[loud > rel]
    return float(-0.691 + 10 * np.log10(np.mean(p)))


def max_momentary_lufs(x, rate=RATE):
    """Loudest 400 ms window (momentary loudness), in LUFS; short sounds are
    measured over a 400 ms window padded with silence."""
    p = _block_powers(k_weight(x, rate), rate, 0.4, 0.01)
    return float(-0.691 + 10 * np.log10(max(np.max(p), 1e-20)))


def peak(x):
    return float(np.max(np.abs(x)))


def true_peak(x, factor=4):
    """Peak of x upsampled `factor` times (an estimate of the inter-sample peak)."""
    x = as_2d(x)
    n = len(x)
    spectrum = np.fft.rfft(x, axis=0)
    up = np.fft.irfft(spectrum, n=n * factor, axis=0) * factor
    return float(np.max(np.abs(up)))


def limit_loop(x, ceiling, rate=RATE, block=128, release_s=0.25):
    """Gentle peak limiter for a looping clip: the gain only dips where the
    signal would pass `ceiling`, ramping down ahead of each peak and back up
    over `release_s`. Runs over the loop three times so the gain curve at the
    end matches the start."""
    x = as_2d(x)
    n = len(x)
    nb = -(-n // block)
    padded = np.pad(np.abs(x).max(axis=1), (0, nb * block - n))
    need = np.minimum(1.0, ceiling / np.maximum(padded.reshape(nb, block).max(axis=1), 1e-9))
    if need.min() >= 1.0:
        return x.copy()
    # Look ahead and behind by one block so a peak never falls on a ramp.
    need = np.minimum(need, np.minimum(np.roll(need, 1), np.roll(need, -1)))
    rel = np.exp(-block / (release_s * rate))
    g = 1.0
    out = np.ones(nb)
    for _ in range(3):
        for i in range(nb):
            g = need[i] if need[i] < g else need[i] + (g - need[i]) * rel
            out[i] = g
    centres = (np.arange(nb) + 0.5) * block
    t = np.arange(n)
    # Interpolate circularly between block gains; take the minimum with the
    # block's own need so peaks stay under the ceiling.
    ext_c = np.concatenate([[centres[-1] - nb * block], centres, [centres[0] + nb * block]])
    ext_g = np.concatenate([[out[-1]], out, [out[0]]])
    gain = np.interp(t, ext_c, ext_g)
    gain = np.minimum(gain, np.repeat(out, block)[:n])
    return x * gain[:, None]


def write_wav(path, x, rate=RATE, seed=0):
    """16-bit WAV with triangular dither."""
    x = as_2d(x)
    rng = np.random.default_rng(seed)
    dither = (rng.random(x.shape) - rng.random(x.shape)) / 32768.0
    pcm = np.clip(np.round((x + dither) * 32767.0), -32768, 32767).astype("<i2")
    with wave.open(str(path), "wb") as w:
        w.setnchannels(x.shape[1])
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(pcm.tobytes())


def read_wav(path):
    with wave.open(str(path), "rb") as w:
        ch = w.getnchannels()
        data = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2")
    return data.reshape(-1, ch).astype(np.float64) / 32768.0


def encode_ogg(wav_path, ogg_path, quality=3, title="", serial=1):
    """Ogg Vorbis at the given quality; a fixed stream serial keeps the file
    the same from run to run."""
    cmd = ["oggenc", "-Q", "-q", str(quality), "-s", str(serial), "-o", str(ogg_path)]
    if title:
        cmd += ["-t", title, "-a", "wumbles"]
    subprocess.run(cmd + [str(wav_path)], check=True)


def decode_ogg(ogg_path, wav_path):
    subprocess.run(["oggdec", "-Q", "-o", str(wav_path), str(ogg_path)], check=True)
    return read_wav(wav_path)


def wrap_step(x):
    """How large the jump from the last sample to the first is, against the
    largest sample-to-sample step inside the clip: (wrap step, 99.9th
    percentile step, largest step)."""
    x = as_2d(x)
    steps = np.abs(np.diff(x, axis=0)).max(axis=1)
    wrap = float(np.abs(x[0] - x[-1]).max())
    return wrap, float(np.percentile(steps, 99.9)), float(steps.max())
