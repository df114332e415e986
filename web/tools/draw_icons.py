#!/usr/bin/env python3
"""Draws the app icons (icon-192.png, icon-512.png) into the folder given: a police light bar
over a gold star on the night-blue of the page. Full-bleed, so the icons also serve as
"maskable" ones (the important part stays inside the central circle). Standard library only."""

import math
import struct
import sys
import zlib
from pathlib import Path

NIGHT = (15, 42, 74)
GOLD = (242, 194, 48)
GOLD_DARK = (186, 140, 20)
RED = (220, 40, 40)
BLUE = (40, 110, 230)
WHITE = (245, 245, 245)


def star(x, y, points=5, outer=0.27, inner=0.12, cx=0.5, cy=0.56):
    """True inside a star with `points` tips centred at (cx, cy) in unit coordinates."""
    dx, dy = x - cx, y - cy
    r = math.hypot(dx, dy)
    if r > outer:
        return False
    a = (math.atan2(dx, -dy) + 2 * math.pi) % (2 * math.pi / points)
    half = math.pi / points
    # Edge from the tip (outer, angle 0) to the notch (inner, angle half), in polar form.
    t = abs(a - half) / half  # 1 at a tip, 0 at a notch
    ax, ay = outer * math.sin(0), outer * math.cos(0)
    bx, by = inner * math.sin(half), inner * math.cos(half)
    ang = half - abs(a - half)
    # Intersect the ray at angle `ang` with the segment a-b.
    ux, uy = math.sin(ang), math.cos(ang)
    ex, ey = bx - ax, by - ay
    den = ux * ey - uy * ex
    if abs(den) < 1e-12:
        return r <= outer * t + inner * (1 - t)
    s = (ax * ey - ay * ex) / den
    return r <= s


def colour_at(x, y):
    """The icon's colour at (x, y) in 0..1, y down."""
    # Light bar: red left, blue right, on a white bar.
    if 0.22 <= y <= 0.34 and 0.2 <= x <= 0.8:
        if 0.24 <= y <= 0.32 and 0.23 <= x <= 0.47:
            return RED
        if 0.24 <= y <= 0.32 and 0.53 <= x <= 0.77:
            return BLUE
        return WHITE
    if star(x, y, outer=0.3, inner=0.14):
        return GOLD if star(x, y, outer=0.24, inner=0.105) else GOLD_DARK
    return NIGHT


def draw(size, samples=4):
    rows = []
    for py in range(size):
        row = bytearray([0])  # PNG filter: none
        for px in range(size):
            acc = [0, 0, 0]
            for sy in range(samples):
                for sx in range(samples):
                    c = colour_at((px + (sx + 0.5) / samples) / size,
                                  (py + (sy + 0.5) / samples) / size)
                    for i in range(3):
                        acc[i] += c[i]
            n = samples * samples
            row += bytes(round(v / n) for v in acc) + b"\xff"
        rows.append(bytes(row))
    return b"".join(rows)


def png(size, pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b""))


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    out.mkdir(parents=True, exist_ok=True)
    for size in (192, 512):
        (out / f"icon-{size}.png").write_bytes(png(size, draw(size, 4 if size <= 192 else 2)))


if __name__ == "__main__":
    main()
