#!/usr/bin/env python3
"""Draws the three sample cross-promotion icons of this folder into icons/ as PNG files.

    tools/server_sample/make_icons.py

The icons follow the menu's look: a rounded card in one of the game's colours with a white
figure on it, edges smoothed by sampling each pixel 4 x 4 times. Only the Python standard
library is needed; the same script gives the same bytes.
"""

import math
import os
import struct
import zlib

SIZE = 128
NAVY = (0x1D, 0x35, 0x57)
TEAL = (0x2A, 0x9D, 0x8F)
RED = (0xE6, 0x39, 0x46)
WHITE = (0xFF, 0xFF, 0xFF)


def inside_card(x, y):
    r, lo, hi = 28, 0, SIZE
    cx = min(max(x, lo + r), hi - r)
    cy = min(max(y, lo + r), hi - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ball_and_line(x, y):
    if (x - 64) ** 2 + (y - 50) ** 2 <= 22 ** 2:
        return True
    # A drawn line under the ball, thick and slightly tilted.
    return 20 <= x <= 108 and abs(y - (92 + (x - 64) * 0.12)) <= 6


def shield(x, y):
    if not 30 <= x <= 98 or not 26 <= y <= 104:
        return False
    half = 34 if y < 66 else 34 * (104 - y) / 38
    return abs(x - 64) <= half


def waves(x, y):
    return any(abs(y - (44 + 20 * k + 8 * math.sin((x - 24) / 10))) <= 5 for k in range(3)) and (
        24 <= x <= 104)


ICONS = {"line-keeper": (TEAL, ball_and_line), "ink-shield": (RED, shield),
         "tide-painter": (NAVY, waves)}


def pixel(colour, figure, x, y):
    card = figure_cover = 0
    for sy in range(4):
        for sx in range(4):
            px, py = x + (sx + 0.5) / 4, y + (sy + 0.5) / 4
            if inside_card(px, py):
                card += 1
                figure_cover += figure(px, py)
    rgb = [round(c + (w - c) * figure_cover / max(card, 1)) for c, w in zip(colour, WHITE)]
    return bytes(rgb + [round(255 * card / 16)])


def png(rows):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    raw = b"".join(b"\0" + row for row in rows)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "icons")
    os.makedirs(folder, exist_ok=True)
    for name, (colour, figure) in ICONS.items():
        rows = [b"".join(pixel(colour, figure, x, y) for x in range(SIZE)) for y in range(SIZE)]
        with open(os.path.join(folder, name + ".png"), "wb") as out:
            out.write(png(rows))


if __name__ == "__main__":
    main()
