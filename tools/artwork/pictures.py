"""Every picture of the game, drawn from primitives and small pixel-art
patches. Each function returns a Canvas; PICTURES lists them in load order
with their names."""

import math

from pixelart import Canvas, mix
import fonts

# ---------------------------------------------------------------- the cat
# A ginger tabby with a cream muzzle, chest and paws, and green eyes.
OUTLINE = "#3B2314"
FUR = "#E89A48"
FUR_LIGHT = "#F7C07A"
FUR_DARK = "#C4722C"
STRIPE = "#B0581C"
FAR_FUR = "#B8682A"  # the legs on the far side
CREAM = "#FBE9CC"
CREAM_DARK = "#E6C9A0"
PINK = "#F08C9C"
EYE = "#7CC84A"
PUPIL = "#15140F"
GLINT = "#FFFFFF"
WHISKER = "#FFFFFF"

# The enlightened cat's fur turns grey in patches.
GREYED = {
    FUR: "#A9A7A4",
    FUR_LIGHT: "#CFCDCA",
    FUR_DARK: "#85827E",
    STRIPE: "#6E6B68",
    FAR_FUR: "#7C7975",
    CREAM: "#E4E2DE",
    CREAM_DARK: "#C2C0BB",
    PINK: "#C8C0C2",
}
FLECK = "#B9B7B3"

# Eyes, 3 by 3: a glint top left, the pupil a slit on the right.
EYE_ART = ["wgk", "ggk", "ggk"]
EYE_PALETTE = {"w": GLINT, "g": EYE, "k": PUPIL}


