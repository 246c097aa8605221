#!/bin/sh
# Plays the installed game as a player would and checks where it keeps its
# progress. Twice: from a prefix the player can write, where record.dat
# must land beside the executable, and from the same prefix mounted
# read-only, where it must land in $XDG_DATA_HOME/rukimo/. Each time the
# launcher is started on a private X server with a window manager, level 1
# is played with real mouse events until it is cleared, the window is
# closed with Alt+F4 and the save prompt answered Yes; record.dat must hold
# 02 00, and the next start must offer to resume.
#
# Level 1 is played blind: each board's three pictures are dropped on the
# slots in one of the six orders, and the yellow the answer gives a correct
# name tells when all three were right.
#
# usage: play_installed_test.sh CMAKE BUILD_DIR BINDIR PROGRAM_DIR
set -u

if [ $# -ne 4 ]; then
    echo "usage: $0 CMAKE BUILD_DIR BINDIR PROGRAM_DIR" >&2
    exit 2
fi
cmake=$1 build=$2 bindir=$3 programdir=$4
skip=77

for tool in Xvfb openbox xdotool od; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed"
        exit $skip
    fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/rukimo-play-test.XXXXXX") || exit 1
work=$(cd -P "$work" && pwd) || exit 1
xvfb_pid= wm_pid= game_pid= mounted=
cleanup() {
    for pid in $game_pid $wm_pid $xvfb_pid; do
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    [ -n "$mounted" ] && umount "$mounted"
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' HUP INT TERM

fail() {
    echo "FAIL: $*"
    exit 1
}

# A private X server whose screen Xvfb keeps as an XWD file, so that pixels
# can be read without a screenshot tool.
mkdir "$work/screen"
Xvfb -displayfd 3 -screen 0 1024x768x24 -fbdir "$work/screen" -nolisten tcp 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
DISPLAY=:$(cat "$work/display")
export DISPLAY
mkdir "$work/wm-home"
HOME=$work/wm-home openbox >"$work/openbox.log" 2>&1 &
wm_pid=$!

# The XWD header is big-endian 32-bit fields; the pixels follow the colour
# map, four bytes each, blue first.
screen=$work/screen/Xvfb_screen0
field() {
    od -An -tu4 --endian=big -j $(($1 * 4)) -N4 "$screen" | tr -d ' '
}
for _ in $(seq 50); do
    [ -s "$screen" ] && break
    sleep 0.1
done
pixels_at=$(($(field 0) + $(field 19) * 12))
line_bytes=$(field 12)
# The colour at a point of the game's client area, as "r g b".
colour() {
    od -An -tu1 -j $((pixels_at + (oy + $2) * line_bytes + (ox + $1) * 4)) -N3 "$screen" |
        awk '{ print $3, $2, $1 }'
}

# The game's visible windows: its main window, and its message box when one is open.
windows() {
    xdotool search --onlyvisible --class '^rukimo$' 2>/dev/null | wc -l
}
wait_for_windows() {
    count=$1 seconds=$2
    for _ in $(seq $((seconds * 10))); do
        [ "$(windows)" -eq "$count" ] && return 0
        sleep 0.1
    done
    return 1
}

# Finds the window and the top left of its board, below the menu bar, so
# that the layout's coordinates can be used. The window's own origin comes
# from moving the pointer there: the position getwindowgeometry reports
# counts the frame's title bar in.
find_window() {
    wait_for_windows 1 20 || fail "the game's window did not show ($(windows) visible); its output: $(cat "$work/game.log")"
    window=$(xdotool search --onlyvisible --class '^rukimo$' | head -n 1)
    eval "$(xdotool getwindowgeometry --shell "$window")"
    menu_bar=$((HEIGHT - 456))
    eval "$(xdotool mousemove --window "$window" 0 0 getmouselocation --shell)"
    ox=$X
    oy=$((Y + menu_bar))
}

# X hands the game its input in the order it was sent, so clicks and drags
# follow one another without pauses; only what is read back off the screen
# waits, for the board to show it.
click() {
    xdotool mousemove $((ox + $1)) $((oy + $2)) click 1
}
drag() {
    xdotool mousemove $((ox + $1)) $((oy + $2)) mousedown 1 \
        mousemove $((ox + ($1 + $3) / 2)) $((oy + ($2 + $4) / 2)) \
        mousemove $((ox + $3)) $((oy + $4)) mouseup 1
}
# Waits up to $4 seconds for the point ($1, $2) of the client area to show
# the colour $3.
wait_for_colour() {
    for _ in $(seq $(($4 * 10))); do
        [ "$(colour "$1" "$2")" = "$3" ] && return 0
        sleep 0.1
    done
    return 1
}

# Centres of the buttons, of the three home cells and slots of level 1, and
# a point on the left edge of each slot's name label, which a name's ink
# never reaches (a long name is condensed to fill the label's width). The
# name label under home cell 0 shows while memorising and in the answer,
# and is hidden while the pictures are dragged.
start_x=308 start_y=152 challenge_y=200 answer_y=248
home_x="52 140 228" slot_x="388 484 580" cell_y=100
label_x="352 448 544" label_y=139 home_label_x=16
background="192 192 255" name_yellow="255 255 128"

# One of the six orders of the three slots, by number.
order() {
    case $(($1 % 6)) in
    0) echo "0 1 2" ;; 1) echo "0 2 1" ;; 2) echo "1 0 2" ;;
    3) echo "1 2 0" ;; 4) echo "2 0 1" ;; 5) echo "2 1 0" ;;
    esac
}
nth() {
    echo "$2" | cut -d ' ' -f $(($1 + 1))
}

