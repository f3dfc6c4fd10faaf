#!/usr/bin/env python3
"""Writes the Windows metafiles the imaging tests read, record by record as
the office suite and the drawing program write them.

Usage: make-metafiles.py OUTPUT-FOLDER

Every file has a placeable header of a frame in units of 1/1440 inch, so
that 20 units are one pixel of the picture at 72 dots an inch.
"""

import os
import struct
import sys

INCH = 1440


def words(*values):
    return b"".join(struct.pack("<h" if v < 0 else "<H", v) for v in values)


def record(function, payload=b""):
    if len(payload) % 2:
        payload += b"\0"
    return struct.pack("<IH", 3 + len(payload) // 2, function) + payload


def colour(r, g, b):
    return bytes((r, g, b, 0))


def text_bytes(data):
    return data + (b"\0" if len(data) % 2 else b"")


def dib(width, height, rows, bits=24, top_down=False):
    """A packed bitmap of rows of (r, g, b) given top row first."""
    order = rows if top_down else list(reversed(rows))
    pixels = b""
    for row in order:
        line = b"".join(bytes((b, g, r)) for (r, g, b) in row)
        pixels += line + b"\0" * ((4 - len(line) % 4) % 4)
    header = struct.pack("<IiiHHIIiiII", 40, width, -height if top_down else height, 1, bits, 0, len(pixels), 2835,
                         2835, 0, 0)
    return header + pixels


def metafile(frame, records, objects):
    left, top, right, bottom = frame
    placeable = struct.pack("<IHhhhhHI", 0x9AC6CDD7, 0, left, top, right, bottom, INCH, 0)
    checksum = 0
    for i in range(0, 20, 2):
        checksum ^= struct.unpack_from("<H", placeable, i)[0]
    placeable += struct.pack("<H", checksum)
    body = b"".join(records) + record(0x0000)
    size = (18 + len(body)) // 2
    biggest = max(struct.unpack_from("<I", body, at)[0] for at in record_starts(body))
    header = struct.pack("<HHHIHIH", 1, 9, 0x0300, size, objects, biggest, 0)
    return placeable + header + body


def record_starts(body):
    at = 0
    while at < len(body):
        yield at
        at += 2 * struct.unpack_from("<I", body, at)[0]


def window(width, height):
    return [record(0x020B, words(0, 0)), record(0x020C, words(height, width))]


def create_brush(style, rgb, hatch=0):
    return record(0x02FC, words(style) + colour(*rgb) + words(hatch))


def create_pen(style, width, rgb):
    return record(0x02FA, words(style, width, 0) + colour(*rgb))


def create_font(height, charset, face, escapement=0, weight=400):
    payload = words(height, 0, escapement, escapement, weight) + bytes((0, 0, 0, charset, 0, 0, 0, 0))
    return record(0x02FB, payload + face.encode("ascii").ljust(32, b"\0"))


def select(index):
    return record(0x012D, words(index))


def delete(index):
    return record(0x01F0, words(index))


def rectangle(left, top, right, bottom):
    return record(0x041B, words(bottom, right, top, left))


def polygon(points):
    return record(0x0324, words(len(points)) + b"".join(words(x, y) for (x, y) in points))


def ext_text_out(x, y, data, dx=None):
    payload = words(y, x, len(data), 0) + text_bytes(data)
    if dx is not None:
        payload += words(*dx)
    return record(0x0A32, payload)


RED, GREEN, BLUE, YELLOW = (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0)


def picture():
    """A bitmap alone on its page, as the office suite writes it: one
    STRETCHDIB of a 2 x 2 bitmap kept bottom up onto 1600 x 1200 units."""
    bitmap = dib(2, 2, [[RED, GREEN], [BLUE, YELLOW]])
    stretch = record(0x0F43, struct.pack("<I", 0x00CC0020) + words(0, 2, 2, 0, 0, 1200, 1600, 0, 0) + bitmap)
    records = [record(0x001E)] + window(1600, 1200) + [stretch, record(0x0127, words(-1))]
    return metafile((0, 0, 1600, 1200), records, 0)


def drawing():
    """A drawing holding a picture, as the drawing program writes it: a
    green frame drawn as a polygon with a wide pen, the picture inside it
    as DIBSTRETCHBLT of a bitmap kept top down, and a letter spaced by its
    own advances."""
    bitmap = dib(2, 1, [[RED, BLUE]], top_down=True)
    records = [record(0x0103, words(8))] + window(2000, 1600) + [
        record(0x0102, words(1)),  # transparent
        record(0x0106, words(1)),
        record(0x012E, words(24)),  # base line
        create_pen(0, 100, GREEN),
        select(0),
        create_brush(1, (0, 0, 0)),
        select(1),
        polygon([(100, 100), (1900, 100), (1900, 1500), (100, 1500)]),
        record(0x0B41, struct.pack("<I", 0x00CC0020) + words(1, 2, 0, 0, 600, 1200, 300, 400) + bitmap),
        create_font(-500, 0, "Liberation Sans", weight=700),
        select(2),
        record(0x0209, colour(0, 0, 0)),
        ext_text_out(800, 1400, b"H", [400]),
        select(0),
        delete(1),
    ]
    return metafile((0, 0, 2000, 1600), records, 3)


def vector():
    """The office suite's vector drawing: an orange box, a text over it in
    transparent mode, a big en dash in a Western font, a dashed white
    ellipse on the box, a text in opaque mode on a yellow background and a
    dotted blue line, its gaps in that background."""
    records = window(4000, 3000) + [
        create_brush(0, (255, 128, 0)),
        select(0),
        create_pen(5, 0, (0, 0, 0)),
        select(1),
        rectangle(0, 0, 4000, 3000),
        record(0x0102, words(1)),  # transparent
        create_font(-400, 0, "Liberation Sans"),
        select(2),
        record(0x0209, colour(0, 0, 0)),
        record(0x012E, words(0)),  # top left
        ext_text_out(200, 200, b"Il"),
        create_font(-1200, 0, "Liberation Sans"),
        select(3),
        ext_text_out(2400, 200, b"\x96"),
        delete(1),
        create_pen(1, 0, (255, 255, 255)),
        select(1),
        create_brush(1, (0, 0, 0)),
        select(4),
        record(0x0418, words(2800, 3600, 1400, 400)),
        record(0x0102, words(2)),  # opaque
        record(0x0201, colour(255, 255, 0)),
        select(2),
        ext_text_out(200, 800, b"Il"),
        delete(1),
        create_pen(2, 0, BLUE),  # dotted, its gaps in the yellow background
        select(1),
        record(0x0214, words(2900, 200)),
        record(0x0213, words(2900, 3800)),
    ]
    return metafile((0, 0, 4000, 3000), records, 5)


def gradient():
    """A linear gradient from red to blue as the office suite writes it: a
    strip of polygons, each with a brush of its own created, selected and
    deleted, with a null pen; thousands of them over 400 x 100 pixels."""
    width, height = 8000, 2000
    steps = 2400
    records = window(width, height) + [create_pen(5, 0, (0, 0, 0)), select(0)]
    for i in range(steps):
        left = i * width // steps
        right = (i + 1) * width // steps
        level = (i * 255 + (steps - 1) // 2) // (steps - 1)
        records += [
            create_brush(0, (255 - level, 0, level)),
            select(1),
            polygon([(left, 0), (right, 0), (right, height), (left, height)]),
            delete(1),
        ]
    return metafile((0, 0, width, height), records, 2)


FILES = {
    "picture.wmf": picture,
    "drawing.wmf": drawing,
    "vector.wmf": vector,
    "gradient.wmf": gradient,
}


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, make in FILES.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(make())


if __name__ == "__main__":
    main()
