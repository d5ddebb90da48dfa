#!/bin/sh
# Builds the animator's stage tests with AddressSanitizer in a build folder of
# their own and runs them with leak detection: an object the stage, its
# tools or the Path dialog leave behind fails the run.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${MORVANE_LSAN_BUILD_DIR:-$ROOT/build-lsan}
TESTS=${MORVANE_LSAN_TESTS:-tst_animator_stage}
FLAGS="-g -O1 -fno-omit-frame-pointer -fsanitize=address"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVANE_BENCHMARKS=OFF \
  -DCMAKE_C_FLAGS="$FLAGS" -DCMAKE_CXX_FLAGS="$FLAGS" >/dev/null
# shellcheck disable=SC2086
cmake --build "$BUILD" --parallel 4 --target $TESTS
cd "$BUILD"
# shellcheck disable=SC2086
QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp" \
  ctest --output-on-failure -R "$(echo $TESTS | tr ' ' '|')"
