#!/bin/sh
# The game's window asks an X window manager, through the Motif hints that
# window managers read, for a title, a window menu, a minimise and a close
# button and no maximise. Skipped (77) without an X server to start.
set -eu
game=$1

if [ "${2:-}" != --inside ]; then
    for tool in xvfb-run xprop xdotool; do
        command -v "$tool" >/dev/null 2>&1 || { echo "no $tool: skipped"; exit 77; }
    done
    exec xvfb-run -a sh "$0" "$game" --inside
fi

dir=$(mktemp -d)
pid=
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null || true; rm -rf "$dir"' EXIT
cp "$game" "$dir/rukimo"
HOME=$dir XDG_DATA_HOME=$dir/data QT_QPA_PLATFORM=xcb "$dir/rukimo" &
pid=$!

window=
for _ in $(seq 100); do
    window=$(xdotool search --pid "$pid" --name '^ルキモ$' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "the game's window never appeared"; exit 1; }

# _MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = flags, functions, decorations, input mode, status
hints=$(xprop -id "$window" _MOTIF_WM_HINTS)
echo "$hints"
functions=$(echo "$hints" | sed -n 's/.*= *[^,]*, *\([^,]*\), *\([^,]*\),.*/\1/p')
decorations=$(echo "$hints" | sed -n 's/.*= *[^,]*, *\([^,]*\), *\([^,]*\),.*/\2/p')
[ -n "$functions" ] && [ -n "$decorations" ] || { echo "no Motif hints"; exit 1; }

status=0
check() {  # name, value, bit, wanted (1 or 0)
    if [ $(( ($2 & $3) != 0 )) -ne "$4" ]; then
        echo "wrong: $1"
        status=1
    fi
}
check "minimise allowed" "$functions" 0x08 1
check "close allowed" "$functions" 0x20 1
check "maximise not allowed" "$functions" 0x10 0
check "title bar" "$decorations" 0x08 1
check "window menu" "$decorations" 0x10 1
check "minimise button" "$decorations" 0x20 1
check "no maximise button" "$decorations" 0x40 0
exit $status
