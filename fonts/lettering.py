"""A small monoline alphabet for the words the music carries: ending labels and repeat instructions.
Letters are drawn on a grid where the capitals and digits are 10 high
and the small letters 7; each letter is a set of polylines stroked with a round pen.
"""

import math

CAP = 10.0
XH = 7.0


def arc(cx, cy, rx, ry, start, end, steps=None):
    """Points of an elliptic arc from angle start to end (degrees, counter-clockwise if end > start)."""
    span = end - start
    steps = steps or max(2, int(abs(span) / 12) + 1)
    return [(cx + rx * math.cos(math.radians(start + span * k / steps)),
             cy + ry * math.sin(math.radians(start + span * k / steps))) for k in range(steps + 1)]


def _bowl(x0, width=5.0, height=XH):
    rx, ry = width / 2.0, height / 2.0
    return arc(x0 + rx, ry, rx, ry, 0, 360, 30)


def _arch(x0, x1, top=XH, shoulder=2.2):
    """An n-like arch from the stem at x0 to the stem at x1, both down to the baseline."""
    rx = (x1 - x0) / 2.0
    return [(x0, top - shoulder)] + arc(x0 + rx, top - shoulder, rx, shoulder, 180, 0, 10) + [(x1, 0)]


# Each entry: advance, list of polylines.
GLYPHS = {
    " ": (3.0, []),
    ".": (2.0, [[(0.6, 0.4), (0.6, 0.5)]]),
    ",": (2.0, [[(0.8, 0.6), (0.2, -1.4)]]),
    ":": (2.0, [[(0.6, 0.4), (0.6, 0.5)], [(0.6, 5.0), (0.6, 5.1)]]),
    "&": (6.5, [[(6.0, 0.0)] + arc(2.0, 7.8, 1.6, 1.8, -50, 230, 16)[::-1] + [(2.4, 5.6)]
                + arc(2.5, 2.4, 2.4, 2.4, 120, 300, 14) + [(5.8, 3.6)]]),
    "0": (6.0, [arc(3.0, 5.0, 2.6, 5.0, 0, 360, 32)]),
    "1": (4.0, [[(0.4, 8.0), (2.8, 10.0), (2.8, 0.0)]]),
    "2": (6.0, [arc(3.0, 7.3, 2.6, 2.7, 160, -20, 14) + [(0.3, 0.0), (5.7, 0.0)]]),
    "3": (6.0, [arc(2.9, 7.6, 2.5, 2.4, 160, -90, 18), arc(2.9, 2.6, 2.8, 2.6, 90, -160, 20)]),
    "4": (6.2, [[(4.4, 0.0), (4.4, 10.0), (0.2, 3.0), (6.0, 3.0)]]),
    "5": (6.0, [[(5.4, 10.0), (1.0, 10.0), (0.6, 5.6)] + arc(2.9, 3.2, 2.8, 3.2, 130, -150, 20)]),
    "6": (6.0, [arc(3.1, 5.0, 2.6, 5.0, 60, 190, 12) + arc(3.1, 3.0, 2.6, 3.0, 190, 550, 30)]),
    "7": (6.0, [[(0.3, 10.0), (5.7, 10.0), (2.2, 0.0)]]),
    "8": (6.0, [arc(3.0, 7.6, 2.3, 2.4, -90, 270, 24), arc(3.0, 2.6, 2.8, 2.6, 90, 450, 26)]),
    "a": (6.0, [_bowl(0.3, 4.6), [(4.9, XH), (4.9, 0.0)]]),
    "b": (6.0, [_bowl(0.6, 4.6), [(0.6, CAP), (0.6, 0.0)]]),
    "c": (5.4, [arc(2.9, 3.5, 2.6, 3.5, 40, 320, 22)]),
    "d": (6.0, [_bowl(0.3, 4.6), [(4.9, CAP), (4.9, 0.0)]]),
    "e": (5.8, [[(0.3, 3.6), (5.2, 3.6)] + arc(2.75, 3.5, 2.45, 3.5, 2, 315, 24)]),
    "f": (4.2, [[(1.4, 0.0)] + arc(3.3, 8.0, 1.9, 2.0, 180, 60, 8), [(0.0, XH), (3.6, XH)]]),
    "h": (6.0, [[(0.6, CAP), (0.6, 0.0)], _arch(0.6, 5.0)]),
    "i": (2.2, [[(0.8, XH), (0.8, 0.0)], [(0.8, 9.4), (0.8, 9.5)]]),
    "l": (2.2, [[(0.8, CAP), (0.8, 0.0)]]),
    "m": (9.2, [[(0.6, XH), (0.6, 0.0)], _arch(0.6, 4.6), _arch(4.6, 8.6)]),
    "n": (6.0, [[(0.6, XH), (0.6, 0.0)], _arch(0.6, 5.0)]),
    "o": (6.0, [_bowl(0.4, 5.2)]),
    "r": (4.2, [[(0.6, XH), (0.6, 0.0)], [(0.6, 4.2)] + arc(3.0, 4.4, 2.4, 2.6, 180, 75, 8)]),
    "s": (5.2, [arc(2.5, 5.3, 2.1, 1.7, 30, 270, 14)[:-1] + arc(2.5, 1.8, 2.3, 1.8, 90, -150, 14)]),
    "t": (4.0, [[(1.4, 9.0), (1.4, 1.2)] + arc(2.8, 1.2, 1.4, 1.2, 180, 300, 6), [(0.0, XH), (3.6, XH)]]),
    "C": (7.4, [arc(3.9, 5.0, 3.6, 5.0, 45, 315, 28)]),
    "D": (7.4, [[(0.6, 0.0), (0.6, CAP), (3.0, CAP)] + arc(3.0, 5.0, 3.8, 5.0, 90, -90, 18) + [(0.6, 0.0)]]),
    "E": (6.0, [[(5.4, CAP), (0.6, CAP), (0.6, 0.0), (5.4, 0.0)], [(0.6, 5.2), (4.6, 5.2)]]),
    "F": (5.8, [[(5.4, CAP), (0.6, CAP), (0.6, 0.0)], [(0.6, 5.2), (4.6, 5.2)]]),
    "G": (7.8, [arc(3.9, 5.0, 3.6, 5.0, 45, 350, 28) + [(7.4, 4.4), (4.6, 4.4)]]),
    "S": (6.4, [arc(3.2, 7.5, 2.7, 2.5, 30, 270, 16)[:-1] + arc(3.2, 2.5, 2.9, 2.5, 90, -150, 16)]),
    "T": (6.4, [[(0.0, CAP), (6.4, CAP)], [(3.2, CAP), (3.2, 0.0)]]),
}

TRACKING = 1.2


def text_width(text):
    return sum(GLYPHS[c][0] for c in text) + TRACKING * max(0, len(text) - 1)


def draw_text(canvas, text, x, baseline, cap_height, weight=None):
    """Strokes text with its left edge at x; returns the x where the ink ends."""
    unit = cap_height / CAP
    width = weight if weight is not None else max(18.0, unit * 1.45)
    pen = x + width / 2.0
    for i, char in enumerate(text):
        advance, lines = GLYPHS[char]
        for line in lines:
            canvas.stroke([(pen + px * unit, baseline + py * unit) for px, py in line], width)
        pen += advance * unit
        if i + 1 < len(text):
            pen += TRACKING * unit
    return pen + width / 2.0


def measure(text, cap_height, weight=None):
    unit = cap_height / CAP
    width = weight if weight is not None else max(18.0, unit * 1.45)
    return text_width(text) * unit + width
