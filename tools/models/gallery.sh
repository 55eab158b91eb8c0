#!/usr/bin/env bash
# Renders every wumble look, the room from its four fixed viewpoints (plus closed curtains,
# night lighting, the tutorial's opening view and a plan view), the props, three frames of
# every animation clip and all forty wumbles at their fixed places to PNG files, and contact
# sheets of them (about two minutes on 15 cores). Usage: tools/models/gallery.sh [OUT_DIR]  (default /tmp/gallery)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="${1:-/tmp/gallery}"
mkdir -p "$out"
pids=()
for mode in wumbles room props clips placed; do
  blender -b --factory-startup --python-exit-code 1 -P "$here/gallery.py" -- "$out" "$mode" > "$out/$mode.log" 2>&1 &
  pids+=($!)
done
status=0
for p in "${pids[@]}"; do wait "$p" || status=1; done
if ((status)); then echo "gallery: a render failed, see $out/*.log"; exit 1; fi
if command -v montage > /dev/null; then
  font=$(fc-match -f '%{file}' DejaVuSans 2>/dev/null || true)
  m() { montage ${font:+-font "$font"} -label '%t' -pointsize 10 "$@"; }
  (cd "$out" && m wumble_*.png -tile 7x -geometry 180x206+2+2 sheet_wumbles.png \
    && m room_view*.png -tile 4x1 -geometry 300x500+2+2 sheet_room.png \
    && m prop_*.png -tile 5x -geometry 200x200+2+2 sheet_props.png \
    && m clip_*.png -tile 9x -geometry 140x140+1+1 sheet_clips.png \
    && m placed_*.png -tile 4x -geometry 300x500+2+2 sheet_placed.png)
fi
echo "gallery: $(ls "$out"/*.png | wc -l) images in $out"
