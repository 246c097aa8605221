#!/usr/bin/env bash
# The memorise screen's idle cost on a private X server with no window
# manager: runs rukimo_memorise_idle RUNS times, each over 20 s of a
# level-4 board's countdown, and prints each run's CPU time, ticks and
# board paints.
#
# Usage: benchmarks/memorise_idle.sh [PROGRAM] [RUNS]
#        (defaults: build/benchmarks/rukimo_memorise_idle, 5)
set -euo pipefail

program=${1:-build/benchmarks/rukimo_memorise_idle}
runs=${2:-5}
if ! [[ $runs =~ ^[0-9]+$ ]] || (( runs < 1 )); then
    echo "RUNS must be a positive whole number" >&2
    exit 2
fi
if [[ ! -x $program ]]; then
    echo "missing $program: build the target rukimo_memorise_idle first" >&2
    exit 2
fi
if ! command -v xvfb-run > /dev/null; then
    echo "missing tool: xvfb-run" >&2
    exit 2
fi
unset WAYLAND_DISPLAY
for _ in $(seq "$runs"); do
    QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$program" 2> /dev/null
done
