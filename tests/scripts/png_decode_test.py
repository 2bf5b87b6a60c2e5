#!/usr/bin/env python3
"""scripts/png_decode.py against PNGs made here: every row filter, RGB and RGBA,
image data split over two IDAT chunks; the filters are applied as the format
describes them, so a decoder that undoes one wrongly gives other pixels back."""
import os
import random
import struct
import sys
import unittest
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from png_decode import decode_png, rgb_bytes  # noqa: E402


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def encode(rows, channels, filters):
    """A PNG of `rows` (lists of bytes, `channels` per pixel), row y filtered with filters[y % len]."""
    width, height = len(rows[0]) // channels, len(rows)
    colour = 6 if channels == 4 else 2
    raw, previous = bytearray(), [0] * len(rows[0])
    for y, row in enumerate(rows):
        kind = filters[y % len(filters)]
        raw.append(kind)
        for i, x in enumerate(row):
            a = row[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            predictor = [0, a, b, (a + b) // 2, paeth(a, b, c)][kind]
            raw.append((x - predictor) & 255)
        previous = row
    data = zlib.compress(bytes(raw))
    half = len(data) // 2
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour, 0, 0, 0)) +
            chunk(b"IDAT", data[:half]) + chunk(b"IDAT", data[half:]) + chunk(b"IEND", b""))


def random_rows(width, height, channels, seed):
    rng = random.Random(seed)
    return [[rng.randrange(256) for _ in range(width * channels)] for _ in range(height)]


class PngDecode(unittest.TestCase):
    def test_every_filter_gives_the_pixels_back(self):
        # Random bytes: large and small neighbours, so the average rounds both ways and
        # the Paeth predictor picks the left, the upper and the corner byte in turn.
        for channels in (3, 4):
            for filters in ([0], [1], [2], [3], [4], [0, 1, 2, 3, 4], [4, 3, 2, 1, 0]):
                with self.subTest(channels=channels, filters=filters):
                    rows = random_rows(7, 10, channels, seed=channels * 10 + filters[0])
                    width, height, got_channels, got = decode_png(encode(rows, channels, filters))
                    self.assertEqual((width, height, got_channels), (7, 10, channels))
                    self.assertEqual([list(r) for r in got], rows)

    def test_paeth_ties_go_left_then_up(self):
        # Second row, second pixel, with left a, upper b and corner c per channel:
        # red a=0 b=3 c=1 ties up and corner (distance 1 each): up;
        # green a=3 b=0 c=1 ties left and corner: left; blue a=10 b=20 c=15: the corner.
        rows = [[1, 1, 15, 3, 0, 20], [0, 3, 10, 77, 88, 99]]
        _, _, _, got = decode_png(encode(rows, 3, [0, 4]))
        self.assertEqual([list(r) for r in got], rows)

    def test_rgb_bytes_drops_alpha(self):
        rows = [[10, 20, 30, 255, 40, 50, 60, 0], [70, 80, 90, 128, 100, 110, 120, 1]]
        data, width, height = rgb_bytes(encode(rows, 4, [0, 4]))
        self.assertEqual((width, height), (2, 2))
        self.assertEqual(list(data), [10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120])

    def test_refuses_what_it_cannot_decode(self):
        good = encode([[1, 2, 3]], 3, [0])
        sixteen_bit = good[:8] + chunk(b"IHDR", struct.pack(">IIBBBBB", 1, 1, 16, 2, 0, 0, 0)) + good[33:]
        interlaced = good[:8] + chunk(b"IHDR", struct.pack(">IIBBBBB", 1, 1, 8, 2, 0, 0, 1)) + good[33:]
        for data in (b"GIF89a" + good[6:], sixteen_bit, interlaced):
            with self.assertRaises(AssertionError):
                decode_png(data)


if __name__ == "__main__":
    unittest.main()
