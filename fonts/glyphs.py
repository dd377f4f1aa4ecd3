"""Glyph recipes: how each kind of symbol is drawn in the shared frame.

Every recipe returns a Glyph: the drawing and its advance width. Side bearings are chosen for the
spacing the layout gives each kind of symbol (it adds its own space before and after).
"""

import math
from dataclasses import dataclass

import frame as fr
from lettering import draw_text, measure
from outlines import Canvas


@dataclass
class Glyph:
    canvas: Canvas
    advance: int


def fit(canvas, left, right):
    """Moves the ink so that it starts at x = left and gives it right side bearing right."""
    box = canvas.bounds()
    if box is None:
        return Glyph(canvas, left + right)
    moved = canvas.moved(left - box[0])
    return Glyph(moved, int(round(box[2] - box[0] + left + right)))


def empty(advance):
    return lambda src: Glyph(Canvas(src), advance)


def _scaled_width(src, name, scale):
    x0, _, x1, _ = src.bounds(name)
    return (x1 - x0) * scale


# -- melody notes -------------------------------------------------------------------------------

HEADS = {1: "noteheads.s0", 2: "noteheads.s1"}
DOWN_FLAGS = {8: "flags.d3", 16: "flags.d4", 32: "flags.d5"}
HA_MARGIN = 60  # the ledger's overhang on each side of a high A head
NOTE_SIDE = fr.PX


def _head_name(value):
    return HEADS.get(value, "noteheads.s2")


def _head(canvas, src, name, left, y, scale):
    x0 = src.bounds(name)[0]
    canvas.source_glyph(name, left - x0 * scale, y, scale)
    return _scaled_width(src, name, scale)


def melody_note(pitch, value, beamed):
    """Head on its pitch, stem down on the left to the common stem end. Unbeamed notes carry their
    flags; high A carries its ledger unless beamed (the program draws the reference head with its
    ledger over beamed high A notes)."""

    def recipe(src):
        canvas = Canvas(src)
        side = NOTE_SIDE + (HA_MARGIN if pitch == fr.HA else 0)
        name = _head_name(value)
        y = fr.pitch_y(pitch)
        width = _head(canvas, src, name, side, y, fr.MELODY_SCALE)
        flagged = not beamed and value in DOWN_FLAGS
        stem_end = flagged_stem_end(src, pitch, value) if flagged else fr.STEM_END
        if value >= 2:
            canvas.rect(side, stem_end, side + fr.STEM, y)
        if flagged:
            canvas.source_glyph(DOWN_FLAGS[value], side + fr.STEM / 2, stem_end, fr.MELODY_SCALE)
        if pitch == fr.HA and not beamed:
            canvas.rect(side - HA_MARGIN, fr.HA_LEDGER[1], side + width + HA_MARGIN, fr.HA_LEDGER[0])
        return Glyph(canvas, int(round(side + width + side)))

    return recipe


FLAG_CLEARANCE = 4 * fr.PX  # white between the tip of a flag and the head above it


def flagged_stem_end(src, pitch, value):
    """Stems end at one height, but a low note's flags would run into its head there (the flags of
    sixteenths and thirty-seconds reach far up the stem): such a stem is drawn longer, so that its
    flags start at its end and stay clear of the head."""
    head_bottom = fr.pitch_y(pitch) + src.bounds(_head_name(value))[1] * fr.MELODY_SCALE
    flag_height = src.bounds(DOWN_FLAGS[value])[3] * fr.MELODY_SCALE
    return min(fr.STEM_END, int(math.floor(head_bottom - FLAG_CLEARANCE - flag_height)))


def high_a_reference(src):
    """A high A head with its ledger, placed exactly as on a beamed high A note of the same advance."""
    canvas = Canvas(src)
    side = NOTE_SIDE + HA_MARGIN
    name = _head_name(4)
    width = _head(canvas, src, name, side, fr.pitch_y(fr.HA), fr.MELODY_SCALE)
    canvas.rect(side - HA_MARGIN, fr.HA_LEDGER[1], side + width + HA_MARGIN, fr.HA_LEDGER[0])
    return Glyph(canvas, int(round(side + width + side)))


