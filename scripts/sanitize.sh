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
# intercept_strstr=0: libspeechd reads a voice list by calling strstr on the
# rest of its buffer for every line, and the checking wrapper measures that whole
# rest each time; with espeak-ng's thousands of voices a QTextToSpeech then takes
# minutes to construct and the speech tests time out.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:intercept_strstr=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
cd "$build_dir"
# Everything runs slower under the sanitizers, hence the longer time-out.
ctest --output-on-failure --parallel "${TALLYPUP_JOBS:-$(nproc)}" --timeout 900 -E '^(e2e_|package_)'
