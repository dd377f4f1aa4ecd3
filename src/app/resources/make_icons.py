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
