#!/usr/bin/env python3
"""Draws the sharemap icon (a network drive: an orange drive case on a cable) at 16, 32, 48 and 64 pixels
and writes it as a Windows .ico file with 32-bit images. Drawn from shapes, so every size stays sharp."""
import struct
import sys

ORANGE = (255, 140, 0)
DARK = (40, 48, 60)
LED = (40, 220, 60)
CABLE = (30, 90, 200)


def picture(n):
    """Returns n rows of n RGBA tuples, top row first."""
    px = [[(0, 0, 0, 0)] * n for _ in range(n)]
    u = n / 16.0  # one unit of the 16-pixel design

    def box(x0, y0, x1, y1, rgb):
        for y in range(int(y0 * u), max(int(y1 * u), int(y0 * u) + 1)):
            for x in range(int(x0 * u), max(int(x1 * u), int(x0 * u) + 1)):
                if 0 <= x < n and 0 <= y < n:
                    px[y][x] = rgb + (255,)

    box(1, 2, 15, 10, DARK)      # drive case outline
    box(2, 3, 14, 9, ORANGE)     # front plate
    box(11, 6, 13, 8, LED)       # activity light
    box(7, 10, 9, 13, CABLE)     # cable down from the case
    box(2, 13, 14, 15, CABLE)    # the network
    return px


def image(n):
    rows = picture(n)
    header = struct.pack('<IiiHHIIiiII', 40, n, 2 * n, 1, 32, 0, 0, 0, 0, 0, 0)
    xor = b''.join(bytes((b, g, r, a)) for row in reversed(rows) for (r, g, b, a) in row)
    stride = ((n + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        line = bytearray(stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += line
    return header + xor + bytes(mask)


def main(path):
    sizes = (16, 32, 48, 64)
    images = [image(n) for n in sizes]
    out = struct.pack('<HHH', 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for n, data in zip(sizes, images):
        out += struct.pack('<BBBBHHII', n, n, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(path, 'wb') as f:
        f.write(out + b''.join(images))


if __name__ == '__main__':
    main(sys.argv[1])
