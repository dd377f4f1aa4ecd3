"""The vertical frame shared by every glyph of the eight music fonts.

All fonts use one em and one baseline, so a glyph drawn at a bar's y lands on its pitch whatever
font it comes from. Units are font units (y up, baseline 0). At the reference height of 130 pixels
per em one pixel is exactly PX units, and every horizontal edge that the layout measures (staff
glyph, line thickness, beam levels, time-line bars and hooks) lies on a whole pixel there.
"""

UPEM = 2600
PX = UPEM // 130  # font units per pixel at 130 pixels per em

# The cell: ascent + descent is the em, so the cell height equals the requested pixel height.
ASCENT = 1100
DESCENT = 1500

# Staff: the top edge of the top line is the baseline; lines go down by one staff space. A staff
# line is drawn by the program from its top edge downwards, LINE units thick.
SPACE = 220  # 11 px at 130 ppem: four spaces make a 44 px staff, a multiple of 4
LINE = PX
STAFF_HEIGHT = 4 * SPACE


def line_top(index):
    """Top edge of staff line index (0 = top line, 4 = bottom line)."""
    return -SPACE * index


def line_centre(index):
    return line_top(index) - LINE // 2


# Chanter scale, lowest first: low G on the second line from the bottom, then every step half a
# space higher, high A on the first ledger line above the staff.
PITCHES = ["LG", "LA", "B", "C", "D", "E", "F", "HG", "HA"]
LETTERS = ["g", "a", "b", "c", "d", "e", "f", "G", "A"]
LG, LA, B, C, D, E, F, HG, HA = range(9)


def pitch_y(pitch):
    """Vertical centre of a note head of this pitch."""
    return line_centre(3) + pitch * SPACE // 2


def on_line(pitch):
    return pitch % 2 == 0


def dot_y(pitch):
    """Centre of the space that holds the dot of a note: its own space, or the one above a line."""
    return pitch_y(pitch + 1) if on_line(pitch) else pitch_y(pitch)


# Ledger lines are drawn a little heavier than a pixel: hinting rasterisers drop a horizontal
# band exactly one pixel high on the grid.
LEDGER = 26
HA_LEDGER = (line_centre(-1) + LEDGER // 2, line_centre(-1) - LEDGER // 2)  # top, bottom

# The source font draws a staff space as 250 of its units.
MELODY_SCALE = SPACE / 250
GRACE_SCALE = MELODY_SCALE * 0.6

# Melody notes: stems down on the left of the head, all ending at one height below the staff.
STEM = 30
STEM_END = -1440
# Beam levels as the program draws them from glyphs 88..90: each glyph's black box is the beam of
# its level; the drawn beam reaches one pixel lower than the box, to the stem end.
BEAM_STUB = 200
BEAM_LEVELS = [(-1420, -1320), (-1240, -1140), (-1060, -960)]  # (bottom, top) of the glyph box

# Gracenotes: stems up on the right of the head, all ending at one height above the staff, where
# three horizontal beams hang.
GRACE_STEM = 18
GRACE_TOP = 660
GRACE_BEAMS = [(620, 660), (540, 580), (460, 500)]  # (bottom, top), first beam at the stem tips
GRACE_STEP = 230  # distance between the heads of a group
GRACE_LEDGER_OVERHANG = 30

# Time lines (endings): the bar and its hooks, ordinary and 'bis. The label of an ending sits under
# its bar, right of its start hook.
TIMELINE_TOP = 1000
BIS_TOP = ASCENT
TIMELINE_THICK = 2 * PX
HOOK_LENGTH = SPACE  # the program draws a hook as the hook glyph's height less the bar thickness
LABEL_HEIGHT = 180  # cap height of the lettering
TIMELINE_LABEL_TOP = TIMELINE_TOP - TIMELINE_THICK - 2 * PX
BIS_LABEL_TOP = BIS_TOP - TIMELINE_THICK - 2 * PX
# Texts above the staff (repeat instructions): between the gracenote beams and the endings.
TEXT_BASE = GRACE_TOP + 80

BAR_THIN = 2 * PX
BAR_THICK = 6 * PX

# OS/2 average width, the same in every font so that condensing by Hx / H treats all fonts alike.
AVERAGE_WIDTH = 1000
