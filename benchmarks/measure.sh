#!/usr/bin/env bash
# Measures the game from outside against the bare Qt window, both on a
# private Xvfb server with no window manager, alternating the two programs:
#   - start to first painted frame,
#   - peak and settled resident memory 2 s after that frame,
#   - CPU used over 30 s of waiting (from 8 s after the start: the game's
#     title ends at 7 s, so the game waits at its beginner board),
# and then, with strace attached, whether anything wakes either program
# while it waits.
#
# Usage: benchmarks/measure.sh [BUILD_DIR] [RUNS]   (defaults: build, 10)
#
# First painted frame: Xvfb keeps its screen in a file (-fbdir). The screen
# starts black (-br, no cursor: -nocursor) and a Qt window is created
# without a background, so mapping it changes no pixel: the first pixels
# that are not black are the program's first backing-store flush reaching
# the X server. A watcher started before the program reads the whole
# screen about every millisecond; the first frame is painted at the first
# read that is not black and that the next read finds unchanged, so a
# flush caught half-way is not taken for the frame. "Start" is the
# wall-clock time just before the program is launched. The watcher looks
# again 300 ms later: when nothing changed, that first frame was the whole
# window as the program first shows it, not a partial paint.
set -euo pipefail

build_dir=${1:-build}
runs=${2:-10}
game_exe=$build_dir/rukimo
bare_exe=$build_dir/benchmarks/rukimo_bare_window

if ! [[ $runs =~ ^[0-9]+$ ]] || (( runs < 1 )); then
    echo "RUNS must be a positive whole number" >&2
    exit 2
fi
for exe in "$game_exe" "$bare_exe"; do
    if [[ ! -x $exe ]]; then
        echo "missing $exe: build the targets rukimo and rukimo_bare_window first" >&2
        exit 2
    fi
done
for tool in Xvfb strace python3 timeout getconf; do
    if ! command -v "$tool" > /dev/null; then
        echo "missing tool: $tool" >&2
        exit 2
    fi
done

readonly frame_wait_s=20      # a program with no frame by then has failed
readonly settle_us=2000000    # memory is read this long after the first frame
readonly idle_from_us=8000000 # CPU window start, after the program's start
readonly idle_us=30000000     # CPU window length
clock_tick=$(getconf CLK_TCK)
readonly clock_tick

