#!/usr/bin/env bash
# Whether two builds of the engines give the same files, byte for byte: the check to run after
# every change meant to make the engines faster without changing a result.
#
#   benchmarks/same_outputs.sh OLD_BIN NEW_BIN [folder]
#
# OLD_BIN and NEW_BIN are the bin folders of two builds (each with ruxenta and quav; NEW_BIN also
# with chain_bench and routing_benchmark, which write the networks). In `folder` (default: a new
# folder under the temporary folder) it writes the networks once: both chain_bench networks
# (sized and undersized), routing_benchmark's pipe chains of 100 and 1999 pipes at 1, 0.5 and
# 0.3 times their diameter with binary and text data, and a copy of every sample of examples/.
# Then, in a fresh copy of each for each build, it runs ruxenta where the folder holds a runoff
# scenario and quav, and compares every file the two builds leave (results, listings, error
# files, saved states) with cmp. Prints each file that differs and exits 1 when one does.
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: $0 OLD_BIN NEW_BIN [folder]" >&2
  exit 2
fi
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
old="$(realpath "$1")"
new="$(realpath "$2")"
work="${3:-$(mktemp -d "${TMPDIR:-/tmp}/same-outputs.XXXXXX")}"
mkdir -p "$work"
work="$(realpath "$work")"
for exe in "$old/ruxenta" "$old/quav" "$new/ruxenta" "$new/quav" "$new/chain_bench" \
           "$new/routing_benchmark"; do
  [ -x "$exe" ] || { echo "missing: $exe" >&2; exit 2; }
done

inputs="$work/inputs"
rm -rf "$inputs"
mkdir -p "$inputs"
"$new/chain_bench" --both 1 "$work/chain" >/dev/null
cp -r "$work/chain/sized" "$inputs/chain-sized"
cp -r "$work/chain/undersized" "$inputs/chain-undersized"
for d in 1 0.5 0.3; do
  "$new/routing_benchmark" --chain=100,1999 --repeat=1 --diameter="$d" --keep="$work/pipes-$d" >/dev/null
  for f in "$work/pipes-$d"/*/; do cp -r "$f" "$inputs/pipes-$d-$(basename "$f")"; done
done
for e in "$root"/examples/*/; do cp -r "$e" "$inputs/sample-$(basename "$e")"; done

# Runs both engines of bin folder $1 on a fresh copy of every network into $2.
run_all() {
  local bin="$1" out="$2"
  rm -rf "$out"
  mkdir -p "$out"
  for d in "$inputs"/*/; do
    local o
    o="$out/$(basename "$d")"
    cp -r "$d" "$o"
    (
      cd "$o"
      if compgen -G "*.GEN" >/dev/null; then "$bin/ruxenta" </dev/null >/dev/null 2>&1 || true; fi
      "$bin/quav" </dev/null >/dev/null 2>&1 || true
    )
  done
}
run_all "$old" "$work/old"
run_all "$new" "$work/new"

differ=0
files=0
while IFS= read -r f; do
  files=$((files + 1))
  if [ ! -f "$work/new/$f" ] || ! cmp -s "$work/old/$f" "$work/new/$f"; then
    echo "differs: $f"
    differ=$((differ + 1))
  fi
done < <(cd "$work/old" && find . -type f | sort)
while IFS= read -r f; do
  echo "only in the new build's run: $f"
  differ=$((differ + 1))
done < <(comm -13 <(cd "$work/old" && find . -type f | sort) <(cd "$work/new" && find . -type f | sort))
echo "$files files of $(find "$inputs" -mindepth 1 -maxdepth 1 -type d | wc -l) networks compared in $work: $differ differ"
[ "$differ" -eq 0 ]
