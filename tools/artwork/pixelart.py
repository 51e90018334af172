"""A small pixel canvas with the drawing primitives the game's pictures are
made from, and the writers for XPM, XBM and PNG files.

A pixel is either None (transparent: the game paints it in the window's
background) or a colour string "#RRGGBB".
"""

import math
import struct
import zlib

CODE_CHARS = (
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
    ".#@$%&*+=-:;<>,~^!|()[]{}_`'/"
)


def rgb(value):
    return tuple(int(value[i : i + 2], 16) for i in (1, 3, 5))


def hexcolour(r, g, b):
    clamp = lambda v: max(0, min(255, int(round(v))))
    return "#%02X%02X%02X" % (clamp(r), clamp(g), clamp(b))


def mix(a, b, t):
    """The colour a fraction t of the way from a to b."""
    ra, ga, ba = rgb(a)
    rb, gb, bb = rgb(b)
    return hexcolour(ra + (rb - ra) * t, ga + (gb - ga) * t, ba + (bb - ba) * t)


class Canvas:
    def __init__(self, width, height, fill=None):
        self.width = width
        self.height = height
        self.px = [[fill] * width for _ in range(height)]

    def copy(self):
        c = Canvas(self.width, self.height)
        c.px = [row[:] for row in self.px]
        return c

    def inside(self, x, y):
        return 0 <= x < self.width and 0 <= y < self.height

    def get(self, x, y):
        return self.px[y][x] if self.inside(x, y) else None

    def put(self, x, y, colour, only=None):
        """Paints one pixel; with `only`, just over pixels of those colours."""
        if not self.inside(x, y):
            return
        if only is not None and self.px[y][x] not in only:
            return
        self.px[y][x] = colour

    def rect(self, x0, y0, x1, y1, colour, only=None):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, colour, only)

    def ellipse(self, cx, cy, rx, ry, colour, only=None):
        """Every pixel whose centre lies inside the ellipse."""
        for y in range(int(cy - ry) - 1, int(cy + ry) + 2):
            for x in range(int(cx - rx) - 1, int(cx + rx) + 2):
                dx = (x - cx) / rx
                dy = (y - cy) / ry
                if dx * dx + dy * dy <= 1.0:
                    self.put(x, y, colour, only)

    def disc(self, cx, cy, r, colour, only=None):
        self.ellipse(cx, cy, r, r, colour, only)

    def polygon(self, points, colour, only=None):
        """Every pixel whose centre lies inside the polygon (even-odd)."""
        ys = [p[1] for p in points]
        for y in range(int(min(ys)) - 1, int(max(ys)) + 2):
            yc = y + 0.0
            xs = []
            for i in range(len(points)):
                (x0, y0), (x1, y1) = points[i], points[(i + 1) % len(points)]
                if (y0 <= yc < y1) or (y1 <= yc < y0):
                    xs.append(x0 + (yc - y0) * (x1 - x0) / (y1 - y0))
            xs.sort()
            for a, b in zip(xs[0::2], xs[1::2]):
                for x in range(math.ceil(a), math.floor(b) + 1):
                    self.put(x, y, colour, only)

    def line(self, x0, y0, x1, y1, colour, only=None):
        """A one-pixel line (Bresenham)."""
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.put(x0, y0, colour, only)
            if x0 == x1 and y0 == y1:
                break
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def stroke(self, points, radius, colour, only=None, end_radius=None):
        """A thick polyline: discs stamped along it, the radius going from
        `radius` to `end_radius` over its length."""
        if end_radius is None:
            end_radius = radius
        lengths = [math.dist(points[i], points[i + 1]) for i in range(len(points) - 1)]
        total = sum(lengths) or 1.0
        walked = 0.0
        for (p, q), length in zip(zip(points, points[1:]), lengths):
            steps = max(1, int(length * 4))
            for s in range(steps + 1):
                t = s / steps
                r = radius + (end_radius - radius) * (walked + length * t) / total
                self.disc(p[0] + (q[0] - p[0]) * t, p[1] + (q[1] - p[1]) * t, r, colour, only)
            walked += length

    def art(self, x, y, rows, palette):
        """Pixel art in text form: one character a pixel, looked up in the
        palette; characters not in it leave the pixel alone."""
        for j, row in enumerate(rows):
            for i, ch in enumerate(row):
                if ch in palette:
                    self.put(x + i, y + j, palette[ch])

    def text(self, x, y, string, font, colour, scale=1, spacing=1):
        """Draws a string in a pixel font; returns the x after it."""
        for ch in string:
            glyph = font[ch]
            for j, row in enumerate(glyph):
                for i, c in enumerate(row):
                    if c == "#":
                        self.rect(x + i * scale, y + j * scale, x + i * scale + scale - 1,
                                  y + j * scale + scale - 1, colour)
            x += (len(glyph[0]) + spacing) * scale
        return x

    def outline(self, colour, diagonal=False, within=None):
        """Rings the painted shape with one pixel of `colour` outside it."""
        add = []
        for y in range(self.height):
            for x in range(self.width):
                if self.px[y][x] is not None:
                    continue
                if within is not None and not within(x, y):
                    continue
                near = [(1, 0), (-1, 0), (0, 1), (0, -1)]
                if diagonal:
                    near += [(1, 1), (1, -1), (-1, 1), (-1, -1)]
                if any(self.get(x + a, y + b) is not None for a, b in near):
                    add.append((x, y))
        for x, y in add:
            self.px[y][x] = colour

    def edge_shade(self, base, light, dark, depth_dark=1, depth_light=1):
        """Lights the top edge and darkens the bottom edge of every run of
        `base` pixels, so flat shapes look round."""
        out = [row[:] for row in self.px]
        for y in range(self.height):
            for x in range(self.width):
                if self.px[y][x] != base:
                    continue
                if any(self.get(x, y + k) is None for k in range(1, depth_dark + 1)):
                    out[y][x] = dark
                elif any(self.get(x, y - k) is None for k in range(1, depth_light + 1)):
                    out[y][x] = light
        self.px = out

    def recolour(self, mapping, within=None):
        for y in range(self.height):
            for x in range(self.width):
                c = self.px[y][x]
                if c in mapping and (within is None or within(x, y)):
                    self.px[y][x] = mapping[c]

    def paste(self, other, dx, dy, scale=1):
        for y in range(other.height):
            for x in range(other.width):
                c = other.px[y][x]
                if c is not None:
                    self.rect(dx + x * scale, dy + y * scale, dx + x * scale + scale - 1,
                              dy + y * scale + scale - 1, c)

    def mirrored(self):
        c = self.copy()
        c.px = [row[::-1] for row in self.px]
        return c

    def colours(self):
        """Distinct colours in order of first appearance, top row first."""
        seen = {}
        for row in self.px:
            for c in row:
                if c is not None and c not in seen:
                    seen[c] = True
        return list(seen)

    def painted_box(self):
        xs = [x for row in self.px for x, c in enumerate(row) if c is not None]
        ys = [y for y, row in enumerate(self.px) if any(c is not None for c in row)]
        if not xs:
            return None
        return min(xs), max(xs), min(ys), max(ys)


