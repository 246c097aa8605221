#!/usr/bin/env bash
# Runs one test executable as an ordinary user, for the checks that root's
# disregard of permission bits would skip. Needs root: it makes the user
# (rukimo-test, no login, no home) when missing and drops to it with setpriv.
#   scripts/run-unprivileged.sh TEST_EXECUTABLE [ARGUMENTS...]
set -euo pipefail

if [ $# -lt 1 ]; then
    echo "usage: $0 TEST_EXECUTABLE [ARGUMENTS...]" >&2
    exit 2
fi
if [ "$(id -u)" -ne 0 ]; then
    echo "$0: run as root, to drop to the test user" >&2
    exit 2
fi

user=rukimo-test
id -u "$user" >/dev/null 2>&1 ||
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user"

# The build tree may lie where the user cannot reach it: the executable runs
# from a folder of the user's own, which is also its home and temporary folder.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$1" "$work/"
chown -R "$user:" "$work"
name=$(basename "$1")
shift
uid=$(id -u "$user")
gid=$(id -g "$user")
setpriv --reuid="$uid" --regid="$gid" --clear-groups --reset-env \
    env HOME="$work" TMPDIR="$work" QT_QPA_PLATFORM=offscreen "$work/$name" "$@"
