#!/usr/bin/python3
"""Draws the program's button, tool bar and window images: 16-colour PNGs at the sizes the bars use.

Run by hand after changing a picture; the PNGs are kept with the sources.
    /usr/bin/python3 src/app/resources/make_icons.py
"""
import math
import os

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))

# The sixteen colours of the classic display palette.
PALETTE16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, DARK_RED, DARK_GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER, GREY, RED, GREEN, YELLOW, BLUE, \
    MAGENTA, CYAN, WHITE = PALETTE16


def to_16_colours(image):
    palette_image = Image.new("P", (1, 1))
    flat = [c for rgb in PALETTE16 for c in rgb]
    palette_image.putpalette(flat + [0] * (768 - len(flat)))
    return image.convert("RGB").quantize(palette=palette_image, dither=Image.Dither.NONE)


def save(image, *parts):
    path = os.path.join(HERE, *parts)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    to_16_colours(image).save(path, bits=4)


# --- Player bar buttons, 23 x 22 --------------------------------------------------------------------

W, H = 23, 22


def stop_symbol(d, ox, oy, ink):
    d.rectangle([ox + 7, oy + 6, ox + 14, oy + 13], fill=ink)


def rewind_symbol(d, ox, oy, ink):
    d.rectangle([ox + 5, oy + 6, ox + 6, oy + 14], fill=ink)
    d.polygon([(ox + 7, oy + 10), (ox + 11, oy + 6), (ox + 11, oy + 14)], fill=ink)
    d.polygon([(ox + 11, oy + 10), (ox + 15, oy + 6), (ox + 15, oy + 14)], fill=ink)


def play_symbol(d, ox, oy, ink):
    d.polygon([(ox + 8, oy + 5), (ox + 15, oy + 10), (ox + 8, oy + 15)], fill=ink)


def refresh_symbol(d, ox, oy, ink):
    # A round arrow: most of a circle and its head.
    d.arc([ox + 5, oy + 5, ox + 15, oy + 15], start=300, end=230, fill=ink, width=2)
    d.polygon([(ox + 13, oy + 3), (ox + 16, oy + 8), (ox + 11, oy + 8)], fill=ink)


def continuous_symbol(d, ox, oy, ink):
    # Play, between the dots of a repeat.
    d.polygon([(ox + 8, oy + 5), (ox + 14, oy + 10), (ox + 8, oy + 15)], fill=ink)
    d.rectangle([ox + 4, oy + 7, ox + 5, oy + 8], fill=ink)
    d.rectangle([ox + 4, oy + 12, ox + 5, oy + 13], fill=ink)
    d.rectangle([ox + 16, oy + 7, ox + 17, oy + 8], fill=ink)
    d.rectangle([ox + 16, oy + 12, ox + 17, oy + 13], fill=ink)


BUTTONS = {
    "MUSICSTOP": (stop_symbol, DARK_RED),
    "MUSICREWIND": (rewind_symbol, NAVY),
    "MUSICPLAY": (play_symbol, DARK_GREEN),
    "MUSICREFRESH": (refresh_symbol, TEAL),
    "CONTINUOUS": (continuous_symbol, PURPLE),
}


def button(symbol, ink, state):
    image = Image.new("RGB", (W, H), SILVER)
    d = ImageDraw.Draw(image)
    d.rectangle([0, 0, W - 1, H - 1], outline=BLACK)
    if state == "D":
        d.line([(1, 1), (W - 2, 1)], fill=GREY)
        d.line([(1, 1), (1, H - 2)], fill=GREY)
        symbol(d, 1, 1, ink)
    else:
        d.line([(1, 1), (W - 3, 1)], fill=WHITE)
        d.line([(1, 1), (1, H - 3)], fill=WHITE)
        d.line([(1, H - 2), (W - 2, H - 2)], fill=GREY)
        d.line([(W - 2, 1), (W - 2, H - 2)], fill=GREY)
        if state == "X":
            symbol(d, 1, 1, WHITE)
            symbol(d, 0, 0, GREY)
        else:
            symbol(d, 0, 0, ink)
    return image


for name, (symbol, ink) in BUTTONS.items():
    for state in "UDX":
        save(button(symbol, ink, state), "buttons", f"{name}{state}.png")

# --- Tool bar, 16 x 15 ------------------------------------------------------------------------------

