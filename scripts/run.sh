#!/usr/bin/env bash
# Builds the project, copies a sample scenario of examples/ to a fresh run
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

"$root/scripts/build.sh"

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

# The verdict is the first number of the error file: missing, empty or 1 and
# above is a failure, whatever the exit status says.
verdict() {
  local n
  n=$(head -n 1 "$1" 2>/dev/null | tr -d ' \r') || true
  [[ "$n" =~ ^-?[0-9]+$ ]] && [ "$n" -lt 1 ]
}

if [ -x "$build/bin/ruxenta" ] && ls "$run" | grep -qi '\.nod$'; then
  "$build/bin/ruxenta" </dev/null
  if ! verdict ruxenta.err; then
    echo "ruxenta failed; see $run/ruxenta.log"
    cat ruxenta.log
    exit 1
  fi
fi

"$build/bin/quav" </dev/null
if ! verdict quav.err; then
  echo "quav failed; see $run/quav.log"
  cat quav.log
  exit 1
fi
echo
echo "Results are in $run:"
ls -1 "$run"
prefix=$(head -n 1 scenario.nom 2>/dev/null | tr -d '\r' || true)
if [ -n "$prefix" ] && [ -f "$prefix.sor" ]; then
  echo
  echo "Result tables:        $run/$prefix.sor"
  echo "Routing listing:      $run/$prefix.out"
  echo "Saved hydrographs:    $run/$prefix.deb, $run/$prefix.ext"
  if [ -f "$prefix.hys" ]; then
    echo "Runoff hydrographs:   $run/$prefix.hys (catchment balance $prefix.bv)"
  fi
fi
