#!/bin/sh
# Installs what is needed, builds, and runs every test headless.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${MORVANE_BUILD_DIR:-$ROOT/build}
"$ROOT/scripts/setup.sh"
"$ROOT/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
cd "$BUILD"
ctest --output-on-failure --parallel "$(nproc)"
if [ -x "$ROOT/scripts/fuzz.sh" ]; then
  "$ROOT/scripts/fuzz.sh"
fi
if [ -x "$ROOT/scripts/lsan.sh" ]; then
  "$ROOT/scripts/lsan.sh"
fi
