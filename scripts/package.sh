#!/usr/bin/env bash
# Builds the Debian source package from the last commit, and its binary
# package for RELEASE (default: this machine's) on a clean builder, as a
# buildd does: a chroot that mmdebstrap makes afresh (variant buildd) from
# this machine's Debian sources for RELEASE, with only the Build-Depends
# added by apt-get build-dep; the build runs without network, as an
# ordinary user, with a HOME that does not exist and a temporary folder of
# its own, and fails if anything lands in either. That release's lintian,
# installed after the build, checks the .changes at its strictest: any
# error or warning fails. A package is built for the release it will run
# on, since the libraries' package names differ between releases.
# Everything the .changes names, the .changes, the build log and lintian's
# report end up in OUT_DIR/RELEASE (OUT_DIR defaults to build-deb).
# JOBS (default: every core) sets the build's and the tests' parallelism.
# Needs root.
#   scripts/package.sh [RELEASE]    (bookworm, trixie or unstable)
set -euo pipefail
cd "$(dirname "$0")/.."

release=${1:-$(. /etc/os-release && echo "$VERSION_CODENAME")}
jobs=${JOBS:-$(nproc)}

# The orig tarball is made from the last commit: uncommitted changes would
# be built but be in no commit, so the same version could name two sources.
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
    echo "$0: the working tree has uncommitted changes; commit or stash them first:" >&2
    git status --short --untracked-files=no >&2
    exit 1
fi

mapfile -t sources < <(bash scripts/debian-sources.sh "$release")
mkdir -p "${OUT_DIR:-build-deb}/$release"
out_dir=$(cd "${OUT_DIR:-build-deb}/$release" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/rukimo-package.XXXXXX")
trap 'rm -rf "$work"' EXIT

source_name=$(dpkg-parsechangelog -S Source)
version=$(dpkg-parsechangelog -S Version)
upstream_version=${version%-*}
arch=$(dpkg --print-architecture)

# The orig tarball is the tracked files without debian/, by git archive, so
# the same commit always gives the same tarball.
mkdir "$work/src"
git archive --format=tar --prefix="$source_name-$upstream_version/" HEAD -- . ':(exclude)debian' |
    xz -9 --threads=1 >"$work/src/${source_name}_$upstream_version.orig.tar.xz"
tar -x -C "$work/src" -f "$work/src/${source_name}_$upstream_version.orig.tar.xz"
git archive --format=tar HEAD debian | tar -x -C "$work/src/$source_name-$upstream_version"
(cd "$work/src" && dpkg-source -b "$source_name-$upstream_version" >/dev/null && rm -r "$source_name-$upstream_version")
dsc=${source_name}_$version.dsc
changes=${source_name}_${version}_$arch.changes

# What the builder runs in the chroot, in /build, as the user "builder"
# whose home does not exist.
cat >"$work/src/build-as-builder" <<BUILD
set -eu
cd /build
dpkg-source -x src/$dsc tree >/dev/null
cd tree
dpkg-buildpackage -us -uc -j$jobs
BUILD

rm -rf "${out_dir:?}"/*
mmdebstrap --variant=buildd --format=null \
    --customize-hook='mkdir -p "$1/build/src" "$1/build/out" "$1/build/tmp"' \
    --customize-hook="sync-in '$work/src' /build/src" \
    --customize-hook="chroot \"\$1\" env DEBIAN_FRONTEND=noninteractive apt-get build-dep -y -q --no-install-recommends /build/src/$dsc" \
    --customize-hook='echo "builder:x:1000:1000:builder:/nonexistent:/bin/sh" >>"$1/etc/passwd"' \
    --customize-hook='echo "builder:x:1000:" >>"$1/etc/group"' \
    --customize-hook='chown -R 1000:1000 "$1/build"' \
    --customize-hook="unshare --net chroot \"\$1\" setpriv --reuid=1000 --regid=1000 --clear-groups \
        env -i PATH=/usr/local/bin:/usr/bin:/bin HOME=/nonexistent LC_ALL=C.UTF-8 TMPDIR=/build/tmp \
        DEB_BUILD_OPTIONS=parallel=$jobs sh /build/src/build-as-builder >\"\$1/build/out/build.log\" 2>&1 \
        || echo \$? >\"\$1/build/out/build-failed\"" \
    --customize-hook='if [ -e "$1/nonexistent" ]; then find "$1/nonexistent" >"$1/build/out/home-made"; fi' \
    --customize-hook='find "$1/build/tmp" -mindepth 1 >"$1/build/out/tmp-left"' \
    --customize-hook='if [ ! -e "$1/build/out/build-failed" ]; then chroot "$1" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends lintian >"$1/build/out/lintian-install.log" 2>&1; fi' \
    --customize-hook="if [ ! -e \"\$1/build/out/build-failed\" ]; then cd \"\$1/build\" && chroot \"\$1\" setpriv --reuid=1000 --regid=1000 --clear-groups \
        env -i PATH=/usr/bin:/bin HOME=/nonexistent LC_ALL=C.UTF-8 lintian -E -I --pedantic --fail-on error,warning /build/$changes \
        >out/lintian.log 2>&1 || echo \$? >out/lintian-failed; \
        chroot \"\$1\" dpkg-deb -x /build/${source_name}_${version}_$arch.deb /build/root; \
        chroot \"\$1\" /build/root/usr/games/rukimo --version >out/version 2>&1 || echo \$? >out/version-failed; \
        for f in \$(sed -n '/^Files:/,/^[^ ]/s/^ [0-9a-f]\{32\} [0-9]* [^ ]* [^ ]* //p' $changes) $changes; do cp \"\$f\" out/; done; fi" \
    --customize-hook="sync-out /build/out '$out_dir'" \
    "$release" /dev/null "${sources[@]}"

status=0
echo "build log (the end of $out_dir/build.log):"
tail -n 25 "$out_dir/build.log" | sed 's/^/  /'
if [ -e "$out_dir/build-failed" ]; then
    echo "the build failed with status $(cat "$out_dir/build-failed")"
    exit 1
fi
if [ -s "$out_dir/home-made" ]; then
    echo "the build made the HOME it was given:"
    sed 's/^/  /' "$out_dir/home-made"
    status=1
fi
if [ -s "$out_dir/tmp-left" ]; then
    echo "the build left files in its temporary folder:"
    sed 's/^/  /' "$out_dir/tmp-left"
    status=1
fi
rm -f "$out_dir/home-made" "$out_dir/tmp-left"

echo "$release's lintian -E -I --pedantic:"
if [ -s "$out_dir/lintian.log" ]; then sed 's/^/  /' "$out_dir/lintian.log"; else echo "  (nothing to report)"; fi
[ ! -e "$out_dir/lintian-failed" ] || status=1

# The unpacked package answers --version without a display.
echo "usr/games/rukimo --version: $(cat "$out_dir/version")"
[ ! -e "$out_dir/version-failed" ] || status=1
rm -f "$out_dir/lintian-failed" "$out_dir/version" "$out_dir/version-failed" "$out_dir/lintian-install.log"

echo "in $out_dir:"
(cd "$out_dir" && ls | sed 's/^/  /')
exit $status