REST_GLYPHS = {1: ("rests.0", fr.line_centre(1)), 2: ("rests.1", fr.line_centre(2)), 4: ("rests.2", fr.line_centre(2)),
               8: ("rests.3", fr.line_centre(2)), 16: ("rests.4", fr.line_centre(2)), 32: ("rests.5", fr.line_centre(2))}


def rest(value):
    def recipe(src):
        canvas = Canvas(src)
        name, y = REST_GLYPHS[value]
        canvas.source_glyph(name, 0, y, fr.MELODY_SCALE)
        return fit(canvas, 2 * fr.PX, 2 * fr.PX)

    return recipe


def dots(pitch, count):
    def recipe(src):
        canvas = Canvas(src)
        step = 150
        for k in range(count):
            canvas.source_glyph("dots.dot", k * step, fr.dot_y(pitch), fr.MELODY_SCALE)
        return fit(canvas, fr.PX, 2 * fr.PX)

    return recipe


def fermata(pitch):
    def recipe(src):
        canvas = Canvas(src)
        # Above the staff, or above the head of a note that stands higher.
        bottom = max(fr.pitch_y(pitch) + 120 + 3 * fr.PX, fr.line_top(0) + 4 * fr.PX)
        if pitch == fr.HA:
            bottom = max(bottom, fr.HA_LEDGER[0] + 3 * fr.PX)
        y0 = src.bounds("scripts.ufermata")[1]
        canvas.source_glyph("scripts.ufermata", 0, bottom - y0 * fr.MELODY_SCALE, fr.MELODY_SCALE)
        return fit(canvas, fr.PX, fr.PX)

    return recipe


# -- gracenotes ---------------------------------------------------------------------------------

GRACE_HEAD = "noteheads.s2"
# A gracenote's flags are short tapered strokes stacked as tightly as the beams of a group, so that
# even the high A's three flags stay clear of its head with its stem ending at the beams' height.
GRACE_FLAG_LENGTH = 140
GRACE_FLAG_DROP = 130
GRACE_FLAG_THICK = 56
GRACE_FLAG_TIP = 22
GRACE_STUB = 100  # the deeper beams of a lone thirty-second next to a held note


def _grace_flag(canvas, x, top):
    steps = 8
    upper = []
    lower = []
    for k in range(steps + 1):
        u = k / float(steps)
        px = x + GRACE_FLAG_LENGTH * u
        py = top - GRACE_FLAG_DROP * u ** 1.5
        upper.append((px, py))
        lower.append((px, py - GRACE_FLAG_THICK + (GRACE_FLAG_THICK - GRACE_FLAG_TIP) * u))
    canvas.polygon(upper + list(reversed(lower)))


def _grace_note(canvas, src, pitch, x, flags=0, stem_top=fr.GRACE_TOP):
    """One small head at x with its stem up on the right; returns (stem left, stem right)."""
    y = fr.pitch_y(pitch)
    width = _head(canvas, src, GRACE_HEAD, x, y, fr.GRACE_SCALE)
    right = x + width
    left = right - fr.GRACE_STEM
    canvas.rect(left, y + 10, right, stem_top)
    if pitch == fr.HA:
        canvas.rect(x - fr.GRACE_LEDGER_OVERHANG, fr.HA_LEDGER[1], right + fr.GRACE_LEDGER_OVERHANG, fr.HA_LEDGER[0])
    for level in range(flags):
        _grace_flag(canvas, right, stem_top - (fr.GRACE_BEAMS[0][1] - fr.GRACE_BEAMS[level][1]))
    return left, right


def parse_movement(data):
    """(pitch, held) for each gracenote of play data: a note followed by a duration code is held
    longer and is written as a small eighth (the E of a cadence, the struck note of an echo beat)."""
    notes = []
    for i, c in enumerate(data):
        if c in _PITCH_OF:
            held = i + 1 < len(data) and (data[i + 1].isdigit() or data[i + 1] in "~*")
            notes.append((_PITCH_OF[c], held))
    return notes


_PITCH_OF = {letter: i for i, letter in enumerate(fr.LETTERS)}


