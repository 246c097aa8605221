#!/usr/bin/env bash
# Runs the package's autopkgtests (debian/tests) on this machine with the
# null runner, against the built .changes, then purges every package the
# run installed, the game and the tests' dependencies alike, so that the
# machine is left as it was. Needs root.
#   scripts/autopkgtest.sh [CHANGES]    (default: the .changes in build-deb/)
set -euo pipefail
cd "$(dirname "$0")/.."

changes=${1:-$(ls build-deb/rukimo_*.changes)}
work=$(mktemp -d "${TMPDIR:-/tmp}/rukimo-autopkgtest.XXXXXX")

installed() {
    dpkg-query -W -f='${db:Status-Abbrev} ${binary:Package}\n' | awk '$1 ~ /^.i/ { print $2 }' | LC_ALL=C sort
}
installed >"$work/before"
purge_new() {
    installed >"$work/after"
    local added
    added=$(LC_ALL=C comm -13 "$work/before" "$work/after")
    if [ -n "$added" ]; then
        echo "purging what the tests installed: $(echo $added)"
        # shellcheck disable=SC2086
        DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 purge -y -q $added >"$work/purge.log" ||
            { cat "$work/purge.log"; return 1; }
    fi
    rm -rf "$work"
}
trap purge_new EXIT

# Other builds on the machine may hold the package lock for a while.
printf 'DPkg::Lock::Timeout "900";\n' >"$work/apt.conf"
APT_CONFIG=$work/apt.conf autopkgtest --output-dir="$work/out" "$changes" -- null
