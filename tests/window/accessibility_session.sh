#!/bin/sh
# Runs a command in a desktop session of its own for assistive technology:
# a private D-Bus session bus, AT-SPI's accessibility bus started by its
# launcher, and an X server on a free display, since Qt's offscreen
# platform starts no AT-SPI bridge. Each run has its own of all three, so
# runs in parallel do not meet. Where any of them cannot start, it exits
# 77, which CTest counts as a skip, and says why.
#
#   accessibility_session.sh [--with-pyatspi] COMMAND [ARG...]
#
# --with-pyatspi also needs a Python with pyatspi and names it to the
# command in RUKIMO_ATSPI_PYTHON.
set -u

skip() {
    echo "SKIP: $*" >&2
    exit 77
}

if [ "${1-}" != --inside ]; then
    needs_pyatspi=no
    if [ "${1-}" = --with-pyatspi ]; then
        needs_pyatspi=yes
        shift
    fi
    launcher=
    for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
        [ -x "$candidate" ] && launcher=$candidate && break
    done
    [ -n "$launcher" ] || skip "at-spi2-core's bus launcher is not installed"
    command -v dbus-run-session >/dev/null 2>&1 || skip "dbus-run-session is not installed"
    command -v dbus-send >/dev/null 2>&1 || skip "dbus-send is not installed"
    command -v Xvfb >/dev/null 2>&1 || skip "Xvfb is not installed"
    if [ "$needs_pyatspi" = yes ]; then
        # Debian's own interpreter, which python3-pyatspi installs for,
        # may stand behind another python3 on the PATH.
        RUKIMO_ATSPI_PYTHON=
        for candidate in /usr/bin/python3 python3; do
            if "$candidate" -c 'import pyatspi' >/dev/null 2>&1; then
                RUKIMO_ATSPI_PYTHON=$candidate
                break
            fi
        done
        [ -n "$RUKIMO_ATSPI_PYTHON" ] || skip "python3-pyatspi is not installed"
        export RUKIMO_ATSPI_PYTHON
    fi
    dbus-run-session -- true >/dev/null 2>&1 || skip "no D-Bus session bus can start here"
    exec dbus-run-session -- sh "$0" --inside "$launcher" "$@"
fi

shift
launcher=$1
shift

work=$(mktemp -d) || skip "no temporary folder"
xvfb=
bus=
finish() {
    [ -n "$bus" ] && kill "$bus" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap finish EXIT

# -displayfd lets the server pick a free display and say which once ready.
Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
tries=0
while [ ! -s "$work/display" ]; do
    tries=$((tries + 1))
    [ "$tries" -le 100 ] && kill -0 "$xvfb" 2>/dev/null || skip "Xvfb did not start: $(cat "$work/xvfb.log")"
    sleep 0.1
done
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY

"$launcher" >"$work/launcher.log" 2>&1 &
bus=$!
tries=0
until dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
        string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true'; do
    tries=$((tries + 1))
    [ "$tries" -le 100 ] && kill -0 "$bus" 2>/dev/null || skip "the accessibility bus did not start: $(cat "$work/launcher.log")"
    sleep 0.1
done

QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@"
status=$?
exit "$status"
