#!/bin/sh
# Builds the game optimised and prints every benchmark figure for this
# machine: each bench_* program in turn, the whole-program figures last.
# bench_idle runs the game beside bench/idle_baseline on its one Xvfb.
# About three minutes; needs the test packages (tools/install-deps.sh test).
set -eu
cd "$(dirname "$0")/.."
# Every option the tree relies on: the benchmarks are built with the tests.
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DPEBBIX_TESTS=ON -DPEBBIX_SANITIZE=OFF \
  -DPEBBIX_WERROR=ON >/dev/null
cmake --build build-bench -j"$(nproc)" >/dev/null
ran=0
for program in build-bench/bench/bench_*; do
  [ -x "$program" ] || continue
  [ "$(basename "$program")" = bench_all ] && continue
  echo "== $(basename "$program")"
  tests/with-xvfb.sh "$program"
  ran=$((ran + 1))
done
if [ "$ran" -eq 0 ]; then
  echo "bench/run.sh: no benchmark program in build-bench/bench/" >&2
  exit 1
fi
echo "== bench_all"
tests/with-xvfb.sh build-bench/bench/bench_all
