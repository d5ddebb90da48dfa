#!/bin/sh
# Configures and builds into build/ (or $MORVANE_BUILD_DIR).
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${MORVANE_BUILD_DIR:-$ROOT/build}
GEN=""
if command -v ninja >/dev/null 2>&1; then
  GEN="-G Ninja"
fi
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  # shellcheck disable=SC2086
  cmake -S "$ROOT" -B "$BUILD" $GEN -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
fi
cmake --build "$BUILD" --parallel "$(nproc)"
