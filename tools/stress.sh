#!/usr/bin/env bash
# Builds the game and its tests with AddressSanitizer and UBSan (the asan
# preset, clang, shared with the fuzzers of tools/fuzz.sh) and runs the
# fault tests under them: kills during saving, bad saves, bad stamps and
# clock jumps, and the long stress of the room with thousands of hearts,
# whose length in game minutes is the first argument (default 60, an hour
# of play). Only the game and the fault tests are built
# (wumbles_fault_tests); the stress runs beside the other fault tests, in a
# process of its own.
#
#   tools/stress.sh [MINUTES]
#   tools/stress.sh --build     only builds them (tools/test.sh builds first
#                               and runs them beside the other builds)
#
# STRESS_BUILD_DIR (default build/asan) and STRESS_JOBS (default: ninja's
# own choice) change where and how wide it builds; STRESS_BUILT=1 skips the
# build.
set -euo pipefail
cd "$(dirname "$0")/.."
minutes="${1:-60}"
build="${STRESS_BUILD_DIR:-build/asan}"
jobs=()
if [[ -n "${STRESS_JOBS:-}" ]]; then jobs=(-j "$STRESS_JOBS"); fi

started=$(date +%s)
# STRESS_BUILT=1: the build is known to be done (tools/test.sh has just made
# it and configures the same folder for the fuzzers meanwhile: two configures
# or two ninjas in one folder at once would trip over each other).
if [[ "${STRESS_BUILT:-}" != 1 ]]; then
  cmake --preset asan -B "$build" >/dev/null
  cmake --build "$build" --target wumbles wumbles_fault_tests "${jobs[@]}"
fi
built=$(date +%s)
echo "stress: built in $((built - started)) s"
if [[ "$minutes" == --build ]]; then exit 0; fi

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# Leaks are reported at the end of each process; the game's own runs (the
# kill and save tests start the real binary) are checked the same way.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
WUMBLES_STRESS_MINUTES="$minutes" "$build"/wumbles_fault_tests --gtest_filter='FaultStress*' \
  >"$build"/stress.log 2>&1 &
stress=$!
status=0
"$build"/wumbles_fault_tests --gtest_filter='Fault*:-FaultStress*' || status=1
wait "$stress" || status=1
cat "$build"/stress.log
echo "stress: tests ran in $(($(date +%s) - built)) s"
exit "$status"
