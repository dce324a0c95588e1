#!/usr/bin/env bash
# The wall time of a whole run of each engine on a sample, for several builds on several file
# systems, measured side by side in one series: every round runs each build on each file system
# once, in a random order, each run pinned to one processor; the load is recorded each round.
#
#   benchmarks/run_wall_time.sh [-n ROUNDS] [-c CPU] [-s SAMPLE] NAME=BIN_FOLDER... -- WHERE=FOLDER...
#
# NAME=BIN_FOLDER: a build's bin folder (with ruxenta and quav), the first being the reference of
# the ratios; WHERE=FOLDER: a folder on a file system to run in (the disk, a tmpfs...). SAMPLE is a
# folder of examples/ (default montana-storm), ROUNDS 21, CPU 3. Each build runs in a copy of the
# sample of its own on each file system, run once before the series so that every counted run
# replaces earlier results, as a user's runs do. Prints each run (round, build, place, engine,
# milliseconds, load), then for each engine and place the median of each build and its ratio to
# the first build's median; the copies are removed at the end.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
rounds=21
cpu=3
sample=montana-storm
while getopts "n:c:s:" o; do
  case "$o" in
    n) rounds="$OPTARG" ;;
    c) cpu="$OPTARG" ;;
    s) sample="$OPTARG" ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
builds=()
places=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do builds+=("$1"); shift; done
[ $# -gt 0 ] && shift
places=("$@")
if [ ${#builds[@]} -eq 0 ] || [ ${#places[@]} -eq 0 ]; then
  echo "usage: $0 [-n ROUNDS] [-c CPU] [-s SAMPLE] NAME=BIN... -- WHERE=FOLDER..." >&2
  exit 2
fi
copies=()
trap 'rm -rf "${copies[@]}"' EXIT
for b in "${builds[@]}"; do
  for p in "${places[@]}"; do
    d="${p#*=}/run-wall-time.${b%%=*}.$$"
    rm -rf "$d"
    cp -r "$root/examples/$sample" "$d"
    copies+=("$d")
    (cd "$d" && "${b#*=}/ruxenta" </dev/null >/dev/null 2>&1 && "${b#*=}/quav" </dev/null >/dev/null 2>&1) ||
      { echo "the first run of ${b%%=*} in $d failed" >&2; exit 1; }
  done
done
runs=$(mktemp)
copies+=("$runs")
for ((round = 1; round <= rounds; round++)); do
  load=$(cut -d' ' -f1 /proc/loadavg)
  while IFS= read -r pair; do
    b="${pair%%|*}"
    p="${pair#*|}"
    d="${p#*=}/run-wall-time.${b%%=*}.$$"
    for engine in ruxenta quav; do
      start=$EPOCHREALTIME
      (cd "$d" && taskset -c "$cpu" "${b#*=}/$engine" </dev/null >/dev/null 2>&1) || true
      end=$EPOCHREALTIME
      ms=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.2f", (e - s) * 1000 }')
      echo "$round ${b%%=*} ${p%%=*} $engine $ms $load" | tee -a "$runs"
    done
  done < <(for b in "${builds[@]}"; do for p in "${places[@]}"; do echo "$b|$p"; done; done | shuf)
done
echo "load (1 min) over the series: $(awk '{print $6}' "$runs" | sort -n | sed -n '1p;$p' | paste -sd' ' | sed 's/ / to /')"
reference="${builds[0]%%=*}"
for engine in ruxenta quav; do
  for p in "${places[@]}"; do
    for b in "${builds[@]}"; do
      awk -v b="${b%%=*}" -v p="${p%%=*}" -v e="$engine" '$2 == b && $3 == p && $4 == e { print $5 }' "$runs" |
        sort -n |
        awk -v b="${b%%=*}" -v p="${p%%=*}" -v e="$engine" '
          { v[NR] = $1 }
          END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
                printf "%s %s %s %.2f %.2f %.2f\n", e, p, b, m, v[1], v[NR] }'
    done
  done
done | awk -v ref="$reference" '
  { key = $1 " " $2; med[key, $3] = $4; line[NR] = $0; k[NR] = key; b[NR] = $3 }
  END {
    printf "%-8s %-8s %-8s %10s %10s %10s %8s\n", "engine", "place", "build", "median ms", "min", "max", "ratio"
    for (i = 1; i <= NR; i++) {
      split(line[i], f, " ")
      printf "%-8s %-8s %-8s %10.2f %10.2f %10.2f %8.3f\n", f[1], f[2], f[3], f[4], f[5], f[6], f[4] / med[k[i], ref]
    }
  }'