play_level_one() {
    # The title ends after seven seconds with the red Start button shown.
    wait_for_colour 282 140 "255 0 0" 15 || fail "the beginner board did not come"
    attempt=0
    while [ $attempt -lt 60 ]; do
        click $start_x $start_y
        click $start_x $challenge_y
        wait_for_colour $home_label_x $label_y "$background" 10 ||
            fail "the board did not reach the drag phase after Start and Challenge"
        slots=$(order $attempt)
        for panel in 0 1 2; do
            slot=$(nth "$panel" "$slots")
            drag "$(nth $panel "$home_x")" $cell_y "$(nth "$slot" "$slot_x")" $cell_y
        done
        click $start_x $answer_y
        wait_for_colour $home_label_x $label_y "$name_yellow" 10 ||
            fail "the answer did not show after three pictures were placed"
        right=0
        for slot in 0 1 2; do
            [ "$(colour "$(nth $slot "$label_x")" $label_y)" = "255 255 128" ] && right=$((right + 1))
        done
        [ $right -eq 3 ] && return 0
        attempt=$((attempt + 1))
    done
    fail "level 1 was not cleared in 60 boards"
}

start_game() {
    HOME=$work/home XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config \
        XDG_RUNTIME_DIR=$work/runtime "$1/$bindir/rukimo" >>"$work/game.log" 2>&1 &
    game_pid=$!
    find_window
}

close_with_yes() {
    xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4
    wait_for_windows 2 10 || fail "closing at level 2 did not ask whether to save"
    xdotool key Return
    for _ in $(seq 100); do
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$game_pid" 2>/dev/null && fail "the game did not end after saving"
    wait "$game_pid"
    game_pid=
}

expect_resume_offer() {
    # The offer comes at the title end, seven seconds after the start.
    wait_for_windows 2 15 || fail "the next start did not offer to resume"
    kill "$game_pid"
    wait "$game_pid" 2>/dev/null
    game_pid=
}

# record.dat: where it must be, holding 02 00, and nowhere else.
expect_record() {
    [ -f "$1" ] || fail "no record.dat at $1 (found: $(find "$work" -name record.dat))"
    bytes=$(od -An -tx1 "$1" | tr -d ' \n')
    [ "$bytes" = 0200 ] || fail "$1 holds $bytes instead of 0200"
    others=$(find "$work" -name record.dat ! -path "$1")
    [ -z "$others" ] || fail "record.dat written elsewhere too: $others"
}

play_from() {
    prefix=$1 record=$2
    rm -rf "$work/home" "$work/data" "$work/cache" "$work/config" "$work/runtime"
    mkdir "$work/home" "$work/data" && mkdir -m 700 "$work/runtime"
    start_game "$prefix"
    play_level_one
    close_with_yes
    expect_record "$record"
    start_game "$prefix"
    expect_resume_offer
    echo "  record.dat at ${record#"$work"/} holds 02 00; the next start offers to resume"
}

prefix=$work/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    fail "cmake --install did not succeed: $(cat "$work/install.log")"

echo "A prefix the player can write:"
play_from "$prefix" "$prefix/$programdir/record.dat"
rm "$prefix/$programdir/record.dat"

echo "The same prefix mounted read-only:"
if ! mount --bind -o ro "$prefix" "$prefix" 2>"$work/mount.log"; then
    echo "SKIP: a read-only bind mount is not allowed here: $(cat "$work/mount.log")"
    exit $skip
fi
mounted=$prefix
# Older mount binaries ignore ro on the first bind.
mount -o remount,bind,ro "$prefix" 2>/dev/null
if touch "$prefix/probe" 2>/dev/null; then
    rm -f "$prefix/probe"
    echo "SKIP: the bind mount could not be made read-only"
    exit $skip
fi
play_from "$prefix" "$work/data/rukimo/record.dat"
[ "$(stat -c %a "$work/data/rukimo")" = 700 ] || fail "the per-player folder is not 0700"
echo "play test passed"
