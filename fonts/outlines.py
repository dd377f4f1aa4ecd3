"""Drawing primitives for glyphs: rectangles, polygons, strokes and borrowed source outlines.

A Canvas records what a glyph is made of so that it can be measured, moved and finally replayed
into a TrueType pen. Every contour runs counter-clockwise, as the source font's outer contours do,
so overlapping parts add up instead of cutting holes.
"""

import glob
import math
import os

from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTFont

SOURCE_PATTERN = "/usr/share/lilypond/*/fonts/otf/emmentaler-20.otf"


class SourceFont:
    """The OFL music font whose outlines the fonts borrow (treble clef, heads, flags, ...)."""

    def __init__(self, path=None):
        path = path or os.environ.get("TLV_SOURCE_FONT") or find_source_font()
        self.path = path
        self.font = TTFont(path, lazy=True)
        self.glyphs = self.font.getGlyphSet()
        self._bounds = {}

    def has(self, name):
        return name in self.glyphs

    def draw(self, name, pen):
        self.glyphs[name].draw(pen)

    def width(self, name):
        return self.glyphs[name].width

    def bounds(self, name):
        if name not in self._bounds:
            pen = BoundsPen(self.glyphs)
            self.glyphs[name].draw(pen)
            self._bounds[name] = pen.bounds
        return self._bounds[name]


def find_source_font():
    found = sorted(glob.glob(SOURCE_PATTERN))
    if not found:
        raise FileNotFoundError("music source font not found (%s); install lilypond-fonts" % SOURCE_PATTERN)
    return found[-1]


def _area(points):
    total = 0.0
    for i, (x0, y0) in enumerate(points):
        x1, y1 = points[(i + 1) % len(points)]
        total += x0 * y1 - x1 * y0
    return total / 2.0


def _ccw(points):
    return points if _area(points) >= 0 else list(reversed(points))


class Canvas:
    """The parts of one glyph, in font units."""

    def __init__(self, source):
        self.source = source
        self.parts = []  # ("poly", points) or ("src", name, scale_x, scale_y, dx, dy)

    # -- building ------------------------------------------------------------------------------
    def rect(self, x0, y0, x1, y1):
        x0, x1 = min(x0, x1), max(x0, x1)
        y0, y1 = min(y0, y1), max(y0, y1)
        if x1 > x0 and y1 > y0:
            self.parts.append(("poly", [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]))

    def polygon(self, points):
        if len(points) >= 3 and abs(_area(points)) > 0:
            self.parts.append(("poly", _ccw([(float(x), float(y)) for x, y in points])))

    def disc(self, cx, cy, radius, sides=12):
        self.polygon([(cx + radius * math.cos(2 * math.pi * k / sides), cy + radius * math.sin(2 * math.pi * k / sides))
                      for k in range(sides)])

    def stroke(self, points, width):
        """A polyline of the given width with rounded joints and ends."""
        half = width / 2.0
        for (x0, y0), (x1, y1) in zip(points, points[1:]):
            length = math.hypot(x1 - x0, y1 - y0)
            if length == 0:
                continue
            nx, ny = -(y1 - y0) / length * half, (x1 - x0) / length * half
            self.polygon([(x0 + nx, y0 + ny), (x0 - nx, y0 - ny), (x1 - nx, y1 - ny), (x1 + nx, y1 + ny)])
        for x, y in points:
            self.disc(x, y, half, 8)

    def source_glyph(self, name, x, y, scale):
        """The source glyph scaled about its origin, with the origin placed at (x, y)."""
        self.parts.append(("src", name, scale, scale, x, y))

    def moved(self, dx, dy=0):
        copy = Canvas(self.source)
        copy.parts = [_moved(part, dx, dy) for part in self.parts]
        return copy

    # -- measuring and output ------------------------------------------------------------------
    def bounds(self):
        """(x_min, y_min, x_max, y_max) of the ink, or None for an empty glyph."""
        box = None
        for part in self.parts:
            if part[0] == "poly":
                xs = [p[0] for p in part[1]]
                ys = [p[1] for p in part[1]]
                b = (min(xs), min(ys), max(xs), max(ys))
            else:
                _, name, sx, sy, dx, dy = part
                sb = self.source.bounds(name)
                if sb is None:
                    continue
                xa, xb = sorted((sb[0] * sx + dx, sb[2] * sx + dx))
                ya, yb = sorted((sb[1] * sy + dy, sb[3] * sy + dy))
                b = (xa, ya, xb, yb)
            box = b if box is None else (min(box[0], b[0]), min(box[1], b[1]), max(box[2], b[2]), max(box[3], b[3]))
        return box

    def draw(self, pen):
        for part in self.parts:
            if part[0] == "poly":
                points = part[1]
                pen.moveTo(points[0])
                for point in points[1:]:
                    pen.lineTo(point)
                pen.closePath()
            else:
                _, name, sx, sy, dx, dy = part
                self.source.draw(name, TransformPen(pen, (sx, 0, 0, sy, dx, dy)))


def _moved(part, dx, dy):
    if part[0] == "poly":
        return ("poly", [(x + dx, y + dy) for x, y in part[1]])
    _, name, sx, sy, x, y = part
    return ("src", name, sx, sy, x + dx, y + dy)
