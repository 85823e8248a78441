#!/usr/bin/env python3
"""Writes install.ico, the installer's icon: a 32 x 32 and a 16 x 16 picture, 16 colours each.

Run from anywhere: python3 make_icon.py [OUTPUT_DIR]   (default: this script's folder)
The picture is a navy distribution disk with its metal shutter and white label, and a green
arrow into it.
"""
import os
import struct
import sys

PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
    (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, GREEN, NAVY, SILVER, GREY, LIME, WHITE = 0, 2, 4, 7, 8, 10, 15
CLEAR = None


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


def icon_image(size):
    px = picture(size)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 4, 0, 0, 0, 0, 16, 0)
    palette = b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in PALETTE)
    color_stride = (size * 4 + 31) // 32 * 4
    mask_stride = (size + 31) // 32 * 4
    color, mask = b'', b''
    for row in reversed(px):
        nibbles = [BLACK if c is CLEAR else c for c in row]
        line = bytes((nibbles[i] << 4) | nibbles[i + 1] for i in range(0, size, 2))
        color += line.ljust(color_stride, b'\0')
        bits = bytearray(mask_stride)
        for x, c in enumerate(row):
            if c is CLEAR:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    return header + palette + color + mask


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    images = [(size, icon_image(size)) for size in (32, 16)]
    data = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in images:
        data += struct.pack('<BBBBHHII', size, size, 16, 0, 1, 4, len(image), offset)
        offset += len(image)
    data += b''.join(image for _, image in images)
    with open(os.path.join(out_dir, 'install.ico'), 'wb') as f:
        f.write(data)


if __name__ == '__main__':
    main()