work=$(mktemp -d)
xvfb_pid=
program_pid=
cleanup() {
    if [[ -n $program_pid ]]; then kill "$program_pid" 2> /dev/null || true; fi
    if [[ -n $xvfb_pid ]]; then kill "$xvfb_pid" 2> /dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

mkdir "$work/fb"
Xvfb -displayfd 3 -screen 0 1024x768x24 -br -nocursor -nolisten tcp -fbdir "$work/fb" \
    3> "$work/display" > "$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [[ -s $work/display ]] && break
    sleep 0.1
done
if [[ ! -s $work/display ]]; then
    echo "Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
DISPLAY=:$(< "$work/display")
export DISPLAY
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
readonly screen_file=$work/fb/Xvfb_screen0

# The watcher: waits for a black screen, says "ready", then prints the
# time in microseconds of the first change and whether the screen was the
# same 300 ms later.
read -r -d '' watcher << 'PY' || true
import os, struct, sys, time
fd = os.open(sys.argv[1], os.O_RDONLY)
header = struct.unpack(">25I", os.pread(fd, 100, 0))
header_size, height, bytes_per_line, colours = header[0], header[5], header[12], header[19]
offset = header_size + 12 * colours
screen = bytearray(bytes_per_line * height)
black = bytes(len(screen))
give_up = time.monotonic() + 5
while os.preadv(fd, [screen], offset) and screen != black:
    if time.monotonic() > give_up:
        print("not-black", flush=True)
        sys.exit(1)
    time.sleep(0.01)
print("ready", flush=True)
give_up = time.monotonic() + float(sys.argv[2])
caught, caught_at = None, 0
while True:
    os.preadv(fd, [screen], offset)
    read_at = time.time_ns() // 1000
    if screen != black:
        if screen == caught:
            break
        caught, caught_at = bytes(screen), read_at
    if time.monotonic() > give_up:
        print("none none", flush=True)
        sys.exit(1)
    time.sleep(0.0005)
time.sleep(0.3)
os.preadv(fd, [screen], offset)
print(caught_at, "complete" if screen == caught else "changed", flush=True)
PY

now_us() {
    local t=$EPOCHREALTIME
    echo "${t//[!0-9]/}"
}

sleep_until() {
    local left=$(( $1 - $(now_us) ))
    if (( left > 0 )); then
        sleep "$(printf '%d.%06d' $((left / 1000000)) $((left % 1000000)))"
    fi
}

cpu_ticks() {
    local stat fields
    stat=$(< "/proc/$1/stat")
    read -ra fields <<< "${stat##*) }"
    echo $(( fields[11] + fields[12] ))  # utime + stime, all threads
}

cpu_ns() {
    cat /proc/"$1"/task/*/schedstat | awk '{ sum += $1 } END { printf "%d\n", sum }'
}

status_kib() {
    awk -v key="$2:" '$1 == key { print $2 }' "/proc/$1/status"
}

# A fresh program directory for one run: no record.dat, no resume prompt,
# nothing written into the build tree.
program_copy() {
    local dir
    dir=$(mktemp -d "$work/program.XXXXXX")
    cp "$1" "$dir/"
    if [[ -f $(dirname "$1")/Rukimo.html ]]; then cp "$(dirname "$1")/Rukimo.html" "$dir/"; fi
    echo "$dir/$(basename "$1")"
}

alive() {
    [[ -d /proc/$1 ]] && [[ $(awk '/^State:/ { print $2 }' "/proc/$1/status") != Z ]]
}

stop_program() {
    kill "$program_pid" 2> /dev/null || true
    wait "$program_pid" 2> /dev/null || true
    program_pid=
}

# One run; appends "start_ms hwm_kib rss_kib cpu_ticks cpu_ns frame" to $2.
measure_once() {
    local exe=$1 out=$2 copy ready seen frame start hwm rss ticks0 ns0 ticks1 ns1 watch_pid watch_out
    copy=$(program_copy "$exe")
    coproc WATCH { python3 -u -c "$watcher" "$screen_file" "$frame_wait_s"; }
    # shellcheck disable=SC2153  # WATCH_PID comes from coproc
    watch_pid=$WATCH_PID
    # A copy of the watcher's output, as bash drops WATCH once the watcher ends.
    exec {watch_out}<&"${WATCH[0]}"
    read -r -t 10 ready <&"$watch_out" || ready=
    if [[ $ready != ready ]]; then
        echo "the screen did not turn black before a run" >&2
        exit 1
    fi
    start=$(now_us)
    "$copy" > "$(dirname "$copy")/output.log" 2>&1 &
    program_pid=$!
    read -r -t $((frame_wait_s + 5)) seen frame <&"$watch_out" || seen=none
    exec {watch_out}<&-
    wait "$watch_pid" 2> /dev/null || true
    if [[ $seen == none ]] || ! alive "$program_pid"; then
        echo "$(basename "$exe") showed no frame; its output:" >&2
        cat "$(dirname "$copy")/output.log" >&2
        exit 1
    fi

    sleep_until $((seen + settle_us))
    hwm=$(status_kib "$program_pid" VmHWM)
    rss=$(status_kib "$program_pid" VmRSS)
    sleep_until $((start + idle_from_us))
    ticks0=$(cpu_ticks "$program_pid")
    ns0=$(cpu_ns "$program_pid")
    sleep_until $((start + idle_from_us + idle_us))
    ticks1=$(cpu_ticks "$program_pid")
    ns1=$(cpu_ns "$program_pid")
    if ! alive "$program_pid"; then
        echo "$(basename "$exe") ended during its run; its output:" >&2
        cat "$(dirname "$copy")/output.log" >&2
        exit 1
    fi
    stop_program
    rm -rf "$(dirname "$copy")"
    echo "$(( (seen - start) / 1000 )).$(printf '%03d' $(( (seen - start) % 1000 ))) $hwm $rss" \
         "$((ticks1 - ticks0)) $((ns1 - ns0)) $frame" >> "$out"
}

# Syscalls strace saw from the program between attaching and detaching,
# leaving out the interrupted waits that attaching itself restarts.
syscall_summary() {
    awk '$3 !~ /^restart_syscall/ && $3 !~ /^<\.\.\./ && $2 ~ /^[0-9:.]+$/ {
             name = $3; sub(/\(.*/, "", name); count[name]++; total++
         }
         END {
             if (total == 0) { print "no syscall at all"; exit }
             printf "%d syscalls:", total
             for (n in count) printf " %s=%d", n, count[n]
             printf "\n"
         }' "$1"
}

