#!/usr/bin/env bash
# Builds the Debian package from this checkout and prints the path of the
# .deb: installs what is missing, configures a Release build of its own for
# /usr (build-package/, without tests and benchmarks), builds it and packs it
# with cpack (docs/packaging.md).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

build=build-package
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DDARIDADOD2_SANITIZE=OFF -DDARIDADOD2_TSAN=OFF \
  -DDARIDADOD2_BUILD_TESTS=OFF -DDARIDADOD2_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$build"
rm -f "$build"/package/*.deb
if ! (cd "$build" && cpack -G DEB >cpack.log 2>&1); then
  cat "$build/cpack.log" >&2
  exit 1
fi
ls "$PWD/$build"/package/daridadod2_*.deb
