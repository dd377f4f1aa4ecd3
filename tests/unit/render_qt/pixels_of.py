"""Writes the pixels of a picture file as Pillow decodes them, as raw RGB bytes, to OUT and prints
"FORMAT MODE WIDTH HEIGHT". Exits with 77 when Pillow is not installed."""
import sys

try:
    from PIL import Image
except ImportError:
    sys.exit(77)

with Image.open(sys.argv[1]) as image:
    image.load()
    with open(sys.argv[2], "wb") as out:
        out.write(image.convert("RGB").tobytes())
    print(image.format, image.mode, image.width, image.height)
