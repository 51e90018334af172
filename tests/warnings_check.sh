#!/bin/sh
# The warnings on every compile line of the source tree $1, the game's and the
# fuzz target's trees alike: always -Wall -Wextra, and -Werror only when
# PEBBIX_WERROR asks for it, whatever the build type.
set -eu
source=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0

# check NAME DIR WANT_WERROR CMAKE_ARGS...: configure DIR afresh and hold
# every compile line to the warnings wanted.
check() {
  name=$1 dir=$2 want=$3
  shift 3
  tree=$scratch/$name
  if ! cmake -S "$dir" -B "$tree" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON "$@" >"$tree.log" 2>&1; then
    cat "$tree.log"
    echo "$name: configure failed"
    failed=1
    return
  fi
  lines=$(grep '"command":' "$tree/compile_commands.json" || :)
  total=$(printf '%s\n' "$lines" | wc -l)
  with_warnings=$(printf '%s\n' "$lines" | grep -e ' -Wall ' | grep -c -e ' -Wextra ' || :)
  without_warnings=$((total - with_warnings))
  with_werror=$(printf '%s\n' "$lines" | grep -c ' -Werror' || :)
  expected=0
  [ "$want" = yes ] && expected=$total
  if [ "$total" -lt 2 ] || [ "$without_warnings" -ne 0 ] || [ "$with_werror" -ne "$expected" ]; then
    echo "$name: $total compile lines, $without_warnings without -Wall -Wextra," \
      "$with_werror with -Werror (wanted $expected)"
    failed=1
  fi
}

check default "$source" no
check release "$source" no -DCMAKE_BUILD_TYPE=Release
check debug-sanitize "$source" no -DCMAKE_BUILD_TYPE=Debug -DPEBBIX_SANITIZE=ON
check werror "$source" yes -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPEBBIX_WERROR=ON
check release-werror "$source" yes -DCMAKE_BUILD_TYPE=Release -DPEBBIX_WERROR=ON
fuzz_compilers="-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++"
# shellcheck disable=SC2086
check fuzz "$source/fuzz" no $fuzz_compilers
# shellcheck disable=SC2086
check fuzz-werror "$source/fuzz" yes $fuzz_compilers -DPEBBIX_WERROR=ON
exit "$failed"
