#!/usr/bin/env python3
"""Writes install.ico, the installer's icon: a 32 x 32 and a 16 x 16 picture, 16 colours each.

Run from anywhere: python3 make_icon.py [OUTPUT_DIR]   (default: this script's folder)
The picture is a navy distribution disk with its metal shutter and white label, and a green
arrow into it.
"""
import os
import sys

# The tree's one .ico encoder (tools/icons/ico16.py).
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools',
                                'icons'))
from ico16 import (BLACK, CLEAR, GREEN, GREY, LIME, NAVY, SILVER,  # noqa: E402
                   WHITE)
import ico16  # noqa: E402


def picture(size):
    px = [[CLEAR] * size for _ in range(size)]
    s = size / 32

    def box(l, t, r, b, c):  # inclusive bounds in 32-pixel units
        for y in range(int(t * s), int(b * s) + 1):
            for x in range(int(l * s), int(r * s) + 1):
                px[y][x] = c

    box(3, 6, 28, 31, BLACK)       # the disk's outline
    box(4, 7, 27, 30, NAVY)
    box(9, 7, 22, 14, SILVER)      # shutter
    box(17, 8, 20, 13, GREY)
    box(7, 19, 24, 30, WHITE)      # label
    box(9, 22, 22, 22, GREY)
    box(9, 25, 22, 25, GREY)
    box(14, 0, 17, 3, LIME)        # arrow shaft, then head
    box(11, 3, 20, 3, GREEN)
    box(12, 4, 19, 4, GREEN)
    box(14, 5, 17, 5, GREEN)
    return px


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    ico16.write(os.path.join(out_dir, 'install.ico'), {size: picture(size) for size in (32, 16)})


if __name__ == '__main__':
    main()
