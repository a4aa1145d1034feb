#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes banknotes.wmf, the banded stack of banknotes the game window shows.

Usage: gen_banknotes.py OUTDIR

The picture is a placeable Windows metafile of filled polygons with thin
black outlines. It is drawn in the coordinates of the 297 x 225 pixel box it
is shown in, then mapped onto its 3262 x 1398 frame, so it only looks right
once the box stretches it back. The output is the same bytes on every run.
"""

import math
import pathlib
import struct
import sys

FRAME_W, FRAME_H = 3262, 1398
BOX_W, BOX_H = 297, 225
UNITS_PER_INCH = 575
FILE_SIZE = 2998  # the picture's fixed size on disk; the shadow's outline pads to it

PLACEABLE_KEY = 0x9AC6CDD7
MM_ANISOTROPIC = 8
WINDING = 2

META_EOF = 0x0000
META_SETMAPMODE = 0x0103
META_SETPOLYFILLMODE = 0x0106
META_SETWINDOWORG = 0x020B
META_SETWINDOWEXT = 0x020C
META_SELECTOBJECT = 0x012D
META_DELETEOBJECT = 0x01F0
META_CREATEPENINDIRECT = 0x02FA
META_CREATEBRUSHINDIRECT = 0x02FC
META_POLYGON = 0x0324
META_POLYPOLYGON = 0x0538

BLACK = (0, 0, 0)
DARK_GREEN = (0, 128, 0)
BRIGHT_GREEN = (0, 255, 0)
LIGHT_GREEN = (191, 255, 191)
TAN = (255, 191, 95)
BROWN = (127, 63, 0)

# --- the drawing, in box pixels -------------------------------------------

LAYERS = 6
FLOOR_Y = 178.0           # front bottom edge of the lowest note
BACK_DEPTH = 64.0         # how far the top face recedes from its front edge
FRONT_LEFT, FRONT_RIGHT = 16.0, 281.0
BACK_LEFT, BACK_RIGHT = 50.0, 247.0
BAND_U = (0.425, 0.575)   # the paper band's span across the stack, 0..1
# Each note sits a little off the one below, as a hand-stacked pile does.
STAGGER = [2.5, -2.0, 1.5, -2.5, 1.0, 0.0]
PHASE = [0.4, 1.9, 3.1, 0.9, 2.4, 0.0]


def lerp(a, b, t):
    return a + (b - a) * t


def layer_height(u):
    """Note thickness on the front: squeezed under the band, fanned at the ends."""
    return 9.5 + 4.5 * (2 * u - 1) ** 2


def front_y(j, u):
    """Front edge j of the pile: 0 is the floor, LAYERS the top note's edge."""
    wobble = 0.0 if j == 0 else 1.8 * math.sin(2 * math.pi * 2.0 * u + PHASE[j - 1])
    return FLOOR_Y - j * layer_height(u) + wobble


def top_front(u, dx=0.0):
    return (lerp(FRONT_LEFT, FRONT_RIGHT, u) + dx, front_y(LAYERS, u))


def top_back(u, dx=0.0):
    # The far edge lifts at the ends like the near one, foreshortened.
    lift = (front_y(LAYERS, 0.5) - front_y(LAYERS, u)) * 0.6
    wave = 1.4 * math.sin(2 * math.pi * 2.0 * u + 1.3)
    return (lerp(BACK_LEFT, BACK_RIGHT, u) + dx, front_y(LAYERS, 0.5) - BACK_DEPTH - lift + wave)


def samples(n):
    return [i / (n - 1) for i in range(n)]


def top_face(dx, n_back=13, n_front=31):
    """Outline of the top note's face, clockwise from the far left corner."""
    pts = [top_back(u, dx) for u in samples(n_back)]
    pts += [top_front(u, dx) for u in reversed(samples(n_front))]
    return pts


