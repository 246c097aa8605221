#!/bin/sh
# Runs a test program on an X server of its own that repeats held keys as a
# desktop's does (auto-repeat on, 300 ms before the first repeat, then one
# every 40 ms), under a window manager. Skipped (77) without the tools.
set -eu
test=$1

if [ "${2:-}" != --inside ]; then
    for tool in xvfb-run xdotool openbox; do
        command -v "$tool" >/dev/null 2>&1 || { echo "no $tool: skipped"; exit 77; }
    done
    exec xvfb-run -a -s "-screen 0 1024x768x24 -ardelay 300 -arinterval 40" sh "$0" "$test" --inside
fi

dir=$(mktemp -d)
wm=
trap '[ -z "$wm" ] || kill "$wm" 2>/dev/null || true; rm -rf "$dir"' EXIT
HOME=$dir openbox --config-file /dev/null >/dev/null 2>&1 &
wm=$!
sleep 1
HOME=$dir XDG_DATA_HOME=$dir/data QT_QPA_PLATFORM=xcb "$test"
