#!/bin/sh
# Installs what pebbix needs on Debian: "play" for building and running the
# game, "test" for the test suite as well. Every package name is one that
# Debian 12 and 13 both have: clang and its runtime are the release's default.
set -eu
what=${1:-play}
SUDO=
[ "$(id -u)" -eq 0 ] || SUDO=sudo
packages="build-essential cmake libmotif-dev libxt-dev libxpm-dev libx11-dev libx11-xcb-dev
  libxext-dev xfonts-base xfonts-75dpi xfonts-100dpi"
if [ "$what" = test ]; then
  packages="$packages libxtst-dev libgtest-dev xvfb xauth xdotool faketime x11-utils
    clang libclang-rt-dev python3 man-db groff-base desktop-file-utils"
fi
$SUDO apt-get update
# Through env, since sudo drops the caller's environment.
# shellcheck disable=SC2086
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $packages
