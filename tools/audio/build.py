"""Builds every music and effect clip of the game into assets/audio/ and
writes assets/audio/README.md with what was measured on the encoded files.

    /usr/bin/python3 tools/audio/build.py [--out assets/audio] [SLOT ...]

Needs numpy, fluidsynth with the FluidR3 GM soundfont, and oggenc/oggdec
(vorbis-tools). With slot names, only those clips are remade (the README is
then left alone).
"""

import argparse
import inspect
import multiprocessing
import sys
import tempfile
from pathlib import Path

import numpy as np

sys.dont_write_bytecode = True
HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

import dsp  # noqa: E402
import render  # noqa: E402
import sfx  # noqa: E402
import slots  # noqa: E402
import tunes  # noqa: E402

EFFECT_PEAK = 10 ** (-3.0 / 20)   # effects are peak-normalised to -3 dBFS ...
EFFECT_MOMENTARY_CAP = -15.0      # ... unless that makes them louder than this
JINGLE_SECONDS = 8.0
QUALITY = 3


def summary(fn):
    doc = inspect.getdoc(fn) or ""
    return " ".join(doc.split("\n\n")[0].split())


def make_music(slot, work):
    clip, song = render.render_piece(tunes.MUSIC[slot], work)
    beats = tunes.MUSIC[slot]()[1]
    info = {"bars": beats // song.beats_per_bar, "bpm": song.bpm, "metre": song.beats_per_bar}
    return clip, info


def make_jingle(slot, work):
    return render.render_jingle(tunes.JINGLES[slot], work, JINGLE_SECONDS), {}


def make_effect(slot):
    x = sfx.trim(sfx.EFFECTS[slot](), -60.0)
    gain = EFFECT_PEAK / dsp.peak(x)
    loud = dsp.max_momentary_lufs(x * gain)
    if loud > EFFECT_MOMENTARY_CAP:
        gain *= 10 ** ((EFFECT_MOMENTARY_CAP - loud) / 20)
    return x * gain, {}


def build_one(args):
    slot, out_dir, serial = args
    with tempfile.TemporaryDirectory() as work:
        if slot in tunes.MUSIC:
            clip, info = make_music(slot, work)
        elif slot in tunes.JINGLES:
            clip, info = make_jingle(slot, work)
        else:
            clip, info = make_effect(slot)
        wav = Path(work) / f"{slot}.wav"
        ogg = Path(out_dir) / slots.path(slot)
        ogg.parent.mkdir(parents=True, exist_ok=True)
        dsp.write_wav(wav, clip, seed=serial)
        dsp.encode_ogg(wav, ogg, QUALITY, title=slot, serial=serial)
        decoded = dsp.decode_ogg(ogg, Path(work) / "decoded.wav")
    looped = slot.startswith("BGM_")
    stats = {
        "slot": slot,
        "seconds": len(decoded) / dsp.RATE,
        "channels": decoded.shape[1],
        "bytes": ogg.stat().st_size,
        "lufs": dsp.integrated_lufs(decoded, circular=looped),
        "momentary": dsp.max_momentary_lufs(decoded),
        "peak_db": dsp.db(dsp.peak(decoded)),
        "true_peak_db": dsp.db(dsp.true_peak(decoded)),
    }
    stats.update(info)
    if looped:
        wrap, p999, biggest = dsp.wrap_step(decoded)
        stats.update(wrap=wrap, step999=p999, step_max=biggest)
    return stats


def describe(slot):
    if slot in tunes.MUSIC:
        return summary(tunes.MUSIC[slot])
    if slot in tunes.JINGLES:
        return summary(tunes.JINGLES[slot])
    return summary(sfx.EFFECTS[slot])


def write_readme(out_dir, results):
    uses = dict((s, u) for s, _, u in slots.ALL)
    rows = []
    for r in results:
        s = r["slot"]
        if s.startswith("BGM_"):
            loud = f"{r['lufs']:.1f} LUFS integrated, true peak {r['true_peak_db']:.1f} dBFS"
        elif s in tunes.JINGLES:
            loud = (f"{r['lufs']:.1f} LUFS integrated, momentary max {r['momentary']:.1f} LUFS, "
                    f"true peak {r['true_peak_db']:.1f} dBFS")
        else:
            loud = f"peak {r['peak_db']:.1f} dBFS, momentary max {r['momentary']:.1f} LUFS"
        chans = "stereo" if r["channels"] == 2 else "mono"
        rows.append(f"| `{s}` | `{slots.path(s)}` | {r['seconds']:.2f} s {chans} | {loud} | "
                    f"{describe(s)} | {uses[s]} |")
    loops = []
    for r in results:
        if r["slot"].startswith("BGM_"):
            metre = "3/4" if r["metre"] == 3 else "4/4"
            loops.append(
                f"| `{r['slot']}` | {r['bars']} bars of {metre} at {r['bpm']} bpm | {r['seconds']:.3f} s | "
                f"{r['wrap']:.4f} | {r['step999']:.4f} | {r['step_max']:.4f} |")
    total = sum(r["bytes"] for r in results)
    text = f"""# Music and sound effects

Every clip here is made by our own scripts in `tools/audio/`: the music is note
data of ours (`tools/audio/tunes.py`) written to MIDI by a small writer
(`tools/audio/midi.py`) and rendered with FluidSynth and the FluidR3 General
MIDI soundfont; the effects are synthesised sample by sample with numpy
(`tools/audio/sfx.py`); the level-up jingle is note data rendered like the
music. Everything is 44.1 kHz Ogg Vorbis at quality {QUALITY}: music stereo, effects
mono, the jingle stereo. Total size: {total / 1e6:.2f} MB.

Remake everything (about two minutes): `tools/audio/build_audio.sh`.
Check the files: `python3 tools/audio/check_audio.py` (every slot present, an
Ogg Vorbis stream, length within bounds).

## Clips

Loudness was measured on the decoded Ogg files (ITU-R BS.1770 K-weighting with
gating; "momentary max" is the loudest 400 ms window). Music is set to
-16 LUFS integrated with true peaks below -1 dBFS; effects are peak-normalised
to -3 dBFS, except that an effect whose loudest 400 ms would pass
{EFFECT_MOMENTARY_CAP:.0f} LUFS is turned down to that, so dense effects do not jump out
over clicks and pips. The clicks and pips themselves (`SE_switch`,
`SE_sendMessage`, `SE_hit_wall`, `SE_camera`) last only a few milliseconds to
a few tenths of a second, so a 400 ms window reads them low although they sit
at -3 dBFS peak like the rest; `SE_chips` is a sparse crackle and reads low for
the same reason.

| Slot | File | Length | Loudness | What it sounds like | Where it plays |
|---|---|---|---|---|---|
""" + "\n".join(rows) + f"""

## How the music loops

Every music clip is meant to play looped from its first sample to its last.
Each piece is written as a whole number of bars; the MIDI file holds the piece
three times over and is rendered in one pass (chorus off, so every pass sounds
the same). The clip is the second pass, samples [L, 2L) of the render, so its
opening already carries the reverb and ringing notes left by the end of the
pass before it, exactly as a looping player will sound. The last
{int(render.CROSSFADE_S * 1000)} ms of the clip are crossfaded into the {int(render.CROSSFADE_S * 1000)} ms that precede sample L
in the render: the clip's last sample then is the one that really comes before
its first, and the wrap carries no step. Loudness is measured around the loop,
and the limiter (only used where a peak would pass -1 dBFS) runs around it
too, so the gain at the end matches the start.

Measured on the decoded files: the wrap step is |first sample - last sample|
(largest over the channels), set against the steps between neighbouring
samples inside the same clip (full scale = 1.0).

| Slot | Loop | Length | Wrap step | 99.9th percentile step | Largest step |
|---|---|---|---|---|---|
""" + "\n".join(loops) + """

Loops are written to suit their start: the last bar of each piece leads into
its first (a pickup, a dominant chord, or in `BGM_ending` a fall from the full
band back to the piano that opens the piece).

The level-up jingle `SE_levelup` is not a loop: it is rendered once, cut to
8.0 s with a fade over its last 1.2 s, so it fills the tutorial's prologue
(which moves on after 8.8 s) and ends in silence before it.

## The scripts

| File | What it does |
|---|---|
| `tools/audio/build_audio.sh` | remakes every clip and this README, then runs the check |
| `tools/audio/build.py` | the build: renders, synthesises, normalises, encodes, measures |
| `tools/audio/tunes.py` | the music as note data (melodies, chords, arrangements) |
| `tools/audio/midi.py` | a small Standard MIDI File writer and the melody notation |
| `tools/audio/render.py` | FluidSynth rendering, loop closing, loudness for music |
| `tools/audio/sfx.py` | the effect synthesiser |
| `tools/audio/dsp.py` | loudness (BS.1770), limiter, WAV and Ogg helpers |
| `tools/audio/slots.py` | the slot list: names, files, length bounds, where each plays |
| `tools/audio/check_audio.py` | the asset check (standard library only) |
| `tools/audio/test_check_audio.py` | tests of the check against broken clips |
| `tools/audio/spectrograms.sh` | a spectrogram PNG of every clip, for looking at the sounds |
"""
    (Path(out_dir) / "README.md").write_text(text, encoding="utf-8")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--out", default=str(HERE.parent.parent / "assets" / "audio"))
    ap.add_argument("slots", nargs="*")
    a = ap.parse_args()
    names = [s for s, _, _ in slots.ALL]
    chosen = a.slots or names
    unknown = [s for s in chosen if s not in names]
    if unknown:
        sys.exit(f"unknown slots: {' '.join(unknown)}")
    jobs = [(s, a.out, names.index(s) + 1) for s in chosen]
    # Long renders first so the pool stays busy.
    jobs.sort(key=lambda j: not (j[0] in tunes.MUSIC or j[0] in tunes.JINGLES))
    with multiprocessing.Pool(min(8, len(jobs))) as pool:
        results = pool.map(build_one, jobs)
    results.sort(key=lambda r: names.index(r["slot"]))
    for r in results:
        extra = f" wrap {r['wrap']:.4f} (99.9% step {r['step999']:.4f})" if "wrap" in r else ""
        print(f"{r['slot']:16s} {r['seconds']:7.2f} s  {r['lufs']:6.1f} LUFS  momentary {r['momentary']:6.1f}"
              f"  peak {r['peak_db']:5.1f}  tp {r['true_peak_db']:5.1f} dBFS  {r['bytes'] / 1024:7.1f} KiB{extra}")
    if not a.slots:
        write_readme(a.out, results)


if __name__ == "__main__":
    main()
