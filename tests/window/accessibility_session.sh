#!/bin/sh
# Runs a command in a desktop session of its own for assistive technology:
# a private D-Bus session bus, AT-SPI's accessibility bus started by its
# launcher, and an X server on a free display, since Qt's offscreen
# platform starts no AT-SPI bridge. Each run has its own of all three, so
# runs in parallel do not meet. Where any of them cannot start, it exits
# 77, which CTest counts as a skip, and says why.
#
#   accessibility_session.sh [--with-pyatspi] [--with-orca] COMMAND [ARG...]
#
# --with-pyatspi also needs a Python with pyatspi and names it to the
# command in RUKIMO_ATSPI_PYTHON.
# --with-orca also starts the Orca screen reader in the session, speaking
# through speech-dispatcher and espeak-ng into a silent sound device, with
# a home, settings and runtime folder of its own, and names to the command
# in RUKIMO_ORCA_SPOKEN the file where every utterance Orca hands to the
# speech server is written, one JSON object a line, and in RUKIMO_ORCA_DEBUG
# the file where Orca writes its debug output: how far it has got, and why
# it leaves an event unspoken. Orca and speech-dispatcher are part of the
# test set-up (scripts/install-deps.sh installs them): without them the run
# fails rather than skips.
set -u

skip() {
    echo "SKIP: $*" >&2
    exit 77
}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

if [ "${1-}" != --inside ]; then
    needs_pyatspi=no
    needs_orca=no
    while :; do
        case "${1-}" in
        --with-pyatspi) needs_pyatspi=yes ;;
        --with-orca) needs_orca=yes ;;
        *) break ;;
        esac
        shift
    done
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
    if [ "$needs_orca" = yes ]; then
        command -v orca >/dev/null 2>&1 || fail "orca is not installed (scripts/install-deps.sh installs it)"
        command -v speech-dispatcher >/dev/null 2>&1 ||
            fail "speech-dispatcher is not installed (scripts/install-deps.sh installs it)"
    fi
    exec dbus-run-session -- sh "$0" --inside "$launcher" "$needs_orca" "$@"
fi

shift
launcher=$1
needs_orca=$2
shift 2

work=$(mktemp -d) || skip "no temporary folder"
xvfb=
bus=
orca=
finish() {
    [ -n "$orca" ] && kill "$orca" 2>/dev/null
    # speech-dispatcher leaves Orca's process group when it starts; it
    # names itself in its runtime folder.
    for pidfile in "$work"/orca/runtime/speech-dispatcher/pid/*.pid; do
        [ -f "$pidfile" ] && kill "$(cat "$pidfile")" 2>/dev/null
    done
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

if [ "$needs_orca" = yes ]; then
    home=$work/orca
    mkdir -p "$home/home" "$home/prefs" "$home/config/speech-dispatcher" "$home/data" "$home/cache" "$home/runtime"
    chmod 700 "$home/runtime"
    # Orca's own defaults, with speech on and the desktop keyboard layout,
    # whose review commands are on the number pad.
    cat >"$home/prefs/user-settings.conf" <<'SETTINGS'
{"general": {"enableSpeech": true, "keyboardLayout": 1, "enableBraille": false},
 "profiles": {"default": {"profile": ["Default", "default"]}},
 "pronunciations": {}, "keybindings": {}}
SETTINGS
    RUKIMO_ORCA_SPOKEN=$home/spoken.jsonl
    export RUKIMO_ORCA_SPOKEN
    # Orca writes its debug output through a buffer; the test reads it as
    # it grows, so every line goes out whole as soon as it is written.
    # What Orca speaks is taken where it leaves Orca: every Orca sends it
    # through speech-dispatcher's client library as SSML, whose calls stay
    # the same from release to release while Orca's own wording of its
    # debug lines does not.
    cat >"$home/prefs/orca-customizations.py" <<'CUSTOM'
import html
import json
import os
import re

import orca.debug
import speechd

if orca.debug.debugFile:
    orca.debug.debugFile.reconfigure(line_buffering=True)

_spoken = open(os.environ["RUKIMO_ORCA_SPOKEN"], "a", encoding="utf-8", buffering=1)
_markup = re.compile(r"<[^>]*>")


def _written(kind, words):
    _spoken.write(json.dumps({kind: words}, ensure_ascii=False) + "\n")


def _speak(self, text, *args, _speak=speechd.SSIPClient.speak, **kwargs):
    _written("speak", html.unescape(_markup.sub("", text)))
    return _speak(self, text, *args, **kwargs)


def _char(self, char, _char=speechd.SSIPClient.char):
    _written("char", char)
    return _char(self, char)


speechd.SSIPClient.speak = _speak
speechd.SSIPClient.char = _char
CUSTOM
    # espeak-ng into ALSA's null device: every utterance is synthesised and
    # ends at once, as if heard, on a machine with no sound card.
    cat >"$home/config/speech-dispatcher/speechd.conf" <<'SPEECHD'
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
AudioOutputMethod "alsa"
AudioALSADevice "null"
SPEECHD
    RUKIMO_ORCA_DEBUG=$home/orca.debug
    export RUKIMO_ORCA_DEBUG
    # Orca refuses to start while any other Orca of the same user runs on
    # the machine, whatever its session: sessions of this script take turns
    # through a lock, and a start refused by an Orca from elsewhere is tried
    # again until that one ends.
    exec 9>"${TMPDIR:-/tmp}/rukimo-orca-$(id -u).lock"
    flock -w 600 9 || fail "another Orca session held the lock for ten minutes"
    waited=0
    while :; do
        # Orca names roles and keys in its own words in the C locale, the
        # same on every machine.
        HOME=$home/home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache \
            XDG_RUNTIME_DIR=$home/runtime GSETTINGS_BACKEND=memory LC_ALL=C.UTF-8 \
            orca --user-prefs="$home/prefs" --debug-file="$RUKIMO_ORCA_DEBUG" >"$home/orca.log" 2>&1 9>&- &
        orca=$!
        # Orca is ready once it has spoken its greeting and its event loop
        # runs, which Orca 43 logs as "Starting ATSPI registry" and Orca 48
        # as "Starting Atspi main event loop".
        tries=0
        until [ -s "$RUKIMO_ORCA_SPOKEN" ] && grep -qi "ORCA: Starting ATSPI" "$RUKIMO_ORCA_DEBUG" 2>/dev/null; do
            kill -0 "$orca" 2>/dev/null || break
            tries=$((tries + 1))
            [ "$tries" -le 1200 ] ||
                fail "Orca did not start speaking in 120 s: $(tail -n 20 "$home/orca.log") $(tail -n 30 "$RUKIMO_ORCA_DEBUG" 2>&1)"
            sleep 0.1
        done
        kill -0 "$orca" 2>/dev/null && break
        grep -q "Another screen reader" "$home/orca.log" && [ "$waited" -lt 600 ] ||
            fail "Orca did not start: $(tail -n 20 "$home/orca.log") $(tail -n 30 "$RUKIMO_ORCA_DEBUG" 2>&1)"
        [ "$waited" -eq 0 ] && echo "Another Orca runs on this machine; waiting for it to end." >&2
        wait "$orca" 2>/dev/null
        orca=
        sleep 1
        waited=$((waited + 1))
    done
fi

QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@" 9>&-
status=$?
# What Orca was doing when a check failed, for the test's log.
if [ "$status" -ne 0 ] && [ "$status" -ne 77 ] && [ -n "$orca" ]; then
    echo "The end of Orca's debug output:" >&2
    tail -n 200 "$RUKIMO_ORCA_DEBUG" >&2
fi
exit "$status"
