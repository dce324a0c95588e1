#!/usr/bin/env bash
# Builds everything and runs every test, then builds the engines again with
# AddressSanitizer and UndefinedBehaviorSanitizer and runs their tests under
# them. Exits non-zero when a test fails.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${OMBREVAL_BUILD_DIR:-$root/build}"
jobs="$(nproc)"

"$root/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure --parallel "$jobs" --timeout 600

echo
echo "Engine tests under the sanitizers:"
OMBREVAL_BUILD_DIR="$build-sanitize" "$root/scripts/build.sh" \
  -DOMBREVAL_SANITIZE=ON -DOMBREVAL_BUILD_FRONTEND=OFF -DCMAKE_BUILD_TYPE=Debug
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$build-sanitize" --output-on-failure --parallel "$jobs" --timeout 600
