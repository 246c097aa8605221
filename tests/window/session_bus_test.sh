#!/bin/sh
# Started on X11 with no session bus address, the game starts no bus of its
# own (D-Bus's autolaunch would write ~/.dbus and leave a bus daemon running
# after the game has ended): with no bus it writes nothing in its home and
# leaves no process behind; with the player's bus at $XDG_RUNTIME_DIR/bus
# it joins that one. Skipped (77) without an X server to start, or without
# dbus-launch, which an autolaunch would run.
# usage: session_bus_test.sh GAME
set -u
game=$1

if [ "${2:-}" != --inside ]; then
    for tool in xvfb-run xdotool dbus-launch dbus-daemon dbus-send; do
        command -v "$tool" >/dev/null 2>&1 || { echo "no $tool: skipped"; exit 77; }
    done
    exec xvfb-run -a sh "$0" "$game" --inside
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/rukimo-session-bus-test.XXXXXX") || exit 1
started=
trap 'for p in $started; do kill "$p" 2>/dev/null; done; rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Every process whose environment holds HOME=home: the game and whatever it
# started, however detached.
processes_of() {
    for proc in /proc/[0-9]*; do
        if { tr '\0' '\n' <"$proc/environ"; } 2>/dev/null | grep -qx "HOME=$1"; then
            echo "${proc#/proc/} $(tr '\0' ' ' <"$proc/cmdline" 2>/dev/null)"
        fi
    done
}

# Starts a copy of the game with its own home and, when given, the runtime
# folder; sets pid once its window is up.
start_game() {  # home [runtime folder]
    mkdir -p "$1/program"
    cp "$game" "$1/program/rukimo"
    if [ -n "${2:-}" ]; then
        env -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$2" HOME="$1" XDG_DATA_HOME="$1/data" \
            QT_QPA_PLATFORM=xcb "$1/program/rukimo" 2>"$1/err" &
    else
        env -u DBUS_SESSION_BUS_ADDRESS -u XDG_RUNTIME_DIR HOME="$1" XDG_DATA_HOME="$1/data" \
            QT_QPA_PLATFORM=xcb "$1/program/rukimo" 2>"$1/err" &
    fi
    pid=$!
    started="$started $pid"
    for _ in $(seq 100); do
        xdotool search --pid "$pid" --name '^ルキモ$' >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    fail "the game's window never appeared: $(cat "$1/err")"
    return 1
}

stop_game() {
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}

# Whatever the game writes outside its program copy and its stderr.
written_in() {
    find "$1" -mindepth 1 ! -path "$1/program" ! -path "$1/program/*" ! -path "$1/err"
}

# No bus at all: the game looks for one, finds none and starts none.
home=$work/no-bus
if start_game "$home"; then
    # Qt's accessibility bridge asks for the session bus as the window
    # comes up; an autolaunched bus would be there by now.
    sleep 2
    stop_game
    sleep 0.5
    before=$failures
    [ -z "$(written_in "$home")" ] || fail "the game without a bus wrote $(written_in "$home" | tr '\n' ' ')"
    left=$(processes_of "$home")
    [ -z "$left" ] || fail "the game without a bus left running: $left"
    for p in $(echo "$left" | cut -d' ' -f1); do kill "$p" 2>/dev/null; done
    [ $failures -ne $before ] || echo "no bus: nothing written, no process left"
fi

# The player's bus at $XDG_RUNTIME_DIR/bus, with no address set: the game
# joins it.
home=$work/runtime-bus
runtime=$work/runtime
mkdir -m 0700 "$runtime"
dbus-daemon --session --address="unix:path=$runtime/bus" --nofork --nopidfile --nosyslog 2>/dev/null &
started="$started $!"
for _ in $(seq 50); do
    [ -S "$runtime/bus" ] && break
    sleep 0.1
done
if start_game "$home" "$runtime"; then
    joined=no
    for _ in $(seq 100); do
        for name in $(dbus-send --bus="unix:path=$runtime/bus" --print-reply --dest=org.freedesktop.DBus \
            /org/freedesktop/DBus org.freedesktop.DBus.ListNames | sed -n 's/.*string "\(:[^"]*\)".*/\1/p'); do
            dbus-send --bus="unix:path=$runtime/bus" --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
                org.freedesktop.DBus.GetConnectionUnixProcessID "string:$name" 2>/dev/null |
                grep -q "uint32 $pid\$" && joined=yes
        done
        [ $joined = yes ] && break
        sleep 0.1
    done
    stop_game
    sleep 0.5
    before=$failures
    [ $joined = yes ] || fail "the game never joined the bus at \$XDG_RUNTIME_DIR/bus"
    [ -z "$(written_in "$home")" ] || fail "the game on the player's bus wrote $(written_in "$home" | tr '\n' ' ')"
    left=$(processes_of "$home")
    [ -z "$left" ] || fail "the game on the player's bus left running: $left"
    [ $failures -ne $before ] ||
        echo "the player's bus at \$XDG_RUNTIME_DIR/bus: joined it, nothing written, no process left"
fi

[ $failures -eq 0 ] || exit 1
echo "session bus test passed"
