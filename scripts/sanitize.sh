#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan/ (TALLYPUP_ASAN_BUILD_DIR) and runs the whole suite but the
# end-to-end and package tests. Exit status 0 only when every test passes with
# no sanitizer report; leak detection is on.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${TALLYPUP_ASAN_BUILD_DIR:-build-asan}"
TALLYPUP_BUILD_DIR="$build_dir" ./scripts/build.sh -DTALLYPUP_SANITIZE=ON
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 700 "$XDG_RUNTIME_DIR"
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
cd "$build_dir"
# Everything runs slower under the sanitizers, hence the longer time-out.
ctest --output-on-failure --parallel "${TALLYPUP_JOBS:-$(nproc)}" --timeout 900 -E '^(e2e_|package_)'
