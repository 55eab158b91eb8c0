#!/usr/bin/env bash
# Renders contact sheets of every interface picture and texture to /tmp/gallery-ui/*.png.
# Usage: tools/ui/gallery.sh [ASSETS_DIR]   (default: the repository's assets/)
# One sheet per screen folder (long folders are split), on a mid-tone background so
# that white and transparent parts show; each tile is labelled with its file name.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
assets="${1:-$here/../../assets}"
out=/tmp/gallery-ui
rm -rf "$out"; mkdir -p "$out"

sheet() {  # name, tile size, files...
  local name="$1" tile="$2"; shift 2
  (($# == 0)) && return 0
  local per=30 i=0 part=1
  local files=("$@")
  while ((i < ${#files[@]})); do
    local chunk=("${files[@]:i:per}")
    local suffix=""; ((${#files[@]} > per)) && suffix="-$part"
    montage -background '#8C8298' -fill white -font DejaVu-Sans -pointsize 13 \
      -label '%t' "${chunk[@]}" -geometry "${tile}x${tile}>+8+8" -tile 6x \
      "$out/${name}${suffix}.png"
    i=$((i + per)); part=$((part + 1))
  done
}

for d in common main items shop book text tutorial title settings ending icon; do
  dir="$assets/ui/$d"
  [[ -d "$dir" ]] || continue
  mapfile -t files < <(find "$dir" -name '*.png' | sort)
  sheet "ui-$d" 220 "${files[@]}"
done
mapfile -t files < <(find "$assets/textures" -maxdepth 1 -name '*.png' | sort)
sheet "tex-misc" 300 "${files[@]}"
mapfile -t files < <(find "$assets/textures/Sky" -name '*.png' 2>/dev/null | sort)
sheet "tex-sky" 480 "${files[@]}"
mapfile -t files < <(find "$assets/textures/Particles" -name '*.png' 2>/dev/null | sort)
sheet "tex-particles" 200 "${files[@]}"

# Phone-sized mock-ups of the screens (nine-slices applied) to judge proportions.
for lang in en ja; do
  python3 "$here/mock.py" "$assets/ui" "$out" "$lang"
done
ls -1 "$out"
