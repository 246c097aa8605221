#!/usr/bin/env bash
# Installs what is missing, builds the game and runs every test.
# Extra arguments go to the CMake configure step (CI passes -DRUKIMO_WERROR=ON).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh "$@"
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure --parallel "$(nproc)"
