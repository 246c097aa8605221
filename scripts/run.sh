#!/usr/bin/env bash
# Installs what is missing, builds the game alone (no tests, benchmarks,
# fuzzers or tools) in a build folder of its own, BUILD_DIR (default:
# build-game), and starts it. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build_dir=${BUILD_DIR:-build-game}
BUILD_DIR=$build_dir bash scripts/build.sh -DBUILD_TESTING=OFF
exec "$build_dir/rukimo" "$@"
