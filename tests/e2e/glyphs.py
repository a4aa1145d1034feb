#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""How text is drawn in a crop of a screenshot, for comparing platforms.

    glyphs.py stroke IMAGE WxH+X+Y    the mean length of the ink's horizontal
                                      runs: the text's stroke weight, in pixels
    glyphs.py heights IMAGE WxH+X+Y   the height of each letter, left to right,
                                      letters being runs of columns with ink
                                      (touching letters count as one)
    glyphs.py box IMAGE WxH+X+Y       "X Y W H": the ink's bounding box in the crop

Ink is what stands out from the crop's commonest colour by more than half of
the strongest contrast in the crop, so antialiased and plain text both count
their solid pixels. Reads pixels through ImageMagick's convert.
"""
import collections, statistics, subprocess, sys


def pixels(image, crop):
    width, rest = crop.split("x", 1)
    height = rest.split("+", 1)[0]
    width, height = int(width), int(height)
    raw = subprocess.run(["convert", image, "-crop", crop, "+repage", "-depth", "8", "rgb:-"],
                         check=True, capture_output=True).stdout
    if len(raw) != width * height * 3:
        sys.exit(f"glyphs: crop {crop} of {image} gave {len(raw)} bytes")
    rows = [[tuple(raw[(y * width + x) * 3:(y * width + x) * 3 + 3]) for x in range(width)] for y in range(height)]
    return rows


def ink(rows):
    background = collections.Counter(p for row in rows for p in row).most_common(1)[0][0]
    distance = lambda p: sum(abs(a - b) for a, b in zip(p, background))
    strongest = max(distance(p) for row in rows for p in row)
    if strongest == 0:
        sys.exit("glyphs: the crop is one colour")
    return [[distance(p) * 2 > strongest for p in row] for row in rows]


def stroke(mask):
    runs = []
    for row in mask:
        length = 0
        for on in row + [False]:
            if on:
                length += 1
            elif length:
                runs.append(length)
                length = 0
    return round(statistics.mean(runs), 2)


def heights(mask):
    columns = [[y for y, row in enumerate(mask) if row[x]] for x in range(len(mask[0]))]
    letters, current = [], []
    for column in columns + [[]]:
        if column:
            current.extend(column)
        elif current:
            letters.append(max(current) - min(current) + 1)
            current = []
    return letters


def box(mask):
    ys = [y for y, row in enumerate(mask) if any(row)]
    xs = [x for x in range(len(mask[0])) if any(row[x] for row in mask)]
    return min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in ("stroke", "heights", "box"):
        sys.exit(__doc__)
    mask = ink(pixels(sys.argv[2], sys.argv[3]))
    if sys.argv[1] == "stroke":
        print(stroke(mask))
    elif sys.argv[1] == "heights":
        print(" ".join(str(h) for h in heights(mask)))
    else:
        print(" ".join(str(v) for v in box(mask)))


main()
