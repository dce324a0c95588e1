#!/usr/bin/env bash
# Makes the pictures of the README again (docs/*.png) with the screenshot
# programs of screenshots/: a first network drawn from an empty window (the
# creation band, the network drawn, the property windows of a collector and a
# catchment, the design-storm and scenario windows), then on the montana-storm
# sample the main window after its run, the run's log window, the routed
# hydrographs' page in trevanil, the capacity map and the long profile of its
# reach. Uses the display when there is one, else xvfb-run.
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

# The screenshot programs are one program, build/bin/screenshots, linked under each name.
"$root/scripts/build.sh" screenshots quav ruxenta

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# A program folder of its own, with the default settings: the pictures do not
# depend on the settings (recent files, window places) of build/bin.
mkdir -p "$work/bin" "$work/Tilleuls" "$work/shots" "$work/Premier" "$work/first"
cp "$build/bin/mainwindow_screenshot" "$build/bin/firstnetwork_screenshot" "$build/bin/quav" "$build/bin/ruxenta" "$work/bin/"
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
shown "$work/bin/firstnetwork_screenshot" "$work/first" "$work/Premier/Premier.mtf"
# Its results: the routed hydrographs' page in trevanil and the capacity map.
mkdir -p "$work/first/run"
shown "$work/bin/mainwindow_screenshot" --run "$work/first/run" "$work/Premier/Premier.mtf"
(cd "$work/first/run" && shown "$build/bin/trevanil_screenshot" Deb.Mst hydrograph.png 1100 750)
shown "$build/bin/result_screenshot" map "$work/Premier/Premier.mtf" "$work/Premier/Projet" \
  Projet Premier 0 Cac_3 "$work/first/map.png"
shown "$work/bin/mainwindow_screenshot" --run "$work/shots" "$work/Tilleuls/Tilleuls.mtf"
(cd "$work/shots" && shown "$build/bin/trevanil_screenshot" Deb.Mst hydrograph.png 1100 750)
shown "$build/bin/result_screenshot" map "$work/Tilleuls/Tilleuls.mtf" "$work/Tilleuls/Decennale" \
  Decennale Tilleuls 0 C_HAUT "$work/shots/map.png"
# The long profile of reach 1, drawn by trevanil from the page it writes.
shown "$build/bin/result_screenshot" profile "$work/Tilleuls/Tilleuls.mtf" "$work/shots" 1
(cd "$work/shots" && shown "$build/bin/trevanil_screenshot" Prof.Mst profile.png 1100 750)

mkdir -p "$root/docs"
cp "$work/shots/run.png" "$root/docs/main-window.png"
cp "$work/shots/log.png" "$root/docs/run-log.png"
cp "$work/shots/hydrograph.png" "$root/docs/hydrograph.png"
cp "$work/shots/map.png" "$root/docs/capacity-map.png"
cp "$work/shots/profile.png" "$root/docs/profile.png"
for shot in empty create-band network collector catchment storm-list storm-editor scenarios \
  scenario choice log map; do
  cp "$work/first/$shot.png" "$root/docs/first-$shot.png"
done
cp "$work/first/run/hydrograph.png" "$root/docs/first-hydrograph.png"
echo "pictures written in $root/docs: first-*.png, main-window.png, run-log.png, hydrograph.png,"
echo "capacity-map.png, profile.png"
