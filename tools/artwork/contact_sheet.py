#!/usr/bin/env python3
"""Renders every picture at its own size and enlarged into one PNG, for
review:

    tools/artwork/contact_sheet.py sheet.png [NAME ...]

With names, only those pictures; the desktop icons are named pebbix_SIZE
(pebbix_48x48).

Transparent pixels show in a Motif-like grey, as in the game's window."""

import os
import sys

sys.dont_write_bytecode = True  # leave no cache in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import pictures  # noqa: E402
from pixelart import png_bytes, rgb  # noqa: E402

BACKGROUND = (0xC4, 0xC4, 0xC4)
PAPER = (0x30, 0x34, 0x3C)
GAP = 8
SHEET_WIDTH = 1200


def scale_for(canvas):
    if canvas.width <= 64 and canvas.height <= 64:
        return 5
    if canvas.width <= 100:
        return 3
    if canvas.width <= 180:
        return 2
    return 1


def view_of(name, canvas):
    """The part of a picture worth enlarging."""
    if name == "heaven":  # everything painted lies in its top-left 100 x 100
        return [row[:100] for row in canvas.px[:100]]
    if name == "lives":
        return [row[:30] for row in canvas.px]
    return canvas.px


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: contact_sheet.py OUT.png [NAME ...]")
    only = set(sys.argv[2:])
    tiles = []
    icons = [("pebbix_" + size, draw) for size, draw in pictures.ICONS]
    for name, draw in pictures.PICTURES + icons:
        if only and name not in only:
            continue
        c = draw()
        s = scale_for(c) if name not in ("heaven", "lives") else 4
        big = view_of(name, c)
        tiles.append((c.px, big, s))
    # Flow the tiles into rows: each tile is the 1x picture above the
    # enlarged one.
    placed, x, y, row_h = [], GAP, GAP, 0
    for small, big, s in tiles:
        w = max(len(small[0]), len(big[0]) * s)
        h = len(small) + GAP // 2 + len(big) * s
        if x + w + GAP > SHEET_WIDTH and x > GAP:
            x, y, row_h = GAP, y + row_h + GAP, 0
        placed.append((x, y, small, big, s))
        x += w + GAP
        row_h = max(row_h, h)
    height = y + row_h + GAP
    width = max(x + max(len(small[0]), len(big[0]) * s) for x, _, small, big, s in placed) + GAP
    img = [[PAPER] * width for _ in range(height)]

    def draw(px, ox, oy, s):
        for j, row in enumerate(px):
            for i, c in enumerate(row):
                v = BACKGROUND if c is None else rgb(c)
                for dy in range(s):
                    line = img[oy + j * s + dy]
                    for dx in range(s):
                        line[ox + i * s + dx] = v

    for x, y, small, big, s in placed:
        draw(small, x, y, 1)
        draw(big, x, y + len(small) + GAP // 2, s)
    with open(sys.argv[1], "wb") as f:
        f.write(png_bytes(width, height, img))


if __name__ == "__main__":
    main()
