#!/usr/bin/env bash
# Reports C++ files changed since the last commit (or since BASE, when given),
# or every tracked C++ file with --all, that clang-format would change. Prints
# the files; exits 0 either way unless --strict is given.
set -euo pipefail
cd "$(dirname "$0")/.."
strict=0
all=0
base=HEAD
for arg in "$@"; do
  case "$arg" in
    --strict) strict=1 ;;
    --all) all=1 ;;
    *) base="$arg" ;;
  esac
done
command -v clang-format >/dev/null || { echo "check-format: clang-format not installed, skipped"; exit 0; }
if ((all)); then
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
else
  mapfile -t files < <( { git diff --name-only "$base" -- '*.cpp' '*.h'; git ls-files --others --exclude-standard -- '*.cpp' '*.h'; } | sort -u)
fi
bad=0
# One clang-format per core; each prints the name of a file it would change.
mapfile -t unformatted < <(printf '%s\0' "${files[@]}" |
  xargs -0 -r -n 16 -P "$(nproc)" sh -c 'for f; do [ -f "$f" ] && { clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || echo "$f"; }; done' sh)
for f in "${unformatted[@]}"; do
  echo "check-format: $f is not formatted (clang-format -i $f)"
  bad=1
done
echo "check-format: ${#files[@]} file(s) checked"
if ((strict && bad)); then exit 1; fi
exit 0
