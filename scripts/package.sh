#!/usr/bin/env bash
# Builds the Debian source and binary packages from a copy of the tracked
# files (the working tree stays as it is) and checks them with lintian at
# its strictest: any error or warning fails. The orig tarball is the
# tracked files without debian/, made by git archive, so the same commit
# always gives the same tarball. The build runs with a HOME that does not
# exist and a temporary folder of its own, and fails if anything lands in
# either. The .dsc, the tarballs, the .deb files, the .changes and
# lintian's report end up in OUT_DIR (default build-deb). Extra arguments
# go to dpkg-buildpackage.
set -euo pipefail
cd "$(dirname "$0")/.."
out_dir=$(mkdir -p "${OUT_DIR:-build-deb}" && cd "${OUT_DIR:-build-deb}" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/rukimo-package.XXXXXX")
trap 'rm -rf "$work"' EXIT

source_name=$(dpkg-parsechangelog -S Source)
version=$(dpkg-parsechangelog -S Version)
upstream_version=${version%-*}
tree_dir=$work/$source_name-$upstream_version
orig=$work/${source_name}_$upstream_version.orig.tar.xz

# Tracked files with their uncommitted changes, as a clean clone would have them.
tree=$(git stash create)
git archive --format=tar --prefix="$source_name-$upstream_version/" "${tree:-HEAD}" -- . ':(exclude)debian' |
    xz -9 --threads=1 >"$orig"
tar -x -C "$work" -f "$orig"
git archive --format=tar "${tree:-HEAD}" debian | tar -x -C "$tree_dir"

# A HOME that is not there, as buildds and reproducible builds set it.
missing_home=$work/no-home
mkdir "$work/tmp"
(cd "$tree_dir" && HOME=$missing_home TMPDIR=$work/tmp dpkg-buildpackage -us -uc -j"$(nproc)" "$@")

status=0
if [ -e "$missing_home" ]; then
    echo "the build made the HOME it was given:"
    find "$missing_home" | sed 's/^/  /'
    status=1
fi
if [ -n "$(ls -A "$work/tmp")" ]; then
    echo "the build left files in its temporary folder:"
    find "$work/tmp" -mindepth 1 | sed 's/^/  /'
    status=1
fi

changes=$work/${source_name}_${version}_$(dpkg --print-architecture).changes
lintian -E -I --pedantic --fail-on error,warning "$changes" >"$out_dir/lintian.log" 2>&1 || status=$?
echo "lintian -E -I --pedantic:"
if [ -s "$out_dir/lintian.log" ]; then sed 's/^/  /' "$out_dir/lintian.log"; else echo "  (nothing to report)"; fi

# The unpacked package answers --version without a display.
dpkg-deb -x "$work/${source_name}_${version}_$(dpkg --print-architecture).deb" "$work/root"
answer=$("$work/root/usr/games/rukimo" --version) || status=1
echo "usr/games/rukimo --version: $answer"

# Everything the .changes names, and the .changes itself.
rm -f "$out_dir/${source_name}"_* "$out_dir/${source_name}"-dbgsym_*
for file in $(sed -n '/^Files:/,/^[^ ]/s/^ [0-9a-f]\{32\} [0-9]* [^ ]* [^ ]* //p' "$changes"); do
    cp "$work/$file" "$out_dir/"
done
cp "$changes" "$out_dir/"
echo "in $out_dir:"
(cd "$out_dir" && ls "${source_name}"_* "${source_name}"-dbgsym_* 2>/dev/null | sed 's/^/  /')
exit $status
