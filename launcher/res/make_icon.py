#!/usr/bin/env python3
"""Writes zelkit.ico, the program's icon: a 32 x 32 and a 16 x 16 picture, 16 colours each.

Run from anywhere: python3 make_icon.py [OUTPUT_DIR]   (default: this script's folder)
The picture is the bar itself: a small blue caption over a grey strip of three picture
buttons (a calculator key, a calendar page, a red telephone), drawn from rectangles below.
"""
import os
import sys

# The tree's one .ico encoder (tools/icons/ico16.py).
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools',
                                'icons'))
from ico16 import (BLACK, CLEAR, CYAN, GREY, MAROON, NAVY, RED, SILVER, WHITE,  # noqa: E402
                   YELLOW)
import ico16  # noqa: E402


def picture(size):
    """Returns the picture as rows of palette indexes (None: transparent), top row first."""
    px = [[CLEAR] * size for _ in range(size)]

    def box(l, t, r, b, c):  # inclusive bounds
        for y in range(t, b + 1):
            for x in range(l, r + 1):
                px[y][x] = c

    def frame(l, t, r, b, c):
        box(l, t, r, t, c)
        box(l, b, r, b, c)
        box(l, t, l, b, c)
        box(r, t, r, b, c)

    def button(l, t, r, b):
        box(l, t, r, b, SILVER)
        box(l, t, r, t, WHITE)
        box(l, t, l, b, WHITE)
        box(l + 1, b, r, b, GREY)
        box(r, t + 1, r, b, GREY)

    if size == 32:
        box(1, 5, 30, 26, SILVER)
        frame(0, 4, 31, 27, BLACK)
        box(1, 5, 30, 9, NAVY)  # the caption
        box(2, 6, 5, 8, SILVER)  # its menu box
        box(3, 7, 4, 7, BLACK)
        box(9, 7, 24, 7, WHITE)  # the clock's text
        for left in (2, 12, 22):
            button(left, 12, left + 8, 24)
        # calculator: a display and keys
        box(4, 14, 8, 16, CYAN)
        for y in (18, 21):
            for x in (4, 7):
                box(x, y, x + 1, y + 1, BLACK)
        # calendar: a page with a red top and ruled days
        box(14, 14, 18, 22, WHITE)
        box(14, 14, 18, 15, RED)
        for y in (17, 19, 21):
            box(15, y, 17, y, GREY)
        # telephone: receiver over a body
        box(24, 15, 28, 16, RED)
        box(23, 15, 23, 17, RED)
        box(29, 15, 29, 17, RED)
        box(24, 18, 28, 22, MAROON)
        box(25, 19, 27, 20, YELLOW)
    else:
        box(1, 2, 14, 13, SILVER)
        frame(0, 1, 15, 14, BLACK)
        box(1, 2, 14, 4, NAVY)
        box(5, 3, 12, 3, WHITE)
        box(2, 3, 3, 3, SILVER)
        for left in (1, 6, 11):
            button(left, 6, left + 3, 12)
        box(2, 7, 3, 8, CYAN)
        box(2, 10, 3, 10, BLACK)
        box(7, 7, 8, 11, WHITE)
        box(7, 7, 8, 7, RED)
        box(12, 8, 13, 8, RED)
        box(12, 9, 13, 11, MAROON)
    return px


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    ico16.write(os.path.join(out_dir, 'zelkit.ico'), {size: picture(size) for size in (32, 16)})


if __name__ == '__main__':
    main()
