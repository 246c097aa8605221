#!/usr/bin/env bash
# Remakes the screenshots of every phase under Xvfb into OUTPUT_DIR
# (default: docs/screenshots). Build first with scripts/build.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/screenshots}
xvfb-run -a -s "-screen 0 1024x768x24" "${BUILD_DIR:-build}/tools/rukimo_screenshot_tour" "$out"
# The focus frame once more on a screen of twice the pixels.
QT_SCALE_FACTOR=2 xvfb-run -a -s "-screen 0 1400x1100x24" "${BUILD_DIR:-build}/tools/rukimo_screenshot_tour" "$out" --focus-frames
ls "$out"
