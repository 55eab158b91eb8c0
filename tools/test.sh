#!/usr/bin/env bash
# Installs what the build needs, builds everything with warnings as errors and
# runs the whole test suite. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
tools/check-format.sh
# The parsers of outside input are fuzzed for a bounded time first, so that
# CTest's summary stays the last line.
tools/fuzz.sh
# The fault tests (kills, bad saves, bad clocks, two game minutes of the
# heart stress, its shortest) under AddressSanitizer and UBSan; an hour of
# the stress is `tools/stress.sh 60`.
tools/stress.sh 2
cmake --preset ci
cmake --build --preset ci
ctest --preset ci -j "$(nproc)" --timeout 600
