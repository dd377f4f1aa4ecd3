#!/usr/bin/python3
"""Draws the generated glyphs for judging the design by eye.

    specimen.py FONT_DIR OUT.png [SIZE [FONT]]       every glyph on a staff, labelled with its name
    specimen.py --phrase FONT_DIR OUT.png "TOKENS"   a line of music set roughly as the program does
"""

import math
import os
import sys

from fontTools.ttLib import TTFont
from PIL import Image, ImageDraw, ImageFont

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import build_fonts  # noqa: E402
import frame as fr  # noqa: E402
import vocabulary  # noqa: E402


def main(argv):
    font_dir, out = argv[0], argv[1]
    size = int(argv[2]) if len(argv) > 2 else 130
    fonts = [argv[3]] if len(argv) > 3 else None
    table = vocabulary.build()
    scale = size / 130.0
    px = size / float(fr.UPEM)
    per_row = 10
    cell_w = int(150 * scale)
    row_h = int(size * 1.25)
    rows = []
    for number in range(1, 9):
        if fonts and str(number) not in fonts:
            continue
        symbols = table.font(number)
        for i in range(0, len(symbols), per_row):
            rows.append((number, symbols[i:i + per_row]))
    image = Image.new("L", (per_row * cell_w + 20, len(rows) * row_h + 20), 255)
    draw = ImageDraw.Draw(image)
    label_font = ImageFont.load_default()
    for r, (number, symbols) in enumerate(rows):
        font = ImageFont.truetype(os.path.join(font_dir, "TLV%d.ttf" % number), size)
        top = 10 + r * row_h
        for i in range(5):
            y = top + round((fr.ASCENT - fr.line_top(i)) * px)
            draw.rectangle([0, y, image.width, y + max(0, round(fr.LINE * px) - 1)], fill=170)
        for c, symbol in enumerate(symbols):
            x = 10 + c * cell_w + int(20 * scale)
            draw.text((x, top), chr(symbol.code), font=font, fill=0, anchor="la")
            draw.text((10 + c * cell_w, top + size), "%d:%d %s" % (number, symbol.code, symbol.name or "-"),
                      font=label_font, fill=0)
    image.save(out)




# -- a phrase set roughly as the layout sets it (spacing, beams and flags, bar lines, staff lines and
# endings drawn from the metric glyphs), to judge how the glyphs work together; marks placed by
# their neighbours (fermatas, signs, piobaireachd marks) are left where the glyph puts them ---------

SPACING = {0: (0, 10), 1: (0, 10), 2: (0, 10), 3: (4, 10), 4: (10, 3), 5: (10, 3), 6: (10, 3), 11: (0, 10),
           12: (0, 5), 14: (0, 10), 16: (0, 5), 26: (0, 10), 27: (10, 3), 30: (10, 3)}


