#!/bin/sh
# `cmake --install` of the build tree $1 puts the program, its manual page,
# its desktop entry and its icon, and nothing else, where Debian looks under
# the prefix and DESTDIR; the program runs, man finds the page, groff renders
# it without a warning and with its header, the entry passes
# desktop-file-validate and starts the program from the PATH, and the
# README (in the source tree $2) removes an install and a staged one.
set -eu
root=$(mktemp -d)
scratch=$(mktemp -d)
trap 'rm -rf "$root" "$scratch"' EXIT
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
# The header names the page, its section and the section's title; a .TH
# line without them still renders without a warning.
header=$(LC_ALL=C groff -man -Tutf8 -P-cbou "$page" 2>/dev/null | head -n 1)
echo "$header" | grep -qx 'PEBBIX(6)  *Games  *PEBBIX(6)' || {
  echo "the page's header reads: $header" >&2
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
# The menu starts the program found on the PATH, wherever the prefix put it,
# and a window manager ties the window to the entry by its class.
for line in Exec=pebbix StartupWMClass=pebbix; do
  grep -qx "$line" "$entry" || {
    echo "$entry has no line $line" >&2
    exit 1
  }
done

# The README's removal, on an install at a prefix holding a blank and on a
# staged one under DESTDIR beside it, whose manifest lists the paths without
# DESTDIR: each removes its own files and nothing else.
removal=$(sed -n 's/^    \(xargs .* rm .*install_manifest\.txt\)$/\1/p' "$2/README.md")
[ -n "$removal" ] || {
  echo "no removal line found in $2/README.md" >&2
  exit 1
}
# The test's own folders need no sudo; the manifest is this tree's.
removal=$(printf '%s\n' "$removal" | sed 's/sudo //; s|build-play/install_manifest.txt|"$1/install_manifest.txt"|')
prefix="$scratch/my prefix"
stage="$scratch/the stage"
cmake --install "$1" --prefix "$prefix" >/dev/null
placed=$(cd "$scratch" && find . ! -type d | sort)
DESTDIR=$stage cmake --install "$1" --prefix "$prefix" >/dev/null
DESTDIR=$stage sh -c "$removal" sh "$1"
left=$(cd "$scratch" && find . ! -type d | sort)
[ "$left" = "$placed" ] || {
  printf 'after removing the staged install:\n%s\nexpected:\n%s\n' "$left" "$placed" >&2
  exit 1
}
cmake --install "$1" --prefix "$prefix" >/dev/null
env -u DESTDIR sh -c "$removal" sh "$1"
left=$(cd "$scratch" && find . ! -type d | sort)
[ -z "$left" ] || {
  printf 'after removing the install:\n%s\n' "$left" >&2
  exit 1
}
