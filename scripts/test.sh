#!/usr/bin/env bash
# Installs what is missing, builds everything (Debug, with AddressSanitizer
# and UndefinedBehaviorSanitizer) and runs every test. Arguments are passed
# to ctest (for example -L unit or -R LocalHost). Tests labelled x11 run
# afterwards, one at a time, on an Xvfb display of their own, so that no
# test ever types into the desktop of the person running them. Between the
# two, every fuzz target runs for ten seconds on its seed corpus
# (scripts/fuzz.sh, docs/fuzzing.md); a crash, leak or sanitizer report
# fails the run. DARIDADOD2_SKIP_FUZZ=1 leaves that out.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDARIDADOD2_SANITIZE=ON >/dev/null
cmake --build build-test

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
cd build-test
status=0
env -u DISPLAY -u WAYLAND_DISPLAY ctest --output-on-failure --timeout 600 -j "$(nproc)" -LE x11 "$@" || status=$?
if [[ -z "${DARIDADOD2_SKIP_FUZZ:-}" ]]; then
  (cd .. && ./scripts/fuzz.sh --seconds 10 --jobs 2) || status=$?
fi
xvfb-run -a -s "-screen 0 1280x800x24" \
  ctest --output-on-failure --timeout 600 -j 1 -L x11 --no-tests=ignore "$@" || status=$?
exit "$status"
