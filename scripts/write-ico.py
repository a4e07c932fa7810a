#!/usr/bin/env python3
"""Writes a Windows icon file from raw RGBA images, each stored as a BMP entry.

usage: write-ico.py OUT.ico BITS:SIZE:RAW.rgba ...

BITS is 32 (true colour with alpha) or 8 (256 colours: a palette of the image's colours, which
must be at most 256, and a one-bit transparency mask). RAW.rgba holds SIZE x SIZE pixels of four
bytes, top row first, as `convert IMAGE -depth 8 RGBA:RAW.rgba` writes them. ImageMagick's own ICO
writer stores every entry in 32 bits, which is why this exists.
"""
import struct
import sys


def padded(row: bytes) -> bytes:
    return row + b"\0" * (-len(row) % 4)


def and_mask(pixels: bytes, size: int) -> bytes:
    """One bit a pixel, set where the pixel is transparent; rows bottom up."""
    rows = []
    for y in reversed(range(size)):
        bits = bytearray((size + 7) // 8)
        for x in range(size):
            if pixels[(y * size + x) * 4 + 3] < 128:
                bits[x // 8] |= 0x80 >> (x % 8)
        rows.append(padded(bytes(bits)))
    return b"".join(rows)


def bmp_entry(bits: int, size: int, pixels: bytes) -> bytes:
    palette = b""
    colours = 0
    if bits == 32:
        rows = []
        for y in reversed(range(size)):
            row = bytearray()
            for x in range(size):
                r, g, b, a = pixels[(y * size + x) * 4:(y * size + x) * 4 + 4]
                row += bytes((b, g, r, a))
            rows.append(bytes(row))
        xor = b"".join(rows)
    else:
        index = {}
        rows = []
        for y in reversed(range(size)):
            row = bytearray()
            for x in range(size):
                r, g, b, a = pixels[(y * size + x) * 4:(y * size + x) * 4 + 4]
                colour = (0, 0, 0) if a < 128 else (r, g, b)
                row.append(index.setdefault(colour, len(index)))
            rows.append(padded(bytes(row)))
        if len(index) > 256:
            sys.exit(f"{size}x{size}: {len(index)} colours, at most 256 fit a palette")
        xor = b"".join(rows)
        colours = len(index)
        palette = b"".join(bytes((b, g, r, 0)) for (r, g, b) in index) + b"\0" * 4 * (256 - colours)
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, bits, 0, 0, 0, 0, 256 if bits == 8 else 0, 0)
    return header + palette + xor + and_mask(pixels, size)


def main() -> None:
    out, specs = sys.argv[1], sys.argv[2:]
    entries = []
    for spec in specs:
        bits, size, path = spec.split(":", 2)
        bits, size = int(bits), int(size)
        with open(path, "rb") as raw:
            pixels = raw.read()
        if len(pixels) != size * size * 4:
            sys.exit(f"{path}: expected {size * size * 4} bytes")
        entries.append((bits, size, bmp_entry(bits, size, pixels)))
    offset = 6 + 16 * len(entries)
    directory = struct.pack("<HHH", 0, 1, len(entries))
    for bits, size, data in entries:
        side = size if size < 256 else 0
        directory += struct.pack("<BBBBHHII", side, side, 0, 0, 1, bits, len(data), offset)
        offset += len(data)
    with open(out, "wb") as ico:
        ico.write(directory + b"".join(data for _, _, data in entries))


main()
