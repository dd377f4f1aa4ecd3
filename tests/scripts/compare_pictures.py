#!/usr/bin/python3
"""Compares pictures pairwise: same size, and at most the given share of pixels different.
    compare_pictures.py MAX_SHARE EXPECTED ACTUAL [EXPECTED ACTUAL ...]
Exits 1, naming each picture that differs, when any pair does not match."""
import sys

from PIL import Image, ImageChops


def differing_share(expected, actual):
    a = Image.open(expected).convert("RGB")
    b = Image.open(actual).convert("RGB")
    if a.size != b.size:
        return None, a.size, b.size
    difference = ImageChops.difference(a, b).convert("L").point(lambda v: 255 if v else 0)
    changed = difference.histogram()[255]
    return changed / (a.size[0] * a.size[1]), a.size, b.size


def main():
    max_share = float(sys.argv[1])
    pairs = sys.argv[2:]
    failed = False
    for expected, actual in zip(pairs[0::2], pairs[1::2]):
        share, size_a, size_b = differing_share(expected, actual)
        if share is None:
            print("%s: %dx%d, but it comes out %dx%d" % (expected, *size_a, *size_b))
            failed = True
        elif share > max_share:
            print("%s: %.2f%% of its pixels come out different" % (expected, share * 100))
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
