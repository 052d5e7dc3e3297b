#!/usr/bin/env python3
"""Builds the product icon: seven 32-bit PNG images (16 to 256 px) in one .ico.

The small sizes come from a drawing aligned to the 16-pixel grid, the others
from the full drawing; rsvg-convert (librsvg2-bin) renders them.
usage: build-icon.py SMALL.svg LARGE.svg OUT.ico
"""
import os
import struct
import subprocess
import sys
import tempfile

SMALL_SIZES = (16, 24)
LARGE_SIZES = (32, 48, 64, 128, 256)


def render(svg, size, folder):
    out = os.path.join(folder, f"{size}.png")
    subprocess.run(["rsvg-convert", "--width", str(size), "--height", str(size),
                    "--format", "png", "--output", out, svg], check=True)
    with open(out, "rb") as f:
        data = f.read()
    # IHDR: width, height, bit depth 8, colour type 6 (RGBA) is a 32-bit image.
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        sys.exit(f"{svg}: rsvg-convert wrote no PNG")
    width, height, depth, colour = struct.unpack(">IIBB", data[16:26])
    if (width, height, depth, colour) != (size, size, 8, 6):
        sys.exit(f"{svg}: {width}x{height} depth {depth} colour type {colour}, not {size}x{size} RGBA")
    return data


def pack(images):
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries, blobs = b"", b""
    for size, png in images:
        side = 0 if size == 256 else size  # 0 stands for 256 in a directory entry
        entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(png), offset)
        blobs += png
        offset += len(png)
    return header + entries + blobs


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    small, large, out = sys.argv[1:]
    with tempfile.TemporaryDirectory() as folder:
        images = [(s, render(small, s, folder)) for s in SMALL_SIZES]
        images += [(s, render(large, s, folder)) for s in LARGE_SIZES]
    data = pack(images)
    tmp = out + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, out)


if __name__ == "__main__":
    main()