TW, TH = 16, 15


def tool(draw_fn):
    image = Image.new("RGB", (TW, TH), SILVER)
    draw_fn(ImageDraw.Draw(image))
    return image


def page(d, x0=3, y0=1, x1=12, y1=13):
    d.polygon([(x0, y0), (x1 - 3, y0), (x1, y0 + 3), (x1, y1), (x0, y1)], fill=WHITE, outline=BLACK)
    d.line([(x1 - 3, y0), (x1 - 3, y0 + 3), (x1, y0 + 3)], fill=BLACK)


def new_icon(d):
    page(d)


def open_icon(d):
    d.polygon([(1, 4), (5, 4), (6, 5), (12, 5), (12, 13), (1, 13)], fill=YELLOW, outline=BLACK)
    d.polygon([(3, 8), (15, 8), (12, 13), (1, 13)], fill=OLIVE, outline=BLACK)


def save_icon(d):
    d.rectangle([1, 1, 14, 13], fill=NAVY, outline=BLACK)
    d.rectangle([4, 2, 11, 6], fill=WHITE)
    d.rectangle([4, 9, 11, 13], fill=SILVER)
    d.rectangle([9, 10, 10, 12], fill=NAVY)


def print_icon(d):
    d.rectangle([4, 1, 11, 6], fill=WHITE, outline=BLACK)
    d.rectangle([1, 6, 14, 11], fill=SILVER, outline=BLACK)
    d.rectangle([4, 10, 11, 14], fill=WHITE, outline=BLACK)
    d.point((12, 8), fill=GREEN)


def preview_icon(d):
    page(d, 1, 1, 10, 13)
    d.ellipse([7, 5, 12, 10], outline=BLACK, fill=CYAN)
    d.line([(12, 10), (15, 13)], fill=BLACK, width=2)


def cut_icon(d):
    d.line([(5, 1), (9, 9)], fill=BLACK)
    d.line([(10, 1), (6, 9)], fill=BLACK)
    d.ellipse([2, 9, 6, 13], outline=NAVY)
    d.ellipse([9, 9, 13, 13], outline=NAVY)


def copy_icon(d):
    page(d, 1, 1, 8, 9)
    page(d, 6, 5, 14, 14)


def paste_icon(d):
    d.rectangle([1, 2, 10, 13], fill=OLIVE, outline=BLACK)
    d.rectangle([4, 1, 7, 3], fill=SILVER, outline=BLACK)
    page(d, 6, 6, 14, 14)


def help_icon(d):
    d.polygon([(1, 1), (1, 11), (3, 9), (5, 13), (6, 12), (4, 8), (7, 8)], fill=WHITE, outline=BLACK)
    d.ellipse([8, 2, 15, 9], fill=NAVY)
    d.text((10, 1), "?", fill=WHITE)


for name, fn in {"new": new_icon, "open": open_icon, "save": save_icon, "print": print_icon,
                 "preview": preview_icon, "cut": cut_icon, "copy": copy_icon, "paste": paste_icon,
                 "help": help_icon}.items():
    save(tool(fn), "toolbar", f"{name}.png")

# --- The program's icon, 32 x 32: a note on a staff ---------------------------------------------------

icon = Image.new("RGB", (32, 32), WHITE)
d = ImageDraw.Draw(icon)
d.rectangle([0, 0, 31, 31], outline=NAVY)
for i in range(5):
    y = 8 + i * 4
    d.line([(3, y), (28, y)], fill=BLACK)
d.ellipse([9, 19, 15, 23], fill=BLACK)
d.line([(15, 21), (15, 5)], fill=BLACK, width=1)
d.polygon([(15, 5), (21, 10), (21, 12), (15, 8)], fill=BLACK)
d.ellipse([19, 15, 25, 19], fill=DARK_RED)
d.line([(25, 17), (25, 3)], fill=DARK_RED)
save(icon, "icons", "tolvane.png")

# --- The desktop icons: the program and its score files, full colour at the usual theme sizes ---------
# Drawn four times larger and scaled down, so the small sizes keep smooth edges. They go to the icon
# theme folders under data/icons/ (installed with the program) and serve as the window icons too.

ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
DATA_ICONS = os.path.join(HERE, "..", "..", "..", "data", "icons", "hicolor")
TARTAN_GREEN = (22, 92, 58)
TARTAN_BLUE = (28, 52, 110)
TARTAN_RED = (170, 30, 40)


