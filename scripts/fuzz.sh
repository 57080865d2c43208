#!/usr/bin/env bash
# The short randomised-input runs of every parser and stored reader, built with
# AddressSanitizer and UndefinedBehaviorSanitizer. Only the layers the drivers
# link are built, in build-fuzz/ (TALLYPUP_FUZZ_BUILD_DIR), so CI stays quick.
# Exit status 0 only when no run broke an invariant and no sanitizer spoke.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${TALLYPUP_FUZZ_BUILD_DIR:-build-fuzz}"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALLYPUP_WERROR=ON \
  -DTALLYPUP_SANITIZE=ON -DTALLYPUP_FUZZ_ONLY=ON
cmake --build "$build_dir" --parallel "${TALLYPUP_JOBS:-$(nproc)}" --target tallypup-fuzz
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
cd "$build_dir"
ctest -L fuzz --output-on-failure --parallel "${TALLYPUP_JOBS:-$(nproc)}"