watch_idle() {
    local exe=$1 label=$2 copy start
    copy=$(program_copy "$exe")
    start=$(now_us)
    "$copy" > "$(dirname "$copy")/output.log" 2>&1 &
    program_pid=$!
    if [[ $label == game ]]; then
        sleep_until $((start + 1500000))
        timeout -s INT 3 strace -f -qq -tt -p "$program_pid" -o "$work/title.strace" || true
        echo "  game during its title (3 s from 1.5 s, ticks running): $(syscall_summary "$work/title.strace")"
    fi
    sleep_until $((start + idle_from_us))
    timeout -s INT $((idle_us / 1000000)) strace -f -qq -tt -p "$program_pid" -o "$work/idle.strace" || true
    echo "  $label waiting ($((idle_us / 1000000)) s from $((idle_from_us / 1000000)) s): $(syscall_summary "$work/idle.strace")"
    stop_program
    rm -rf "$(dirname "$copy")"
}

# median min max q1 q3 of column $2 of file $1
stats() {
    awk -v c="$2" '{ print $c }' "$1" | sort -g | awk '
        { v[NR] = $1 }
        function at(p,   i, f) { i = 1 + (NR - 1) * p; f = int(i); return v[f] + (i - f) * (v[f + 1 < NR ? f + 1 : NR] - v[f]) }
        END { printf "%s %s %s %s %s\n", at(0.5), v[1], v[NR], at(0.25), at(0.75) }'
}

# Row: label, column, scale (divide by), unit, then how the target reads.
row() {
    local label=$1 column=$2 scale=$3 target=$4
    local g b
    read -r -a g <<< "$(stats "$work/game.txt" "$column")"
    read -r -a b <<< "$(stats "$work/bare.txt" "$column")"
    awk -v label="$label" -v s="$scale" -v target="$target" \
        -v gm="${g[0]}" -v gl="${g[1]}" -v gh="${g[2]}" -v gq1="${g[3]}" -v gq3="${g[4]}" \
        -v bm="${b[0]}" -v bl="${b[1]}" -v bh="${b[2]}" -v bq1="${b[3]}" -v bq3="${b[4]}" \
        -v core_ms=$((idle_us / 1000)) '
        function cell(m, l, h, q1, q3) { return sprintf("%8.2f [%.2f-%.2f] IQR %.2f-%.2f", m / s, l / s, h / s, q1 / s, q3 / s) }
        BEGIN {
            ratio = bm > 0 ? sprintf("%.2f", gm / bm) : "n/a"
            diff = (gm - bm) / s
            if (target == "ratio") { ok = bm > 0 && gm / bm <= 1.25; goal = "<= 1.25 x bare" }
            else if (target == "plus8") { ok = diff <= 8; goal = "<= bare + 8 MiB" }
            else if (target == "idle") { ok = gm / s < 0.002 * core_ms; goal = "< 0.2 % of a core" }
            else { goal = "" }
            verdict = goal == "" ? "" : (ok ? "met" : "MISSED")
            printf "%-34s %-40s %-40s %6s %+9.2f  %s %s\n", label, cell(gm, gl, gh, gq1, gq3), cell(bm, bl, bh, bq1, bq3), ratio, diff, goal, verdict
        }'
}

echo "Measuring $game_exe against $bare_exe: $runs runs each, alternating, on Xvfb $DISPLAY (1024x768x24, no window manager)"
echo "warm-up pair (not counted)..."
measure_once "$game_exe" "$work/warmup.txt"
measure_once "$bare_exe" "$work/warmup.txt"
: > "$work/game.txt"
: > "$work/bare.txt"
for run in $(seq "$runs"); do
    measure_once "$game_exe" "$work/game.txt"
    measure_once "$bare_exe" "$work/bare.txt"
    echo "run $run/$runs  game: $(tail -n 1 "$work/game.txt")  bare: $(tail -n 1 "$work/bare.txt")"
done
echo "(columns: start-to-frame ms, VmHWM KiB, VmRSS KiB, idle CPU ticks of 1/$clock_tick s, idle CPU ns, frame caught complete?)"

echo
printf "%-34s %-40s %-40s %6s %9s  %s\n" "metric (median [min-max] IQR)" "game" "bare window" "ratio" "game-bare" "target"
row "start to first frame (ms)" 1 1 ratio
row "peak resident, VmHWM (MiB)" 2 1024 none
row "settled resident, VmRSS (MiB)" 3 1024 plus8
row "CPU waiting 30 s, utime+stime (ms)" 4 "$(awk -v t="$clock_tick" 'BEGIN { print t / 1000 }')" idle
row "CPU waiting 30 s, schedstat (ms)" 5 1000000 idle
echo "first frame already complete when caught: game $(grep -c complete "$work/game.txt" || true)/$runs," \
     "bare $(grep -c complete "$work/bare.txt" || true)/$runs"

echo
echo "Wake-ups while waiting, strace -f attached to every thread (one more run of each):"
watch_idle "$game_exe" game
watch_idle "$bare_exe" "bare window"
