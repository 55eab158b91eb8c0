#!/usr/bin/env python3
"""Checks the game's audio clips: every music and effect slot has its file
under assets/audio/, the file is a well-formed Ogg Vorbis stream (page
checksums, identification, comment and setup headers), 44.1 kHz mono or
stereo, and its length is within the slot's bounds. Exits non-zero on any
fault and prints each one.

    python3 tools/audio/check_audio.py [--root assets/audio]

Standard library only. The length comes from the stream's last granule
position; where `soxi` is installed it is asked too and must agree.
"""

import argparse
import shutil
import struct
import subprocess
import sys
import zlib
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent))
import slots  # noqa: E402


# Ogg's CRC-32 is the unreflected form (polynomial 0x04C11DB7, start 0, no
# final xor). zlib's crc32 is the reflected form of the same polynomial, so
# reversing the bits of every byte in and of the result out gives Ogg's.
_REVERSE_BITS = bytes(int(f"{i:08b}"[::-1], 2) for i in range(256))


def ogg_crc(data):
    raw = zlib.crc32(bytes(data).translate(_REVERSE_BITS), 0xFFFFFFFF) ^ 0xFFFFFFFF
    return int(f"{raw:032b}"[::-1], 2)


class OggError(Exception):
    pass


def read_pages(data):
    """Yields (granule, serial, sequence, header type, segment sizes, body)."""
    pos = 0
    while pos < len(data):
        if data[pos:pos + 4] != b"OggS":
            raise OggError(f"no page at byte {pos}")
        if len(data) < pos + 27:
            raise OggError("truncated page header")
        version, htype, granule, serial, seq, crc, nseg = struct.unpack_from("<BBqIIIB", data, pos + 4)
        if version != 0:
            raise OggError(f"unknown Ogg version {version}")
        lacing = data[pos + 27:pos + 27 + nseg]
        body_len = sum(lacing)
        end = pos + 27 + nseg + body_len
        if end > len(data):
            raise OggError("truncated page body")
        page = bytearray(data[pos:end])
        page[22:26] = b"\0\0\0\0"
        if ogg_crc(page) != crc:
            raise OggError(f"bad checksum on page {seq}")
        yield granule, serial, seq, htype, list(lacing), data[pos + 27 + nseg:end]
        pos = end


def read_packets(pages, count):
    """The first `count` packets of the stream (headers), joined across pages."""
    packets, current = [], bytearray()
    for _, _, _, _, lacing, body in pages:
        off = 0
        for size in lacing:
            current += body[off:off + size]
            off += size
            if size < 255:
                packets.append(bytes(current))
                current = bytearray()
                if len(packets) == count:
                    return packets
    return packets


def vorbis_info(path):
    """(channels, rate, seconds) of an Ogg Vorbis file; raises OggError."""
    data = Path(path).read_bytes()
    pages = list(read_pages(data))
    if not pages:
        raise OggError("empty file")
    serial = pages[0][1]
    if not pages[0][3] & 0x02:
        raise OggError("first page is not marked beginning of stream")
    if not pages[-1][3] & 0x04:
        raise OggError("last page is not marked end of stream")
    if any(p[1] != serial for p in pages):
        raise OggError("more than one logical stream")
    seqs = [p[2] for p in pages]
    if seqs != list(range(seqs[0], seqs[0] + len(seqs))):
        raise OggError("pages missing or out of order")
    heads = read_packets(pages, 3)
    if len(heads) < 3:
        raise OggError("missing Vorbis headers")
    ident, comment, setup = heads
    if ident[:7] != b"\x01vorbis" or len(ident) < 30:
        raise OggError("not a Vorbis identification header")
    version, channels, rate = struct.unpack_from("<IBI", ident, 7)
    if version != 0 or not ident[29] & 1:
        raise OggError("bad Vorbis identification header")
    if comment[:7] != b"\x03vorbis":
        raise OggError("missing Vorbis comment header")
    if setup[:7] != b"\x05vorbis":
        raise OggError("missing Vorbis setup header")
    granule = pages[-1][0]
    if granule <= 0 or rate <= 0:
        raise OggError("no audio")
    return channels, rate, granule / rate


def soxi_seconds(path):
    exe = shutil.which("soxi")
    if not exe:
        return None
    out = subprocess.run([exe, "-D", str(path)], capture_output=True, text=True)
    if out.returncode != 0:
        return None
    return float(out.stdout.strip())


def find_faults(root, report=print):
    """Every fault found under `root` (a list of messages; empty when all is well)."""
    faults = []
    for slot, _, _ in slots.ALL:
        path = Path(root) / slots.path(slot)
        if not path.is_file():
            faults.append(f"{slot}: missing {path}")
            continue
        try:
            channels, rate, secs = vorbis_info(path)
        except OggError as e:
            faults.append(f"{slot}: {path} is not a valid Ogg Vorbis file ({e})")
            continue
        low, high = slots.bounds(slot)
        if rate != 44100:
            faults.append(f"{slot}: sample rate {rate}, expected 44100")
        if channels not in (1, 2):
            faults.append(f"{slot}: {channels} channels, expected mono or stereo")
        if not low <= secs <= high:
            faults.append(f"{slot}: {secs:.2f} s, expected {low:g} to {high:g} s")
        other = soxi_seconds(path)
        if other is not None and abs(other - secs) > 0.01:
            faults.append(f"{slot}: soxi reads {other:.3f} s, the stream says {secs:.3f} s")
        report(f"ok {slot:16s} {secs:7.2f} s  {channels} ch  {path.stat().st_size / 1024:7.1f} KiB")
    total = sum(p.stat().st_size for p in Path(root).rglob("*") if p.is_file())
    if total > 20 * 1000 * 1000:
        faults.append(f"{root} holds {total / 1e6:.1f} MB, more than its 20 MB budget")
    report(f"{len(slots.ALL)} slots, {total / 1e6:.2f} MB, {len(faults)} faults")
    return faults


def main():
    ap = argparse.ArgumentParser(description="check the game's audio clips")
    ap.add_argument("--root", default=str(Path(__file__).resolve().parent.parent.parent / "assets" / "audio"))
    faults = find_faults(ap.parse_args().root)
    for f in faults:
        print("FAULT", f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
