#!/usr/bin/env bash
# Installs and purges the built package in a minimal Debian chroot with
# piuparts. The chroot is made by mmdebstrap from this machine's own apt
# sources (and keeps them), so it reaches the same archive as the machine.
# Needs root.
#   scripts/piuparts.sh [DEB]    (default: the .deb in build-deb/)
set -euo pipefail
cd "$(dirname "$0")/.."

deb=${1:-$(ls build-deb/rukimo_*.deb)}
suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
sources=()
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] && sources+=("$file")
done
if [ ${#sources[@]} -eq 0 ]; then
    echo "$0: this machine has no apt sources to build the chroot from" >&2
    exit 2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/rukimo-piuparts.XXXXXX")
trap 'rm -rf "$work"' EXIT

mmdebstrap --variant=minbase "$suite" "$work/base.tar.gz" "${sources[@]}"
piuparts --keep-sources-list --distribution="$suite" --basetgz="$work/base.tar.gz" "$deb"
