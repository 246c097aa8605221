#!/bin/sh
# --help and --version answer and end the program at once, with no display
# to connect to; any other argument starts the game as usual.
# usage: command_line_test.sh GAME VERSION
set -u
game=$1 version=$2
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
work=$(mktemp -d "${TMPDIR:-/tmp}/rukimo-command-line-test.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT

# No display and the X11 platform: starting Qt would fail.
run() {
    env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$game" "$@" >"$work/out" 2>"$work/err"
}

for args in "--help" "-platform offscreen --help" "--help --version"; do
    # shellcheck disable=SC2086
    run $args
    status=$?
    [ $status -eq 0 ] || fail "rukimo $args exited with $status: $(cat "$work/err")"
    grep -q '^使い方: rukimo' "$work/out" || fail "rukimo $args printed no Japanese usage"
    grep -q -- '--version' "$work/out" || fail "the usage of rukimo $args does not name --version"
    [ -s "$work/err" ] && fail "rukimo $args wrote to standard error: $(cat "$work/err")"
done
echo "rukimo --help:"
sed 's/^/  /' "$work/out"

run --version
status=$?
[ $status -eq 0 ] || fail "rukimo --version exited with $status"
[ "$(cat "$work/out")" = "rukimo $version" ] || fail "rukimo --version printed: $(cat "$work/out")"
echo "rukimo --version: $(cat "$work/out")"

# Anything else is the game's start, which here cannot reach a display.
run --helpme
status=$?
[ $status -ne 0 ] || fail "rukimo --helpme ended as if it had been answered"

[ $failures -eq 0 ] || exit 1
echo "command line test passed"
