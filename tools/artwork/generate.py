#!/usr/bin/env python3
"""Writes the game's built-in pictures and its desktop icon.

The pictures are C sources, one XPM file per colour image and one XBM file
per bitmap; the icon is a PNG file.

    tools/artwork/generate.py            # into src/artwork/images/ and data/icons/
    tools/artwork/generate.py --out DIR  # the same paths under DIR instead
"""

import argparse
import os
import sys

sys.dont_write_bytecode = True  # leave no cache in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import pictures  # noqa: E402
from pixelart import png_of, xbm_text, xpm_text  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.normpath(os.path.join(HERE, "..", ".."))
IMAGES = os.path.join("src", "artwork", "images")
ICONS = os.path.join("data", "icons")

# splash_blank marks its transparent pixels with a second None colour.
SECOND_NONE = {"splash_blank": "."}


def sources():
    """(path from the top of the tree, bytes) for every file made."""
    for name, draw in pictures.PICTURES:
        text = xpm_text(name, draw(), extra_none=SECOND_NONE.get(name))
        yield os.path.join(IMAGES, name + ".xpm"), text.encode()
    for name, width, height in pictures.BITMAPS:
        yield os.path.join(IMAGES, name + ".xbm"), xbm_text(name, width, height).encode()
    for size, draw in pictures.ICONS:
        yield os.path.join(ICONS, size, "pebbix.png"), png_of(draw())


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=TOP, help="top of the tree to write into")
    args = parser.parse_args()
    for path, content in sources():
        target = os.path.join(args.out, path)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "wb") as f:
            f.write(content)


if __name__ == "__main__":
    main()
