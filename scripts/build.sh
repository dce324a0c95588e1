#!/usr/bin/env bash
# Configures and builds the project in build/ (or $OMBREVAL_BUILD_DIR).
#   build.sh [-DOPTION=value ...] [target ...]
# Arguments beginning with "-D" go to the configuration; the others name the
# targets to build (every target when none is named).
# The build runs as many jobs as there are processors, or
# CMAKE_BUILD_PARALLEL_LEVEL when it is set (a machine short of memory: 2).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${OMBREVAL_BUILD_DIR:-$root/build}"

options=()
targets=()
for a in "$@"; do
  if [[ "$a" == -D* ]]; then options+=("$a"); else targets+=(--target "$a"); fi
done

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
cmake --build "$build" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" "${targets[@]}"
