#!/usr/bin/env bash
# Fails on a new clang-tidy finding (.clang-tidy): one in a file changed since
# the commit named in tools/tidy/baseline that the file did not have there.
# clang-tidy costs about 25 s of CPU a file, over an hour for all of them on
# two cores, so only what changed is checked, at both ends: each changed
# compiled file, and for each changed header one compiled file that reads it
# (ninja's record of headers), run on the working tree and on the baseline's
# sources (git archive) with the same compile commands and the working
# tree's .clang-tidy. A finding is counted without its line, so that edits
# elsewhere in a file leave it alone; a file fails when it has more of one
# finding than at the baseline. Findings that a header's change brings into
# an unchanged file that includes it are not looked for.
#
#   tools/check-tidy.sh [BUILD]      BUILD (default build/ci) must be built:
#                                    its compile commands and ninja's record
#                                    of headers are read
#   tools/check-tidy.sh --advance    makes HEAD the baseline (once CI has
#                                    passed on it, so that it stays cheap)
#
# TIDY_JOBS (default nproc) clang-tidys run at once.
set -euo pipefail
cd "$(dirname "$0")/.."
baseline_file=tools/tidy/baseline
if [[ "${1:-}" == --advance ]]; then
  git rev-parse HEAD >"$baseline_file"
  echo "check-tidy: baseline is now $(git rev-parse --short HEAD)"
  exit 0
fi
build="${1:-build/ci}"
jobs="${TIDY_JOBS:-$(nproc)}"
command -v clang-tidy >/dev/null || { echo "check-tidy: clang-tidy not installed, skipped"; exit 0; }
[[ -f "$build/compile_commands.json" ]] || { echo "check-tidy: no $build/compile_commands.json (configure and build first)"; exit 1; }
started=$(date +%s)
base=$(head -n 1 "$baseline_file")
if ! git cat-file -e "$base^{commit}" 2>/dev/null; then
  # A shallow clone has nothing to compare with; saying so beats failing a
  # run whose every test passed, or pretending the check was made.
  echo "check-tidy: the baseline $base is not in this clone's history (a shallow clone?): NOT CHECKED"
  exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
{ git diff --name-only "$base" --; git ls-files --others --exclude-standard; } | sort -u >"$work/changed"

# What to check: changed compiled files, and one compiled file that reads
# each changed header. ninja -t deps prints "OBJECT: #deps ..." and then what
# the object read, one path a line (the source first), relative to the build
# folder or absolute.
ninja -C "$build" -t deps >"$work/deps"
# The compile commands, one a source file: a unit of a unity build (CMake's
# Unity/unity_N_cxx.cxx, which includes its files) becomes one command for
# each file it includes, so that clang-tidy reads the files as they are.
mkdir -p "$work/db"
python3 - "$build" "$work" <<'EOF'
import json, os, re, sys
build, work = sys.argv[1], sys.argv[2]
entries = []
for entry in json.load(open(os.path.join(build, "compile_commands.json"))):
    unit = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    if not re.search(r"/Unity/unity_[0-9]+_cxx[.]cxx$", unit):
        entries.append(entry)
        continue
    for line in open(unit):
        m = re.match(r'^#include "(.+)"$', line.strip())
        if m:
            one = dict(entry, file=m.group(1))
            if "command" in one:
                one["command"] = one["command"].replace(entry["file"], m.group(1))
            entries.append(one)
json.dump(entries, open(os.path.join(work, "db", "compile_commands.json"), "w"))
EOF
python3 - "$build" "$work" <<'EOF' >"$work/files"
import json, os, re, sys
build, work = sys.argv[1], sys.argv[2]
root = os.getcwd()
rel = lambda p: os.path.relpath(os.path.normpath(os.path.join(build, p)), root)
compiled = set()
for entry in json.load(open(os.path.join(work, "db", "compile_commands.json"))):
    path = os.path.relpath(os.path.normpath(os.path.join(entry["directory"], entry["file"])), root)
    if not path.startswith(("..", "build/")):
        compiled.add(path)
changed = set(open(os.path.join(work, "changed")).read().split())
readers = {}
source = None
# In a unit, a header is first listed after the file that first reads it.
unit = []
for line in open(os.path.join(work, "deps")):
    if not line.startswith(" "):
        source, unit = None, []
        continue
    path = rel(line.strip())
    if source is None:
        source = path
    elif source in compiled:
        readers.setdefault(path, []).append(source)
    elif re.search(r"/Unity/unity_[0-9]+_cxx[.]cxx$", source):
        if path in compiled:
            unit.append(path)
        else:
            readers.setdefault(path, []).extend(unit[-1:])
