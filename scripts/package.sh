#!/usr/bin/env bash
# Installs what is missing, builds the application alone (as run.sh does, in
# build-app/) and makes its Debian package there: build-app/tallypup_<version>_<arch>.deb.
# Install it with: sudo apt install ./build-app/tallypup_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh --package
build_dir="${TALLYPUP_APP_BUILD_DIR:-build-app}"
TALLYPUP_WERROR=OFF TALLYPUP_BUILD_DIR="$build_dir" ./scripts/build.sh -DTALLYPUP_BUILD_TESTS=OFF
cd "$build_dir"
cpack -G DEB
