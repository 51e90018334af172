#!/bin/sh
# Installs the dependencies, builds pebbix in build-play/ and runs it on
# $DISPLAY. The tree is its own, so that playing and tools/test.sh's trees can
# follow each other in any order; every option is given, since the cache
# keeps what is not.
set -eu
cd "$(dirname "$0")/.."
tools/install-deps.sh play
cmake -S . -B build-play -DCMAKE_BUILD_TYPE=Release -DPEBBIX_TESTS=OFF -DPEBBIX_SANITIZE=OFF \
  -DPEBBIX_WERROR=OFF
cmake --build build-play -j"$(nproc)"
exec build-play/pebbix "$@"
