#!/usr/bin/env bash
# Installs what is missing, builds the application alone (no tests) in its own
# folder, and starts Tallypup. Arguments are passed to the program. A newer
# compiler's new warning must not stop a user's build: warnings stay warnings here.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
build_dir="${TALLYPUP_APP_BUILD_DIR:-build-app}"
TALLYPUP_WERROR=OFF TALLYPUP_BUILD_DIR="$build_dir" ./scripts/build.sh -DTALLYPUP_BUILD_TESTS=OFF
exec "$build_dir/src/tallypup" "$@"
