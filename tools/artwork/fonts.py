"""The game's own pixel fonts: a 3 by 5 capital font for the thought clouds
and a 5 by 7 font for the icon word and the splash title."""


def _font(text):
    """Glyphs separated by blank lines; each glyph's first line is its
    character, the rows follow ('#' ink, '.' paper)."""
    font = {}
    for block in text.strip().split("\n\n"):
        lines = block.strip().split("\n")
        font[lines[0].strip()[0] if lines[0].strip() != "space" else " "] = lines[1:]
    return font


SMALL = _font("""
A
.#.
#.#
###
#.#
#.#

C
.##
#..
#..
#..
.##

E
###
#..
##.
#..
###

F
###
#..
##.
#..
#..

G
.##
#..
#.#
#.#
.##

H
#.#
#.#
###
#.#
#.#

I
###
.#.
.#.
.#.
###

K
#.#
#.#
##.
#.#
#.#

L
#..
#..
#..
#..
###

M
#...#
##.##
#.#.#
#...#
#...#

N
#..#
##.#
#.##
#..#
#..#

R
##.
#.#
##.
#.#
#.#

S
.##
#..
.#.
..#
##.

U
#.#
#.#
#.#
#.#
###

Y
#.#
#.#
.#.
.#.
.#.

!
#
#
#
.
#

'
#
#
.
.
.

space
..
..
..
..
..
""")

# Lower case with ascenders and descenders: 7 rows above the baseline and
# 2 below, so every glyph is 9 rows tall.
LARGE = _font("""
a
.....
.....
.###.
....#
.####
#...#
.####
.....
.....

b
#....
#....
####.
#...#
#...#
#...#
####.
.....
.....

d
....#
....#
.####
#...#
#...#
#...#
.####
.....
.....

e
.....
.....
.###.
#...#
#####
#....
.###.
.....
.....

i
.#.
...
##.
.#.
.#.
.#.
###
...
...

l
##.
.#.
.#.
.#.
.#.
.#.
###
...
...

n
.....
.....
####.
#...#
#...#
#...#
#...#
.....
.....

o
.....
.....
.###.
#...#
#...#
#...#
.###.
.....
.....

p
.....
.....
####.
#...#
#...#
#...#
####.
#....
#....

q
.....
.....
.####
#...#
#...#
#...#
.####
....#
....#

r
.....
.....
#.##.
##..#
#....
#....
#....
.....
.....

s
.....
.....
.####
#....
.###.
....#
####.
.....
.....

t
.#..
.#..
####
.#..
.#..
.#..
..##
....
....

u
.....
.....
#...#
#...#
#...#
#...#
.####
.....
.....

v
.....
.....
#...#
#...#
#...#
.#.#.
..#..
.....
.....

x
.....
.....
#...#
.#.#.
..#..
.#.#.
#...#
.....
.....

I
###
.#.
.#.
.#.
.#.
.#.
###
...
...

M
#...#
##.##
#.#.#
#.#.#
#...#
#...#
#...#
.....
.....

space
...
...
...
...
...
...
...
...
...
""")


def width(font, string, spacing=1, scale=1):
    return (sum(len(font[c][0]) for c in string) + spacing * (len(string) - 1)) * scale
