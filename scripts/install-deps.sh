#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build and the tests need and the
# machine lacks. Safe to run again: it does nothing when all is there.
set -euo pipefail

# What each is for: the build (cmake, ninja-build, g++); the tests
# (GoogleTest and GoogleMock); the front end (Qt 6 Widgets and Svg, and the
# image-format plugins through which a TIFF plan is read); a font
# for the texts the front end's tests draw offscreen; Qt's own texts in French; the French locale in
# which the test command checks that the user's locale changes no number; the
# Windows metafile libraries (libuemf writes and reads EMF and WMF records,
# libemf2svg and libwmf draw EMF and WMF pictures as SVG, libwmf with the URW
# fonts, without which it plays no metafile) and pkg-config that finds libwmf.
packages=(
  cmake ninja-build g++
  libgtest-dev libgmock-dev
  qt6-base-dev qt6-svg-dev
  qt6-image-formats-plugins
  fonts-dejavu-core
  qt6-translations-l10n
  locales
  libuemf-dev libemf2svg-dev libwmf-dev fonts-urw-base35 pkg-config
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