def phrase(font_dir, out, tokens, size=130):
    names = {}
    table = vocabulary.build()
    for s in table.symbols:
        if s.name:
            names[s.name] = s
    fonts = {n: TTFont(os.path.join(font_dir, "TLV%d.ttf" % n)) for n in range(1, 9)}
    pil = {n: ImageFont.truetype(os.path.join(font_dir, "TLV%d.ttf" % n), size) for n in range(1, 9)}
    k = size / float(fr.UPEM)

    def box(n, code):
        g = fonts[n]["glyf"][build_fonts.glyph_name(code)]
        adv = fonts[n]["hmtx"][build_fonts.glyph_name(code)][0]
        if g.numberOfContours == 0:
            return adv * k, 0, 0, 0, 0
        # ink left, ink top (from the cell top), width, height, rounded outward as a rasteriser does
        left = math.floor(g.xMin * k)
        top = math.floor((fr.ASCENT - g.yMax) * k)
        return adv * k, left, top, math.ceil(g.xMax * k) - left, math.ceil((fr.ASCENT - g.yMin) * k) - top

    image = Image.new("L", (int(len(tokens) * 40 * k * 20 + 200), int(size * 1.4)), 255)
    draw = ImageDraw.Draw(image)
    y = int(size * 0.2)
    _, _, stop, _, sh = box(1, 33)
    space = sh // 4
    thick = max(1, box(3, 57)[4])
    levels = [box(3, 88 + i) for i in range(3)]
    for i in range(5):
        draw.rectangle([0, y + stop + i * space, image.width, y + stop + i * space + thick - 1], fill=0)
    x = 10.0
    prev_note = None
    last = None
    starts = {}
    for token in tokens:
        s = names[token]
        cat = vocabulary_category(s.category)
        sb, sa = SPACING.get(cat, (0, 0))
        sb, sa = sb * size / 130.0, sa * size / 130.0
        if cat in (0, 1, 2, 3, 26):
            sa = sa * 0.8
        if cat in (4, 5, 6, 27, 30):
            sb = 0 if last is not None and last[0] in (0, 1, 2, 3, 26) else sb * 0.8
        if cat == 3 and last is not None:
            x -= last[1]
        adv, ol, ot, bw, bh = box(s.font, s.code)
        gx = x + sb
        if cat in (12, 13, 16):
            thin = box(1, 33)[3]
            thickw = box(1, 34)[3]
            bottom = y + stop + 4 * space + thick
            if token in ("!", "!!"):
                draw.rectangle([gx, y + stop, gx + thin - 1, bottom - 1], fill=0)
            if token == "!t":
                right = x + sb + adv + sa
                draw.rectangle([right - box(1, 35)[3], y + stop, right - 1, bottom - 1], fill=0)
            if token in ("I!", "I!''"):
                draw.rectangle([gx, y + stop, gx + thickw - 1, bottom - 1], fill=0)
                draw.rectangle([gx + thickw * 1.5, y + stop, gx + thickw * 1.5 + thin - 1, bottom - 1], fill=0)
            if token in ("!I", "''!I"):
                right = x + sb + adv + sa
                draw.rectangle([right - thickw, y + stop, right - 1, bottom - 1], fill=0)
                draw.rectangle([right - thickw * 1.5 - thin, y + stop, right - thickw * 1.5 - 1, bottom - 1], fill=0)
        if token not in ("!", "!t", "I!", "!I"):
            draw.text((gx, y), chr(s.code), font=pil[s.font], fill=0, anchor="la")
        if cat in (1, 2):
            ix = gx + ol
            if s.pitch == fr.HA:
                draw.text((gx, y), chr(77), font=pil[3], fill=0, anchor="la")
            v = s.value
            d = 0
            while v // 8 >= 1:
                _, lox, loy, lbw, lbh = levels[d]
                if s.tail == "R":
                    draw.rectangle([ix - lox, y + loy, ix + lbw, y + loy + lbh], fill=0)
                else:
                    draw.rectangle([ix - lbw, y + loy, ix, y + loy + lbh - 1], fill=0)
                v //= 2
                d += 1
            if prev_note is not None and prev_note[0] in (1, 2):
                lx, lvalue = prev_note[1], prev_note[2]
                v = min(lvalue, s.value)
                d = 0
                while v // 8 >= 1:
                    _, lox, loy, lbw, lbh = levels[d]
                    draw.rectangle([lx - lox, y + loy, ix, y + loy + lbh], fill=0)
                    v //= 2
                    d += 1
            prev_note = (cat, ix, s.value)
        elif cat == 0:
            prev_note = (cat, 0, s.value)
        elif cat in (16, 12, 13):
            prev_note = None
        if cat == 9:
            starts[s.name == "'bis"] = gx
        if cat in (10, 31):
            bis = cat == 31
            _, hx, hy, hw, hh = box(1, 53 if bis else 71)
            th = box(1, 54 if bis else 72)[4]
            sx = starts.pop(bis, None)
            if sx is not None:
                draw.rectangle([sx, y + hy, sx + th - 1, y + hy + hh - th - 1], fill=0)
                draw.rectangle([sx, y + hy, x + hx - 1, y + hy + th - 1], fill=0)
            draw.rectangle([x + hx, y + hy, x + hx + hw - 1, y + hy + hh - th - 1], fill=0)
        x += sb + adv + sa
        last = (cat, sa)
    image.save(out)


def vocabulary_category(name):
    order = ["CAT_MELODY_NO_TAIL", "CAT_MELODY_RIGHT_TAIL", "CAT_MELODY_LEFT_TAIL", "CAT_DOTS", "CAT_EMBELISHMENTS",
             "CAT_GRACENOTES", "CAT_STRIKES", "CAT_RUNS_OF_3", "CAT_TIES", "CAT_START_TIMELINE", "CAT_END_TIMELINE",
             "CAT_TIME_SIGNATURE", "CAT_START_SECTION", "CAT_END_SECTION", "CAT_G_CLEF", "CAT_BEAT_SEPARATOR",
             "CAT_BAR", "CAT_FERMATA", "CAT_RUNS_OF_3_START", "CAT_RUNS_OF_3_END", "CAT_TIES_START", "CAT_TIES_END",
             "CAT_PIOB_OVERNEXT", "CAT_PIOB_UNDERPREV", "CAT_PIOB_UNDERNEXT", "CAT_PIOB_UNDERNEXT_CAMACH",
             "CAT_NOTE_CHANGE", "CAT_CADENCE", "CAT_SIGN", "CAT_SIGN_REPEAT", "CAT_REST", "CAT_END_TIMELINE_BIS"]
    return order.index(name) if name in order else 13


if __name__ == "__main__":
    if len(sys.argv) > 1 and sys.argv[1] == "--phrase":
        phrase(sys.argv[2], sys.argv[3], sys.argv[4].split())
    else:
        main(sys.argv[1:])
