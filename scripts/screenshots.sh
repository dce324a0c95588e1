#!/usr/bin/env bash
# Makes the pictures of the README again (docs/*.png) on the montana-storm
# sample with the screenshot programs of screenshots/: the main window on the
# network, the run's log window, the routed hydrographs' page in trevanil and
# the capacity map. Uses the display when there is one, else xvfb-run.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${OMBREVAL_BUILD_DIR:-$root/build}"

# Without a display the pictures are taken under Xvfb, from Debian's xvfb.
if [ -z "${DISPLAY:-}" ] && ! command -v xvfb-run >/dev/null; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends xvfb xauth
fi

"$root/scripts/build.sh" mainwindow_screenshot trevanil_screenshot result_screenshot quav ruxenta

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# A program folder of its own, with the default settings: the pictures do not
# depend on the settings (recent files, window places) of build/bin.
mkdir -p "$work/bin" "$work/Tilleuls" "$work/shots"
cp "$build/bin/mainwindow_screenshot" "$build/bin/quav" "$build/bin/ruxenta" "$work/bin/"
cp -r "$build/bin/Symboles" "$work/bin/"
cp "$root/frontend/mainwindow/ombreval.ini" "$work/bin/ombreval.ini"
chmod u+w "$work/bin/ombreval.ini"
cp "$root/examples/montana-storm/Tilleuls.mtf" "$work/Tilleuls/"

shown() {
  if [ -n "${DISPLAY:-}" ]; then
    "$@"
  else
    xvfb-run -a -s "-screen 0 1600x1000x24" "$@"
  fi
}
shown "$work/bin/mainwindow_screenshot" --run "$work/shots" "$work/Tilleuls/Tilleuls.mtf"
(cd "$work/shots" && shown "$build/bin/trevanil_screenshot" Deb.Mst hydrograph.png 1100 750)
shown "$build/bin/result_screenshot" map "$work/Tilleuls/Tilleuls.mtf" "$work/Tilleuls/Decennale" \
  Decennale Tilleuls 0 C_HAUT "$work/shots/map.png"

mkdir -p "$root/docs"
cp "$work/shots/run.png" "$root/docs/main-window.png"
cp "$work/shots/log.png" "$root/docs/run-log.png"
cp "$work/shots/hydrograph.png" "$root/docs/hydrograph.png"
cp "$work/shots/map.png" "$root/docs/capacity-map.png"
echo "pictures written: $root/docs/main-window.png, run-log.png, hydrograph.png, capacity-map.png"
