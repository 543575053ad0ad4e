#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
#
#   ./scripts/test.sh [ctest arguments]          Debug with AddressSanitizer and
#       UndefinedBehaviorSanitizer; the Release configuration is built too, and
#       a warning in either build fails the run. After the tests, every fuzz
#       target runs for ten seconds on its seed corpus (scripts/fuzz.sh,
#       docs/fuzzing.md); a crash, leak or sanitizer report fails the run.
#       DARIDADOD2_SKIP_FUZZ=1 leaves that out. The Release build is made for
#       /usr and packed as a Debian package, which e2e_package_tests unpacks
#       into a throwaway root and tries (DARIDADOD2_PACKAGE).
#   ./scripts/test.sh --tsan [ctest arguments]   Debug with ThreadSanitizer
#       (build-tsan), every test.
#
# Arguments are passed to ctest (for example -L unit or -R LocalHost). Tests
# labelled x11 run afterwards, one at a time, on an Xvfb display of their own,
# so that no test ever types into the desktop of the person running them.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=address
if [[ "${1:-}" == "--tsan" ]]; then
  mode=thread
  shift
fi

./scripts/setup.sh

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

if [[ "$mode" == thread ]]; then
  build=build-tsan
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDARIDADOD2_TSAN=ON \
    -DDARIDADOD2_WERROR=ON "${launcher[@]}" >/dev/null
  cmake --build "$build"
  export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan.supp"
else
  build=build-test
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDARIDADOD2_SANITIZE=ON \
    -DDARIDADOD2_WERROR=ON "${launcher[@]}" >/dev/null
  cmake --build "$build"
  # Optimisation brings warnings of its own: the Release build, tests and
  # benchmarks included, must be as clean as the Debug one.
  cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DDARIDADOD2_WERROR=ON "${launcher[@]}" >/dev/null
  cmake --build build-release
  rm -f build-release/package/*.deb
  if ! (cd build-release && cpack -G DEB >cpack.log 2>&1); then
    cat build-release/cpack.log >&2
    exit 1
  fi
  DARIDADOD2_PACKAGE=$(ls "$PWD"/build-release/package/daridadod2_*.deb)
  export DARIDADOD2_PACKAGE
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
fi

cd "$build"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY ctest --output-on-failure --timeout 600 -j "$(nproc)" -LE x11 "$@" || status=$?
if [[ "$mode" == address && -z "${DARIDADOD2_SKIP_FUZZ:-}" ]]; then
  (cd .. && ./scripts/fuzz.sh --seconds 10 --jobs 2) || status=$?
fi
xvfb-run -a -s "-screen 0 1280x800x24" \
  ctest --output-on-failure --timeout 600 -j 1 -L x11 --no-tests=ignore "$@" || status=$?
exit "$status"
