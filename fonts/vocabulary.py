"""The symbol table: every symbol of the notation with its font, glyph code, dictionary attributes,
how it sounds and how its glyph is drawn. Both the fonts and the FontMap sections of the settings
file are generated from this one table.

Play data follows the performance rules: melody notes are a note letter and the note value;
gracenotes and movements are note letters (g a b c d e f G A), each optionally followed by a
gracenote duration code. Accidentals carry their key (#f, $b, ^c).
"""

from dataclasses import dataclass

import frame as fr
import glyphs as gl

FIRST_CODE = 33
LAST_CODE = {1: 171}
LAST_CODE_OTHER = 127
# Codes kept free although the dictionary could read them: 127 and the C1 control range are not
# printable characters for every text engine, nor are no-break space and soft hyphen.
UNSAFE_CODES = set(range(127, 161)) | {173}


@dataclass
class Symbol:
    name: str  # empty for glyphs that the program uses by code only
    font: int
    category: str
    pitch: int
    tail: str
    value: int
    kind: str
    data: str
    recipe: object
    code: int = 0
    fixed: bool = False  # the program uses this code by number

    def ini_value(self):
        attributes = "(%s,%s,%s,%d)" % (self.category, fr.PITCHES[self.pitch], self.tail, self.value)
        return " ".join(part for part in (self.name, attributes, self.kind, self.data) if part)


class Table:
    def __init__(self):
        self.symbols = []

    def add(self, name, font, category, recipe, pitch=fr.LG, tail="A", value=0, kind="no_sound", data="", code=0):
        symbol = Symbol(name, font, category, pitch, tail, value, kind, data, recipe, code, code != 0)
        self.symbols.append(symbol)
        return symbol

    def assign_codes(self):
        taken = {(s.font, s.code) for s in self.symbols if s.fixed}
        next_code = {}
        for s in self.symbols:
            if s.fixed:
                continue
            code = next_code.get(s.font, FIRST_CODE)
            while (s.font, code) in taken or code in UNSAFE_CODES:
                code += 1
            if code > LAST_CODE.get(s.font, LAST_CODE_OTHER):
                raise ValueError("font %d is full at %s" % (s.font, s.name))
            s.code = code
            taken.add((s.font, code))
            next_code[s.font] = code + 1

    def font(self, number):
        return sorted((s for s in self.symbols if s.font == number), key=lambda s: s.code)


# -- embellishment formulas (what a piper plays before the melody note) ----------------------------

L = fr.LETTERS  # pitch index -> note letter
PITCH_OF = {letter: i for i, letter in enumerate(L)}
SUFFIX = ["lg", "la", "b", "c", "d", "e", "f", "hg", "ha"]


def pitches_of(data):
    return [PITCH_OF[c] for c in data if c in PITCH_OF]


# Doubling: gracenote, the note, the upper gracenote.
DOUBLING_UPPER = {fr.LG: "d", fr.LA: "d", fr.B: "d", fr.C: "d", fr.D: "e", fr.E: "f", fr.F: "G"}
# Strike gracenote below each note (D has its heavy low G and light C form).
STRIKE_BELOW = {fr.LA: "g", fr.B: "g", fr.C: "g", fr.D: "g", fr.E: "a", fr.F: "e", fr.HG: "f"}
# Pele: the note, the upper gracenote, the note again, then the strike.
PELE_UPPER = {fr.LA: "e", fr.B: "e", fr.C: "e", fr.D: "e", fr.E: "f", fr.F: "G", fr.HG: "A"}

STRIKE_COLUMNS = [(fr.LA, "la", "g"), (fr.B, "b", "g"), (fr.C, "c", "g"), (fr.D, "d", "g"), (fr.D, "ld", "c"),
                  (fr.E, "e", "a"), (fr.F, "f", "e"), (fr.HG, "hg", "f")]


def _light(suffix):
    """Light D forms are written with an l in front of the whole name: lgstd, ltstd, lhstd."""
    return suffix.startswith("l") and suffix != "la"


