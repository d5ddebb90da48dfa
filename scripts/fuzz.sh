#!/bin/sh
# Builds the libFuzzer targets with clang in a build folder of their own and
# runs each for a bounded time on its committed seed corpus. Fails when a
# target finds a crash, a leak, a hang or a runaway allocation.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${MORVANE_FUZZ_BUILD_DIR:-$ROOT/build-fuzz}
SECONDS_PER_TARGET=${MORVANE_FUZZ_SECONDS:-25}
# A fixed seed and a fixed number of runs make the run in CI the same run as
# on a developer's machine; set MORVANE_FUZZ_SEED=0 for a fresh random search.
FUZZ_SEED=${MORVANE_FUZZ_SEED:-1}
# Each target's number of runs is given with it below (MORVANE_FUZZ_RUNS overrides).
# name:corpus:folder of the target and of its corpus/ seeds:runs
TARGETS="fuzz_property_set:property_set:platform/storage/fuzz:300000 fuzz_compound_file:compound_file:platform/storage/fuzz:300000 fuzz_animation_text:animation_text:animoutput/fuzz:15000 fuzz_cab_directives:cab_directives:platform/packaging/fuzz:200000 fuzz_vux_text:vux_text:publishing/fuzz:100000"

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz.sh: clang++ is missing (scripts/setup.sh installs it)" >&2
  exit 1
fi

# Everything the targets link is instrumented for coverage and checked by
# AddressSanitizer; only the targets themselves link the fuzzer's main.
FLAGS="-g -O1 -fno-omit-frame-pointer -fsanitize=address,fuzzer-no-link"
CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVANE_FUZZ=ON -DMORVANE_BENCHMARKS=OFF \
  -DCMAKE_C_FLAGS="$FLAGS" -DCMAKE_CXX_FLAGS="$FLAGS" >/dev/null

names=""
for t in $TARGETS; do names="$names ${t%%:*}"; done
# shellcheck disable=SC2086
cmake --build "$BUILD" --parallel 4 --target $names

for t in $TARGETS; do
  name=${t%%:*}
  rest=${t#*:}
  corpus=${rest%%:*}
  rest=${rest#*:}
  dir=${rest%%:*}
  runs=${MORVANE_FUZZ_RUNS:-${rest#*:}}
  seeds="$ROOT/$dir/corpus/$corpus"
  work="$BUILD/fuzz-corpus/$corpus"
  mkdir -p "$work"
  echo "fuzz.sh: running $name for ${SECONDS_PER_TARGET}s"
  # New inputs go to the work folder; the committed seeds stay as they are.
  # Crash files land in the build folder, never in the source tree.
  log="$BUILD/$name.log"
  status=0
  (cd "$BUILD" && QT_HASH_SEED=0 ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp" \
    "$BUILD/$dir/$name" -max_total_time="$SECONDS_PER_TARGET" -seed="$FUZZ_SEED" -runs="$runs" \
      -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=512 -max_len=16384 \
      -print_final_stats=1 "$work" "$seeds") >"$log" 2>&1 || status=$?
  # The library's own warnings about damaged input are expected; show the verdict.
  grep -v -e "WARNING \*\*" -e "CRITICAL \*\*" -e '^$' "$log" | tail -n 30
  if [ "$status" -ne 0 ]; then
    echo "fuzz.sh: $name failed (exit $status); the input is in $BUILD (crash-*, leak-*, timeout-*, oom-*)" >&2
    failed=1
  fi
done
if [ "${failed:-0}" -ne 0 ]; then
  exit 1
fi
echo "fuzz.sh: no crashes"
