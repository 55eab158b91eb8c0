#!/usr/bin/env bash
# Regenerates every interface picture (assets/ui) and flat texture (assets/textures).
# Needs: python3, rsvg-convert (librsvg2-bin), Noto Sans CJK (fonts-noto-cjk), pngquant.
# Usage: tools/ui/build.sh
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
ui="$root/assets/ui"
tex="$root/assets/textures"

# Start clean so that renamed pictures leave no stale files behind.
rm -rf "$ui" "$tex/Sky" "$tex/Particles"
rm -f "$tex"/Heart.png "$tex"/Coin.png "$tex"/Rainbow.png "$tex"/TvScreen.png
mkdir -p "$ui" "$tex"

python3 "$here/make_ui.py" --out "$ui"
python3 "$here/make_textures.py" --out "$tex"

# 8-bit palettes: flat art loses nothing visible. Skies keep full colour (smooth gradients).
if command -v pngquant >/dev/null; then
  find "$ui" "$tex/Particles" "$tex"/Heart.png "$tex"/Coin.png "$tex"/Rainbow.png "$tex"/TvScreen.png -name '*.png' -print0 |
    xargs -0 -P "$(nproc)" -n 16 pngquant --force --skip-if-larger --strip --speed 3 --quality 75-98 --ext .png || true
else
  echo "build.sh: pngquant missing, pictures stay 32-bit" >&2
fi
echo "assets/ui: $(find "$ui" -name '*.png' | wc -l) pictures, $(du -sh "$ui" | cut -f1)"
echo "assets/textures: $(find "$tex" -name '*.png' | wc -l) textures, $(du -sh "$tex" | cut -f1)"
