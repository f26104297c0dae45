#!/usr/bin/env python3
"""Writes the library's own bitmaps and icons, all 16 colours (4 bits a pixel):

  MyBackInv.bmp    8 x 8 background pattern: rows 1, 3, 5, 7 black at
                   columns 0, 2, 4, 6, white elsewhere (dialogs turn it into
                   the button face with white dots)
  question.ico     32 x 32 icon 1003 of the Yes/No question
  program.ico      32 x 32 icon 1002, the programs' default icon

Run from this folder: python3 make_images.py (the outputs are committed).
"""
import struct

# The 16 standard colours, index 0 black ... 15 white.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, DARK_BLUE, GREY, BLUE, YELLOW, RED, WHITE = 0, 4, 8, 12, 11, 9, 15


def palette_bytes():
    return b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE)


def pixel_rows(pixels):
    """Bottom-up 4-bit rows, each padded to 4 bytes."""
    out = b""
    for row in reversed(pixels):
        data = bytearray()
        for i in range(0, len(row), 2):
            data.append((row[i] << 4) | (row[i + 1] if i + 1 < len(row) else 0))
        while len(data) % 4:
            data.append(0)
        out += bytes(data)
    return out


def info_header(width, height, image_size):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, image_size, 0, 0, 16, 0)


def write_bmp(path, pixels):
    bits = pixel_rows(pixels)
    info = info_header(len(pixels[0]), len(pixels), len(bits))
    offset = 14 + len(info) + 64
    with open(path, "wb") as f:
        f.write(struct.pack("<2sIHHI", b"BM", offset + len(bits), 0, 0, offset))
        f.write(info + palette_bytes() + bits)


def write_ico(path, pixels, opaque):
    size = len(pixels)
    # Transparent pixels are black in the colour image: the screen shows
    # through the mask unchanged.
    pixels = [[p if on else BLACK for p, on in zip(row, mask)] for row, mask in zip(pixels, opaque)]
    xor = pixel_rows(pixels)
    mask = b""
    for row in reversed(opaque):  # 1 = transparent
        bits = 0
        for x, on in enumerate(row):
            if not on:
                bits |= 1 << (31 - x)
        mask += struct.pack(">I", bits)
    image = info_header(size, size * 2, len(xor) + len(mask)) + palette_bytes() + xor + mask
    with open(path, "wb") as f:
        f.write(struct.pack("<HHH", 0, 1, 1))
        f.write(struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(image), 6 + 16))
        f.write(image)


def pattern():
    return [[BLACK if (y % 2 == 1 and x % 2 == 0) else WHITE for x in range(8)] for y in range(8)]


def disc(colour, radius=14.5):
    pixels = [[WHITE] * 32 for _ in range(32)]
    opaque = [[False] * 32 for _ in range(32)]
    for y in range(32):
        for x in range(32):
            d = ((x - 15.5) ** 2 + (y - 15.5) ** 2) ** 0.5
            if d <= radius:
                pixels[y][x] = colour
                opaque[y][x] = True
            if radius - 1.2 < d <= radius:
                pixels[y][x] = DARK_BLUE if colour == BLUE else BLACK
    return pixels, opaque


def question():
    pixels, opaque = disc(BLUE)
    glyph = [
        "..######..",
        ".########.",
        "###....###",
        "###....###",
        ".......###",
        "......###.",
        ".....###..",
        "....###...",
        "....###...",
        "....###...",
        "..........",
        "..........",
        "....###...",
        "....###...",
        "....###...",
    ]
    for gy, line in enumerate(glyph):
        for gx, c in enumerate(line):
            if c == "#":
                pixels[8 + gy][11 + gx] = WHITE
    return pixels, opaque


def program():
    # A beam (red) focused by a lens (blue) on a yellow disc.
    pixels, opaque = disc(YELLOW)
    for x in range(4, 28):
        half = abs(x - 16) * 6 // 12 + 1
        for y in range(16 - half, 16 + half):
            pixels[y][x] = RED
    for y in range(6, 26):
        for x in (15, 16):
            pixels[y][x] = BLUE
    return pixels, opaque


if __name__ == "__main__":
    write_bmp("MyBackInv.bmp", pattern())
    write_ico("question.ico", *question())
    write_ico("program.ico", *program())
