#!/usr/bin/python3
"""Prints the width and height that the polylines and arcs of a placeable metafile span, in the
metafile's own units: "width height". Exits with 1 for a file without a placeable header or
without drawing records."""
import struct
import sys


def main(path):
    data = open(path, "rb").read()
    if len(data) < 22 + 18 or struct.unpack_from("<I", data, 0)[0] != 0x9AC6CDD7:
        print("no placeable metafile")
        return 1
    header_words = struct.unpack_from("<H", data, 22 + 2)[0]
    at = 22 + 2 * header_words
    xs, ys = [], []
    while at + 6 <= len(data):
        size, function = struct.unpack_from("<IH", data, at)
        if size < 3 or at + 2 * size > len(data):
            break
        params = struct.unpack_from("<%dh" % (size - 3), data, at + 6)
        if function == 0x0325:  # polyline: count, then x, y pairs
            count = params[0]
            for i in range(count):
                xs.append(params[1 + 2 * i])
                ys.append(params[2 + 2 * i])
        elif function == 0x0817:  # arc: its box is the last four words (bottom, right, top, left)
            bottom, right, top, left = params[4:8]
            xs += [left, right]
            ys += [top, bottom]
        if function == 0:
            break
        at += 2 * size
    if not xs:
        print("no drawing records")
        return 1
    print(max(xs) - min(xs), max(ys) - min(ys))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