def ellipse_zone(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0


def any_zone(*zones):
    return lambda x, y: any(z(x, y) for z in zones)


def finish_fur(c):
    c.edge_shade(FUR, FUR_LIGHT, FUR_DARK)


def whiskers(c, lines, inside_colour=WHISKER, outside_colour=OUTLINE, silhouette=None):
    """Whiskers: light over the face, dark where they stick out of it."""
    for x0, y0, x1, y1 in lines:
        pts = []
        probe = Canvas(c.width, c.height)
        probe.line(x0, y0, x1, y1, "#000000")
        for y in range(c.height):
            for x in range(c.width):
                if probe.px[y][x]:
                    pts.append((x, y))
        for x, y in pts:
            if silhouette is not None and silhouette.px[y][x] is not None:
                if c.px[y][x] in (CREAM, CREAM_DARK, FUR, FUR_LIGHT, FUR_DARK):
                    c.put(x, y, inside_colour)
            elif c.px[y][x] is None:
                c.put(x, y, outside_colour)


def walking_cat(tail_raised):
    c = Canvas(64, 64)
    # Far legs first, in the shade of the body.
    c.stroke([(33, 34), (34, 40), (33, 43)], 2.0, FAR_FUR)
    c.stroke([(42, 34), (40, 40), (39, 43)], 2.0, FAR_FUR)
    c.ellipse(32.5, 44, 2.6, 1.3, CREAM_DARK)
    c.ellipse(38.5, 44, 2.6, 1.3, CREAM_DARK)
    # Tail.
    if tail_raised:
        tail = [(48, 29), (52, 27), (55, 23), (57, 19), (58, 16.5)]
        tip = ellipse_zone(57.5, 17, 3.2, 3.4)
    else:
        tail = [(48, 28), (51.5, 25), (52.5, 20), (50, 16.5), (45.5, 16), (42.5, 18.5), (43.5, 21.5)]
        tip = ellipse_zone(43, 20, 3.0, 3.2)
    c.stroke(tail, 2.3, FUR, end_radius=2.0)
    # Body, chest and haunch.
    c.ellipse(37.5, 31, 13.5, 7.5, FUR)
    c.ellipse(29.5, 32, 6.5, 7, FUR)
    c.ellipse(46, 32.5, 5.5, 6.5, FUR)
    # Near legs, one forward, one back: a walking stride.
    c.stroke([(28, 34), (26.5, 40), (25, 43)], 2.2, FUR)
    c.stroke([(47, 35), (49, 40), (49.5, 43)], 2.2, FUR)
    # Head, cheeks, ears.
    c.ellipse(29, 28, 5, 6, FUR)  # neck
    c.ellipse(21, 24.5, 8.3, 7.2, FUR)
    c.ellipse(20, 28, 8, 4.6, FUR)
    c.polygon([(13.5, 22), (15, 14), (21, 18.5)], FUR)
    c.polygon([(22, 18), (27, 14), (28.5, 22)], FUR)
    finish_fur(c)
    silhouette = c.copy()
    # Tabby stripes.
    fur = (FUR, FUR_LIGHT, FUR_DARK)
    for x in (33, 37, 41, 45):
        c.stroke([(x, 23), (x - 0.5, 27.5)], 0.6, STRIPE, only=fur)
    for x in (18, 21, 24):
        c.line(x, 18, x, 20, STRIPE, only=fur)
    for t in range(2, len(tail) - 1):
        c.disc(tail[t][0], tail[t][1], 1.0, STRIPE, only=fur)
    c.stroke([(47, 36), (50, 38)], 0.6, STRIPE, only=fur)
    # Cream muzzle, chest and paws.
    c.ellipse(17, 28.5, 4.6, 3, CREAM)
    c.ellipse(27, 35.5, 3.5, 3.5, CREAM, only=fur)
    c.ellipse(24.5, 44, 2.7, 1.3, CREAM)
    c.ellipse(49.5, 44, 2.7, 1.3, CREAM)
    # Inner ears.
    c.polygon([(15.5, 20.5), (16, 16.5), (19, 19)], PINK)
    c.polygon([(23.5, 19), (26, 16.5), (26.5, 21)], PINK)
    # Face: eyes, nose, mouth.
    c.art(15, 22, EYE_ART, EYE_PALETTE)
    c.art(21, 22, EYE_ART, EYE_PALETTE)
    c.rect(13, 27, 14, 27, PINK)
    c.put(14, 28, OUTLINE)
    c.put(15, 29, OUTLINE)
    c.put(13, 29, OUTLINE)
    c.outline(OUTLINE)
    whiskers(c, [(17, 28, 11, 27), (17, 30, 11, 31)], silhouette=silhouette)
    zones = any_zone(
        ellipse_zone(24.5, 44.5, 3, 2), ellipse_zone(49.5, 44.5, 3, 2),
        ellipse_zone(32.5, 44.5, 3, 2), ellipse_zone(38.5, 44.5, 3, 2),
        ellipse_zone(15, 17.5, 3.5, 4.5), ellipse_zone(26.5, 17.5, 3.5, 4.5), tip)
    flecks = [(34, 29), (35, 29), (40, 33), (44, 28), (45, 28), (30, 30), (38, 26), (42, 36), (20, 21)]
    return c, zones, flecks


def sleeping_cat():
    c = Canvas(64, 64)
    # Tail wrapped along the front.
    c.ellipse(34.5, 30.5, 14, 5.3, FUR)  # body
    c.ellipse(42, 30, 6.5, 5.6, FUR)  # haunch
    c.ellipse(20, 29.5, 7.5, 5.8, FUR)  # head
    c.polygon([(13.5, 27), (15, 20.5), (19.5, 24)], FUR)
    c.polygon([(21, 24), (25, 20.5), (26.5, 27)], FUR)
    finish_fur(c)
    silhouette_fur = c.copy()
    tail = [(48, 30), (48, 33), (43, 34.2), (34, 34.3), (28, 34)]
    c.stroke(tail, 1.6, FUR_DARK, end_radius=1.4)
    c.stroke(tail, 0.9, FUR, end_radius=0.7)
    for x in (42, 37, 32):
        c.put(x, 35, STRIPE)
        c.put(x, 34, STRIPE)
    fur = (FUR, FUR_LIGHT, FUR_DARK)
    for x in (32, 36, 40, 44):
        c.stroke([(x, 25.5), (x + 0.5, 28.5)], 0.6, STRIPE, only=fur)
    for x in (18, 21):
        c.line(x, 24, x, 25, STRIPE, only=fur)
    # Front paws tucked under the chin.
    c.ellipse(17, 34.2, 3.2, 1.4, CREAM)
    c.ellipse(23.5, 34.3, 3, 1.4, CREAM)
    c.ellipse(16.5, 31, 4, 2.3, CREAM, only=fur)
    c.polygon([(15.5, 25.5), (16, 22), (18.5, 24)], PINK)
    c.polygon([(22, 24), (24.5, 22), (25, 25.5)], PINK)
    # Closed eyes and a nose.
    for x0 in (15, 21):
        c.put(x0, 28, OUTLINE)
        c.put(x0 + 1, 29, OUTLINE)
        c.put(x0 + 2, 29, OUTLINE)
        c.put(x0 + 3, 28, OUTLINE)
    c.put(13, 30, PINK)
    c.put(14, 30, PINK)
    c.put(14, 31, OUTLINE)
    c.outline(OUTLINE)
    whiskers(c, [(16, 31, 11, 30), (16, 32, 11, 33)], silhouette=silhouette_fur)
    # Three z letters rising to the right, growing.
    zs = [
        (28, 19, ["####", "..#.", ".#..", "####"]),
        (34, 16, ["#####", "...#.", "..#..", ".#...", "#####"]),
        (41, 14, ["######", "....#.", "...#..", "..#...", ".#....", "######"]),
    ]
    for x, y, rows in zs:
        c.art(x, y, rows, {"#": "#3E4C9A"})
    zones = any_zone(ellipse_zone(17, 34.5, 3.5, 2), ellipse_zone(23.5, 34.8, 3.5, 2),
                     ellipse_zone(16, 23, 3.5, 4), ellipse_zone(24, 23, 3.5, 4),
                     ellipse_zone(30, 35, 4, 2.5))
    flecks = [(33, 27), (34, 27), (39, 31), (44, 32), (29, 29), (41, 27), (36, 33)]
    return c, zones, flecks


def sitting_cat(helmet=False, dx=0, dy=0):
    """The cat sitting, facing the viewer; with a helmet it is the ship."""
    c = Canvas(64, 64)
    # Tail curled round the right side.
    c.stroke([(27, 46), (30.5, 44), (31, 40), (29.5, 37.5)], 1.7, FUR)
    c.ellipse(20.5, 37.5, 9.3, 9.8, FUR)  # body
    c.ellipse(13.5, 42.5, 4.2, 5, FUR)  # haunches
    c.ellipse(27.5, 42.5, 4.2, 5, FUR)
    c.ellipse(20.5, 19.5, 9.5, 7.8, FUR)  # head
    c.ellipse(20.5, 22.5, 10.7, 5, FUR)  # cheeks
    if not helmet:
        c.polygon([(11.5, 17), (12.5, 8), (18, 12.5)], FUR)
        c.polygon([(23, 12.5), (28.5, 8), (29.5, 17)], FUR)
    finish_fur(c)
    silhouette = c.copy()
    fur = (FUR, FUR_LIGHT, FUR_DARK)
    # Stripes on the forehead and the flanks.
    if not helmet:
        for x in (18, 20, 22):
            c.line(x, 12, x, 14, STRIPE, only=fur)
    for y in (33, 37, 41):
        c.line(11, y, 13, y + 1, STRIPE, only=fur)
        c.line(30, y, 28, y + 1, STRIPE, only=fur)
    c.disc(30.5, 41, 0.9, STRIPE, only=fur)
    # Chest, front legs and paws.
    c.ellipse(20.5, 34, 4.6, 6, CREAM, only=fur)
    c.line(17, 38, 17, 45, FUR_DARK, only=fur + (CREAM,))
    c.line(24, 38, 24, 45, FUR_DARK, only=fur + (CREAM,))
    c.ellipse(18.5, 46, 2.6, 1.5, CREAM)
    c.ellipse(22.5, 46, 2.6, 1.5, CREAM)
    c.put(20, 46, CREAM_DARK)
    c.put(20, 47, CREAM_DARK)
    if not helmet:
        c.polygon([(13.5, 15), (14, 10.5), (17, 13)], PINK)
        c.polygon([(24, 13), (27, 10.5), (27.5, 15)], PINK)
    # Face.
    c.ellipse(20.5, 24, 4.3, 2.6, CREAM)
    # Eyes with the pupils a little inward, a pink nose, a "w" mouth.
    c.art(15, 18, ["wgg", "gkg", "gkg"], EYE_PALETTE)
    c.art(24, 18, ["wgg", "gkg", "gkg"], EYE_PALETTE)
    c.rect(20, 22, 21, 22, PINK)
    c.art(18, 23, [".kk.", "k..k"], {"k": OUTLINE})
    c.put(19, 23, OUTLINE)
    c.put(22, 23, OUTLINE)
    if helmet:
        helmet_on(c)
        silhouette = c.copy()
    c.outline(OUTLINE)
    whiskers(c, [(13, 23, 8, 22), (13, 25, 8, 26), (28, 23, 33, 22), (28, 25, 33, 26)],
             silhouette=silhouette)
    zones = any_zone(ellipse_zone(18.5, 46, 3, 2), ellipse_zone(22.5, 46, 3, 2),
                     ellipse_zone(13, 11, 3, 4.5), ellipse_zone(28, 11, 3, 4.5),
                     ellipse_zone(29.5, 37.5, 2.5, 2.8))
    flecks = [(13, 36), (14, 36), (27, 39), (26, 34), (12, 44), (29, 45), (16, 16), (25, 15)]
    if dx or dy:
        moved = Canvas(48, 44)
        moved.paste(c, dx, dy)
        c = moved
    return c, zones, flecks


HELMET = "#3FA843"
HELMET_LIGHT = "#9BE07A"
HELMET_DARK = "#23702A"
VISOR_RIM = "#D9DCDF"


def helmet_on(c):
    """A green space helmet over the cat's head (the ship)."""
    dome = Canvas(64, 64)
    dome.ellipse(20.5, 18, 11.2, 9, HELMET)
    dome.rect(0, 18, 63, 63, None)
    dome.edge_shade(HELMET, HELMET_LIGHT, HELMET_DARK)
    c.paste(dome, 0, 0)
    c.rect(10, 16, 31, 17, HELMET_DARK, only=(HELMET, HELMET_LIGHT))
    c.rect(10, 17, 31, 17, VISOR_RIM, only=(HELMET, HELMET_DARK, HELMET_LIGHT))
    c.stroke([(14, 13), (17, 11)], 0.7, HELMET_LIGHT, only=(HELMET,))
    c.rect(19, 10, 22, 11, "#F4E04A", only=(HELMET, HELMET_LIGHT))  # badge
    c.put(20, 10, "#FFFFFF")


def enlightened(picture):
    c, zones, flecks = picture
    g = c.copy()
    g.recolour(GREYED, within=zones)
    for x, y in flecks:
        g.put(x, y, FLECK, only=(FUR, FUR_LIGHT, FUR_DARK, STRIPE))
    return g


def walk1():
    return walking_cat(False)[0]


def walk2():
    return walking_cat(True)[0]


# ---------------------------------------------------------------- skeleton
BONE = "#F6F4EC"
BONE_SHADE = "#CFCBBE"
BONE_OUT = "#4E4A46"
SOCKET = "#2A2624"


def dead():
    c = Canvas(64, 64)
    # Legs, two pairs, then the tail, ribs and spine, the skull last.
    for top, knee, foot in [((30, 29), (28.5, 36), (28, 42)), ((34, 29), (35, 36), (34.5, 42)),
                            ((45, 29), (46.5, 35), (44.5, 42)), ((49, 29), (51, 35), (50.5, 42))]:
        c.stroke([top, knee, foot], 0.7, BONE)
        c.disc(knee[0], knee[1], 1.1, BONE)
        c.ellipse(foot[0] - 1, foot[1] + 1.3, 2.2, 1.2, BONE)
    c.stroke([(49, 27), (50, 24), (51, 20), (50, 17)], 0.8, BONE)
    for p in [(50, 24), (51, 20.5), (50.5, 17)]:
        c.disc(p[0], p[1], 1.2, BONE)
    for x in range(37, 45, 3):
        c.line(x, 27, x - 1, 30, BONE)
        c.line(x - 1, 30, x - 1, 32, BONE)
        c.put(x, 33, BONE)
    c.stroke([(29, 27), (48, 27)], 1.0, BONE)
    for x in range(30, 49, 2):
        c.disc(x, 26.5, 1.3, BONE)
    c.ellipse(46.5, 29, 3.5, 2.5, BONE)  # pelvis
    c.ellipse(21.5, 23.5, 7, 6, BONE)  # skull
    c.ellipse(17, 28, 3.5, 2.2, BONE)  # jaw
    c.polygon([(15, 21), (16.5, 16), (20, 18.5)], BONE)
    c.polygon([(23, 18), (27, 16), (27.5, 21.5)], BONE)
    c.edge_shade(BONE, BONE, BONE_SHADE)
    # Eye sockets, nose, teeth.
    c.art(16, 21, [".kk.", "kkkk", ".kk."], {"k": SOCKET})
    c.art(22, 21, [".kk.", "kkkk", ".kk."], {"k": SOCKET})
    c.put(14, 26, SOCKET)
    c.rect(14, 28, 20, 28, BONE_OUT)
    for x in (15, 17, 19):
        c.put(x, 28, BONE)
    c.outline(BONE_OUT)
    return c


# ---------------------------------------------------------------- icons
FRAME_LIGHT = "#E5E0E0"
FRAME_DARK = "#847B7B"


def icon_frame(c):
    """The raised two-pixel frame, split on the diagonal at the corners."""
    for y in range(30):
        for x in range(30):
            if min(x, y) < 2 and (min(29 - x, 29 - y) >= 2 or x + y < 29):
                c.put(x, y, FRAME_LIGHT)
            elif min(29 - x, 29 - y) < 2:
                c.put(x, y, FRAME_DARK)


def icon_quit():
    c = Canvas(30, 30)
    # Bold: the word twice, a pixel apart.
    c.text(4, 9, "quit", fonts.LARGE, "#A0141C", spacing=2)
    c.text(3, 9, "quit", fonts.LARGE, "#C8202A", spacing=2)
    icon_frame(c)
    return c


def icon_feed():
    c = Canvas(30, 30)
    # A soft drink with a straw.
    c.line(9, 4, 8, 11, "#2A6ED0")
    c.line(10, 4, 9, 11, "#2A6ED0")
    c.line(9, 4, 12, 4, "#2A6ED0")
    c.polygon([(3.5, 10.5), (12.5, 10.5), (11.5, 25.5), (4.5, 25.5)], "#E03030")
    c.rect(4, 10, 12, 11, "#FFFFFF")
    c.rect(5, 16, 11, 18, "#FFFFFF", only=("#E03030",))
    c.line(10, 13, 10, 24, "#FF7A6A", only=("#E03030",))
    # A burger.
    c.ellipse(20, 16, 6.5, 4.5, "#E0A048")
    c.rect(12, 16, 28, 20, None)
    c.rect(13, 16, 27, 16, "#5CC040")
    c.put(14, 17, "#5CC040")
    c.put(19, 17, "#5CC040")
    c.put(25, 17, "#5CC040")
    c.rect(13, 17, 27, 17, "#F8D030", only=(None,))
    c.put(13, 18, "#F8D030")
    c.put(26, 18, "#F8D030")
    c.rect(14, 18, 26, 20, "#7A3E1C", only=(None,))
    c.rect(14, 21, 26, 22, "#E0A048")
    c.rect(15, 23, 25, 23, "#B8782C")
    for x, y in [(17, 13), (20, 12), (23, 13), (19, 14), (22, 15), (16, 15)]:
        c.put(x, y, "#FFF4D0")
    c.edge_shade("#E0A048", "#F4C878", "#B8782C")
    icon_frame(c)
    return c


def icon_medicine():
    c = Canvas(30, 30)
    c.stroke([(8, 21), (18, 11)], 3.0, "#F4F8FC")
    c.stroke([(10, 19), (16.5, 12.5)], 1.6, "#E0283C")
    for k in range(3):
        c.put(11 + 2 * k, 15 - 2 * k + 1, "#5A6A80")
    c.stroke([(18.5, 10.5), (20, 9)], 1.0, "#9AA8B8")
    c.line(20, 9, 25, 4, "#6A7888")
    c.line(21, 9, 25, 5, "#B8C4D0")
    c.stroke([(5, 18), (11, 24)], 0.8, "#5A6A80")  # finger grip
    c.stroke([(7, 22), (4, 25)], 0.7, "#8A98A8")  # plunger rod
    c.stroke([(2.5, 24), (5, 26.5)], 0.8, "#5A6A80")
    c.outline("#5A6A80", within=lambda x, y: 2 <= x <= 27 and 2 <= y <= 27 and y < 22 and x > 5)
    icon_frame(c)
    return c


def icon_play():
    c = Canvas(30, 30)
    # A tennis racket leaning over, a ball below it.
    c.ellipse(12, 11, 6.5, 7.5, "#C03030")
    c.ellipse(12, 11, 5, 6, None)
    for x in range(8, 17, 2):
        c.line(x, 5, x, 17, "#F0F0E0", only=(None,))
    for y in range(6, 17, 2):
        c.line(7, y, 17, y, "#F0F0E0", only=(None,))
    mask = Canvas(30, 30)
    mask.ellipse(12, 11, 5, 6, "#000000")
    for y in range(30):
        for x in range(30):
            if c.px[y][x] == "#F0F0E0" and mask.px[y][x] is None:
                c.px[y][x] = None
    c.stroke([(16, 18), (21, 24)], 1.2, "#C03030")
    c.stroke([(21, 24), (25, 27)], 1.6, "#3A3A40")
    c.disc(22, 10, 3.6, "#D8F040")
    c.line(20, 7, 24, 13, "#FFFFFF", only=("#D8F040",))
    c.put(21, 8, "#FFFFFF")
    icon_frame(c)
    return c


def icon_clean():
    c = Canvas(30, 30)
    metal, metal_light, metal_dark = "#7F9AB8", "#B8CCE0", "#4E6480"
    # The bucket.
    c.polygon([(13.5, 12.5), (26.5, 12.5), (25, 26.5), (15, 26.5)], metal)
    c.edge_shade(metal, metal_light, metal_dark)
    c.rect(13, 12, 27, 13, metal_dark)
    c.rect(14, 13, 26, 13, "#2E3A4A")
    c.line(16, 15, 16, 25, metal_light, only=(metal,))
    c.line(15, 18, 25, 18, metal_dark, only=(metal, metal_light))
    for x, y in [(14, 11), (14, 10), (15, 9), (16, 8), (17, 7), (18, 7), (19, 6), (20, 6),
                 (21, 6), (22, 7), (23, 7), (24, 8), (25, 9), (26, 10), (26, 11)]:
        c.put(x, y, "#3A3A40")
    # The scoop, leaning on it.
    c.stroke([(5, 4), (9, 17)], 0.8, "#A86A30")
    scoop = Canvas(30, 30)
    scoop.ellipse(9, 19.5, 5, 5.5, "#E8C030")
    scoop.rect(0, 0, 29, 18, None)
    scoop.edge_shade("#E8C030", "#F8E070", "#B08818")
    c.paste(scoop, 0, 0)
    c.rect(4, 19, 14, 19, "#8A6810")
    c.line(6, 21, 7, 23, "#F8E070")
    icon_frame(c)
    return c


# ---------------------------------------------------------------- thought clouds
CLOUD = "#FFFFFF"
CLOUD_SHADE = "#DCE3EC"
CLOUD_OUT = "#6E7888"


def cloud(lines=(), ink="#000000"):
    c = Canvas(50, 50)
    for cx, cy, r in [(13.5, 11.5, 6.5), (24, 8, 7.5), (35, 10.5, 7.5), (39.8, 19, 5.2),
                      (33, 23.5, 6.5), (21, 24, 6.5), (11.8, 20, 5.6), (25, 16, 10)]:
        c.disc(cx, cy, r, CLOUD)
    for cx, cy, r in [(37, 35.5, 3.0), (41.5, 40.8, 2.2), (44.2, 45.3, 1.5)]:
        c.disc(cx, cy, r, CLOUD)
    c.edge_shade(CLOUD, CLOUD, CLOUD_SHADE, depth_dark=2)
    c.outline(CLOUD_OUT)
    y = 16 - 3 * len(lines) + 1
    for line in lines:
        w = fonts.width(fonts.SMALL, line)
        c.text(25 - w // 2, y, line, fonts.SMALL, ink)
        y += 7
    return c


def think_sick():
    return cloud(["I FEEL", "SICK!!"], "#2F8A2A")


def think_bored():
    return cloud()


def think_hungry():
    return cloud(["I'M", "HUNGRY"], "#B4401A")


def blank():
    return Canvas(50, 50)


# ---------------------------------------------------------------- splash
BAYER = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


def gradient(stops, t):
    for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
        if t <= t1:
            return mix(c0, c1, (t - t0) / (t1 - t0))
    return stops[-1][1]


def splash_scene():
    c = Canvas(180, 180)
    sky = [(0.0, "#141838"), (0.45, "#3A2E74"), (0.75, "#B0508A"), (1.0, "#F4A060")]
    bands = 28
    for y in range(180):
        for x in range(180):
            t = (y + BAYER[y % 4][x % 4] / 16.0 * (150 / bands)) / 150.0
            level = min(bands - 1, int(t * bands))
            c.px[y][x] = gradient(sky, level / (bands - 1))
    # Stars: a fixed scatter, a few bright ones with rays.
    seed = 12345
    for _ in range(60):
        seed = (seed * 1103515245 + 12345) % 2147483648
        x = seed % 180
        seed = (seed * 1103515245 + 12345) % 2147483648
        y = seed % 95
        c.put(x, y, "#C8C8F0" if seed % 3 else "#FFFFFF")
    for x, y in [(22, 58), (160, 18), (118, 88), (40, 96), (84, 62)]:
        c.put(x, y, "#FFFFFF")
        for dx, dy in [(1, 0), (-1, 0), (0, 1), (0, -1)]:
            c.put(x + dx, y + dy, "#A8B0E8")
    # A crescent moon.
    c.disc(146, 68, 12, "#FFF2B8")
    c.disc(151, 64, 10.5, None)
    for y in range(180):
        for x in range(180):
            if c.px[y][x] is None:
                t = (y + BAYER[y % 4][x % 4] / 16.0 * (150 / bands)) / 150.0
                c.px[y][x] = gradient(sky, min(bands - 1, int(t * bands)) / (bands - 1))
    # Hills.
    for x in range(180):
        far = 136 + int(8 * math.sin(x / 23.0 + 1.0))
        near = 156 + int(6 * math.sin(x / 31.0 + 3.5))
        for y in range(far, 180):
            c.px[y][x] = "#28506A" if y > far else "#3E7488"
        for y in range(near, 180):
            c.px[y][x] = "#3E8A3A" if y > near + 1 else "#78C456"
            if y > near + 10:
                c.px[y][x] = "#2E6E2E"
    for x, y in [(12, 166), (40, 172), (70, 168), (128, 170), (160, 165), (100, 176)]:
        c.put(x, y, "#F8E868")
        c.put(x, y - 1, "#8AD068")
    # The cat, twice its size, strolling over the hill.
    cat = walking_cat(True)[0]
    c.paste(cat, 16, 70, scale=2)
    return c


def splash_title(c):
    shadow, ink, edge = "#2A1040", "#FFD640", "#C05A10"
    w = fonts.width(fonts.LARGE, "pebbix", scale=3)
    x = (180 - w) // 2
    c.text(x + 2, 10, "pebbix", fonts.LARGE, shadow, scale=3)
    for dx, dy in [(-1, 0), (1, 0), (0, -1), (0, 1)]:
        c.text(x + dx, 7 + dy, "pebbix", fonts.LARGE, edge, scale=3)
    c.text(x, 7, "pebbix", fonts.LARGE, ink, scale=3)
    sub = "Moblix Invaders"
    w = fonts.width(fonts.LARGE, sub)
    c.text((180 - w) // 2 + 1, 43, sub, fonts.LARGE, shadow)
    c.text((180 - w) // 2, 42, sub, fonts.LARGE, "#F4F0FF")
    return c


def splash1():
    return splash_scene()


def splash2():
    return splash_title(splash_scene())


def splash_blank():
    c = Canvas(180, 180)
    c.put(172, 114, "#212129")
    return c


# ---------------------------------------------------------------- heaven
def heaven():
    c = Canvas(256, 256)
    robe, robe_light, robe_dark = "#EEF0FA", "#FFFFFF", "#B8BCD8"
    skin = "#F2C8A0"
    gold = "#F4C838"
    # Raised arms in wide sleeves.
    c.stroke([(39, 37), (32, 28), (28, 21)], 3.2, robe, end_radius=2.5)
    c.stroke([(53, 37), (60, 28), (64, 21)], 3.2, robe, end_radius=2.5)
    c.disc(27, 18, 2.3, skin)
    c.disc(65, 18, 2.3, skin)
    # The robe.
    c.polygon([(38.5, 32.5), (53.5, 32.5), (60.5, 71.5), (31.5, 71.5)], robe)
    c.edge_shade(robe, robe_light, robe_dark)
    c.line(46, 40, 46, 70, robe_dark, only=(robe, robe_light))
    c.line(41, 48, 37, 70, robe_dark, only=(robe, robe_light))
    c.line(51, 48, 55, 70, robe_dark, only=(robe, robe_light))
    c.rect(38, 46, 54, 47, gold, only=(robe, robe_dark, robe_light))
    # Head, hair and a long white beard.
    c.disc(46, 27, 5.5, "#E4E4EC")
    c.ellipse(46, 26, 4, 4.2, skin)
    c.polygon([(41.5, 27.5), (50.5, 27.5), (48, 40.5), (46, 43.5), (44, 40.5)], "#E4E4EC")
    c.line(46, 31, 46, 41, "#C4C4D0")
    c.put(44, 25, "#3A3040")
    c.put(48, 25, "#3A3040")
    c.rect(45, 29, 47, 29, "#B06060")
    c.outline("#5A5270", within=lambda x, y: y < 72)
    # Hems and cuffs, then the halo and a soft glow around him.
    c.rect(32, 70, 60, 71, gold, only=(robe, robe_dark, robe_light))
    c.ellipse(46, 16, 7.5, 2.6, gold)
    c.ellipse(46, 16, 5, 1.2, None)
    glow = Canvas(256, 256)
    glow.ellipse(46, 33, 25.5, 20.5, "#FFF3C4")
    glow.ellipse(46, 31, 19, 15, "#FFF8DC")
    for y in range(256):
        for x in range(256):
            if c.px[y][x] is None and glow.px[y][x] is not None and y < 66:
                c.px[y][x] = glow.px[y][x]
    # The cloud under his feet.
    cl = Canvas(256, 256)
    for cx, cy, r in [(29, 75, 6.5), (38, 71, 7.5), (50, 70, 8), (61, 73, 7), (66, 77, 5),
                      (26, 78, 4.5), (45, 77, 6)]:
        cl.disc(cx, cy, r, CLOUD)
    cl.rect(0, 82, 255, 255, None)
    cl.edge_shade(CLOUD, CLOUD, CLOUD_SHADE, depth_dark=2)
    cl.outline(CLOUD_OUT)
    c.paste(cl, 0, 0)
    return c


# ---------------------------------------------------------------- mess
def mess():
    c = Canvas(64, 64)
    c.art(4, 4, [
        ".......k.......",
        "......kbk......",
        ".....khbdk.....",
        "....kddddddk...",
        "...khhbbbbddk..",
        "...kdddddddddk.",
        "..khhhbbbbbbddk",
        ".khbbbbbbbbbddk",
        ".kkkkkkkkkkkkk.",
    ], {"k": "#3A2010", "b": "#8C5428", "h": "#B8804C", "d": "#62381A"})
    return c


# ---------------------------------------------------------------- invaders
def invader():
    c = Canvas(48, 44)
    body, light, dark = "#F6D834", "#FFF294", "#D09A14"
    out = "#6A3C08"
    # Antennae with round tips.
    c.stroke([(17, 12), (13, 7), (11, 6)], 1.0, body)
    c.stroke([(30, 12), (34, 7), (36, 6)], 1.0, body)
    c.disc(10.5, 6, 2.2, body)
    c.disc(36.5, 6, 2.2, body)
    # Tentacles.
    for pts in [[(13, 30), (10, 35), (8, 38)], [(19, 32), (18, 36), (19.5, 38.5)],
                [(28, 32), (29, 36), (27.5, 38.5)], [(34, 30), (37, 35), (39, 38)]]:
        c.stroke(pts, 2.0, body, end_radius=1.2)
    # Claws out at the sides.
    c.stroke([(11, 22), (8.5, 19), (9, 15)], 1.6, body)
    c.stroke([(36, 22), (38.5, 19), (38, 15)], 1.6, body)
    c.ellipse(23.5, 21.5, 13.5, 11, body)
    c.edge_shade(body, light, dark, depth_dark=2)
    # Eyes looking down at the ship, and a toothy grin.
    for ex in (17.5, 29.5):
        c.disc(ex, 18, 4.2, "#FFFFFF")
        c.disc(ex + 0.5, 19.5, 2.0, "#1A1420")
        c.put(int(ex) - 1, 16, "#FFFFFF")
    c.rect(16, 26, 31, 28, "#7A1E1E")
    c.rect(17, 29, 30, 29, "#7A1E1E")
    for x in range(17, 31, 3):
        c.put(x, 26, "#FFFFFF")
        c.put(x + 1, 26, "#FFFFFF")
    c.rect(21, 28, 26, 29, "#E05050", only=("#7A1E1E",))
    for x, y in [(12, 14), (34, 13), (23, 12), (11, 25), (36, 26)]:
        c.put(x, y, dark, only=(body,))
    c.outline(out)
    return c


def blank_field():
    return Canvas(200, 300)


def ship():
    return sitting_cat(helmet=True, dx=3, dy=-6)[0]


def rocket():
    c = Canvas(10, 20)
    c.art(0, 0, [
        ".....k....",
        "....khk...",
        "....kRr...",
        "...khRrk..",
        "...kwbrk..",
        "...kbbrk..",
        "...khRrk..",
        "...khRrk..",
        "..kkhRrkk.",
        ".kRkhRrkRk",
        ".kRkhRrkRk",
        ".kkkkkkkkk",
        "....yoy...",
        "....yoy...",
        ".....y....",
    ], {"k": "#5A0C0C", "R": "#E82C2C", "r": "#A81818", "h": "#FF8A7A", "w": "#FFFFFF",
        "b": "#6AB8F0", "y": "#FFE040", "o": "#FF8C1C"})
    c.put(5, 2, "#E82C2C")
    c.put(6, 2, "#5A0C0C")
    return c


def explosion():
    c = Canvas(30, 30)
    spikes = [12.5, 9, 13, 10, 12, 8.5, 13.5, 9.5, 12, 10.5, 13, 9]
    def star(scale):
        pts = []
        n = len(spikes)
        for i in range(2 * n):
            a = math.pi * i / n - math.pi / 2
            r = (spikes[i // 2] if i % 2 == 0 else 5.0) * scale
            pts.append((14 + r * math.cos(a) * 0.9, 14 + r * math.sin(a)))
        return pts
    c.polygon(star(1.0), "#FFD830")
    c.polygon(star(0.62), "#FF8A1E")
    c.disc(14, 14, 3.5, "#FFF8C0")
    return c


def lives():
    c = Canvas(100, 15)
    c.art(2, 2, [
        ".kkkkk.",
        "kgGGggk",
        "kgGgggk",
        "kwwwwwk",
        "kfefefk",
        "kfffffk",
        ".kfpfk.",
        ".kfffk.",
        "kfffffk",
        "kcfffck",
        ".kk.kk.",
    ], {"k": "#23301A", "g": HELMET, "G": HELMET_LIGHT, "w": VISOR_RIM, "f": FUR,
        "e": PUPIL, "p": PINK, "c": CREAM})
    return c


# ---------------------------------------------------------------- the icon
def icon():
    """The program's icon in the desktop's menus: the sitting cat whole, on a
    transparent ground, 48 by 48."""
    c = Canvas(48, 48)
    c.paste(sitting_cat()[0], 3, -4)
    return c


PICTURES = [
    ("walk1", walk1),
    ("enlightened_walk1", lambda: enlightened(walking_cat(False))),
    ("walk2", walk2),
    ("enlightened_walk2", lambda: enlightened(walking_cat(True))),
    ("sleep", lambda: sleeping_cat()[0]),
    ("enlightened_sleep", lambda: enlightened(sleeping_cat())),
    ("sit", lambda: sitting_cat()[0]),
    ("enlightened_sit", lambda: enlightened(sitting_cat())),
    ("dead", dead),
    ("icon_quit", icon_quit),
    ("icon_feed", icon_feed),
    ("icon_medicine", icon_medicine),
    ("icon_play", icon_play),
    ("icon_clean", icon_clean),
    ("think_sick", think_sick),
    ("think_bored", think_bored),
    ("think_hungry", think_hungry),
    ("blank", blank),
    ("splash1", splash1),
    ("splash2", splash2),
    ("splash_blank", splash_blank),
    ("heaven", heaven),
    ("mess", mess),
    ("invader", invader),
    ("blank_field", blank_field),
    ("ship", ship),
    ("rocket", rocket),
    ("explosion", explosion),
    ("lives", lives),
]

# The all-zero bitmaps: name, width, height.
BITMAPS = [("blank_square", 32, 32), ("bubble", 128, 32), ("bubble_clean", 128, 32)]

# The program's icons for the desktop, by their size in the icon theme.
ICONS = [("48x48", icon)]
