#!/bin/sh
# Installs the dependencies, then builds and runs everything on Xvfb servers
# of its own:
#   1. the save-file reader under libFuzzer for a minute (clang);
#   2. the test suite built with AddressSanitizer and UndefinedBehaviorSanitizer,
#      without the tests labelled "long" (the twelve-minute run);
#   3. the whole test suite in the plain build; its summary line ends the run.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc)
tools/install-deps.sh test

# Each tree gets every option it relies on, whatever configured it before (a
# build by hand, an older tools/play.sh): the cache keeps what is not given.
# Every tree is held to warnings as errors, as a plain build is not.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPEBBIX_TESTS=ON -DPEBBIX_SANITIZE=OFF \
  -DPEBBIX_WERROR=ON
cmake --build build -j"$jobs"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPEBBIX_TESTS=ON \
  -DPEBBIX_SANITIZE=ON -DPEBBIX_WERROR=ON
cmake --build build-sanitize -j"$jobs"
cmake -S fuzz -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPEBBIX_WERROR=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
cmake --build build-fuzz -j"$jobs"

# suite TREE CTEST_ARGS...: the tests of TREE on an Xvfb of their own. A tree
# that holds none of them fails, by name, instead of passing on nothing.
suite() {
  tree=$1
  shift
  count=$(ctest --test-dir "$tree" -N "$@" | sed -n 's/^Total Tests: *//p')
  if [ "${count:-0}" -eq 0 ]; then
    echo "tools/test.sh: no tests in $tree/, so nothing was checked" >&2
    return 1
  fi
  tests/with-xvfb.sh ctest --test-dir "$tree" --no-tests=error --output-on-failure "$@"
}

# sanitizer_value PATH: PATH as one value in a sanitizer option string, which
# splits at blanks and colons outside quotes and has no escapes.
sanitizer_value() {
  case $1 in
    *\"*\'* | *\'*\"*)
      echo "tools/test.sh: no sanitizer option can name $1" >&2
      return 1
      ;;
    *\"*) printf "'%s'" "$1" ;;
    *) printf '"%s"' "$1" ;;
  esac
}

# 1. Fuzzing. New inputs go to build-fuzz/corpus; fuzz/corpus holds the seeds.
echo "== fuzzing the save-file reader for 60 s"
mkdir -p build-fuzz/corpus
build-fuzz/fuzz_save_file -max_total_time=60 -timeout=10 -rss_limit_mb=1024 \
  -print_final_stats=1 -artifact_prefix=build-fuzz/ build-fuzz/corpus fuzz/corpus \
  >build-fuzz/fuzz.log 2>&1 || {
  tail -n 40 build-fuzz/fuzz.log
  echo "fuzz_save_file found a fault; the input is in build-fuzz/"
  exit 1
}
grep -E '^(stat::number_of_executed_units|Done)' build-fuzz/fuzz.log || true
units=$(sed -n 's/^stat::number_of_executed_units: *//p' build-fuzz/fuzz.log)
if [ "${units:-0}" -eq 0 ]; then
  tail -n 40 build-fuzz/fuzz.log
  echo "fuzz_save_file ran no input; its log is build-fuzz/fuzz.log"
  exit 1
fi

# 2. Sanitizers. Every report goes to a file under $reports, so that one from
# a game process whose output a test does not read is not lost either.
echo "== test suite under AddressSanitizer and UndefinedBehaviorSanitizer"
reports=$root/build-sanitize/reports
rm -rf "$reports"
mkdir -p "$reports"
asan_log=$(sanitizer_value "$reports/asan")
ubsan_log=$(sanitizer_value "$reports/ubsan")
suppressions=$(sanitizer_value "$root/tests/sanitizer/lsan.supp")
# faketime puts its own library in LD_PRELOAD, ahead of the ASan runtime.
ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:verify_asan_link_order=0:detect_stack_use_after_return=1:strict_init_order=1:log_path=$asan_log"
LSAN_OPTIONS="suppressions=$suppressions:print_suppressions=0"
UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$ubsan_log"
export ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS
status=0
suite build-sanitize -j"$jobs" -LE long || status=$?
if [ -n "$(ls -A "$reports")" ]; then
  for report in "$reports"/*; do
    echo "---- $report"
    cat "$report"
  done
  echo "sanitizer reports above"
  status=1
fi
unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS
[ "$status" -eq 0 ] || exit "$status"

# 3. The plain build, long run included: ctest starts it first, and it gets a
# slot of its own since it mostly waits.
echo "== test suite"
suite build -j"$((jobs + 1))"
