#!/usr/bin/env python3
# Draws the game's own interface pictures into content/sprites: the background of each ball, a soft frame in the
# ball's colour around a clear middle, where the 3D ball stands. Run it again after changing a colour below.
import math
import os
import struct
import zlib

SIZE = 256
# The balls' body colours, as their prefabs have them.
BALLS = {
    "bg_ball1": (0xff, 0x6a, 0x2b),
    "bg_ball2": (0x2f, 0x8c, 0xff),
    "bg_ball3": (0x35, 0xc4, 0x6a),
    "bg_ball4": (0xb0, 0x4c, 0xff),
}


def smoothstep(lo, hi, x):
    t = min(max((x - lo) / (hi - lo), 0.0), 1.0)
    return t * t * (3 - 2 * t)


def background(colour):
    rows = []
    for y in range(SIZE):
        row = bytearray([0])  # no filter
        for x in range(SIZE):
            # -1..1 across the picture; the frame is round on any screen shape once stretched.
            u = (x + 0.5) / SIZE * 2 - 1
            v = (y + 0.5) / SIZE * 2 - 1
            r = math.hypot(u, v) / math.sqrt(2)
            edge = smoothstep(0.28, 0.95, r)
            # Lighter near the clear middle, deeper towards the corners, with faint rings.
            shade = 1.15 - 0.55 * edge + 0.04 * math.sin(r * 38)
            rgb = [min(255, int(c * shade)) for c in colour]
            alpha = int(255 * (0.92 * edge))
            row += bytes(rgb + [alpha])
        rows.append(bytes(row))
    return b"".join(rows)


def png(width, height, raw):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "sprites")
    os.makedirs(out, exist_ok=True)
    for name, colour in BALLS.items():
        with open(os.path.join(out, name + ".png"), "wb") as f:
            f.write(png(SIZE, SIZE, background(colour)))


if __name__ == "__main__":
    main()
