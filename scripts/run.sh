#!/usr/bin/env bash
# Installs what is missing, builds, and starts Tallypup.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
TALLYPUP_BUILD_TESTS=OFF ./scripts/build.sh -DTALLYPUP_BUILD_TESTS=OFF
build_dir="${TALLYPUP_BUILD_DIR:-build}"
exec "$build_dir/src/tallypup" "$@"
