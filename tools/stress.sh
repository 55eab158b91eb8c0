#!/usr/bin/env bash
# Builds the game and its tests with AddressSanitizer and UBSan (the asan
# preset) and runs the fault tests under them: kills during saving, bad
# saves, bad stamps and clock jumps, and the long stress of the room with
# thousands of hearts, whose length in game minutes is the first argument
# (default 60, an hour of play).
#
#   tools/stress.sh [MINUTES]
#
# STRESS_BUILD_DIR (default build/asan) and STRESS_JOBS (default: ninja's
# own choice) change where and how wide it builds.
set -euo pipefail
cd "$(dirname "$0")/.."
minutes="${1:-60}"
build="${STRESS_BUILD_DIR:-build/asan}"
jobs=()
if [[ -n "${STRESS_JOBS:-}" ]]; then jobs=(-j "$STRESS_JOBS"); fi

started=$(date +%s)
cmake --preset asan -B "$build" >/dev/null
cmake --build "$build" --target wumbles wumbles_tests "${jobs[@]}"
built=$(date +%s)
echo "stress: built in $((built - started)) s"

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# Leaks are reported at the end of each process; the game's own runs (the
# kill and save tests start the real binary) are checked the same way.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
WUMBLES_STRESS_MINUTES="$minutes" "$build"/wumbles_tests --gtest_filter='Fault*'
echo "stress: tests ran in $(($(date +%s) - built)) s"