def _grace_group(canvas, src, notes, held_fermata=False):
    """Notes of a group on their pitches, stems to one height; the first beam joins them all, the
    two deeper beams join the gracenotes that are not held (a lone one gets stubs)."""
    if len(notes) == 1:
        pitch, held = notes[0]
        _grace_note(canvas, src, pitch, 0, flags=1 if held else 3)
        stems = [(0, 0)]
    else:
        stems = [_grace_note(canvas, src, p, i * fr.GRACE_STEP) for i, (p, _) in enumerate(notes)]
        bottom, top = fr.GRACE_BEAMS[0]
        canvas.rect(stems[0][0], bottom, stems[-1][1], top)
        i = 0
        while i < len(notes):
            if notes[i][1]:
                i += 1
                continue
            j = i
            while j + 1 < len(notes) and not notes[j + 1][1]:
                j += 1
            if j > i:
                left, right = stems[i][0], stems[j][1]
            elif i + 1 < len(notes):
                left, right = stems[i][0], stems[i][0] + GRACE_STUB
            else:
                left, right = stems[i][1] - GRACE_STUB, stems[i][1]
            for bottom, top in fr.GRACE_BEAMS[1:]:
                canvas.rect(left, bottom, right, top)
            i = j + 1
    if held_fermata:
        y0 = src.bounds("scripts.ufermata")[1]
        scale = fr.GRACE_SCALE * 1.2
        for (pitch, held), (left, right) in zip(notes, stems):
            if held:
                centre = (left + right) / 2.0 if len(notes) > 1 else fr.GRACE_STEM
                canvas.source_glyph("scripts.ufermata", centre, fr.GRACE_TOP + 40 - y0 * scale, scale)


def gracenotes(pitches):
    """A gracenote group as a piper reads it: small heads on their pitches, stems up to one height,
    three horizontal beams; a single gracenote has three flags instead."""

    def recipe(src):
        canvas = Canvas(src)
        _grace_group(canvas, src, [(p, False) for p in pitches])
        return fit(canvas, fr.PX, 2 * fr.PX)

    return recipe


def movement(data, held_fermata=False):
    """A piobaireachd movement drawn from its play data: its gracenotes beamed as one group, the
    notes it holds longer as small eighths; a fermata over the held note marks the long cadence."""

    def recipe(src):
        canvas = Canvas(src)
        _grace_group(canvas, src, parse_movement(data), held_fermata)
        return fit(canvas, fr.PX, 2 * fr.PX)

    return recipe


# -- staff furniture ----------------------------------------------------------------------------

def staff_bar(src):
    """Glyph 33: a thin bar exactly from the top of the top line to the top of the bottom line, so
    that its black box is the staff height."""
    canvas = Canvas(src)
    canvas.rect(0, fr.line_top(4), fr.BAR_THIN, fr.line_top(0))
    return Glyph(canvas, fr.BAR_THIN + 3 * fr.PX)


def bar_rects(parts, advance):
    """Bars drawn from the top line to the bottom of the bottom line, at (left, width) pairs."""

    def recipe(src):
        canvas = Canvas(src)
        for left, width in parts:
            canvas.rect(left, fr.line_top(4) - fr.LINE, left + width, fr.line_top(0))
        return Glyph(canvas, advance)

    return recipe


def _repeat_dots(src, x):
    """The two dots of a repeat in the spaces either side of the middle line; gives their width."""
    canvas = Canvas(src)
    for pitch in (fr.LA, fr.C):
        canvas.source_glyph("dots.dot", x, fr.pitch_y(pitch), fr.MELODY_SCALE)
    return canvas, _scaled_width(src, "dots.dot", fr.MELODY_SCALE)


def start_repeat(src):
    """Repeat dots after the thick and thin bars that the program draws at the left of the room."""
    thin_right = fr.BAR_THICK + fr.BAR_THICK // 2 + fr.BAR_THIN
    canvas, width = _repeat_dots(src, thin_right + 2 * fr.PX)
    return Glyph(canvas, int(round(thin_right + 2 * fr.PX + width + 3 * fr.PX)))


def end_repeat(src):
    """Repeat dots before the thin and thick bars that the program draws at the right of the room."""
    canvas, width = _repeat_dots(src, fr.PX)
    bars = fr.BAR_THIN + fr.BAR_THICK // 2 + fr.BAR_THICK
    return Glyph(canvas, int(round(fr.PX + width + 2 * fr.PX + bars)))


def clef(src):
    canvas = Canvas(src)
    canvas.source_glyph("clefs.G", 0, fr.pitch_y(fr.LG), fr.MELODY_SCALE)
    return fit(canvas, 2 * fr.PX, 2 * fr.PX)


