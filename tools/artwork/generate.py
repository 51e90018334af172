#!/usr/bin/env python3
"""Writes the game's built-in pictures as C sources: one XPM file per colour
image and one XBM file per bitmap.

    tools/artwork/generate.py            # into src/artwork/images/
    tools/artwork/generate.py --out DIR  # anywhere else
"""

import argparse
import os
import sys

sys.dont_write_bytecode = True  # leave no cache in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import pictures  # noqa: E402
from pixelart import xbm_text, xpm_text  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUT = os.path.normpath(os.path.join(HERE, "..", "..", "src", "artwork", "images"))

# splash_blank marks its transparent pixels with a second None colour.
SECOND_NONE = {"splash_blank": "."}


def sources():
    """(file name, text) for every picture and bitmap."""
    for name, draw in pictures.PICTURES:
        yield name + ".xpm", xpm_text(name, draw(), extra_none=SECOND_NONE.get(name))
    for name, width, height in pictures.BITMAPS:
        yield name + ".xbm", xbm_text(name, width, height)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=DEFAULT_OUT, help="output directory")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for file_name, text in sources():
        with open(os.path.join(args.out, file_name), "w", newline="\n") as f:
            f.write(text)


if __name__ == "__main__":
    main()
