#!/usr/bin/env python3
"""Writes a 32x32 stand-in icon (one 32-bit image) to the path given."""
import struct
import sys

SIZE = 32
pixels = bytearray()
for y in range(SIZE):
    for x in range(SIZE):
        edge = x in (0, SIZE - 1) or y in (0, SIZE - 1)
        pixels += bytes((0x30, 0x30, 0x30, 0xFF) if edge else (0xE0, 0x90, 0x20, 0xFF))  # BGRA
mask = bytes(SIZE * SIZE // 8)
header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
image = header + pixels + mask
icon = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 22) + image
with open(sys.argv[1], "wb") as out:
    out.write(icon)
