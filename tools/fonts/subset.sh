#!/usr/bin/env bash
# Regenerates assets/fonts/: Noto Sans CJK (Debian package fonts-noto-cjk,
# SIL Open Font License 1.1) cut down to the characters the game shows: every
# character of the data tables, the texts written in the code, printable
# ASCII, the kana, full-width forms and common punctuation.
#   tools/fonts/subset.sh
# Needs fonts-noto-cjk and fonttools (tools/install-deps.sh --assets).
set -euo pipefail
cd "$(dirname "$0")/../.."
SRC=/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc
OUT=assets/fonts
PY=/usr/bin/python3
mkdir -p "$OUT"
chars=$(mktemp)
trap 'rm -f "$chars"' EXIT

"$PY" - "$chars" <<'PYEOF'
import glob, sys
text = set()
files = glob.glob("assets/tables/*.csv") + glob.glob("src/**/*.cpp", recursive=True) + \
        glob.glob("src/**/*.h", recursive=True)
for path in files:
    with open(path, encoding="utf-8", errors="ignore") as f:
        text.update(f.read())
ranges = [(0x20, 0x7E), (0xA0, 0xFF), (0x2010, 0x2027), (0x2030, 0x203B), (0x2190, 0x2193),
          (0x2460, 0x2473), (0x25A0, 0x25CF), (0x2600, 0x2606), (0x2660, 0x266F),
          (0x3000, 0x303F), (0x3041, 0x309F), (0x30A0, 0x30FF), (0xFF01, 0xFF5E),
          (0xFF61, 0xFF9F), (0xFFE0, 0xFFE6)]
for a, b in ranges:
    text.update(chr(c) for c in range(a, b + 1))
text = sorted(c for c in text if ord(c) >= 0x20)
with open(sys.argv[1], "w", encoding="utf-8") as f:
    f.write("".join(text))
print(f"{len(text)} characters", file=sys.stderr)
PYEOF

# Face 0 is the Japanese design, 3 the Traditional and 2 the Simplified Chinese
# one; the game picks the face by the language.
for face in "0 JP" "3 TC" "2 SC"; do
  set -- $face
  pyftsubset "$SRC" --font-number="$1" --text-file="$chars" \
    --layout-features='kern,palt,vert,liga,locl' --no-hinting --desubroutinize \
    --name-IDs='*' --name-legacy --name-languages='*' \
    --output-file="$OUT/NotoSansCJK$2-Regular-subset.otf"
done
cp /usr/share/doc/fonts-noto-cjk/copyright "$OUT/LICENSE-NotoSansCJK.txt"
ls -l "$OUT"
