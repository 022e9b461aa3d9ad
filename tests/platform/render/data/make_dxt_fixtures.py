#!/usr/bin/env python3
"""Writes small DDS files of DXT1 to DXT5 blocks and ImageMagick's decoding of each as PNG.

Run from this folder: python3 make_dxt_fixtures.py (needs ImageMagick's convert).
The blocks cover both colour modes of DXT1 and both alpha modes of DXT5.
"""
import random
import struct
import subprocess

FOURCC_FLAG, CAPS, HEIGHT, WIDTH, PIXELFORMAT, LINEARSIZE = 0x4, 0x1, 0x2, 0x4, 0x1000, 0x80000


def header(width, height, fourcc, size):
    flags = CAPS | HEIGHT | WIDTH | PIXELFORMAT | LINEARSIZE
    pixel_format = struct.pack('<II4sIIIII', 32, FOURCC_FLAG, fourcc, 0, 0, 0, 0, 0)
    body = struct.pack('<IIIIII', 124, flags, height, width, size, 0) + struct.pack('<I', 1) + b'\0' * 44
    body += pixel_format + struct.pack('<IIIII', 0x1000, 0, 0, 0, 0)
    return b'DDS ' + body


def color_block(rng, four_colors):
    c0, c1 = rng.randrange(65536), rng.randrange(65536)
    if (c0 > c1) != four_colors:
        c0, c1 = c1, c0
    return struct.pack('<HHI', c0, c1, rng.randrange(1 << 32))


def alpha_block(rng, eight_alphas):
    a0, a1 = rng.randrange(256), rng.randrange(256)
    if (a0 > a1) != eight_alphas:
        a0, a1 = a1, a0
    bits = rng.randrange(1 << 48)
    return bytes([a0, a1]) + bits.to_bytes(6, 'little')


def blocks(fourcc, count, rng):
    out = b''
    for i in range(count):
        if fourcc == b'DXT1':
            out += color_block(rng, i % 2 == 0)
        elif fourcc in (b'DXT2', b'DXT3'):
            out += rng.randbytes(8) + color_block(rng, True)
        else:
            out += alpha_block(rng, i % 2 == 0) + color_block(rng, True)
    return out


def main():
    rng = random.Random(1234)
    for fourcc, width, height in [(b'DXT1', 8, 8), (b'DXT1', 6, 6), (b'DXT3', 8, 8), (b'DXT5', 8, 8)]:
        count = ((width + 3) // 4) * ((height + 3) // 4)
        data = blocks(fourcc, count, rng)
        name = 'blocks_%s_%dx%d' % (fourcc.decode().lower(), width, height)
        with open(name + '.dds', 'wb') as f:
            f.write(header(width, height, fourcc, len(data)) + data)
        subprocess.run(['/usr/bin/convert', name + '.dds', '-define', 'png:color-type=6', 'PNG32:' + name + '.png'],
                       check=True)


if __name__ == '__main__':
    main()
