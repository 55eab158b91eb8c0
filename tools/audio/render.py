"""Renders the note data of tunes.py with FluidSynth and the FluidR3 General
MIDI soundfont, and turns each render into a finished clip.

Loops: the piece is written into the MIDI file three times over and rendered
in one go. The clip is the second pass, samples [L, 2L): its start already
carries the reverb and the ringing notes of the pass before it, exactly as a
looping player will hear them. Its last 30 ms are crossfaded into the 30 ms
that come just before sample L in the render, so the last sample of the clip
is the one that really precedes the first: the wrap has no step at all.

Loudness: music clips are set to -16 LUFS integrated (measured around the
loop); a limiter that works around the loop keeps the true peak under
-1 dBFS where needed.
"""

import os
import subprocess
import tempfile
from pathlib import Path

import numpy as np

import dsp

SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
CROSSFADE_S = 0.03
MUSIC_LUFS = -16.0
MUSIC_CEILING = 10 ** (-1.0 / 20)  # -1 dBFS


def fluidsynth(midi_path, raw_path, gain=0.5):
    """Offline render to 32-bit float stereo at 44.1 kHz; chorus is off so the
    sound is the same on every pass of a loop."""
    subprocess.run([
        "fluidsynth", "-q", "-n", "-i", "-F", str(raw_path), "-T", "raw", "-O", "float",
        "-r", str(dsp.RATE), "-g", str(gain),
        "-o", "synth.chorus.active=0",
        "-o", "synth.reverb.active=1",
        "-o", "synth.reverb.room-size=0.55",
        "-o", "synth.reverb.damp=0.4",
        "-o", "synth.reverb.width=0.8",
        "-o", "synth.reverb.level=0.7",
        "-o", "synth.polyphony=256",
        SOUNDFONT, str(midi_path),
    ], check=True, stdout=subprocess.DEVNULL)
    return np.fromfile(raw_path, dtype=np.float32).astype(np.float64).reshape(-1, 2)


def loop_clip(render, loop_seconds):
    """The second pass of a three-pass render, closed into a seamless loop."""
    start = int(round(loop_seconds * dsp.RATE))
    end = int(round(2 * loop_seconds * dsp.RATE))
    clip = render[start:end].copy()
    x = int(CROSSFADE_S * dsp.RATE)
    w = np.linspace(0.0, 1.0, x)[:, None]
    clip[-x:] = clip[-x:] * (1 - w) + render[start - x:start] * w
    return clip


def finish_music(clip, lufs=MUSIC_LUFS, loop=True):
    """Sets the loudness and keeps the peaks under the ceiling."""
    gain = 10 ** ((lufs - dsp.integrated_lufs(clip, circular=loop)) / 20)
    out = clip * gain
    tp = dsp.true_peak(out)
    if tp > MUSIC_CEILING:
        # The limiter works on samples; aim a little lower for the peaks between them.
        out = dsp.limit_loop(out, MUSIC_CEILING * 0.97 * dsp.peak(out) / tp)
    return out


def render_piece(build, work_dir):
    """build() -> (Song, loop beats). Returns the finished stereo clip."""
    song, beats = build()
    midi = Path(work_dir) / "piece.mid"
    raw = Path(work_dir) / "piece.raw"
    song.write(midi, beats, repeats=3, tail_beats=4 * song.beats_per_bar)
    render = fluidsynth(midi, raw)
    clip = loop_clip(render, song.seconds(beats))
    return finish_music(clip), song


def render_jingle(build, work_dir, seconds, fade_s=1.2, lufs=-16.0):
    """A one-shot piece: rendered once, cut to `seconds` with a fade at the end."""
    song, beats = build()
    midi = Path(work_dir) / "jingle.mid"
    raw = Path(work_dir) / "jingle.raw"
    song.write(midi, beats, repeats=1, tail_beats=4)
    render = fluidsynth(midi, raw)
    # Trim the silence the synthesiser leaves before the first note.
    lead = np.argmax(np.abs(render).max(axis=1) > 1e-4)
    n = int(seconds * dsp.RATE)
    clip = np.pad(render[lead:lead + n], ((0, max(0, n - len(render) + lead)), (0, 0)))
    f = int(fade_s * dsp.RATE)
    clip[-f:] *= np.linspace(1.0, 0.0, f)[:, None] ** 2
    out = clip * 10 ** ((lufs - dsp.integrated_lufs(clip)) / 20)
    tp = dsp.true_peak(out)
    if tp > MUSIC_CEILING:
        out *= MUSIC_CEILING / tp
    return out


if __name__ == "__main__":
    import sys
    import tunes

    with tempfile.TemporaryDirectory() as d:
        for name in sys.argv[1:]:
            clip, song = render_piece(tunes.MUSIC[name], d)
            out = Path(os.environ.get("OUT", "/tmp")) / f"{name}.wav"
            dsp.write_wav(out, clip)
            print(name, len(clip) / dsp.RATE, dsp.integrated_lufs(clip, circular=True),
                  dsp.db(dsp.true_peak(clip)), dsp.wrap_step(clip))