ACCIDENTALS = {"sharp": "accidentals.sharp", "flat": "accidentals.flat", "natural": "accidentals.natural"}


def accidental(kind, pitch):
    def recipe(src):
        canvas = Canvas(src)
        canvas.source_glyph(ACCIDENTALS[kind], 0, fr.pitch_y(pitch), fr.MELODY_SCALE)
        return fit(canvas, fr.PX, fr.PX)

    return recipe


DIGIT_NAMES = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"]


DIGIT_GAP = 60  # white between the digits of a two-digit number, in source units


def _number(canvas, src, text, centre, baseline, scale):
    """A number centred on x = centre by its ink; its digits side by side, set by their ink with a
    little white between them, since the source digits' ink reaches past their advance."""
    names = [DIGIT_NAMES[int(c)] for c in text]
    inks = [src.bounds(n) for n in names]
    total = (sum(b[2] - b[0] for b in inks) + DIGIT_GAP * (len(names) - 1)) * scale
    x = centre - total / 2.0
    for n, b in zip(names, inks):
        canvas.source_glyph(n, x - b[0] * scale, baseline, scale)
        x += (b[2] - b[0] + DIGIT_GAP) * scale


def time_signature(top, bottom):
    """Stacked numbers, each filling half the staff."""

    def recipe(src):
        canvas = Canvas(src)
        _number(canvas, src, top, 0, fr.line_centre(2), fr.MELODY_SCALE)
        _number(canvas, src, bottom, 0, fr.line_centre(4), fr.MELODY_SCALE)
        return fit(canvas, 2 * fr.PX, 2 * fr.PX)

    return recipe


def common_time(cut):
    def recipe(src):
        canvas = Canvas(src)
        canvas.source_glyph("timesig.C22" if cut else "timesig.C44", 0, fr.line_centre(2), fr.MELODY_SCALE)
        return fit(canvas, 2 * fr.PX, 2 * fr.PX)

    return recipe


# -- connecting-mark metrics --------------------------------------------------------------------

def line_thickness(src):
    canvas = Canvas(src)
    canvas.rect(0, fr.line_top(0) - fr.LINE, fr.SPACE, fr.line_top(0))
    return Glyph(canvas, fr.SPACE)


