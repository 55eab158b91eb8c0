#!/usr/bin/env bash
# Installs what the build needs, builds everything with warnings as errors and
# runs the whole test suite. Exits non-zero on any failure.
#
# Laid out for a machine with two cores: the fault tests under the sanitizers
# (single-threaded, the longest step) run in the background while the
# fuzzers, the ci build and CTest use the cores, and CTest's summary stays
# the last line. With ccache installed, compiles are cached between runs
# (~/.cache/ccache); a first run on a machine gains nothing from it.
set -euo pipefail
cd "$(dirname "$0")/.."
# Each step's line gives the wall time so far and the CPU time (user, system)
# of the commands finished so far, which a loaded machine changes less.
# times runs in this shell (a command substitution would see no children).
cpu=$(mktemp)
trap 'rm -f "$cpu"' EXIT
step() {
  times >"$cpu"
  echo "test: $1 at $(($(date +%s) - started)) s, CPU $(tail -n 1 "$cpu")"
}
started=$(date +%s)
tools/install-deps.sh
tools/check-format.sh --all --strict
step "dependencies and format checked"

if command -v ccache >/dev/null; then
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
  # Precompiled headers are cached only with these (ccache's manual).
  export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
fi

# The fault tests (kills, bad saves, bad clocks, two game minutes of the
# heart stress, its shortest) under AddressSanitizer and UBSan; an hour of
# the stress is `tools/stress.sh 60`. The heart stress runs only here, so
# CTest below leaves it out.
tools/stress.sh --build
step "sanitizer build done"
mkdir -p build/asan
STRESS_BUILT=1 tools/stress.sh 2 >build/asan/test-stress.log 2>&1 &
stress=$!

# The parsers of outside input are fuzzed for a bounded time, in the same
# sanitizer build (only the fuzzers' own files and links are added).
tools/fuzz.sh
step "fuzzers done"
cmake --preset ci
cmake --build --preset ci
step "ci build done"
# New clang-tidy findings in what changed since tools/tidy/baseline.
tools/check-tidy.sh build/ci
step "lint checked"

# CTest runs beside the fault tests, which are often still going (the heart
# stress under the sanitizers is the longest step); its summary is repeated
# after theirs so that it stays the last thing said.
ctest_status=0
ctest --preset ci -j "$(nproc)" --timeout 600 -E '^FaultStress\.' 2>&1 | tee build/ci/test-ctest.log || ctest_status=1
step "CTest done"
stress_status=0
wait "$stress" || stress_status=1
cat build/asan/test-stress.log
step "fault tests under the sanitizers done"
if ((stress_status)); then echo "test: the fault tests under the sanitizers FAILED"; fi
sed -n '/tests passed/,$p' build/ci/test-ctest.log
((stress_status == 0 && ctest_status == 0))
