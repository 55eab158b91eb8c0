#!/usr/bin/env bash
# Builds the fuzzers with clang's libFuzzer and runs each for a bounded time
# (FUZZ_SECONDS each, default 10, so that the twelve together take about
# two minutes) from its seed corpus. Exits non-zero when one finds a
# crash; the input that did it is kept under build/PRESET/crashes/.
# Usage: tools/fuzz.sh [NAME...]   (all of them when none is named)
# FUZZ_PRESET (default asan, the build the fault tests use too; fuzz is an
# optimised build of the fuzzers alone, for long runs) picks the build.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-10}"
# name:longest input. Models, sounds and tables start from shipped files of
# several kilobytes.
all=(csv:4096 ticks:4096 script:4096 store:4096 savefile:4096 tables:32768 gltf:16384 png:8192 ogg:16384 wav:4096 json:20480 online:32768)
chosen=()
if (($# == 0)); then
  chosen=("${all[@]}")
else
  for want in "$@"; do
    for entry in "${all[@]}"; do [[ ${entry%%:*} == "$want" ]] && chosen+=("$entry"); done
  done
fi
targets=()
for entry in "${chosen[@]}"; do targets+=("fuzz_${entry%%:*}"); done
# A report of UBSan ends the run as a crash does (the build lets UBSan go on
# after a report, which a log nobody reads would hide).
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
preset="${FUZZ_PRESET:-asan}"
out="build/$preset"
cmake --preset "$preset" >/dev/null
cmake --build "$out" --target "${targets[@]}"
mkdir -p "$out"/crashes
passed=0 failed=0
for entry in "${chosen[@]}"; do
  name=${entry%%:*} maxlen=${entry#*:}
  work="$out/corpus/$name"
  mkdir -p "$work"
  cp -n fuzz/corpus/"$name"/* "$work"/ 2>/dev/null || true
  if ./"$out"/fuzz_"$name" -max_total_time="$seconds" -max_len="$maxlen" -rss_limit_mb=4096 \
       -print_final_stats=0 -artifact_prefix="$out"/crashes/"$name"- "$work" >"$out"/"$name".log 2>&1; then
    echo "fuzz_$name: no crash in ${seconds}s ($(find "$work" -type f | wc -l) inputs)"
    passed=$((passed + 1))
  else
    echo "fuzz_$name: FAILED, see $out/$name.log"
    tail -n 30 "$out"/"$name".log
    failed=$((failed + 1))
  fi
done
echo "fuzz: $passed passed, $failed failed"
((failed == 0))
