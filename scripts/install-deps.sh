#!/usr/bin/env bash
# Installs every Debian package needed to build, run and test the game.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkgconf
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-translations-l10n
  fonts-ipafont-gothic fonts-noto-color-emoji fonts-kouzan-mouhitsu
  xvfb xauth xdotool x11-utils time strace python3
  clang clang-format libclang-rt-14-dev libbenchmark-dev
  appstream desktop-file-utils man-db libxml2-utils valgrind
  dbus-daemon dbus-bin dbus-x11 at-spi2-core python3-pyatspi
  orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng libasound2
  debhelper dpkg-dev fakeroot lintian openbox
  qt6-wayland qt6-wayland-dev qt6-wayland-dev-tools qt6-declarative-dev libwayland-dev
  autopkgtest piuparts mmdebstrap
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages: ${missing[*]}" >&2
    echo "Run this script as root (or with sudo) to install them." >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi
