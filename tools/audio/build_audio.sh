#!/usr/bin/env bash
# Remakes every clip under assets/audio/ and its README, then checks them.
# Needs the asset packages of tools/install-deps.sh (fluidsynth,
# fluid-soundfont-gm, vorbis-tools, python3-numpy, sox for the check).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# Debian's python3 carries numpy; another python3 first on PATH may not.
PY=/usr/bin/python3
[[ -x $PY ]] || PY=python3
"$PY" "$here/build.py" "$@"
"$PY" "$here/check_audio.py"
