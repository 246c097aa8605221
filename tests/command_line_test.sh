#!/bin/sh
# --help and --version answer and end the program at once, with no display
# to connect to, and fail when the answer cannot be written; --no-time-limit
# and any other argument start the game as usual, on standard descriptors of
# its own when it was started without them.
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

for args in "--help" "-platform offscreen --help" "--help --version" "--no-time-limit --help"; do
    # shellcheck disable=SC2086
    run $args
    status=$?
    [ $status -eq 0 ] || fail "rukimo $args exited with $status: $(cat "$work/err")"
    grep -q '^使い方: rukimo' "$work/out" || fail "rukimo $args printed no Japanese usage"
    grep -q -- '--version' "$work/out" || fail "the usage of rukimo $args does not name --version"
    grep -q -- '--no-time-limit' "$work/out" || fail "the usage of rukimo $args does not name --no-time-limit"
    [ -s "$work/err" ] && fail "rukimo $args wrote to standard error: $(cat "$work/err")"
done
echo "rukimo --help:"
sed 's/^/  /' "$work/out"

run --version
status=$?
[ $status -eq 0 ] || fail "rukimo --version exited with $status"
[ "$(cat "$work/out")" = "rukimo $version" ] || fail "rukimo --version printed: $(cat "$work/out")"
echo "rukimo --version: $(cat "$work/out")"

# --no-time-limit, and anything else, is the game's start, which here cannot
# reach a display.
for args in --helpme --no-time-limit; do
    run $args
    status=$?
    [ $status -eq 1 ] || fail "rukimo $args exited with $status, not as a start without a display"
    grep -q '画面に接続できません' "$work/err" || fail "rukimo $args said: $(cat "$work/err")"
    [ -s "$work/out" ] && fail "rukimo $args answered: $(cat "$work/out")"
done
echo "rukimo --no-time-limit without a display: $(cat "$work/err")"

# An answer that cannot be written is an error that says so.
for args in --help --version; do
    env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$game" $args >/dev/full 2>"$work/err"
    status=$?
    [ $status -eq 1 ] || fail "rukimo $args > /dev/full exited with $status"
    grep -q '書き込めませんでした' "$work/err" || fail "rukimo $args > /dev/full said: $(cat "$work/err")"
done
echo "rukimo --version > /dev/full: $(cat "$work/err")"

# Started with descriptors 0 to 2 closed, the game holds /dev/null there
# once Qt has opened files of its own (its event loop's eventfd among
# them), so that nothing of Qt's is written into those. A copy of the game
# runs from a folder of the test's own and is stopped long before its title
# ends and reads a record.
mkdir "$work/home" "$work/program"
cp "$game" "$work/program/rukimo"
env HOME="$work/home" XDG_DATA_HOME="$work/home/data" QT_QPA_PLATFORM=offscreen "$work/program/rukimo" \
    0<&- 1>&- 2>&- &
pid=$!
started=no
for _ in $(seq 100); do
    if ls -l "/proc/$pid/fd" 2>/dev/null | grep -q 'anon_inode:\[eventfd\]'; then
        started=yes
        break
    fi
    sleep 0.1
done
if [ $started = yes ]; then
    for fd in 0 1 2; do
        target=$(readlink "/proc/$pid/fd/$fd")
        [ "$target" = /dev/null ] || fail "started with descriptor $fd closed, the game holds $target there"
    done
    echo "started with 0-2 closed: $(ls -l "/proc/$pid/fd" | awk 'NR>1 && $9<3 {print $9, $11}' | tr '\n' ' ')"
else
    fail "the game started with descriptors 0 to 2 closed never opened its event loop"
fi
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null

[ $failures -eq 0 ] || exit 1
echo "command line test passed"
