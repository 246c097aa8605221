#!/usr/bin/env bash
# Installs every Debian package needed to build, run and test the game.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

# The few packages each supported release names its own way: clang's
# runtime follows its version, and 13 renamed libraries for 64-bit time.
release=$(. /etc/os-release && echo "${VERSION_CODENAME:-${VERSION_ID:-unknown}}")
case "$release" in
bookworm | 12) per_release=(libclang-rt-14-dev libasound2) ;;
trixie | 13) per_release=(libclang-rt-19-dev libasound2t64) ;;
*)
  system=$(. /etc/os-release && echo "${PRETTY_NAME:-$release}")
  echo "$system is not supported: the game supports Debian 12 (bookworm) and Debian 13 (trixie)." >&2
  exit 1
  ;;
esac

packages=(
  build-essential cmake ninja-build pkgconf
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-translations-l10n
  fonts-ipafont-gothic fonts-noto-color-emoji fonts-kouzan-mouhitsu
  xvfb xauth xdotool x11-utils time strace python3
  clang clang-format libbenchmark-dev
  appstream desktop-file-utils man-db libxml2-utils valgrind
  dbus-daemon dbus-bin dbus-x11 at-spi2-core python3-pyatspi
  orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng
  debhelper dpkg-dev fakeroot lintian openbox
  qt6-wayland qt6-wayland-dev qt6-wayland-dev-tools qt6-declarative-dev libwayland-dev
  autopkgtest piuparts mmdebstrap uidmap
  "${per_release[@]}"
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