def staff_lines(src):
    """Glyph 87: five lines on the staff line centres, a staff without a bar."""
    canvas = Canvas(src)
    for i in range(5):
        y = fr.line_centre(i)
        canvas.rect(0, y - fr.LEDGER // 2, 2 * fr.SPACE, y + fr.LEDGER // 2)
    return Glyph(canvas, 2 * fr.SPACE)


def beam_level(level):
    def recipe(src):
        canvas = Canvas(src)
        bottom, top = fr.BEAM_LEVELS[level]
        canvas.rect(0, bottom, fr.BEAM_STUB, top)
        return Glyph(canvas, fr.BEAM_STUB + fr.PX)

    return recipe


def timeline_bar(top):
    def recipe(src):
        canvas = Canvas(src)
        canvas.rect(0, top - fr.TIMELINE_THICK, fr.SPACE, top)
        return Glyph(canvas, fr.SPACE)

    return recipe


HOOK_ADVANCE = 4 * fr.PX


def timeline_hook(top):
    """End hook: its box is the hook stroke plus the bar thickness; it sits at the right of the
    room so that the ending closes against the bar line that follows."""

    def recipe(src):
        canvas = Canvas(src)
        left = HOOK_ADVANCE - fr.TIMELINE_THICK
        canvas.rect(left, top - fr.HOOK_LENGTH - fr.TIMELINE_THICK, HOOK_ADVANCE, top)
        return Glyph(canvas, HOOK_ADVANCE)

    return recipe


# -- words --------------------------------------------------------------------------------------

LABEL_LEFT = fr.TIMELINE_THICK + 2 * fr.PX  # clear of the start hook that the program draws


def timeline_label(text, top):
    def recipe(src):
        canvas = Canvas(src)
        end = draw_text(canvas, text, LABEL_LEFT, top - fr.LABEL_HEIGHT, fr.LABEL_HEIGHT)
        return Glyph(canvas, int(round(end + 2 * fr.PX)))

    return recipe


def text_before(text, cap=fr.LABEL_HEIGHT):
    """Words that end where they are placed (after a bar line or note), above the staff."""

    def recipe(src):
        canvas = Canvas(src)
        width = measure(text, cap)
        draw_text(canvas, text, -width - fr.PX, fr.TEXT_BASE, cap)
        return Glyph(canvas, fr.PX)

    return recipe


SEGNO_HEIGHT = fr.STAFF_HEIGHT
CODA_RING = 300  # outer radius of the coda's circle
CODA_RING_THICK = 52
CODA_LINE_THICK = 34
CODA_OVERHANG = 140  # how far the cross reaches out past the circle
CODA_BOTTOM = fr.line_top(0) + 2 * fr.PX


def segno(src):
    """The segno as tall as the staff, its ink starting where it is placed (the layout sets it on the
    ink of the note it stands over)."""
    canvas = Canvas(src)
    name = "scripts.segno"
    x0, y0, _, y1 = src.bounds(name)
    scale = SEGNO_HEIGHT / float(y1 - y0)
    canvas.source_glyph(name, fr.PX - x0 * scale, fr.TEXT_BASE - y0 * scale, scale)
    return Glyph(canvas, int(round(canvas.bounds()[2] + fr.PX)))


def _coda_sign(canvas, cx, cy):
    """A circle crossed by an upright and a level line that reach out past it."""
    outer, inner = CODA_RING, CODA_RING - CODA_RING_THICK
    steps = 40
    for k in range(steps):
        a0, a1 = 2 * math.pi * k / steps, 2 * math.pi * (k + 1.05) / steps
        canvas.polygon([(cx + outer * math.cos(a0), cy + outer * math.sin(a0)),
                        (cx + outer * math.cos(a1), cy + outer * math.sin(a1)),
                        (cx + inner * math.cos(a1), cy + inner * math.sin(a1)),
                        (cx + inner * math.cos(a0), cy + inner * math.sin(a0))])
    reach = CODA_RING + CODA_OVERHANG
    half = CODA_LINE_THICK / 2.0
    canvas.rect(cx - half, cy - reach, cx + half, cy + reach)
    canvas.rect(cx - reach, cy - half, cx + reach, cy + half)


def coda(word=None):
    """Coda sign above the staff, centred where it is placed; a word may follow it."""

    def recipe(src):
        canvas = Canvas(src)
        reach = CODA_RING + CODA_OVERHANG
        cx = fr.PX + reach if word else 0
        _coda_sign(canvas, cx, CODA_BOTTOM + reach)
        if word:
            draw_text(canvas, word, cx + reach + 2 * fr.PX, CODA_BOTTOM + reach - fr.LABEL_HEIGHT / 2,
                      fr.LABEL_HEIGHT)
        return Glyph(canvas, int(round(max(0, canvas.bounds()[2]) + fr.PX)))

    return recipe


TUPLET_SCALE = fr.MELODY_SCALE * 0.45


def tuplet_number(text):
    """The numeral over a run or tuplet bracket ('3', or '4:6' for four in the time of six); the
    program places it by its ink, so only its size matters here."""

    def recipe(src):
        return fit(_numeral(src, text.split(":")), fr.PX, fr.PX)

    return recipe


def _numeral(src, parts):
    canvas = Canvas(src)
    x = 0.0
    height = 500 * TUPLET_SCALE
    for i, part in enumerate(parts):
        if i:
            for dy in (0.25, 0.7):
                canvas.disc(x + 40, fr.TEXT_BASE + height * dy, 24)
            x += 80
        for char in part:
            name = DIGIT_NAMES[int(char)]
            canvas.source_glyph(name, x, fr.TEXT_BASE, TUPLET_SCALE)
            x += src.width(name) * TUPLET_SCALE
    return canvas


def tie_mark(src):
    """A small tie: the program draws ties itself; this glyph only gives the symbol a face."""
    canvas = Canvas(src)
    outer = [(300 * k / 16.0, fr.TEXT_BASE + 90 * math.sin(math.pi * k / 16.0)) for k in range(17)]
    inner = [(300 * k / 16.0, fr.TEXT_BASE + 60 * math.sin(math.pi * k / 16.0)) for k in range(16, -1, -1)]
    canvas.polygon(outer + inner)
    return fit(canvas, fr.PX, fr.PX)
