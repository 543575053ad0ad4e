#!/usr/bin/env bash
# Installs what is missing, builds the companion (Release) and starts it.
# Arguments are passed to the companion.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DDARIDADOD2_SANITIZE=OFF -DDARIDADOD2_BUILD_TESTS=OFF -DDARIDADOD2_BUILD_BENCH=OFF >/dev/null
cmake --build build
exec ./build/bin/daridadod2 "$@"
