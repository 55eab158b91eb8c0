#!/usr/bin/env bash
# Reports C++ files changed since the last commit (or since BASE, when given)
# that clang-format would change. Prints the files; exits 0 either way unless
# --strict is given.
set -euo pipefail
cd "$(dirname "$0")/.."
strict=0
base=HEAD
for arg in "$@"; do
  case "$arg" in
    --strict) strict=1 ;;
    *) base="$arg" ;;
  esac
done
command -v clang-format >/dev/null || { echo "check-format: clang-format not installed, skipped"; exit 0; }
mapfile -t files < <( { git diff --name-only "$base" -- '*.cpp' '*.h'; git ls-files --others --exclude-standard -- '*.cpp' '*.h'; } | sort -u)
bad=0
for f in "${files[@]}"; do
  [[ -f "$f" ]] || continue
  if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then
    echo "check-format: $f is not formatted (clang-format -i $f)"
    bad=1
  fi
done
echo "check-format: ${#files[@]} changed file(s) checked"
if ((strict && bad)); then exit 1; fi
exit 0
