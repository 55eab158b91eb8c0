#!/usr/bin/env bash
# Renders a spectrogram PNG of every clip under assets/audio/ for looking at
# the sounds without speakers. Usage: tools/audio/spectrograms.sh [out-dir]
# (default /tmp/wumbles-spectrograms). Needs sox.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
audio="$here/../../assets/audio"
out="${1:-/tmp/wumbles-spectrograms}"
mkdir -p "$out"
for f in "$audio"/bgm/*.ogg "$audio"/se/*.ogg; do
  name="$(basename "$f" .ogg)"
  # Music is shown up to 6 kHz over its whole length, effects over the full band.
  if [[ $name == BGM_* ]]; then
    sox "$f" -n remix - rate 12k spectrogram -x 1200 -y 300 -z 80 -t "$name" -o "$out/$name.png"
  else
    sox "$f" -n remix - spectrogram -x 600 -y 300 -z 80 -t "$name" -o "$out/$name.png"
  fi
done
echo "spectrograms in $out"
