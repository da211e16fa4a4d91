#!/usr/bin/env python3
"""Draws the dialog's icon (a page with a bookmark ribbon and lines of text) and
writes it as one .ico holding nine images, in this order: 48, 32 and 16 pixels
at 4 bits per pixel, the same sizes at 8 bits, then at 24 bits.

With --png SIZE PATH it writes the same drawing as one PNG of SIZE pixels
instead: the desktop's icon of the installed program."""
import os
import struct
import sys
import zlib

SIZES = (48, 32, 16)
DEPTHS = (4, 8, 24)

# The 16 standard colours; every colour the drawing uses is one of them, so
# all depths show the same picture.
VGA16 = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
         (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
         (255, 0, 255), (0, 255, 255), (255, 255, 255)]
BLACK, NAVY, GREY, RED, WHITE = (0, 0, 0), (0, 0, 128), (128, 128, 128), (255, 0, 0), (255, 255, 255)


def pixel(x, y, n):
    """Colour at (x, y), top-left origin, or None where the icon is transparent."""
    s = n / 48.0
    left, right, top, bottom = round(8 * s), round(40 * s) - 1, round(3 * s), round(45 * s) - 1
    if not (left <= x <= right and top <= y <= bottom):
        # a shadow along the right and bottom edges
        if (x == right + 1 and top + 1 < y <= bottom + 1) or (y == bottom + 1 and left + 1 < x <= right + 1):
            return GREY
        return None
    if x in (left, right) or y in (top, bottom):
        return BLACK
    rib_l, rib_r = round(28 * s), round(34 * s)
    if rib_l <= x <= rib_r and y <= round(20 * s) - abs(x - (rib_l + rib_r) / 2) * 0.5:
        return RED
    step = max(2, round(5 * s))
    if left + max(2, round(4 * s)) <= x <= right - max(2, round(4 * s)) and y > round(22 * s) and \
            (y - round(22 * s)) % step == 0 and y < bottom - 1:
        return NAVY
    return WHITE


def palette(depth):
    if depth == 4:
        return VGA16
    if depth == 8:
        return VGA16 + [(i, i, i) for i in range(16, 256)]
    return []


def image(n, depth):
    pal = palette(depth)
    rows = [[pixel(x, y, n) for x in range(n)] for y in range(n)]
    header = struct.pack("<IiiHHIIiiII", 40, n, 2 * n, 1, depth, 0, 0, 0, 0, len(pal), 0)
    body = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in pal)
    xor = b""
    for row in reversed(rows):  # bitmaps are stored bottom-up
        colours = [c or BLACK for c in row]
        if depth == 24:
            line = b"".join(struct.pack("<BBB", b, g, r) for (r, g, b) in colours)
        elif depth == 8:
            line = bytes(pal.index(c) for c in colours)
        else:
            idx = [pal.index(c) for c in colours]
            line = bytes((idx[i] << 4) | idx[i + 1] for i in range(0, n, 2))
        xor += line + b"\0" * (-len(line) % 4)
    mask = b""
    for row in reversed(rows):
        bits = 0
        line = bytearray()
        for i, c in enumerate(row):
            bits = (bits << 1) | (1 if c is None else 0)
            if i % 8 == 7:
                line.append(bits)
                bits = 0
        line += b"\0" * (-len(line) % 4)
        mask += bytes(line)
    return header + body + xor + mask


def main(path):
    images = [(n, d, image(n, d)) for d in DEPTHS for n in SIZES]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, blobs = b"", b""
    for n, d, blob in images:
        colours = (1 << d) if d < 8 else 0
        entries += struct.pack("<BBBBHHII", n, n, colours, 0, 1, d, len(blob), offset)
        offset += len(blob)
        blobs += blob
    with open(path, "wb") as f:
        f.write(out + entries + blobs)


def png(n, path):
    """The drawing at n pixels as an RGBA PNG, transparent where the icon is."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b""
    for y in range(n):
        raw += b"\0" + b"".join(bytes(c) + b"\xff" if c else b"\0\0\0\0" for c in (pixel(x, y, n) for x in range(n)))
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", n, n, 8, 6, 0, 0, 0)) + \
        chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path + ".part", "wb") as f:
        f.write(data)
    os.replace(path + ".part", path)


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "--png":
        png(int(sys.argv[2]), sys.argv[3])
    else:
        main(sys.argv[1] if len(sys.argv) > 1 else "plugin/ui/Sheafcast.ico")