def note(i, n_front=31):
    """Note i (0 = lowest): the top face down to its own front bottom edge.
    The notes above cover all of it but the strip along its front."""
    dx = STAGGER[i]
    pts = [top_back(u, dx) for u in samples(13)]
    pts.append(top_front(1.0, dx))
    for u in reversed(samples(n_front)):
        x, _ = top_front(u, dx)
        pts.append((x, front_y(i, u)))
    pts.append(top_front(0.0, dx))
    return pts


def band_top():
    u0, u1 = BAND_U
    pts = [top_back(lerp(u0, u1, t)) for t in samples(3)]
    pts += [top_front(lerp(u0, u1, t)) for t in reversed(samples(4))]
    return pts


def band_front():
    u0, u1 = BAND_U
    pts = [top_front(lerp(u0, u1, t)) for t in samples(4)]
    for t in reversed(samples(4)):
        u = lerp(u0, u1, t)
        x, _ = top_front(u)
        # the lowest note is shifted: find its edge under the same x
        u_low = (x - STAGGER[0] - FRONT_LEFT) / (FRONT_RIGHT - FRONT_LEFT)
        pts.append((x, front_y(0, u_low)))
    return pts


def shadow(n):
    """The pile's footprint cast back and to the right onto the table, as a
    rounded outline sampled at n points."""
    cx, cy = 159.0, FLOOR_Y - BACK_DEPTH * 0.5 + 4.0
    pts = []
    for k in range(n):
        a = 2 * math.pi * k / n
        c, s = math.cos(a), math.sin(a)
        # a superellipse: a flat-sided slab with softened corners
        ex = math.copysign(abs(c) ** 0.35, c)
        ey = math.copysign(abs(s) ** 0.35, s)
        x = cx + 128.0 * ex + 6.0 * ey
        y = cy + (BACK_DEPTH * 0.5 + 16.0) * ey
        pts.append((x, y))
    return pts


def dollar_sign(cx, cy, height, n_arc=12):
    """An S of two stacked elliptical arcs with a thick stroke, and its bar.
    Returns (bar, s_shape)."""
    ry = height / 4.0         # each bowl is half the letter
    rx = height * 0.30
    t = height * 0.11         # half the stroke
    top_c, bot_c = (cx, cy - ry), (cx, cy + ry)

    def arc(c, rxx, ryy, a0, a1, n):
        return [(c[0] + rxx * math.cos(a), c[1] - ryy * math.sin(a))
                for a in (lerp(a0, a1, k / (n - 1)) for k in range(n))]

    d = math.radians
    # upper bowl runs counter-clockwise from its right end round to the middle,
    # the lower one clockwise from the middle round to its left end
    outer_top = arc(top_c, rx + t, ry + t, d(15), d(270), n_arc + 2)
    inner_bot = arc(bot_c, rx - t, ry - t, d(90), d(-165), n_arc)
    outer_bot = arc(bot_c, rx + t, ry + t, d(-165), d(90), n_arc + 2)
    inner_top = arc(top_c, rx - t, ry - t, d(270), d(15), n_arc)
    s_shape = outer_top + inner_bot + outer_bot + inner_top

    half_bar = t * 0.55
    reach = 2 * ry + t + height * 0.1
    bar = [(cx - half_bar, cy - reach), (cx + half_bar, cy - reach),
           (cx + half_bar, cy + reach), (cx - half_bar, cy + reach)]
    return bar, s_shape


# --- metafile records ------------------------------------------------------

def to_frame(pt):
    x, y = pt
    return (math.floor(x * FRAME_W / BOX_W + 0.5), math.floor(y * FRAME_H / BOX_H + 0.5))


def record(function, words=b""):
    size = 3 + len(words) // 2
    return struct.pack("<IH", size, function) + words


def params(*values):
    return struct.pack("<%dh" % len(values), *values)


def colorref(rgb):
    return struct.pack("<BBBB", *rgb, 0)


