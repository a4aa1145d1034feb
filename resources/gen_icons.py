#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Draws Zanfiro's icons pixel by pixel and writes them into OUTDIR.

    python3 resources/gen_icons.py OUTDIR

zanfiro.ico   the program's icon: 32x32 2 colours, 32x32 16 colours, 16x16 16 colours
about.ico     the instructions box's icon: 32x32 16 colours
zanfiro-16.png, zanfiro-32.png
              the 16-colour images again, for the desktop's hicolor theme
zanfiro-48.png, zanfiro-64.png, zanfiro-128.png, zanfiro-256.png, zanfiro.svg
              the 32x32 window redrawn from its rectangles for docks and app
              grids, which ask for large icons and would blur a scaled-up 32
zanfiro-192.png, zanfiro-512.png
              the same for the web page's manifest, which asks for these two
zanfiro-maskable-512.png
              the window on the desktop's teal, kept within the circle a
              launcher may cut a maskable icon to (the central 80 %)
zanfiro-16.rgba, zanfiro-32.rgba
              the same as raw RGBA rows, for the window icon: read without
              any image decoder, so the program starts without loading one

The output depends on nothing but this file, so the committed copies can be
checked byte for byte against a fresh run.
"""

import math
import struct
import sys
import zlib
from pathlib import Path

# The sixteen colours every 16-colour icon of the era was drawn with, in the
# order their palette indices have always had.
VGA = [
    (0x00, 0x00, 0x00),  # black
    (0x80, 0x00, 0x00),  # maroon
    (0x00, 0x80, 0x00),  # green
    (0x80, 0x80, 0x00),  # olive
    (0x00, 0x00, 0x80),  # navy
    (0x80, 0x00, 0x80),  # purple
    (0x00, 0x80, 0x80),  # teal
    (0xC0, 0xC0, 0xC0),  # silver
    (0x80, 0x80, 0x80),  # grey
    (0xFF, 0x00, 0x00),  # red
    (0x00, 0xFF, 0x00),  # lime
    (0xFF, 0xFF, 0x00),  # yellow
    (0x00, 0x00, 0xFF),  # blue
    (0xFF, 0x00, 0xFF),  # fuchsia
    (0x00, 0xFF, 0xFF),  # aqua
    (0xFF, 0xFF, 0xFF),  # white
]
MONO = [VGA[0], VGA[15]]

# One letter per VGA colour in the pictures below; '.' is transparent.
INK = {
    'K': 0, 'M': 1, 'g': 2, 'O': 3, 'N': 4, 'P': 5, 'T': 6, 'S': 7,
    'G': 8, 'R': 9, 'L': 10, 'Y': 11, 'B': 12, 'F': 13, 'C': 14, 'W': 15,
}

# A plain application window: cyan title strip, white body, black outline and
# a grey shadow cast down and to the right.
WINDOW_32 = """
................................
................................
................................
.KKKKKKKKKKKKKKKKKKKKKKKKKKK....
.KCCCCCCCCCCCCCCCCCCCCCCCCCK....
.KCCCCCCCCCCCCCCCCCCCCCCCCCKGG..
.KCCCCCCCCCCCCCCCCCCCCCCCCCKGG..
.KCCCCCCCCCCCCCCCCCCCCCCCCCKGG..
.KKKKKKKKKKKKKKKKKKKKKKKKKKKGG..
.KWWWWWWWWWWWWWWWWWWWWWWWWWKGG..
.KWWWWWWWWWWWWWWWWWWWWWWWWWKGG..
.KWWWWWWWWWWWWWWWWWWWWWWWWWKGG..
.KWWWWWWWWWWWWWWWWWWWWWWWWWKGG..
.KWWWWWWWWWWWWWWWWWWWWWWWWWKGG..
.KWWWWWWWWWWWWWWWWWWWWWWWWWKGG..
.KWWWWWWWWWWWWWWWWWWWWWWWWWKGG..
.KWWWWWWWWWWWWWWWWWWWWWWWWWKGG..
.KWWWWWWWWWWWWWWWWWWWWWWWWWKGG..
.KWWWWWWWWWWWWWWWWWWWWWWWWWKGG..
.KWWWWWWWWWWWWWWWWWWWWWWWWWKGG..
.KWWWWWWWWWWWWWWWWWWWWWWWWWKGG..
.KWWWWWWWWWWWWWWWWWWWWWWWWWKGG..
.KWWWWWWWWWWWWWWWWWWWWWWWWWKGG..
.KWWWWWWWWWWWWWWWWWWWWWWWWWKGG..
.KWWWWWWWWWWWWWWWWWWWWWWWWWKGG..
.KWWWWWWWWWWWWWWWWWWWWWWWWWKGG..
.KKKKKKKKKKKKKKKKKKKKKKKKKKKGG..
...GGGGGGGGGGGGGGGGGGGGGGGGGGG..
...GGGGGGGGGGGGGGGGGGGGGGGGGGG..
................................
................................
................................
"""

# The same window as rectangles on the 32x32 grid: left, top, right, bottom,
# the right and bottom edges exclusive. WINDOW_32 is exactly these at one
# pixel a unit (main() checks it), and every larger size and the SVG come
# from them.
GRID = 32
FRAME = (1, 3, 28, 27)
TITLE_BOTTOM = 8  # where the outline under the cyan strip starts
SHADOW_OFFSET = 2

WINDOW_16 = """
................
................
.KKKKKKKKKKKK...
.KCCCCCCCCCCKG..
.KCCCCCCCCCCKG..
.KKKKKKKKKKKKG..
.KWWWWWWWWWWKG..
.KWWWWWWWWWWKG..
.KWWWWWWWWWWKG..
.KWWWWWWWWWWKG..
.KWWWWWWWWWWKG..
.KWWWWWWWWWWKG..
.KKKKKKKKKKKKG..
..GGGGGGGGGGGG..
................
................
"""

# A speckled white carton seen a little from above and to the right, cyan on
# top, a purple arched hole in its front; two tablets float over it.
ABOUT_32 = """
................................
..................KKKKKKKKK.....
.................KYWWYYYYYYK....
.....KKKKKKKKK..KYYYYYYYYYYYK...
....KLLLLgggggK.KOOOOOOOOOOOK...
...KLLgggggggggK.KOOOOOOOOOK....
...KgggggggggggK..KKKKKKKKK.....
....KgggggggggK.................
.....KKKKKKKKK..................
................................
.......KKKKKKKKKKKKKKKKKK.......
......KCCCCCCCCCCCCCCCCKKG......
.....KCCCCCCCCCCCCCCCCKSKGG.....
....KCCCCCCCCCCCCCCCCKSSKGG.....
...KKKKKKKKKKKKKKKKKKSSSKGG.....
...KWWWWWWWWWWWWWWWWKSSSKGG.....
...KWWGWWWWWWWWWWWWWKSSSKGG.....
...KWWWWWWWWWGWWWWWWKSSSKGG.....
...KWWWWWWWWWWWWWWWWKSGSKGG.....
...KWWWWWWWWWWWWWGWWKSSSKGG.....
...KWWWWWWPPPPWWWWWWKSSSKGG.....
...KWWWWWPPPPPPWWWWWKSSSKGG.....
...KWGWWWPPPPPPWWWWWKSSSKGG.....
...KWWWWWPPPPPPWWWWWKSSGKGG.....
...KWWWWWPPPPPPWWWWWKSSSKGG.....
...KWWWWWPPPPPPWWWGWKSSSKGG.....
...KWWWWWPPPPPPWWWWWKSSKGGG.....
...KWWGWWPPPPPPWWWWWKSKGGG......
...KWWWWWPPPPPPWWWWWKKGGG.......
...KKKKKKKKKKKKKKKKKKGGG........
.....GGGGGGGGGGGGGGGGGG.........
................................
"""


def picture(art, size):
    rows = art.split()
    if len(rows) != size or any(len(r) != size for r in rows):
        raise ValueError(f"picture is not {size}x{size}")
    return [[None if ch == '.' else VGA[INK[ch]] for ch in r] for r in rows]


def window_rects(size):
    """The window at SIZE pixels as (colour, left, top, right, bottom), in
    painting order. Edges land on whole pixels and the outline is a whole
    number of pixels thick, the same all round, so nothing is blurred."""
    def at(c):
        return (c * size + GRID // 2) // GRID  # round half up, in integers
    line = max(1, at(1))
    left, top, right, bottom = (at(c) for c in FRAME)
    shift = at(SHADOW_OFFSET)
    title = at(TITLE_BOTTOM)
    return [
        (VGA[8], left + shift, top + shift, right + shift, bottom + shift),
        (VGA[0], left, top, right, bottom),
        (VGA[14], left + line, top + line, right - line, title),
        (VGA[15], left + line, title + line, right - line, bottom - line),
    ]


def maskable(size):
    """The window's rectangles on a full square of teal, the page's desktop,
    scaled to whole pixels a grid unit and centred so that all of it lies
    within the safe zone: the circle of 40 % of SIZE around the middle."""
    rects = window_rects(GRID)
    left = min(r[1] for r in rects)
    top = min(r[2] for r in rects)
    right = max(r[3] for r in rects)
    bottom = max(r[4] for r in rects)
    unit = int(0.8 * size / math.hypot(right - left, bottom - top))
    dx = (size - unit * (left + right)) // 2
    dy = (size - unit * (top + bottom)) // 2
    return [(VGA[6], 0, 0, size, size)] + [
        (c, dx + unit * l, dy + unit * t, dx + unit * r, dy + unit * b) for c, l, t, r, b in rects]


def draw(rects, size):
    pixels = [[None] * size for _ in range(size)]
    for colour, left, top, right, bottom in rects:
        for y in range(top, bottom):
            pixels[y][left:right] = [colour] * (right - left)
    return pixels


def svg(rects, size):
    # crispEdges keeps a renderer from smoothing edges that fall between
    # pixels at sizes that are not a multiple of the grid.
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" '
           f'viewBox="0 0 {size} {size}" shape-rendering="crispEdges">']
    for (r, g, b), left, top, right, bottom in rects:
        out.append(f'  <rect x="{left}" y="{top}" width="{right - left}" height="{bottom - top}" '
                   f'fill="#{r:02X}{g:02X}{b:02X}"/>')
    out.append('</svg>')
    return ('\n'.join(out) + '\n').encode('ascii')


def to_mono(pixels):
    # Black and white only: the cyan strip becomes a checkerboard so it stays
    # a strip inside the outline, and the shadow goes solid black.
    def ink(x, y, p):
        if p is None or p == VGA[15]:
            return p
        if p == VGA[14]:
            return VGA[0] if (x + y) % 2 else VGA[15]
        return VGA[0]
    return [[ink(x, y, p) for x, p in enumerate(row)] for y, row in enumerate(pixels)]


def bmp_icon(pixels, palette, bpp):
    """One classic icon image: header, palette, colour bitmap, AND mask."""
    size = len(pixels)
    xor_stride = (size * bpp + 31) // 32 * 4
    and_stride = (size + 31) // 32 * 4
    xor_rows, and_rows = [], []
    for row in reversed(pixels):  # bitmaps are stored bottom row first
        bits = bytearray(xor_stride)
        mask = bytearray(and_stride)
        for x, p in enumerate(row):
            # A masked pixel keeps colour 0 so that the screen shows through
            # unchanged where the AND mask leaves it.
            index = 0 if p is None else palette.index(p)
            bit = x * bpp
            bits[bit // 8] |= index << (8 - bpp - bit % 8)
            if p is None:
                mask[x // 8] |= 0x80 >> (x % 8)
        xor_rows.append(bytes(bits))
        and_rows.append(bytes(mask))
    body = b''.join(xor_rows) + b''.join(and_rows)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, bpp, 0, len(body), 0, 0, 0, 0)
    colours = b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in palette)
    return size, len(palette), bpp, header + colours + body


def ico(images):
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    data = b''
    for size, colours, bpp, blob in images:
        out += struct.pack('<BBBBHHII', size, size, colours, 0, 1, bpp, len(blob), offset)
        offset += len(blob)
        data += blob
    return out + data


# Deflate's fixed code (RFC 1951, 3.2.6): the lengths' and distances' base
# values and how many extra bits follow each code.
LENGTH_BASE = [3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59,
               67, 83, 99, 115, 131, 163, 195, 227, 258]
LENGTH_EXTRA = [0] * 8 + [n for n in range(1, 6) for _ in range(4)] + [0]
DISTANCE_BASE = [1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385, 513,
                 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577]
DISTANCE_EXTRA = [0, 0] + [n for n in range(14) for _ in range(2)]


def zlib_runs(raw, stride):
    """raw in zlib's format, one block of deflate's fixed code, with no
    searching: each byte is a repeat of the row above (stride bytes back),
    a repeat of the byte before, or itself. Written here rather than with
    the zlib module so the bytes come out the same whatever zlib build (or
    zlib-ng) runs this, and the icons' flat rectangles still shrink to a
    few hundred bytes."""
    out = bytearray(b'\x78\x01')
    acc = bits = 0

    def put(value, n):  # least significant bit first
        nonlocal acc, bits
        acc |= value << bits
        bits += n
        while bits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            bits -= 8

    def code(value, n):  # Huffman codes go in most significant bit first
        put(int(f'{value:0{n}b}'[::-1], 2), n)

    def symbol(s):
        if s < 144:
            code(0x30 + s, 8)
        elif s < 256:
            code(0x190 + s - 144, 9)
        elif s < 280:
            code(s - 256, 7)
        else:
            code(0xC0 + s - 280, 8)

    def match_length(at, distance):
        n = 0
        while n < 258 and at + n < len(raw) and raw[at + n] == raw[at + n - distance]:
            n += 1
        return n

    put(1, 1)  # the last block
    put(1, 2)  # fixed code
    at = 0
    while at < len(raw):
        length = distance = 0
        for d in (stride, 1):
            n = match_length(at, d) if d <= at else 0
            if n > length:
                length, distance = n, d
        if length < 3:
            symbol(raw[at])
            at += 1
            continue
        i = max(k for k, base in enumerate(LENGTH_BASE) if base <= length)
        symbol(257 + i)
        put(length - LENGTH_BASE[i], LENGTH_EXTRA[i])
        j = max(k for k, base in enumerate(DISTANCE_BASE) if base <= distance)
        code(j, 5)
        put(distance - DISTANCE_BASE[j], DISTANCE_EXTRA[j])
        at += length
    symbol(256)  # end of block
    put(0, (8 - bits) % 8)
    out += struct.pack('>I', zlib.adler32(raw))
    if zlib.decompress(bytes(out)) != raw:
        raise ValueError("the deflate stream does not give back its data")
    return bytes(out)


def rgba(pixels):
    raw = bytearray()
    for row in pixels:
        for p in row:
            raw += bytes((0, 0, 0, 0)) if p is None else bytes((*p, 255))
    return bytes(raw)


def png(pixels):
    """An indexed PNG, four bits a pixel: index 0 is transparent, the rest
    are the VGA colours the picture uses, in VGA order."""
    size = len(pixels)
    used = {p for row in pixels for p in row if p is not None}
    palette = [(0, 0, 0)] + [c for c in VGA if c in used]
    if len(palette) > 16:
        raise ValueError("more colours than four bits can index")
    index = {c: i for i, c in enumerate(palette)}
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # filter: none
        line = bytearray((size + 1) // 2)
        for x, p in enumerate(row):
            if p is not None:
                line[x // 2] |= index[p] << (4 if x % 2 == 0 else 0)
        raw += line

    def chunk(kind, data):
        return (struct.pack('>I', len(data)) + kind + data
                + struct.pack('>I', zlib.crc32(kind + data)))

    return (b'\x89PNG\r\n\x1a\n'
            + chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 4, 3, 0, 0, 0))
            + chunk(b'PLTE', b''.join(bytes(c) for c in palette))
            + chunk(b'tRNS', b'\x00')
            + chunk(b'IDAT', zlib_runs(bytes(raw), (size + 1) // 2 + 1))
            + chunk(b'IEND', b''))


def main(argv):
    if len(argv) != 2:
        sys.exit("usage: gen_icons.py OUTDIR")
    outdir = Path(argv[1])
    outdir.mkdir(parents=True, exist_ok=True)

    window32 = picture(WINDOW_32, 32)
    window16 = picture(WINDOW_16, 16)
    about32 = picture(ABOUT_32, 32)
    if draw(window_rects(GRID), GRID) != window32:
        raise ValueError("the window's rectangles no longer draw WINDOW_32")

    files = {
        'zanfiro.ico': ico([bmp_icon(to_mono(window32), MONO, 1),
                            bmp_icon(window32, VGA, 4),
                            bmp_icon(window16, VGA, 4)]),
        'about.ico': ico([bmp_icon(about32, VGA, 4)]),
        'zanfiro-16.png': png(window16),
        'zanfiro-32.png': png(window32),
        'zanfiro-16.rgba': rgba(window16),
        'zanfiro-32.rgba': rgba(window32),
        'zanfiro.svg': svg(window_rects(GRID), GRID),
    }
    for size in (48, 64, 128, 192, 256, 512):
        files[f'zanfiro-{size}.png'] = png(draw(window_rects(size), size))
    files['zanfiro-maskable-512.png'] = png(draw(maskable(512), 512))
    for name, data in files.items():
        (outdir / name).write_bytes(data)


if __name__ == '__main__':
    main(sys.argv)
