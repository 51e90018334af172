#!/bin/sh
# `cmake --install` of the build tree $1 puts the program, its manual page,
# its desktop entry and its icon, and nothing else, where Debian looks under
# the prefix and DESTDIR; the program runs, man finds the page, groff renders
# it without a warning, and the entry passes desktop-file-validate.
set -eu
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
prefix=/usr/local
DESTDIR=$root cmake --install "$1" --prefix "$prefix" >/dev/null
installed=$(cd "$root" && find . ! -type d | sort)
expected="./usr/local/bin/pebbix
./usr/local/share/applications/pebbix.desktop
./usr/local/share/icons/hicolor/48x48/apps/pebbix.png
./usr/local/share/man/man6/pebbix.6"
if [ "$installed" != "$expected" ]; then
  printf 'installed:\n%s\nexpected:\n%s\n' "$installed" "$expected" >&2
  exit 1
fi
here=$root$prefix

[ -x "$here/bin/pebbix" ]
"$here/bin/pebbix" -help | grep -qx '\[Pebbix\] Usage : pebbix \[-nosplash\] \[-help\]'

# The page by its name, as `man pebbix` looks for it; rendered with every
# warning of groff on, which still exits with 0 after one.
man=$here/share/man
page=$(MANPATH=$man man -w pebbix 2>&1) || true
[ "$page" = "$man/man6/pebbix.6" ] || {
  echo "man -w pebbix: $page" >&2
  exit 1
}
warnings=$(groff -man -ww -z "$page" 2>&1)
[ -z "$warnings" ] || {
  printf 'groff -man -ww %s:\n%s\n' "$page" "$warnings" >&2
  exit 1
}
# whatis and apropos read the NAME line.
lexgrog "$page" >/dev/null || {
  echo "lexgrog: whatis cannot read the NAME line of $page" >&2
  exit 1
}

entry=$here/share/applications/pebbix.desktop
if ! report=$(desktop-file-validate "$entry" 2>&1) || [ -n "$report" ]; then
  printf 'desktop-file-validate %s:\n%s\n' "$entry" "$report" >&2
  exit 1
fi