def points(pts):
    return b"".join(struct.pack("<hh", *to_frame(p)) for p in pts)


def polygon(pts):
    return record(META_POLYGON, params(len(pts)) + points(pts))


def polypolygon(rings):
    counts = params(len(rings), *(len(r) for r in rings))
    return record(META_POLYPOLYGON, counts + b"".join(points(r) for r in rings))


def records(shadow_points):
    out = [
        record(META_SETWINDOWORG, params(0, 0)),
        record(META_SETWINDOWEXT, params(FRAME_H, FRAME_W)),  # y first
        record(META_SETMAPMODE, params(MM_ANISOTROPIC)),
        record(META_SETPOLYFILLMODE, params(WINDING)),
        record(META_CREATEPENINDIRECT, params(0, 0, 0) + colorref(BLACK)),
    ]
    # the pen is object 0 and the brushes follow in this order
    brushes = [BLACK, BRIGHT_GREEN, DARK_GREEN, LIGHT_GREEN, TAN, BROWN]
    for rgb in brushes:
        out.append(record(META_CREATEBRUSHINDIRECT, params(0) + colorref(rgb) + params(0)))

    def select(obj):
        out.append(record(META_SELECTOBJECT, params(obj)))

    def brush(rgb):
        select(1 + brushes.index(rgb))

    select(0)
    brush(BLACK)
    out.append(polygon(shadow(shadow_points)))
    for i in range(LAYERS):
        brush(BRIGHT_GREEN if i % 2 == 0 else DARK_GREEN)
        out.append(polygon(note(i)))
    out.append(polygon(top_face(STAGGER[-1])))

    # the dollar signs sit either side of the band, the bar under the S
    mid_y = (front_y(LAYERS, 0.5) + top_back(0.5)[1]) / 2
    left = dollar_sign(lerp(lerp(BACK_LEFT, FRONT_LEFT, 0.5), 148.5, 0.47), mid_y, 38)
    right = dollar_sign(lerp(148.5, lerp(BACK_RIGHT, FRONT_RIGHT, 0.5), 0.53), mid_y, 38)
    brush(LIGHT_GREEN)
    out.append(polypolygon([left[0], right[0]]))
    out.append(polypolygon([left[1], right[1]]))

    brush(TAN)
    out.append(polygon(band_top()))
    brush(BROWN)
    out.append(polygon(band_front()))

    for obj in range(1 + len(brushes)):
        out.append(record(META_DELETEOBJECT, params(obj)))
    out.append(record(META_EOF))
    return out, 1 + len(brushes)


def metafile(shadow_points):
    body, objects = records(shadow_points)
    header_words = 9
    total_words = header_words + sum(len(r) for r in body) // 2
    max_record = max(len(r) for r in body) // 2
    header = struct.pack("<HHHIHIH", 1, header_words, 0x0300, total_words, objects, max_record, 0)
    placeable = struct.pack("<IHhhhhHI", PLACEABLE_KEY, 0, 0, 0, FRAME_W, FRAME_H, UNITS_PER_INCH, 0)
    checksum = 0
    for (word,) in struct.iter_unpack("<H", placeable):
        checksum ^= word
    return placeable + struct.pack("<H", checksum) + header + b"".join(body)


def build():
    # Every point is four bytes, so the shadow's outline takes up the slack.
    base = 48
    size = len(metafile(base))
    slack = FILE_SIZE - size
    if slack < 0 or slack % 4:
        sys.exit("banknotes.wmf: cannot pad %d bytes to %d" % (size, FILE_SIZE))
    data = metafile(base + slack // 4)
    assert len(data) == FILE_SIZE
    return data


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: gen_banknotes.py OUTDIR")
    outdir = pathlib.Path(sys.argv[1])
    outdir.mkdir(parents=True, exist_ok=True)
    (outdir / "banknotes.wmf").write_bytes(build())


if __name__ == "__main__":
    main()
