#!/usr/bin/env bash
# Installs what the game needs, builds it and starts it. Extra arguments go
# to the game (see ./build/release/wumbles --help).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target wumbles
exec ./build/release/wumbles "$@"
