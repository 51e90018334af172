#!/bin/sh
# `cmake --install` of the build tree $1 puts the program, and nothing else,
# into bin/ under the prefix, and the installed program runs.
set -eu
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$1" --prefix "$prefix" >/dev/null
installed=$(cd "$prefix" && find . ! -type d | sort)
if [ "$installed" != "./bin/pebbix" ]; then
  echo "installed: $installed" >&2
  exit 1
fi
[ -x "$prefix/bin/pebbix" ]
"$prefix/bin/pebbix" -help | grep -qx '\[Pebbix\] Usage : pebbix \[-nosplash\] \[-help\]'