chosen = {p for p in changed if p in compiled}
for header in sorted(changed - compiled):
    files = sorted(readers.get(header, []))
    if files and not chosen.intersection(files):
        chosen.add(files[0])
for path in sorted(chosen):
    print(path)
EOF
mapfile -t files <"$work/files"
echo "check-tidy: $(wc -l <"$work/changed") file(s) changed since ${base:0:12}, ${#files[@]} compiled file(s) to check"
if ((${#files[@]} == 0)); then exit 0; fi

# The baseline's sources, with the compile commands pointed at them.
mkdir -p "$work/base" "$work/basebuild"
git archive "$base" src tests bench fuzz 2>/dev/null | tar -x -C "$work/base" || true
python3 - "$build" "$work" <<'EOF'
import json, os, sys
build, work = sys.argv[1], sys.argv[2]
root = os.getcwd()
entries = json.load(open(os.path.join(work, "db", "compile_commands.json")))
# The build's own folders stay where they are, but for the layers' include
# views: those link to the working tree's headers, so the baseline gets
# views of its own that link to its headers.
keep = os.path.abspath(build) + "/"
views = os.path.join(keep, "layers")
base_views = os.path.join(work, "baselayers")
for top, dirs, _ in os.walk(views):
    for d in dirs:
        link = os.path.join(top, d)
        if os.path.islink(link):
            target = os.path.relpath(os.path.realpath(link), root)
            mirror = os.path.join(base_views, os.path.relpath(link, views))
            os.makedirs(os.path.dirname(mirror), exist_ok=True)
            os.symlink(os.path.join(work, "base", target), mirror)
    dirs[:] = [d for d in dirs if not os.path.islink(os.path.join(top, d))]
for entry in entries:
    for key in ("command", "file"):
        if key in entry:
            text = entry[key].replace(views + "/", "\1").replace(keep, "\0")
            text = text.replace(root + "/", work + "/base/")
            entry[key] = text.replace("\0", keep).replace("\1", base_views + "/")
json.dump(entries, open(os.path.join(work, "basebuild", "compile_commands.json"), "w"))
EOF

# Runs clang-tidy on each listed file that exists under ROOT; prints the
# findings as "COUNT FILE: MESSAGE [CHECK]", FILE relative to ROOT.
tidy() {
  local root=$1 db=$2
  # (A file new since the baseline is not under the baseline's root; the
  # loop must not end on its failed test, or pipefail ends the check.)
  (cd "$root" && for f in "${files[@]}"; do if [[ -f $f ]]; then printf '%s\0' "$f"; fi; done) |
    (cd "$root" && xargs -0 -r -n 1 -P "$jobs" clang-tidy -p "$db" --quiet --config-file="$PWD/.clang-tidy" \
      --extra-arg=-Wno-error --extra-arg=-Wno-unknown-warning-option 2>/dev/null || true) |
    python3 -c '
import os, re, sys
root = os.path.realpath(sys.argv[1])
seen = set()
for line in sys.stdin:
    m = re.match(r"^(/[^:]+):(\d+):\d+: (?:warning|error): (.*) \[([^\]]+)\]$", line.rstrip("\n"))
    if m:
        # A header read through an include view is named by the file it
        # links to, so both ends name it alike.
        path = os.path.relpath(os.path.realpath(m.group(1)), root)
        seen.add((path, m.group(2), m.group(3), m.group(4)))
counts = {}
for path, _, message, check in seen:
    key = f"{path}: {message} [{check}]"
    counts[key] = counts.get(key, 0) + 1
for key in sorted(counts):
    print(counts[key], key)
' "$root"
}
cp .clang-tidy "$work/base/.clang-tidy"
tidy "$PWD" "$work/db" >"$work/now" &
now=$!
tidy "$work/base" "$work/basebuild" >"$work/before"
wait "$now"

new=$(python3 - "$work/now" "$work/before" <<'EOF'
import sys
def read(path):
    counts = {}
    for line in open(path):
        count, key = line.rstrip("\n").split(" ", 1)
        counts[key] = int(count)
    return counts
now, before = read(sys.argv[1]), read(sys.argv[2])
for key, count in sorted(now.items()):
    if count > before.get(key, 0):
        extra = f" ({count}, {before.get(key, 0)} at the baseline)" if count > 1 else ""
        print(f"check-tidy: new: {key}{extra}")
EOF
)
echo "check-tidy: $(wc -l <"$work/now") finding(s) now, $(wc -l <"$work/before") at the baseline, in $(($(date +%s) - started)) s"
if [[ -n "$new" ]]; then
  echo "$new"
  echo "check-tidy: FAILED: fix the new findings above (clang-tidy -p $build FILE gives their lines), or NOLINT one that is right as it is, with the reason"
  exit 1
fi
