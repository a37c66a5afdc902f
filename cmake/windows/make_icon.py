#!/usr/bin/env python3
# Draws the program icon: a dark, worn olive plate with an amber frame and an amber "K" over a
# three-bladed hazard mark, at 16, 32 and 48 pixels, written as a 32-bit ICO.
import math, struct

def pixel(x, y, n):
    # coordinates in a 0..1 square, pixel centres
    u = (x + 0.5) / n; v = (y + 0.5) / n
    bg = (0x1b, 0x20, 0x14)
    olive = (0x4a, 0x55, 0x2c)
    amber = (0xe0, 0x9c, 0x2a)
    dark_amber = (0x8a, 0x5a, 0x14)
    r = 0.12  # corner radius
    dx = max(abs(u - 0.5) - (0.5 - r), 0); dy = max(abs(v - 0.5) - (0.5 - r), 0)
    d = math.hypot(dx, dy)
    if d > r:
        return None
    if d > r - 0.06 or abs(u - 0.5) > 0.44 or abs(v - 0.5) > 0.44:
        return amber
    # hazard trefoil in the background
    cx, cy = u - 0.5, v - 0.5
    rad = math.hypot(cx, cy); ang = math.degrees(math.atan2(cy, cx)) % 360
    col = bg
    if 0.12 < rad < 0.36 and int((ang + 30) // 60) % 2 == 0:
        col = olive
    if rad < 0.07:
        col = olive
    # the letter K
    stem = 0.28 <= u <= 0.40 and 0.2 <= v <= 0.8
    # arms: lines from (0.40,0.5) to (0.74,0.2) and (0.74,0.8)
    def near(x0, y0, x1, y1, w):
        px, py = u - x0, v - y0; lx, ly = x1 - x0, y1 - y0
        t = max(0, min(1, (px * lx + py * ly) / (lx * lx + ly * ly)))
        return math.hypot(px - t * lx, py - t * ly) < w
    arms = near(0.40, 0.52, 0.72, 0.2, 0.065) or near(0.46, 0.47, 0.74, 0.8, 0.065)
    if stem or arms:
        col = amber
    return col

def image(n):
    rows = []
    mask = []
    for y in range(n - 1, -1, -1):  # bottom-up
        row = b''; bits = []
        for x in range(n):
            p = pixel(x, y, n)
            if p is None:
                row += bytes((0, 0, 0, 0)); bits.append(1)
            else:
                row += bytes((p[2], p[1], p[0], 255)); bits.append(0)
        rows.append(row)
        mrow = bytearray((n + 31) // 32 * 4)
        for i, b in enumerate(bits):
            if b: mrow[i // 8] |= 0x80 >> (i % 8)
        mask.append(bytes(mrow))
    header = struct.pack('<IiiHHIIiiII', 40, n, 2 * n, 1, 32, 0, 0, 0, 0, 0, 0)
    return header + b''.join(rows) + b''.join(mask)

sizes = [16, 32, 48]
imgs = [image(n) for n in sizes]
out = struct.pack('<HHH', 0, 1, len(sizes))
offset = 6 + 16 * len(sizes)
for n, data in zip(sizes, imgs):
    out += struct.pack('<BBBBHHII', n, n, 0, 0, 1, 32, len(data), offset)
    offset += len(data)
out += b''.join(imgs)
import os
open(os.path.join(os.path.dirname(os.path.abspath(__file__)), 'kormalt.ico'), 'wb').write(out)
