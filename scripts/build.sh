#!/usr/bin/env bash
# Configures and builds Tallypup in ./build (or $TALLYPUP_BUILD_DIR). Warnings are
# errors unless TALLYPUP_WERROR=OFF (the user's build in run.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${TALLYPUP_BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${CMAKE_BUILD_TYPE:-RelWithDebInfo}" -DTALLYPUP_WERROR="${TALLYPUP_WERROR:-ON}" "$@"
cmake --build "$build_dir" --parallel "${TALLYPUP_JOBS:-$(nproc)}"
