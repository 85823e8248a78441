#!/usr/bin/env python3
"""Writes the six 16 x 16, 16-colour bar glyphs as Windows bitmaps (4 bits per pixel).

Run from anywhere: python3 make_glyphs.py [OUTPUT_DIR]   (default: this script's folder)
The pictures are drawn below as text, one character per pixel. The bottom-left pixel of each
picture is its transparent colour (the speed button lets the button face show through it).
"""
import os
import struct
import sys

# The standard 16-colour palette, in the order of the system's palette.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
    (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
INDEX = {'k': 0, 'm': 1, 'G': 2, 'o': 3, 'b': 4, 'p': 5, 'c': 6, 's': 7, 'g': 8, 'r': 9,
         'l': 10, 'y': 11, 'B': 12, '.': 13, 'a': 14, 'w': 15}

GLYPHS = {
    # A pocket calculator: display at the top, four rows of keys, a red key.
    'calc': [
        "................",
        "..kkkkkkkkkkkk..",
        "..kssssssssssk..",
        "..ksggggggggsk..",
        "..ksgaaaaaakgk..",
        "..ksgaaaaakkgk..",
        "..kswwwwwwwwsk..",
        "..kssssssssssk..",
        "..kswkswkswkrk..",
        "..kskkskkskkkk..",
        "..kswkswkswkrk..",
        "..kskkskkskkkk..",
        "..kswkswkswkwk..",
        "..kskkskkskkkk..",
        "..kssssssssssk..",
        "..kkkkkkkkkkkk..",
    ],
    # A calendar sheet: two rings, a red band with the month, a grid of days, today in blue.
    'calendar': [
        "................",
        "...kk......kk...",
        ".kkkwkkkkkkwkkk.",
        ".krrkrrrrrrkrrk.",
        ".krrrrrrrrrrrrk.",
        ".kkkkkkkkkkkkkk.",
        ".kwwwwwwwwwwwwk.",
        ".kwkwkwkwkwkwwk.",
        ".kwwwwwwwwwwwwk.",
        ".kwkwkwkwBBkwwk.",
        ".kwwwwwwwBBwwwk.",
        ".kwkwkwkwkwkwwk.",
        ".kwwwwwwwwwwwwk.",
        ".kwkwkwkwwwwwwk.",
        ".kwwwwwwwwwwwgk.",
        ".kkkkkkkkkkkkkk.",
    ],
    # A telephone: handset on the cradle, dial with holes.
    'phone': [
        "................",
        "................",
        "..kkkkkkkkkkkk..",
        ".kmmmmmmmmmmmmk.",
        ".kmmkkkkkkkkmmk.",
        ".kmk........kmk.",
        "..k..kkkkkk..k..",
        "....kmmmmmmk....",
        "...kmmwmmwmmk...",
        "..kmmwmkkmwmmk..",
        "..kmmmkwwkmmmk..",
        "..kmmwmkkmwmmk..",
        "..kmmmwmmwmmmk..",
        "..kmmmmmmmmmmk..",
        "..kkkkkkkkkkkk..",
        "................",
    ],
    # A note page with ruled lines, a folded corner and a pencil.
    'notes': [
        "................",
        ".kkkkkkkkk......",
        ".kwwwwwwwkk.....",
        ".kwwwwwwwkwk....",
        ".kwbbbbbwkkkk...",
        ".kwwwwwwwwwwk...",
        ".kwbbbbbbbbwk.yk",
        ".kwwwwwwwwwwkyyk",
        ".kwbbbbbbbbwyyk.",
        ".kwwwwwwwwwyyk..",
        ".kwbbbbbbbyyk...",
        ".kwwwwwwwgykk...",
        ".kwbbbbbbkgwk...",
        ".kwwwwwwwwwwk...",
        ".kwwwwwwwwwwk...",
        ".kkkkkkkkkkkk...",
    ],
    # A gear wheel.
    'setup': [
        "................",
        "......kkkk......",
        "..kk..kssk..kk..",
        "..kskkkssskkssk.",
        "..kssssssssssk..",
        "...kssskksssk...",
        ".kkssk....ksskk.",
        ".ksssk....kssssk",
        ".ksssk....ksssk.",
        ".kkssk....ksskk.",
        "...ksssgggsssk..",
        "..ksssssssssssk.",
        "..kskksssskksk..",
        "..kk..kssk..kk..",
        "......kkkk......",
        "................",
    ],
    # A gauge for the free system resources: dial with green, yellow and red, a needle.
    'resources': [
        "................",
        "................",
        ".....kkkkkk.....",
        "...kkGGGyyrrkk..",
        "..kGGGGGyyrrrrk.",
        ".kGGGGGGyyrrrrrk",
        ".kGGGwwwwwwwrrrk",
        "kGGwwwwwwwwkwwrk",
        "kGwwwwwwwwkwwwwk",
        "kwwwwwwwwkwwwwwk",
        "kwwwwwwkkwwwwwwk",
        "kwwwwwwkkwwwwwwk",
        "kwwwwwwwwwwwwwwk",
        "kkkkkkkkkkkkkkkk",
        "................",
        "................",
    ],
}


def bitmap(rows):
    assert len(rows) == 16, rows
    pixels = []
    for r in rows:
        assert len(r) == 16, r
        pixels.append([INDEX[c] for c in r])
    # Rows bottom-up, two pixels per byte (high nibble first), each row 8 bytes (a multiple of 4).
    data = b''.join(bytes((row[i] << 4) | row[i + 1] for i in range(0, 16, 2))
                    for row in reversed(pixels))
    palette = b''.join(struct.pack('<BBBB', b, g, r, 0) for (r, g, b) in PALETTE)
    info = struct.pack('<IiiHHIIiiII', 40, 16, 16, 1, 4, 0, len(data), 2835, 2835, 16, 16)
    offset = 14 + len(info) + len(palette)
    header = struct.pack('<2sIHHI', b'BM', offset + len(data), 0, 0, offset)
    return header + info + palette + data


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for name, rows in GLYPHS.items():
        with open(os.path.join(out, name + '.bmp'), 'wb') as f:
            f.write(bitmap(rows))


if __name__ == '__main__':
    main()
