#!/usr/bin/env bash
# Rebuilds every model asset under assets/models from the scripts in tools/models.
# Needs Debian's blender (3.4) and python3-numpy (see tools/install-deps.sh --assets).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cd "$here/../.."
PY=/usr/bin/python3            # Debian's Python, which has numpy
run_blender() { blender -b --factory-startup --python-exit-code 1 -P "$@" > /tmp/models_build.log 2>&1 || { tail -30 /tmp/models_build.log; exit 1; }; grep -E '^(ROOM|WUMBLE|PROP|PART)' /tmp/models_build.log || true; }
"$PY" "$here/textures.py"
"$PY" "$here/materials.py"
run_blender "$here/room.py"
run_blender "$here/props.py"
run_blender "$here/wumble.py"
run_blender "$here/looks.py"
"$PY" "$here/check_room.py" > /tmp/check_room.log || { cat /tmp/check_room.log; exit 1; }
tail -1 /tmp/check_room.log
"$PY" "$here/check_models.py"
