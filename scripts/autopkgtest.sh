#!/usr/bin/env bash
# Runs the package's autopkgtests (debian/tests) against the .changes built
# for RELEASE, in a clean testbed as Debian's CI does: a minimal chroot of
# RELEASE that mmdebstrap makes afresh from this machine's Debian sources,
# which autopkgtest's unshare runner unpacks for the run, brings up to
# date, installs the package and each test's dependencies into, and
# throws away after. The
# runner works in user namespaces, as an ordinary user with a range of
# subordinate ids: the script makes that user (rukimo-test, no login, no
# home) when missing and gives it a range when it has none. Needs root.
#   scripts/autopkgtest.sh [RELEASE [CHANGES]]
#       (default: this machine's release, and the .changes in build-deb/RELEASE/)
set -euo pipefail
cd "$(dirname "$0")/.."

release=${1:-$(. /etc/os-release && echo "$VERSION_CODENAME")}
changes=${2:-$(ls "build-deb/$release"/rukimo_*.changes)}
changes_dir=$(cd "$(dirname "$changes")" && pwd)
mapfile -t sources < <(bash scripts/debian-sources.sh "$release")

user=rukimo-test
id -u "$user" >/dev/null 2>&1 ||
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user"
grep -q "^$user:" /etc/subuid || usermod --add-subuids 1000000-1065535 "$user"
grep -q "^$user:" /etc/subgid || usermod --add-subgids 1000000-1065535 "$user"

work=$(mktemp -d "${TMPDIR:-/tmp}/rukimo-autopkgtest.XXXXXX")
trap 'rm -rf "$work"' EXIT
mmdebstrap --variant=minbase --quiet "$release" "$work/testbed.tar" "${sources[@]}"

# The .changes and every file it names, where the user can read them.
mkdir "$work/upload"
for file in $(sed -n '/^Files:/,/^[^ ]/s/^ [0-9a-f]\{32\} [0-9]* [^ ]* [^ ]* //p' "$changes"); do
    cp "$changes_dir/$file" "$work/upload/"
done
cp "$changes" "$work/upload/"
chown -R "$user:" "$work"

status=0
setpriv --reuid="$user" --regid="$user" --clear-groups \
    env -i PATH=/usr/bin:/bin:/usr/sbin:/sbin HOME="$work" TMPDIR="$work" LC_ALL=C.UTF-8 \
    autopkgtest --apt-upgrade --output-dir="$work/out" "$work/upload/$(basename "$changes")" \
    -- unshare --release="$release" --tarball="$work/testbed.tar" --prefix="$work/testbed." || status=$?
echo "autopkgtest summary:"
sed 's/^/  /' "$work/out/summary" 2>/dev/null || echo "  (none)"
exit $status
