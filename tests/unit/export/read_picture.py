"""Prints a picture file as the named reader sees it: a line "FORMAT WIDTH HEIGHT", then one line per row
with '#' for black, '.' for white and '?' for any grey. Exits with 77 when the reader is not installed."""
import shutil
import subprocess
import sys

MISSING = 77


def read_with_pillow(path):
    try:
        from PIL import Image
    except ImportError:
        sys.exit(MISSING)
    with Image.open(path) as image:
        image.load()
        grey = image.convert("L")
        return image.format, grey.size[0], grey.size[1], grey.tobytes()


def read_with_imagemagick(path):
    if not shutil.which("convert") or not shutil.which("identify"):
        sys.exit(MISSING)
    facts = subprocess.run(["identify", "-format", "%m %w %h", path], capture_output=True, check=True)
    kind, width, height = facts.stdout.decode().split()
    pixels = subprocess.run(["convert", path, "-depth", "8", "gray:-"], capture_output=True, check=True).stdout
    return kind, int(width), int(height), pixels


def main():
    reader, path = sys.argv[1], sys.argv[2]
    kind, width, height, pixels = (read_with_pillow if reader == "pillow" else read_with_imagemagick)(path)
    out = [f"{kind} {width} {height}"]
    if len(pixels) != width * height:
        out.append(f"{len(pixels)} pixel bytes")
    else:
        for y in range(height):
            row = pixels[y * width:(y + 1) * width]
            out.append("".join("#" if p == 0 else "." if p == 255 else "?" for p in row))
    sys.stdout.write("\n".join(out) + "\n")


main()