def staff_with_notes(d, box, scale):
    """Five staff lines and two notes joined by a beam, within box (x0, y0, x1, y1)."""
    x0, y0, x1, y1 = box
    gap = (y1 - y0) / 6
    line = max(1, round(scale * 1.2))
    for i in range(5):
        y = y0 + gap * (i + 1)
        d.line([(x0, y), (x1, y)], fill=(30, 30, 30), width=line)
    head_w, head_h = gap * 1.5, gap * 1.05
    stem = max(2, round(scale * 2))
    heads = [(x0 + (x1 - x0) * 0.28, y0 + gap * 4.5), (x0 + (x1 - x0) * 0.66, y0 + gap * 3.5)]
    top = y0 - gap * 0.6
    for hx, hy in heads:
        d.ellipse([hx - head_w / 2, hy - head_h / 2, hx + head_w / 2, hy + head_h / 2], fill=(0, 0, 0))
        sx = hx + head_w / 2 - stem / 2
        d.rectangle([sx - stem / 2, top, sx + stem / 2, hy], fill=(0, 0, 0))
    beam = gap * 0.8
    d.polygon([(heads[0][0] + head_w / 2 - stem, top), (heads[1][0] + head_w / 2, top),
               (heads[1][0] + head_w / 2, top + beam), (heads[0][0] + head_w / 2 - stem, top + beam)], fill=(0, 0, 0))
    # A gracenote before the first note, as pipe music has before nearly every note.
    gx, gy = heads[0][0] - head_w * 1.1, y0 + gap * 1.5
    d.ellipse([gx - head_w / 4, gy - head_h / 4, gx + head_w / 4, gy + head_h / 4], fill=TARTAN_RED)
    d.line([(gx + head_w / 4, gy), (gx + head_w / 4, y0 - gap * 1.4)], fill=TARTAN_RED, width=max(1, round(scale)))


def program_icon(size):
    big = size * 4
    scale = big / 64
    image = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    d = ImageDraw.Draw(image)
    margin = big * 0.06
    radius = big * 0.16
    d.rounded_rectangle([margin, margin, big - margin, big - margin], radius=radius, fill=TARTAN_GREEN)
    # A band of sett across the tile: blue with a red stripe.
    d.rectangle([margin, big * 0.70, big - margin, big * 0.82], fill=TARTAN_BLUE)
    d.rectangle([margin, big * 0.75, big - margin, big * 0.77], fill=TARTAN_RED)
    d.rounded_rectangle([big * 0.16, big * 0.14, big * 0.84, big * 0.66], radius=radius * 0.5, fill=(250, 248, 240))
    staff_with_notes(d, (big * 0.2, big * 0.2, big * 0.8, big * 0.62), scale)
    return image.resize((size, size), Image.Resampling.LANCZOS)


def document_icon(size):
    big = size * 4
    scale = big / 64
    image = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    d = ImageDraw.Draw(image)
    left, top, right, bottom = big * 0.16, big * 0.06, big * 0.84, big * 0.94
    fold = big * 0.2
    outline = max(1, round(scale * 1.5))
    d.polygon([(left, top), (right - fold, top), (right, top + fold), (right, bottom), (left, bottom)],
              fill=(252, 252, 250), outline=(90, 90, 90), width=outline)
    d.polygon([(right - fold, top), (right - fold, top + fold), (right, top + fold)], fill=(210, 210, 205),
              outline=(90, 90, 90), width=outline)
    d.rectangle([left + outline, bottom - big * 0.16, right - outline, bottom - big * 0.1], fill=TARTAN_GREEN)
    staff_with_notes(d, (left + big * 0.06, top + big * 0.3, right - big * 0.06, top + big * 0.62), scale)
    return image.resize((size, size), Image.Resampling.LANCZOS)


for size in ICON_SIZES:
    folder = os.path.join(DATA_ICONS, "%dx%d" % (size, size))
    os.makedirs(os.path.join(folder, "apps"), exist_ok=True)
    os.makedirs(os.path.join(folder, "mimetypes"), exist_ok=True)
    program_icon(size).save(os.path.join(folder, "apps", "tolvane.png"))
    document_icon(size).save(os.path.join(folder, "mimetypes", "text-x-tolvane-score.png"))
