#!/bin/sh
# Installs the dependencies, builds pebbix with its tests and runs the whole
# suite on an Xvfb of its own.
set -eu
cd "$(dirname "$0")/.."
tools/install-deps.sh test
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
exec tests/with-xvfb.sh ctest --test-dir build --output-on-failure -j"$(nproc)"
