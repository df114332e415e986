#!/usr/bin/env python3
"""Draws content/images/badge.png: a gold police star on a navy disc with a gold rim.

Run from anywhere: python3 content/tools/images/badge.py. Pure Python (zlib), no dependencies;
each pixel is the average of 4 x 4 samples so the edges are smooth.
"""
import math
import os
import struct
import zlib

SIZE = 128
SAMPLES = 4
NAVY = (18, 32, 82)
GOLD = (240, 196, 60)
DARK_GOLD = (168, 124, 28)


def star_contains(x, y, outer, inner, points=5):
    """Whether (x, y), relative to the centre, lies inside a star pointing up."""
    angle = math.atan2(x, -y) % (2 * math.pi)
    r = math.hypot(x, y)
    step = math.pi / points
    k = int(angle // step)
    a0, a1 = k * step, (k + 1) * step
    r0, r1 = (outer, inner) if k % 2 == 0 else (inner, outer)
    # The edge between two corners is a straight line: intersect the ray with it.
    p0 = (r0 * math.sin(a0), -r0 * math.cos(a0))
    p1 = (r1 * math.sin(a1), -r1 * math.cos(a1))
    dx, dy = math.sin(angle), -math.cos(angle)
    ex, ey = p1[0] - p0[0], p1[1] - p0[1]
    det = dx * ey - dy * ex
    if abs(det) < 1e-9:
        return r <= max(r0, r1)
    t = (p0[0] * ey - p0[1] * ex) / det
    return r <= t


def colour_at(x, y):
    """RGBA of one sample at (x, y) in pixels from the centre, or None outside the badge."""
    r = math.hypot(x, y)
    if r > 62:
        return None
    if r > 55:
        return GOLD
    if r > 52:
        return DARK_GOLD
    if star_contains(x, y, 46, 19):
        # A little shading: the star's upper half is lighter.
        return GOLD if y < 0 else tuple(int(c * 0.88) for c in GOLD)
    return NAVY


def pixels():
    rows = []
    half = SIZE / 2
    for py in range(SIZE):
        row = bytearray([0])  # filter: none
        for px in range(SIZE):
            acc = [0, 0, 0, 0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = px + (sx + 0.5) / SAMPLES - half
                    y = py + (sy + 0.5) / SAMPLES - half
                    c = colour_at(x, y)
                    if c:
                        acc[0] += c[0]
                        acc[1] += c[1]
                        acc[2] += c[2]
                        acc[3] += 255
            n = SAMPLES * SAMPLES
            covered = acc[3] / 255
            if covered:
                row += bytes([int(acc[0] / covered), int(acc[1] / covered),
                              int(acc[2] / covered), int(acc[3] / n)])
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return b"".join(rows)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def main():
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)  # 8-bit RGBA
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
           chunk(b"IDAT", zlib.compress(pixels(), 9)) + chunk(b"IEND", b""))
    out = os.path.join(os.path.dirname(__file__), "..", "..", "images", "badge.png")
    with open(os.path.normpath(out), "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main()
