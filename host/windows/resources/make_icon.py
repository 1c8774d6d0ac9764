#!/usr/bin/env python3
"""Draws the program icon (icon group 101) into kestova.ico: 256 px at 32 bits
(PNG) and 48, 32 and 16 px at 4, 8 and 32 bits each. Run it again after changing
the drawing; the result is committed beside this script."""

import struct
import sys
import zlib

BACKGROUND = (0x1B, 0x1A, 0x17)
ACCENT = (0xC9, 0xA8, 0x4C)
SAMPLES = 4  # per pixel side, for smooth edges


def inside_rounded_square(x, y):
    margin, radius = 0.06, 0.2
    lo, hi = margin + radius, 1.0 - margin - radius
    cx = min(max(x, lo), hi)
    cy = min(max(y, lo), hi)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius


def near_segment(x, y, ax, ay, bx, by, half_width):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    px, py = ax + t * dx, ay + t * dy
    return (x - px) ** 2 + (y - py) ** 2 <= half_width * half_width


def inside_letter(x, y):
    stroke = 0.055
    return (near_segment(x, y, 0.34, 0.24, 0.34, 0.76, stroke)
            or near_segment(x, y, 0.38, 0.52, 0.68, 0.24, stroke)
            or near_segment(x, y, 0.47, 0.45, 0.70, 0.76, stroke))


def render(size):
    """Rows of (r, g, b, a) pixels, top row first."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            shape = accent = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) / SAMPLES) / size
                    y = (py + (sy + 0.5) / SAMPLES) / size
                    if inside_rounded_square(x, y):
                        shape += 1
                        if inside_letter(x, y):
                            accent += 1
            if shape == 0:
                row.append((0, 0, 0, 0))
                continue
            mix = accent / shape
            color = tuple(round(b + (a - b) * mix) for a, b in zip(ACCENT, BACKGROUND))
            row.append(color + (round(255 * shape / SAMPLES ** 2),))
        rows.append(row)
    return rows


def png(rows):
    size = len(rows)
    raw = b"".join(b"\0" + bytes(v for pixel in row for v in pixel) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def padded(row_bytes):
    return row_bytes + b"\0" * (-len(row_bytes) % 4)


def and_mask(rows):
    out = b""
    for row in reversed(rows):
        bits = bytearray((len(row) + 7) // 8)
        for i, pixel in enumerate(row):
            if pixel[3] < 128:
                bits[i // 8] |= 0x80 >> (i % 8)
        out += padded(bytes(bits))
    return out


def palette_of(levels):
    """Colours from the background to the accent; index 0 is the background."""
    return [tuple(round(b + (a - b) * i / (levels - 1)) for a, b in zip(ACCENT, BACKGROUND))
            for i in range(levels)]


def nearest(palette, pixel):
    return min(range(len(palette)),
               key=lambda i: sum((palette[i][k] - pixel[k]) ** 2 for k in range(3)))


def bmp(rows, bits):
    size = len(rows)
    if bits == 32:
        xor = b"".join(padded(bytes(v for r, g, b, a in row for v in (b, g, r, a))) for row in reversed(rows))
        colors = b""
    else:
        levels = 1 << bits
        palette = palette_of(levels)
        colors = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
        xor = b""
        for row in reversed(rows):
            indices = [nearest(palette, p) if p[3] >= 128 else 0 for p in row]
            if bits == 8:
                xor += padded(bytes(indices))
            else:
                xor += padded(bytes((indices[i] << 4) | indices[i + 1] for i in range(0, size, 2)))
    mask = and_mask(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, bits, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return header + colors + xor + mask


def main(path):
    images = [(256, 32)] + [(size, bits) for size in (48, 32, 16) for bits in (4, 8, 32)]
    rendered = {}
    blobs = []
    for size, bits in images:
        rows = rendered.setdefault(size, render(size))
        blobs.append(png(rows) if size == 256 else bmp(rows, bits))
    offset = 6 + 16 * len(images)
    directory = struct.pack("<HHH", 0, 1, len(images))
    for (size, bits), blob in zip(images, blobs):
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, 16 if bits == 4 else 0, 0, 1, bits,
                                 len(blob), offset)
        offset += len(blob)
    with open(path, "wb") as out:
        out.write(directory + b"".join(blobs))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "kestova.ico")
