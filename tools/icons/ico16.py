"""The one encoder of the tree's .ico files: pictures of 16 colours (the standard palette) with a
transparency mask, each size one image of the file. The programs' make_icon.py scripts draw
their pictures and write them through it.

    import ico16
    ico16.write(path, {32: rows32, 16: rows16})   # rows: palette indexes, None transparent
"""
import struct

# The standard 16-colour palette, in the order of the system's palette.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
    (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER = range(8)
GREY, RED, LIME, YELLOW, BLUE, FUCHSIA, CYAN, WHITE = range(8, 16)
CLEAR = None  # a transparent pixel


def image(rows):
    """One image of an .ico file (header, palette, colour bits, mask bits) from `rows`, a square
    picture of palette indexes (CLEAR: transparent), top row first."""
    size = len(rows)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 4, 0, 0, 0, 0, 16, 0)
    palette = b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in PALETTE)
    color_stride = (size * 4 + 31) // 32 * 4
    mask_stride = (size + 31) // 32 * 4
    color, mask = b'', b''
    for row in reversed(rows):  # bottom row first
        nibbles = [BLACK if c is CLEAR else c for c in row]
        line = bytes((nibbles[i] << 4) | nibbles[i + 1] for i in range(0, size, 2))
        color += line.ljust(color_stride, b'\0')
        bits = bytearray(mask_stride)
        for x, c in enumerate(row):
            if c is CLEAR:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    return header + palette + color + mask


def encode(pictures):
    """The bytes of an .ico file holding `pictures` ({size: rows}), in the order given."""
    images = [(size, image(rows)) for size, rows in pictures.items()]
    data = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, img in images:
        data += struct.pack('<BBBBHHII', size, size, 16, 0, 1, 4, len(img), offset)
        offset += len(img)
    return data + b''.join(img for _, img in images)


def write(path, pictures):
    with open(path, 'wb') as f:
        f.write(encode(pictures))