def codes_for(count):
    """Characters per pixel and the codes for `count` colours besides None."""
    if count <= len(CODE_CHARS):
        return 1, list(CODE_CHARS[:count])
    pairs = [a + b for a in CODE_CHARS for b in CODE_CHARS]
    if count > len(pairs):
        raise ValueError("too many colours")
    return 2, pairs[:count]


def xpm_text(name, canvas, extra_none=None, extra_pixels=None):
    """The C source of one XPM3 image. Every image defines one None colour
    coded with blanks; `extra_none` names a second None code, used for every
    transparent pixel instead of the blanks."""
    colours = canvas.colours()
    cpp, codes = codes_for(len(colours))
    if extra_none is not None:
        codes = [c for c in codes if c != extra_none][: len(colours)]
    code_of = dict(zip(colours, codes))
    none_code = " " * cpp
    pixel_none = extra_none if extra_none is not None else none_code
    lines = ['"%d %d %d %d"' % (canvas.width, canvas.height,
                                len(colours) + 1 + (extra_none is not None), cpp)]
    lines.append('"%s\tc None"' % none_code)
    if extra_none is not None:
        lines.append('"%s\tc None"' % extra_none)
    for c in colours:
        lines.append('"%s\tc %s"' % (code_of[c], c))
    for row in canvas.px:
        lines.append('"%s"' % "".join(pixel_none if c is None else code_of[c] for c in row))
    return ("/* XPM */\nstatic const char *const %s_xpm[] = {\n" % name
            + ",\n".join(lines) + "\n};\n")


def xbm_text(name, width, height, bits=None):
    """The C source of an XBM bitmap; `bits` (rows of 0/1) defaults to all 0."""
    per_row = (width + 7) // 8
    data = []
    for y in range(height):
        for b in range(per_row):
            v = 0
            for k in range(8):
                x = b * 8 + k
                if bits is not None and x < width and bits[y][x]:
                    v |= 1 << k
            data.append(v)
    lines = []
    for i in range(0, len(data), 12):
        lines.append("   " + ", ".join("0x%02x" % v for v in data[i : i + 12]))
    return ("#define %s_width %d\n#define %s_height %d\n"
            "static const unsigned char %s_bits[] = {\n%s};\n"
            % (name, width, name, height, name, ",\n".join(lines)))


def stored_zlib(data):
    """A zlib stream of uncompressed blocks: the same bytes whatever zlib
    version compresses, so a committed file can be compared exactly."""
    out = bytearray(b"\x78\x01")
    for start in range(0, max(len(data), 1), 65535):
        block = data[start : start + 65535]
        final = start + 65535 >= len(data)
        out += struct.pack("<BHH", final, len(block), len(block) ^ 0xFFFF) + block
    return bytes(out + struct.pack(">I", zlib.adler32(data)))


def png_bytes(width, height, pixels, stored=False):
    """An 8-bit PNG; `pixels` is rows of (r, g, b), or of (r, g, b, a) for
    one with an alpha channel. `stored` leaves the pixels uncompressed."""
    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in pixels)
    colour_type = 6 if len(pixels[0][0]) == 4 else 2

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0))
            + chunk(b"IDAT", stored_zlib(raw) if stored else zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def png_of(canvas):
    """The canvas as a PNG file to commit: transparent where the canvas is,
    and uncompressed."""
    pixels = [[(0, 0, 0, 0) if c is None else rgb(c) + (255,) for c in row] for row in canvas.px]
    return png_bytes(canvas.width, canvas.height, pixels, stored=True)
