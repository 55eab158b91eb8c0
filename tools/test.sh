#!/usr/bin/env bash
# Installs what the build needs, builds everything with warnings as errors and
# runs the whole test suite. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
tools/check-format.sh
cmake --preset ci
cmake --build --preset ci
ctest --preset ci -j "$(nproc)" --timeout 600
