#!/usr/bin/env bash
# Builds the programs it runs, copies a sample scenario of examples/ to a fresh run
# folder and, when there is a display (DISPLAY set) and the sample carries its
# drawn network, opens that network in the front end `ombreval`; otherwise runs
# the engine chain there and says where the results are.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${OMBREVAL_BUILD_DIR:-$root/build}"
sample="${1:-montana-storm}"
# The sample names a folder of examples/ and the run folder that is emptied:
# letters, digits, "_" and "-" only, so that no argument reaches outside them.
if ! [[ "$sample" =~ ^[A-Za-z0-9_][A-Za-z0-9_-]*$ ]] || [ ! -d "$root/examples/$sample" ]; then
  echo "unknown sample: $sample (the samples are the folders of $root/examples)" >&2
  exit 2
fi

# Only the programs the run uses are built: the engines, and with a display the
# front end and its plotting program (the tests are built by scripts/test.sh).
# They are configured as scripts/test.sh configures them (a warning of the
# project's own files is an error), so that the test command finds them built
# and compiles only the tests.
programs=(quav ruxenta)
if [ -n "${DISPLAY:-}" ]; then
  programs+=(ombreval trevanil)
fi

# The build's progress: on a terminal one line that counts the steps; in a log
# file a few plain lines (the start, each quarter). Compiler messages and
# errors pass whole.
progress() {
  local tty=0
  [ -t 1 ] && tty=1
  # Debian's awk (mawk) reads a pipe in blocks and would show each step minutes
  # late: it is told to read line by line. Other awks read so already.
  local line_by_line=()
  if awk -W version 2>&1 | grep -qi mawk; then
    line_by_line=(-W interactive)
  fi
  awk "${line_by_line[@]}" -v tty="$tty" -v what="${programs[*]}" '
    BEGIN { print "building " what; fflush() }
    /^\[[0-9]+\/[0-9]+\] / {
      split(substr($1, 2, length($1) - 2), k, "/")
      if (tty) { printf "\rbuilding: step %d of %d", k[1], k[2]; fflush(); shown = 1; next }
      q = int(4 * k[1] / k[2])
      if (q > quarter && q < 4) { quarter = q; printf "building: %d %% (%d of %d steps)\n", 25 * q, k[1], k[2]; fflush() }
      next
    }
    /^ninja: no work to do/ { next }
    { if (shown) { printf "\n"; shown = 0 } print; fflush() }
    END { if (shown) printf "\n" }'
}
if ! "$root/scripts/build.sh" -DOMBREVAL_WERROR=ON "${programs[@]}" 2>&1 | progress; then
  echo "build failed" >&2
  exit 1
fi
echo "build done"

run="$root/run/$sample"
rm -rf "$run"
mkdir -p "$run"
cp -r "$root/examples/$sample/." "$run/"
cd "$run"

shopt -s nullglob
networks=("$run"/*.mtf)
shopt -u nullglob
if [ -n "${DISPLAY:-}" ] && [ "${#networks[@]}" -gt 0 ] && [ -x "$build/bin/ombreval" ]; then
  echo "Opening ${networks[0]} in ombreval"
  exec "$build/bin/ombreval" "${networks[0]}"
fi

# Runs one engine and prints its verdict: the first number of its error file
# (missing, empty or 1 and above is a failure) and its exit status. The
# console echo goes to "<engine>.console"; a failure shows the message log.
engine() {
  local n status=0
  "$build/bin/$1" </dev/null >"$1.console" 2>&1 || status=$?
  n=$(head -n 1 "$1.err" 2>/dev/null | tr -d ' \r') || true
  if [ "$status" -eq 0 ] && [[ "$n" =~ ^-?[0-9]+$ ]] && [ "$n" -lt 1 ]; then
    echo "$1: success"
    return
  fi
  echo "$1: failed (error file: ${n:-none}, exit status $status); see $run/$1.log"
  cat "$1.log" 2>/dev/null || true
  exit 1
}

if [ -x "$build/bin/ruxenta" ] && ls "$run" | grep -qi '\.nod$'; then
  engine ruxenta
fi
engine quav
echo
echo "Results are in $run:"
ls -1 "$run"
# The scenario's prefix is written in the engines' code page (Windows-1252);
# its files bear it in UTF-8.
prefix=$(head -n 1 scenario.nom 2>/dev/null | tr -d '\r' | iconv -f WINDOWS-1252 -t UTF-8 || true)
if [ -n "$prefix" ] && [ -f "$prefix.sor" ]; then
  echo
  echo "Result tables:        $run/$prefix.sor"
  echo "Routing listing:      $run/$prefix.out"
  echo "Saved hydrographs:    $run/$prefix.deb, $run/$prefix.ext"
  if [ -f "$prefix.hys" ]; then
    echo "Runoff hydrographs:   $run/$prefix.hys (catchment balance $prefix.bv)"
  fi
fi