def build():
    t = Table()
    melody_font = 2
    beamed_font = 3

    # ---- font 1: staff, bar lines, clef, key and accidentals, time, endings, repeat signs --------
    t.add("!", 1, "CAT_BAR", gl.staff_bar, code=33)
    t.add("", 1, "", gl.bar_rects([(0, fr.BAR_THICK)], fr.BAR_THICK + 3 * fr.PX), code=34)
    t.add("!t", 1, "CAT_END_SECTION", gl.bar_rects([(fr.PX, fr.BAR_THIN)], fr.PX + fr.BAR_THIN), code=35)
    thin_at = fr.BAR_THICK + fr.BAR_THICK // 2
    t.add("I!", 1, "CAT_START_SECTION", gl.bar_rects([(0, fr.BAR_THICK), (thin_at, fr.BAR_THIN)],
                                                     thin_at + fr.BAR_THIN + 3 * fr.PX))
    end_advance = fr.PX + fr.BAR_THIN + fr.BAR_THICK // 2 + fr.BAR_THICK
    t.add("!I", 1, "CAT_END_SECTION", gl.bar_rects([(fr.PX, fr.BAR_THIN), (end_advance - fr.BAR_THICK, fr.BAR_THICK)],
                                                   end_advance))
    t.add("I!''", 1, "CAT_START_SECTION", gl.start_repeat)
    t.add("''!I", 1, "CAT_END_SECTION", gl.end_repeat)
    # The double bar's two thin lines are drawn by the program; the glyph adds nothing to them.
    t.add("!!", 1, "CAT_BAR", gl.empty(fr.BAR_THIN + 3 * fr.PX))
    t.add("&", 1, "CAT_G_CLEF", gl.clef)

    for kind, prefix, key in (("sharp", "sharp", "#"), ("natural", "natural", "^"), ("flat", "flat", "$")):
        for p in range(9):
            t.add(prefix + SUFFIX[p], 1, "CAT_NOTE_CHANGE", gl.accidental(kind, p), pitch=p, data=key + L[p])

    t.add("C", 1, "CAT_TIME_SIGNATURE", gl.common_time(False))
    t.add("C_", 1, "CAT_TIME_SIGNATURE", gl.common_time(True))
    for beats, unit in ((2, 2), (3, 2), (4, 2), (2, 4), (3, 4), (4, 4), (5, 4), (6, 4), (7, 4), (9, 4),
                        (3, 8), (5, 8), (6, 8), (7, 8), (9, 8), (12, 8), (15, 8), (18, 8), (21, 8), (24, 8),
                        (3, 16), (6, 16), (9, 16), (12, 16)):
        t.add("%d_%d" % (beats, unit), 1, "CAT_TIME_SIGNATURE", gl.time_signature(str(beats), str(unit)))

    t.add("", 1, "", gl.timeline_bar(fr.TIMELINE_TOP), code=72)
    t.add("_'", 1, "CAT_END_TIMELINE", gl.timeline_hook(fr.TIMELINE_TOP), code=71)
    t.add("", 1, "", gl.timeline_bar(fr.BIS_TOP), code=54)
    t.add("_'bis", 1, "CAT_END_TIMELINE_BIS", gl.timeline_hook(fr.BIS_TOP), code=53)
    endings = [("'1", "1st"), ("'2", "2nd")]
    endings += [("'2%d" % part, "2 of %d" % part) for part in range(2, 9)]
    endings += [("'224", "2 of 2,4"), ("'intro", "intro"), ("'si", "1st time"), ("'do", "on D.S.")]
    for name, label in endings:
        t.add(name, 1, "CAT_START_TIMELINE", gl.timeline_label(label, fr.TIMELINE_LABEL_TOP))
    t.add("'bis", 1, "CAT_START_TIMELINE", gl.timeline_label("bis", fr.BIS_LABEL_TOP))

    t.add("segno", 1, "CAT_SIGN", gl.segno)
    t.add("coda", 1, "CAT_SIGN_REPEAT", gl.coda())
    t.add("codasection", 1, "CAT_SIGN_REPEAT", gl.coda(word="Coda"))
    t.add("fine", 1, "CAT_SIGN_REPEAT", gl.text_before("Fine"))
    t.add("dalsegno", 1, "CAT_SIGN_REPEAT", gl.text_before("D.S."))
    t.add("dacapoalfine", 1, "CAT_SIGN_REPEAT", gl.text_before("D.C. al Fine"))
    t.add("dacapoalcoda", 1, "CAT_SIGN_REPEAT", gl.text_before("D.C. al Coda"))

    # ---- fonts 2 and 3: melody notes and rests -------------------------------------------------
    for value in (1, 2, 4, 8, 16, 32):
        for p in range(9):
            t.add("%s_%d" % (fr.PITCHES[p], value), melody_font, "CAT_MELODY_NO_TAIL", gl.melody_note(p, value, False),
                  pitch=p, tail="N", value=value, kind="melody", data="%s%d" % (L[p], value))
    for value in (1, 2, 4, 8, 16, 32):
        t.add("REST_%d" % value, melody_font, "CAT_REST", gl.rest(value), pitch=fr.B, value=value, kind="melody",
              data="b%d" % value)

    t.add("", beamed_font, "", gl.line_thickness, code=57)
    t.add("", beamed_font, "", gl.high_a_reference, code=77)
    t.add("", beamed_font, "", gl.staff_lines, code=87)
    for level in range(3):
        t.add("", beamed_font, "", gl.beam_level(level), code=88 + level)
    for value in (8, 16, 32):
        for letter, category, tail in (("l", "CAT_MELODY_LEFT_TAIL", "L"), ("r", "CAT_MELODY_RIGHT_TAIL", "R")):
            for p in range(9):
                t.add("%s%s_%d" % (fr.PITCHES[p], letter, value), beamed_font, category, gl.melody_note(p, value, True),
                      pitch=p, tail=tail, value=value, kind="melody", data="%s%d" % (L[p], value))

    # ---- font 4: single gracenotes, strikes, doublings -----------------------------------------
    def embellishment(name, font, data, pitch, category="CAT_EMBELISHMENTS"):
        t.add(name, font, category, gl.gracenotes(pitches_of(data)), pitch=pitch, kind="embellishment", data=data)

    for p, name in ((fr.LA, "ag"), (fr.B, "bg"), (fr.C, "cg"), (fr.D, "dg"), (fr.E, "eg"), (fr.F, "fg"),
                    (fr.HG, "gg"), (fr.HA, "tg")):
        embellishment(name, 4, L[p], p, "CAT_GRACENOTES")
    for p in range(9):
        embellishment("str" + SUFFIX[p], 4, L[p], p, "CAT_STRIKES")
    for p in range(9):
        if p == fr.HG:
            data = "Gf"
        elif p == fr.HA:
            data = "AG"
        else:
            data = "G" + L[p] + DOUBLING_UPPER[p]
        embellishment("db" + SUFFIX[p], 4, data, p)
    for p in range(fr.HG):
        embellishment("tdb" + SUFFIX[p], 4, "A" + L[p] + DOUBLING_UPPER[p], p)
    for p in range(fr.HG):
        embellishment("hdb" + SUFFIX[p], 4, L[p] + DOUBLING_UPPER[p], p)

    # ---- font 5: gracenote strikes and peles ---------------------------------------------------
    for prefix, lead in (("gst", "G"), ("tst", "A"), ("hst", "")):
        for p, suffix, below in STRIKE_COLUMNS:
            if prefix == "gst" and p == fr.HG:
                continue
            name = ("l" + prefix + suffix[1:]) if _light(suffix) else prefix + suffix
            embellishment(name, 5, lead + L[p] + below, p)
    for prefix, lead in (("pel", "G"), ("tpel", "A"), ("hpel", "")):
        for p, suffix, below in STRIKE_COLUMNS:
            if prefix == "pel" and p == fr.HG:
                continue
            name = ("l" + prefix + suffix[1:]) if _light(suffix) else prefix + suffix
            embellishment(name, 5, lead + L[p] + PELE_UPPER[p] + L[p] + below, p)

    # ---- font 6: birls, throws, grips, taorluaths, bubblys -------------------------------------
    embellishment("brl", 6, "gag", fr.LA)
    embellishment("abr", 6, "agag", fr.LA)
    embellishment("gbr", 6, "Gagag", fr.LA)
    embellishment("tbr", 6, "Aagag", fr.LA)
    embellishment("thrd", 6, "gdc", fr.D)
    embellishment("hvthrd", 6, "gdgc", fr.D)
    embellishment("grp", 6, "gdg", fr.LG)
    embellishment("grpb", 6, "gbg", fr.LG)
    grip_columns = [(fr.LA, "la"), (fr.B, "b"), (fr.C, "c"), (fr.D, "d"), (fr.D, "db"), (fr.E, "e"), (fr.F, "f"),
                    (fr.HG, "hg"), (fr.HA, "ha")]
    for prefix, lead, last in (("ggrp", "G", fr.F), ("tgrp", "A", fr.HG), ("hgrp", "", fr.HA)):
        for p, suffix in grip_columns:
            if p > last:
                continue
            grip = "gbg" if suffix == "db" else "gdg"
            embellishment(prefix + suffix, 6, lead + L[p] + grip, p)
    embellishment("tar", 6, "gdge", fr.LA)
    embellishment("tarb", 6, "gbge", fr.LA)
    embellishment("bubly", 6, "gdgcg", fr.B)
    embellishment("hbubly", 6, "bgcg", fr.B)

    # ---- font 7: piobaireachd ------------------------------------------------------------------
    # Every movement is drawn as its gracenotes and takes room before the note as an embellishment
    # does; the category decides how it is timed against the notes around it.
    def movement(name, category, data, pitch, held_fermata=False):
        t.add(name, 7, category, gl.movement(data, held_fermata), pitch=pitch, kind="embellishment", data=data)

    for name, data in (("cadged", "Ge3d"), ("cadge", "Ge3"), ("caded", "e3d"), ("cade", "e3")):
        movement(name, "CAT_CADENCE", data, fr.E)
        movement("f" + name, "CAT_CADENCE", data.replace("3", "0"), fr.E, held_fermata=True)
    # The same cadences taking their time from the note they lead to.
    for name, data in (("ocadged", "Ge3d"), ("ocadge", "Ge3"), ("ocaded", "e3d")):
        movement(name, "CAT_EMBELISHMENTS", data, fr.E)
    # Echo beats, written after the note they repeat: a gracenote, then the note struck again.
    for p in range(9):
        grace = "A" if p == fr.HG else "G"
        movement("echo" + SUFFIX[p], "CAT_EMBELISHMENTS", grace + L[p] + "3", p)
    movement("darodo", "CAT_EMBELISHMENTS", "gdgcg", fr.B)
    # Taorluath and crunluath with their breabach, fosgailte and a mach forms.
    for name, data in (("taor", "gdge"), ("taorb", "gbge"), ("crun", "gdgeafa"), ("crunb", "gbgeafa")):
        movement(name, "CAT_EMBELISHMENTS", data, fr.LA)
    for p in (fr.LA, fr.B, fr.C):
        movement("taorfos" + SUFFIX[p], "CAT_EMBELISHMENTS", "g" + L[p] + "e", p)
        movement("crunfos" + SUFFIX[p], "CAT_EMBELISHMENTS", "g" + L[p] + "eafa", p)
    # The a mach forms are played from the theme note and end on E.
    for p in (fr.B, fr.C, fr.D):
        movement("taormach" + SUFFIX[p], "CAT_EMBELISHMENTS", "g" + L[p] + "ge", p)
        movement("crunmach" + SUFFIX[p], "CAT_EMBELISHMENTS", "g" + L[p] + "geafa", p)

    # ---- font 8: dots, fermatas, ties, runs and tuplets ----------------------------------------
    for p in range(9):
        t.add("'" + SUFFIX[p], 8, "CAT_DOTS", gl.dots(p, 1), pitch=p, kind="dot")
    for p in range(9):
        t.add("''" + SUFFIX[p], 8, "CAT_DOTS", gl.dots(p, 2), pitch=p, kind="doubledot")
    for p in range(9):
        t.add("fermat" + SUFFIX[p], 8, "CAT_FERMATA", gl.fermata(p), pitch=p, kind="fermata")
    t.add("^t", 8, "CAT_TIES", gl.tie_mark)
    t.add("^ts", 8, "CAT_TIES_START", gl.tie_mark)
    t.add("^te", 8, "CAT_TIES_END", gl.tie_mark)
    t.add("^3", 8, "CAT_RUNS_OF_3", gl.tuplet_number("3"), kind="run_of_3")
    t.add("^3s", 8, "CAT_RUNS_OF_3_START", gl.tuplet_number("3"))
    t.add("^3e", 8, "CAT_RUNS_OF_3_END", gl.tuplet_number("3"), kind="run_of_3")
    for tag, label, kind in (("2", "2", "duplet"), ("4", "4", "quadruplet"), ("5", "5", "quintuplet"),
                             ("6", "6", "sextuplet"), ("7", "7", "septuplet"), ("46", "4:6", "quadsex"),
                             ("54", "5:4", "quinquad"), ("76", "7:6", "septsex")):
        t.add("^%ss" % tag, 8, "CAT_RUNS_OF_3_START", gl.tuplet_number(label))
        t.add("^%se" % tag, 8, "CAT_RUNS_OF_3_END", gl.tuplet_number(label), kind=kind)

    t.assign_codes()
    return t
