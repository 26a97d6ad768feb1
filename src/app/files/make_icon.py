#!/usr/bin/env python3
"""Draws the program icon, Icon.bmp (32 by 32, 32-bit with alpha), beside this script.

A white paint can with a barcode label on a green tile: the shop's paint stock, counted by
scanner. Run it again after changing the drawing; the BMP is kept in the repository.
"""
import math
import os
import struct

SIZE = 32
SS = 4                      # samples per pixel along each axis
N = SIZE * SS               # the drawing works on a 128 by 128 canvas


def rounded_rect(x, y, x0, y0, x1, y1, r):
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r and x0 <= x <= x1 and y0 <= y <= y1


def ellipse(x, y, cx, cy, rx, ry):
    return ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0


# Bars of the label's barcode: (left, width) on the canvas, on whole pixels so they stay sharp.
BARS = [(44, 4), (52, 8), (64, 4), (72, 4), (80, 8)]


def sample(x, y):
    """The colour (r, g, b, a) at one canvas point; later shapes cover earlier ones."""
    colour = (0, 0, 0, 0)
    if rounded_rect(x, y, 4, 4, 124, 124, 22):
        t = (y - 4) / 120.0
        colour = (int(40 - 40 * t), int(160 - 60 * t), int(70 - 60 * t), 255)
        if not rounded_rect(x, y, 9, 9, 119, 119, 18):
            colour = (0, 90, 0, 255)
    # The handle: a thin arc above the can.
    d = math.hypot(x - 64, y - 46)
    if 31 <= d <= 36 and y < 40:
        colour = (215, 220, 225, 255)
    # The can: body, bottom rim, lid.
    if (32 <= x <= 96 and 44 <= y <= 104) or ellipse(x, y, 64, 104, 32, 8):
        shade = 255 - int(abs(x - 54) * 1.2)
        colour = (shade, shade, min(255, shade + 6), 255)
    if ellipse(x, y, 64, 44, 32, 9):
        colour = (190, 196, 204, 255)
    if ellipse(x, y, 64, 44, 26, 6.5):
        colour = (214, 40, 40, 255)           # the paint inside
    if 60 <= x <= 66 and 44 <= y <= 58 or ellipse(x, y, 63, 58, 4.5, 4.5):
        colour = (214, 40, 40, 255)           # a drip over the rim
    # The label with its barcode.
    if 40 <= x <= 92 and 64 <= y <= 96:
        colour = (255, 255, 255, 255)
        for left, width in BARS:
            if left <= x < left + width and 68 <= y <= 92:
                colour = (20, 20, 20, 255)
    return colour


def pixel(px, py):
    acc = [0.0, 0.0, 0.0, 0.0]
    for sy in range(SS):
        for sx in range(SS):
            r, g, b, a = sample(px * SS + sx + 0.5, py * SS + sy + 0.5)
            acc[0] += r * a
            acc[1] += g * a
            acc[2] += b * a
            acc[3] += a
    if acc[3] == 0:
        return (0, 0, 0, 0)
    return (round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]), round(acc[3] / (SS * SS)))


def write_bmp(path, rows):
    """A bottom-up 32-bit BMP with a version 4 header, so the alpha channel is kept."""
    pixels = b"".join(struct.pack("<BBBB", b, g, r, a) for row in reversed(rows) for (r, g, b, a) in row)
    header_size = 108
    offset = 14 + header_size
    info = struct.pack("<IiiHHIIiiII", header_size, SIZE, SIZE, 1, 32, 3, len(pixels), 3780, 3780, 0, 0)
    masks = struct.pack("<IIII", 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
    colour_space = struct.pack("<I", 0x73524742) + b"\0" * 36 + struct.pack("<III", 0, 0, 0)
    file_header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    with open(path, "wb") as f:
        f.write(file_header + info + masks + colour_space + pixels)


if __name__ == "__main__":
    rows = [[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)]
    write_bmp(os.path.join(os.path.dirname(os.path.abspath(__file__)), "Icon.bmp"), rows)
