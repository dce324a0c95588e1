#!/usr/bin/env bash
# Builds everything and runs every test, then builds the engines and the network
# canvas (the front end's model, which links no Qt) again with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs their tests under them. Exits non-zero when a
# test fails. Both builds treat a warning in the project's own files as an error.
#   test.sh           both halves (what CI runs)
#   test.sh --quick   the first half alone: the plain build and every test, no sanitizers
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${OMBREVAL_BUILD_DIR:-$root/build}"
jobs="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

quick=false
for a in "$@"; do
  case "$a" in
    --quick) quick=true ;;
    *) echo "usage: $0 [--quick]" >&2; exit 2 ;;
  esac
done

"$root/scripts/build.sh" -DOMBREVAL_WERROR=ON

# A French locale (decimal comma) for the test that proves the user's locale
# changes no number read or written: generated from Debian's locales when the
# machine lacks it. Without it that test is skipped, and says so.
if ! locale -a 2>/dev/null | grep -qix 'fr_FR.utf-\?8'; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  if ! grep -q '^fr_FR.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo "fr_FR.UTF-8 UTF-8" | $sudo tee -a /etc/locale.gen >/dev/null || true
  fi
  $sudo locale-gen >/dev/null || echo "could not generate the French locale" >&2
fi
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure --parallel "$jobs" --timeout 600
$quick && exit 0

echo
echo "Engine and canvas tests under the sanitizers:"
# Only what its tests run: the test programs, the engines and the helpers they start.
OMBREVAL_BUILD_DIR="$build-sanitize" "$root/scripts/build.sh" -DOMBREVAL_WERROR=ON \
  -DOMBREVAL_SANITIZE=ON -DOMBREVAL_BUILD_FRONTEND=OFF -DCMAKE_BUILD_TYPE=Debug ombreval_tests
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:abort_on_error=1 \
  ctest --test-dir "$build-sanitize" --output-on-failure --parallel "$jobs" --timeout 600
