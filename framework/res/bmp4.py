"""The 16 standard colours and a 4-bit BMP writer, shared by the framework's
and the editor's bitmap scripts (make_images.py, editor/res/make_icons.py)."""
import struct

PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
K, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, FACE, GREY, RED, LIME, YELLOW, BLUE, MAGENTA, CYAN, W = range(16)


def write_bmp4(path, pixels):
    height, width = len(pixels), len(pixels[0])
    rows = b""
    for row in reversed(pixels):
        data = bytearray()
        for i in range(0, width, 2):
            data.append((row[i] << 4) | (row[i + 1] if i + 1 < width else 0))
        while len(data) % 4:
            data.append(0)
        rows += bytes(data)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(rows), 2835, 2835, 16, 16)
    with open(path, "wb") as f:
        f.write(header + info + palette + rows)
