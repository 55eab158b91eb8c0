#!/usr/bin/env python3
"""Tests of the audio asset check: it passes the committed clips and catches
each way a clip can be broken. Standard library only.

    python3 tools/audio/test_check_audio.py
"""

import shutil
import struct
import sys
import tempfile
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.dont_write_bytecode = True
sys.path.insert(0, str(HERE))
import check_audio  # noqa: E402
import slots  # noqa: E402

ASSETS = HERE.parent.parent / "assets" / "audio"


def ogg_page(body, serial=7, seq=0, granule=0, flags=0):
    """One Ogg page holding `body` as a single packet, with a correct checksum."""
    lacing = [255] * (len(body) // 255) + [len(body) % 255]
    head = b"OggS" + struct.pack("<BBqIIIB", 0, flags, granule, serial, seq, 0, len(lacing))
    page = bytearray(head + bytes(lacing) + body)
    page[22:26] = struct.pack("<I", check_audio.ogg_crc(page))
    return bytes(page)


def quiet(_):
    pass


class CheckAudioTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = Path(self.tmp.name) / "audio"
        shutil.copytree(ASSETS, self.root)

    def tearDown(self):
        self.tmp.cleanup()

    def faults(self):
        return check_audio.find_faults(self.root, report=quiet)

    def clip(self, slot):
        return self.root / slots.path(slot)

    def test_committed_clips_pass(self):
        self.assertEqual(self.faults(), [])

    def test_every_slot_is_listed_once_in_declaration_order(self):
        names = [s for s, _, _ in slots.ALL]
        self.assertEqual(len(names), 33)
        self.assertEqual(len(set(names)), 33)
        self.assertEqual(names[:6], ["BGM_title", "BGM_main", "BGM_god", "BGM_zukan", "BGM_orgel", "BGM_ending"])
        self.assertEqual((names[6], names[-1]), ("SE_camera", "SE_twinkle"))

    def test_broken_clips_are_reported(self):
        def remove(p):
            p.unlink()

        def flip_byte(p):
            data = bytearray(p.read_bytes())
            data[len(data) // 2] ^= 0x40
            p.write_bytes(bytes(data))

        def truncate(p):
            data = p.read_bytes()
            p.write_bytes(data[: len(data) // 2])

        def wav_instead(p):
            p.write_bytes(b"RIFF" + b"\0" * 200)

        def opus_instead(p):
            p.write_bytes(ogg_page(b"OpusHead" + b"\1\2" + b"\0" * 9, flags=2)
                          + ogg_page(b"OpusTags" + b"\0" * 8, seq=1)
                          + ogg_page(b"\0" * 30, seq=2, granule=48000 * 40, flags=4))

        def short_clip(p):
            shutil.copy(self.clip("SE_switch"), p)

        def long_effect(p):
            shutil.copy(self.clip("BGM_title"), p)

        cases = [
            ("BGM_main", remove, "missing"),
            ("BGM_god", flip_byte, "checksum"),
            ("SE_coin", truncate, "not a valid Ogg Vorbis"),
            ("SE_spray", wav_instead, "no page"),
            ("BGM_orgel", opus_instead, "identification"),
            ("BGM_ending", short_clip, "expected 30 to 90 s"),
            ("SE_levelup", short_clip, "expected 7.5 to 9 s"),
            ("SE_duck1", long_effect, "expected 0.05 to 5 s"),
        ]
        for slot, breakit, words in cases:
            with self.subTest(slot=slot, fault=breakit.__name__):
                saved = self.clip(slot).read_bytes()
                breakit(self.clip(slot))
                found = self.faults()
                self.clip(slot).write_bytes(saved)
                self.assertEqual(len(found), 1, found)
                self.assertIn(slot, found[0])
                self.assertIn(words, found[0])

    def test_page_checksum_is_oggs_crc(self):
        # CRC-32 with polynomial 0x04C11DB7, start 0, no reflection, no final xor.
        self.assertEqual(check_audio.ogg_crc(b"123456789"), 0x89A1897F)
        self.assertEqual(check_audio.ogg_crc(b""), 0)

    def test_length_comes_from_the_last_granule(self):
        channels, rate, secs = check_audio.vorbis_info(self.clip("BGM_title"))
        self.assertEqual((channels, rate), (2, 44100))
        self.assertAlmostEqual(secs, 48.0, places=3)

    def test_stream_without_end_mark_is_refused(self):
        data = bytearray(self.clip("SE_get").read_bytes())
        last = data.rfind(b"OggS")
        data[last + 5] &= ~0x04
        data[last + 22:last + 26] = b"\0\0\0\0"
        end = len(data)
        crc = check_audio.ogg_crc(bytes(data[last:end]))
        data[last + 22:last + 26] = struct.pack("<I", crc)
        self.clip("SE_get").write_bytes(bytes(data))
        found = self.faults()
        self.assertEqual(len(found), 1)
        self.assertIn("end of stream", found[0])

    def test_oversized_folder_is_reported(self):
        (self.root / "padding.bin").write_bytes(b"\0" * (20 * 1000 * 1000))
        found = self.faults()
        self.assertEqual(len(found), 1)
        self.assertIn("20 MB", found[0])


if __name__ == "__main__":
    unittest.main()
