#!/usr/bin/env bash
# Installs and purges the package built for RELEASE in a minimal chroot of
# RELEASE with piuparts. The chroot is made by mmdebstrap from this
# machine's Debian sources for RELEASE, and keeps only those: no other
# repository of the machine, nor a temporary one, reaches it. Needs root.
#   scripts/piuparts.sh [RELEASE [DEB]]
#       (default: this machine's release, and the .deb in build-deb/RELEASE/)
set -euo pipefail
cd "$(dirname "$0")/.."

release=${1:-$(. /etc/os-release && echo "$VERSION_CODENAME")}
deb=${2:-$(ls "build-deb/$release"/rukimo_*.deb)}
mapfile -t sources < <(bash scripts/debian-sources.sh "$release")

work=$(mktemp -d "${TMPDIR:-/tmp}/rukimo-piuparts.XXXXXX")
trap 'rm -rf "$work"' EXIT

mmdebstrap --variant=minbase --quiet "$release" "$work/base.tar.gz" "${sources[@]}"
# Debian 13's debconf leaves its own empty working folder behind on any
# install, which Debian 12's piuparts does not know yet.
piuparts --keep-sources-list --distribution="$release" --basetgz="$work/base.tar.gz" \
    --ignore=/var/cache/debconf/tmp.ci/ "$deb"
