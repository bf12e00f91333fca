#!/usr/bin/env bash
# Installs the Debian 12 packages that building, playing and testing the game
# need, if any is missing. Uses sudo when not run as root.
set -euo pipefail

packages=(
  g++ cmake make pkg-config python3
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev libxcb1-dev
  libsdl2-dev libasound2-dev libgtest-dev
  librsvg2-bin imagemagick espeak-ng sox python3-numpy
  fonts-wine fonts-liberation fonts-dejavu-core
  xvfb xauth xdotool openbox x11-utils
  at-spi2-core python3-pyatspi dbus-x11
  dpkg-dev file
  emscripten chromium python3-websocket python3-fonttools
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
