#!/usr/bin/env bash
# Builds the Debian package from a copy of the tracked files (the working
# tree stays as it is), then checks it with lintian: any error or warning
# fails. The .deb and lintian's report end up in OUT_DIR (default build-deb).
# Extra arguments go to dpkg-buildpackage.
set -euo pipefail
cd "$(dirname "$0")/.."
out_dir=$(mkdir -p "${OUT_DIR:-build-deb}" && cd "${OUT_DIR:-build-deb}" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/rukimo-package.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Tracked files with their uncommitted changes, as a clean clone would have them.
tree=$(git stash create)
git archive --format=tar --prefix=rukimo/ "${tree:-HEAD}" | tar -x -C "$work"

(cd "$work/rukimo" && dpkg-buildpackage -us -uc -b -j"$(nproc)" "$@")

changes=$(ls "$work"/rukimo_*.changes)
status=0
lintian --fail-on error,warning --display-info "$changes" >"$out_dir/lintian.log" 2>&1 || status=$?
echo "lintian:"
if [ -s "$out_dir/lintian.log" ]; then sed 's/^/  /' "$out_dir/lintian.log"; else echo "  (nothing to report)"; fi
# The unpacked package answers --version without a display.
dpkg-deb -x "$work"/rukimo_*.deb "$work/root"
version=$("$work/root/usr/games/rukimo" --version) || status=1
echo "usr/games/rukimo --version: $version"
cp "$work"/rukimo_*.deb "$out_dir/"
echo "package: $(cd "$out_dir" && ls rukimo_*.deb)"
exit $status
