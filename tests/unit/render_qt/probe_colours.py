"""Prints what Pillow sees in a picture file: "FORMAT MODE WIDTH HEIGHT", then, for the box x0 y0 x1 y1
(right and bottom excluded), the number of red, black and white pixels and of all others. Exits with 77
when Pillow is not installed."""
import sys

try:
    from PIL import Image
except ImportError:
    sys.exit(77)

path = sys.argv[1]
x0, y0, x1, y1 = (int(v) for v in sys.argv[2:6])
with Image.open(path) as image:
    image.load()
    rgb = image.convert("RGB")
    counts = {"red": 0, "black": 0, "white": 0, "other": 0}
    for y in range(max(0, y0), min(rgb.height, y1)):
        for x in range(max(0, x0), min(rgb.width, x1)):
            r, g, b = rgb.getpixel((x, y))
            if r > 200 and g < 90 and b < 90:
                counts["red"] += 1
            elif r < 90 and g < 90 and b < 90:
                counts["black"] += 1
            elif r > 245 and g > 245 and b > 245:
                counts["white"] += 1
            else:
                counts["other"] += 1
    print(image.format, image.mode, image.width, image.height)
    print(" ".join("%s %d" % (k, counts[k]) for k in ("red", "black", "white", "other")))
