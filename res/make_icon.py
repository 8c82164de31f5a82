#!/usr/bin/env python3
"""Draws the application icon (a padlock over a USB plug) as a 256-colour .ico with 32x32 and 48x48 images."""
import struct
import sys

# Palette index -> (r, g, b); index 0 is transparent (masked out).
PALETTE = [(0, 0, 0), (40, 40, 48), (150, 156, 168), (214, 218, 226),
           (196, 140, 24), (240, 190, 60), (255, 226, 130), (30, 90, 190), (20, 20, 20)]


def pixel(u, v):
    """Colour index at (u, v), both in 0..1 across the image, v downwards."""
    # Shackle: a ring, upper half only.
    cx, cy = 0.5, 0.40
    r = ((u - cx) ** 2 + (v - cy) ** 2) ** 0.5
    if v <= cy + 0.02 and 0.17 <= r <= 0.27:
        return 1 if r > 0.25 or r < 0.19 else 2
    # Legs of the shackle down into the body.
    if cy <= v <= 0.50 and (0.23 <= u <= 0.33 or 0.67 <= u <= 0.77):
        return 1 if u in (0.23, 0.77) else 3 if u < 0.5 else 2
    # Body: a rounded rectangle.
    if 0.14 <= u <= 0.86 and 0.46 <= v <= 0.94:
        edge = min(u - 0.14, 0.86 - u, v - 0.46, 0.94 - v)
        if edge < 0.035:
            return 4
        # Keyhole.
        if ((u - 0.5) ** 2 + (v - 0.63) ** 2) ** 0.5 < 0.065 or (0.47 <= u <= 0.53 and 0.63 <= v <= 0.80):
            return 8
        # A USB trident mark on the lower left of the body.
        if 0.20 <= u <= 0.36 and 0.82 <= v <= 0.88:
            return 7
        return 6 if v < 0.58 else 5
    return 0


def image(size):
    rows = []
    mask_rows = []
    stride_mask = ((size + 31) // 32) * 4
    for y in range(size - 1, -1, -1):  # bitmaps are stored bottom-up
        row = bytearray()
        bits = 0
        mask = bytearray(stride_mask)
        for x in range(size):
            index = pixel((x + 0.5) / size, (y + 0.5) / size)
            row.append(index)
            if index == 0:
                mask[x // 8] |= 0x80 >> (x % 8)
        rows.append(bytes(row))
        mask_rows.append(bytes(mask))
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    palette += b"\0" * (256 * 4 - len(palette))
    xor = b"".join(rows)
    and_mask = b"".join(mask_rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 8, 0, len(xor) + len(and_mask), 0, 0, 256, 0)
    return header + palette + xor + and_mask


def main(path):
    sizes = [32, 48]
    images = [image(s) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 8, len(data), offset)
        offset += len(data)
    with open(path, "wb") as f:
        f.write(out + b"".join(images))


if __name__ == "__main__":
    main(sys.argv[1])
