#!/usr/bin/env bash
# Builds the fuzzers with clang's libFuzzer and runs each for a bounded time
# (FUZZ_SECONDS, default 30) from its seed corpus. Exits non-zero when one
# finds a crash; the input that did it is kept under build/fuzz/crashes/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-30}"
# The fuzzers, by the name after fuzz_ (fuzz/Fuzz_NAME.cpp, seeds in
# fuzz/corpus/NAME/).
fuzzers=(csv ticks script)
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "${fuzzers[@]/#/fuzz_}"
mkdir -p build/fuzz/crashes
passed=0 failed=0
for name in "${fuzzers[@]}"; do
  work="build/fuzz/corpus/$name"
  mkdir -p "$work"
  cp -n fuzz/corpus/"$name"/* "$work"/ 2>/dev/null || true
  if ./build/fuzz/fuzz_"$name" -max_total_time="$seconds" -max_len=4096 -print_final_stats=0 \
       -artifact_prefix=build/fuzz/crashes/"$name"- "$work" >build/fuzz/"$name".log 2>&1; then
    echo "fuzz_$name: no crash in ${seconds}s ($(grep -c . "$work"/* 2>/dev/null | wc -l) inputs)"
    passed=$((passed + 1))
  else
    echo "fuzz_$name: FAILED, see build/fuzz/$name.log"
    tail -n 30 build/fuzz/"$name".log
    failed=$((failed + 1))
  fi
done
echo "fuzz: $passed passed, $failed failed"
((failed == 0))
