#!/bin/sh
# Installs the dependencies, builds pebbix and runs it on $DISPLAY.
set -eu
cd "$(dirname "$0")/.."
tools/install-deps.sh play
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DPEBBIX_TESTS=OFF
cmake --build build -j"$(nproc)"
exec build/pebbix "$@"
