"""Checks the generated music fonts and settings file against what the program relies on.

Generates into a temporary folder of its own: the settings file beside the program is the user's too, and
running the program writes into it.
"""

import math
import os
import re
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TOOL_DIR = os.path.dirname(HERE)
sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, TOOL_DIR)

from fontTools.pens.boundsPen import BoundsPen  # noqa: E402
from fontTools.ttLib import TTFont  # noqa: E402

import frame as fr  # noqa: E402
import vocabulary  # noqa: E402
from outlines import Canvas, SourceFont  # noqa: E402

CATEGORIES = ["CAT_MELODY_NO_TAIL", "CAT_MELODY_RIGHT_TAIL", "CAT_MELODY_LEFT_TAIL", "CAT_DOTS", "CAT_EMBELISHMENTS",
              "CAT_GRACENOTES", "CAT_STRIKES", "CAT_RUNS_OF_3", "CAT_TIES", "CAT_START_TIMELINE", "CAT_END_TIMELINE",
              "CAT_TIME_SIGNATURE", "CAT_START_SECTION", "CAT_END_SECTION", "CAT_G_CLEF", "CAT_BEAT_SEPARATOR",
              "CAT_BAR", "CAT_FERMATA", "CAT_RUNS_OF_3_START", "CAT_RUNS_OF_3_END", "CAT_TIES_START", "CAT_TIES_END",
              "CAT_PIOB_OVERNEXT", "CAT_PIOB_UNDERPREV", "CAT_PIOB_UNDERNEXT", "CAT_PIOB_UNDERNEXT_CAMACH",
              "CAT_NOTE_CHANGE", "CAT_CADENCE", "CAT_SIGN", "CAT_SIGN_REPEAT", "CAT_REST", "CAT_END_TIMELINE_BIS"]
PLAY_KINDS = {"embellishment", "melody", "dot", "doubledot", "run_of_3", "no_sound", "fermata", "duplet",
              "quadruplet", "quintuplet", "sextuplet", "septuplet", "quadsex", "quinquad", "septsex"}
FIXED = {1: [33, 34, 35, 53, 54, 71, 72], 3: [57, 77, 87, 88, 89, 90]}
RESERVED = ("emmentaler", "feta")
PPEM = 130

_generated = None
_generated_at = None


def setUpModule():
    global _generated, _generated_at
    _generated = tempfile.TemporaryDirectory(prefix="tlv-fonts-")
    _generated_at = time.time()
    generate(_generated.name)


def tearDownModule():
    _generated.cleanup()


def data_dir():
    return _generated.name


def generate(folder):
    subprocess.run([sys.executable, os.path.join(TOOL_DIR, "generate.py"), folder], check=True)


def read_ini(path):
    """Sections of key = value lines, in file order."""
    sections = {}
    current = None
    with open(path, "rb") as f:
        raw = f.read()
    for line in raw.decode("ascii").split("\r\n"):
        if line.startswith("[") and line.endswith("]"):
            current = sections.setdefault(line[1:-1], [])
        elif "=" in line and not line.startswith(";"):
            key, value = line.split("=", 1)
            current.append((key, value))
    return raw, sections


def font_maps(sections):
    """(map number, code, name, category, pitch, tail, value, kind, data) for every FontMap entry."""
    entries = []
    for number in range(1, 9):
        for key, value in sections.get("FontMap%d" % number, []):
            tokens = value.split()
            match = re.fullmatch(r"\((\w+),(\w+),([NLRA]),(\d+)\)", tokens[1])
            if not match:
                raise AssertionError("FontMap%d %s: bad attributes %r" % (number, key, tokens[1]))
            kind = tokens[2] if len(tokens) > 2 else ""
            data = tokens[3] if len(tokens) > 3 else ""
            entries.append((number, int(key), tokens[0], match.group(1), match.group(2), match.group(3),
                            int(match.group(4)), kind, data, len(tokens)))
    return entries


def ink_bounds(font, code):
    glyph_set = font.getGlyphSet()
    name = font.getBestCmap().get(code)
    pen = BoundsPen(glyph_set)
    glyph_set[name].draw(pen)
    return pen.bounds


def pixel_box(font, code, ppem=PPEM):
    """The black box as a rasteriser reports it: the outline scaled and rounded outward, measured
    from the top of the cell (y down)."""
    x0, y0, x1, y1 = ink_bounds(font, code)
    k = ppem / font["head"].unitsPerEm
    ascent = font["hhea"].ascent * k
    left, right = math.floor(x0 * k + 1e-9), math.ceil(x1 * k - 1e-9)
    top, bottom = math.floor(ascent - y1 * k + 1e-9), math.ceil(ascent - y0 * k - 1e-9)
    return left, top, right - left, bottom - top


class GeneratedData(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        folder = data_dir()
        cls.fonts = {n: TTFont(os.path.join(folder, "TLV%d.ttf" % n)) for n in range(1, 9)}
        cls.raw, cls.sections = read_ini(os.path.join(folder, "TLV32.INI"))
        cls.entries = font_maps(cls.sections)

    def test_fixed_codes_have_ink(self):
        for number, codes in FIXED.items():
            cmap = self.fonts[number].getBestCmap()
            for code in codes:
                with self.subTest(font=number, code=code):
                    self.assertIn(code, cmap)
                    self.assertIsNotNone(ink_bounds(self.fonts[number], code))

    def test_cell_height_is_the_em(self):
        for number, font in self.fonts.items():
            with self.subTest(font=number):
                upem = font["head"].unitsPerEm
                hhea, os2 = font["hhea"], font["OS/2"]
                self.assertEqual(hhea.ascent - hhea.descent, upem)
                self.assertEqual(hhea.lineGap, 0)
                self.assertEqual(os2.sTypoAscender - os2.sTypoDescender, upem)
                self.assertEqual(os2.sTypoLineGap, 0)
                self.assertEqual(os2.usWinAscent + os2.usWinDescent, upem)
                self.assertEqual(hhea.ascent, os2.sTypoAscender)
                self.assertEqual(hhea.ascent, os2.usWinAscent)
                # One average width for all fonts, so that condensing treats them alike.
                self.assertEqual(os2.xAvgCharWidth, self.fonts[1]["OS/2"].xAvgCharWidth)
                self.assertGreater(os2.xAvgCharWidth, 0)

    def test_staff_glyph_is_a_multiple_of_four_at_the_reference_height(self):
        _, _, width, height = pixel_box(self.fonts[1], 33)
        self.assertEqual(height % 4, 0, height)
        self.assertEqual(height, 4 * fr.SPACE * PPEM // fr.UPEM)
        # The outline edges lie on whole pixels there, so no rasteriser can round it otherwise.
        x0, y0, x1, y1 = ink_bounds(self.fonts[1], 33)
        for edge in (y0, y1):
            self.assertEqual(edge * PPEM % self.fonts[1]["head"].unitsPerEm, 0, edge)
        self.assertEqual(width, pixel_box(self.fonts[1], 35)[2])  # a staff's last bar is a thin bar
        self.assertGreater(pixel_box(self.fonts[1], 34)[2], width)
        self.assertGreaterEqual(pixel_box(self.fonts[3], 57)[3], 1)

    def test_beamed_stems_end_where_the_drawn_beam_ends(self):
        # A beam level is drawn from the glyph's ink top for its ink height plus one unit.
        _, top, _, height = pixel_box(self.fonts[3], 88)
        beam_bottom = top + height + 1
        beam_tops = [pixel_box(self.fonts[3], 88 + level)[1] for level in range(3)]
        self.assertEqual(beam_tops, sorted(beam_tops, reverse=True))  # deeper levels lie higher
        _, staff_top, _, staff_height = pixel_box(self.fonts[1], 33)
        self.assertGreater(beam_tops[2], staff_top + staff_height)  # all below the bottom line
        for number, code, name, category, *_ in self.entries:
            if category in ("CAT_MELODY_RIGHT_TAIL", "CAT_MELODY_LEFT_TAIL"):
                with self.subTest(name=name):
                    _, ink_top, _, ink_height = pixel_box(self.fonts[number], code)
                    self.assertEqual(ink_top + ink_height, beam_bottom)

    def test_high_a_reference_head_covers_the_beamed_high_a_notes(self):
        font3 = self.fonts[3]
        reference = ink_bounds(font3, 77)
        advance = font3["hmtx"][font3.getBestCmap()[77]][0]
        for number, code, name, category, pitch, *_ in self.entries:
            if pitch == "HA" and category in ("CAT_MELODY_RIGHT_TAIL", "CAT_MELODY_LEFT_TAIL"):
                with self.subTest(name=name):
                    font = self.fonts[number]
                    # Drawn centred by advance widths, so equal advances put it exactly on the note.
                    self.assertEqual(font["hmtx"][font.getBestCmap()[code]][0], advance)
                    note = ink_bounds(font, code)
                    self.assertLess(reference[0], note[0])  # its ledger reaches out on both sides
                    self.assertGreater(reference[2], note[0] + (note[2] - note[0]) * 0.9)
                    self.assertAlmostEqual(reference[3], note[3], delta=2)  # same head on the same pitch

    def test_melody_heads_stand_on_their_pitch(self):
        for number, code, name, category, pitch, tail, value, *_ in self.entries:
            if category in ("CAT_MELODY_NO_TAIL", "CAT_MELODY_RIGHT_TAIL", "CAT_MELODY_LEFT_TAIL"):
                with self.subTest(name=name):
                    top = ink_bounds(self.fonts[number], code)[3]
                    head_half = 136 * fr.MELODY_SCALE
                    self.assertAlmostEqual(top, fr.pitch_y(fr.PITCHES.index(pitch)) + head_half, delta=3)
                    self.assertEqual(name.split("_")[0].rstrip("lr"), pitch)
                    self.assertEqual(name.split("_")[1], str(value))

    def test_every_entry_has_a_glyph_and_a_key_in_range(self):
        for number, code, name, *_ in self.entries:
            with self.subTest(font=number, name=name):
                self.assertGreaterEqual(code, 32)
                self.assertLessEqual(code, 171 if number == 1 else 127)
                self.assertIn(code, self.fonts[number].getBestCmap())
        for number in range(1, 8):
            self.assertTrue(self.sections.get("FontMap%d" % number), "FontMap%d is empty" % number)

    def test_entries_follow_the_value_grammar(self):
        names = [e[2] for e in self.entries]
        self.assertEqual(len(names), len(set(names)), "a name in two places shadows the later one")
        self.assertNotIn("_rnc", names)
        for number, code, name, category, pitch, tail, value, kind, data, count in self.entries:
            with self.subTest(name=name):
                self.assertIn(category, CATEGORIES)
                self.assertIn(pitch, fr.PITCHES)
                self.assertIn(kind, PLAY_KINDS)
                self.assertLessEqual(count, 4)
                if kind == "melody":
                    self.assertRegex(data, r"^[gabcdefGA](1|2|4|8|16|32)$")
                    self.assertEqual(int(data[1:]), value)
                elif kind == "embellishment":
                    self.assertRegex(data, r"^([gabcdefGA][0-9~*]?)+$")
                if category == "CAT_NOTE_CHANGE":
                    self.assertRegex(data, r"^[#$^][gabcdefGA]$")
                if category.startswith("CAT_MELODY"):
                    self.assertEqual(tail, {"CAT_MELODY_NO_TAIL": "N", "CAT_MELODY_RIGHT_TAIL": "R",
                                            "CAT_MELODY_LEFT_TAIL": "L"}[category])

    def test_names_the_program_matches(self):
        by_name = {e[2]: e for e in self.entries}
        self.assertIn(by_name["!"][3], ("CAT_START_SECTION", "CAT_BAR"))
        self.assertEqual(by_name["&"][3], "CAT_G_CLEF")
        self.assertEqual(by_name["^3e"][3], "CAT_RUNS_OF_3_END")
        for name in ("fine", "coda", "dalsegno", "dacapoalfine", "dacapoalcoda", "codasection"):
            self.assertIn(name, by_name)
        # A sign of this category switches the dal segno repeat on; only the segno may have it.
        self.assertEqual([e[2] for e in self.entries if e[3] == "CAT_SIGN"], ["segno"])
        self.assertEqual(by_name["sharpf"][8], "#f")
        self.assertEqual(by_name["sharpc"][8], "#c")

    def test_no_reserved_font_names(self):
        for number, font in self.fonts.items():
            with self.subTest(font=number):
                for record in font["name"].names:
                    text = record.toUnicode().lower()
                    for reserved in RESERVED:
                        self.assertNotIn(reserved, text, (record.nameID, text))
                self.assertEqual(font["name"].getDebugName(1), "TLV%d" % number)
                self.assertEqual(font["name"].getDebugName(6), "TLV%d-Regular" % number)
                self.assertIn("Open Font License", font["name"].getDebugName(0) + font["name"].getDebugName(13))

    def test_settings_file(self):
        self.assertNotIn(b"\n", self.raw.replace(b"\r\n", b""))
        symbols = dict(self.sections["Symbols"])
        self.assertEqual(symbols["EmbellishmentDistFactor"], "3")
        self.assertEqual(symbols["HiliteColor"], "RGB(255,0,0)")
        play = dict(self.sections["PlayOptions"])
        self.assertEqual(play, {"BeatsPerMinute": "90", "BouncingBall": "1", "BouncingBallColour": "RGB(0,0,0)",
                                "BouncingBallSize": "7", "FermataDuration": "75"})

    def test_output_is_the_same_every_build(self):
        # The second run starts in a later second than the first, so that a build time in the output shows.
        time.sleep(max(0.0, math.floor(_generated_at) + 1 - time.time()))
        with tempfile.TemporaryDirectory() as folder:
            generate(folder)
            for name in ["TLV32.INI"] + ["TLV%d.ttf" % n for n in range(1, 9)]:
                with self.subTest(file=name):
                    with open(os.path.join(folder, name), "rb") as a, open(os.path.join(data_dir(), name), "rb") as b:
                        self.assertEqual(a.read(), b.read())


def _part_bounds(canvas, part):
    single = Canvas(canvas.source)
    single.parts = [part]
    return single.bounds()


def _is_rect(part):
    return part[0] == "poly" and len(part[1]) == 4 and len({x for x, _ in part[1]}) == 2


class GlyphParts(unittest.TestCase):
    """Measures the parts each glyph is built of (borrowed outlines and our own shapes) where a
    fault would show: digits running into each other, flags into heads, stems ending unevenly."""

    @classmethod
    def setUpClass(cls):
        cls.source = SourceFont()
        cls.table = vocabulary.build()
        cls.by_name = {s.name: s for s in cls.table.symbols if s.name}

    def glyph(self, name):
        return self.by_name[name].recipe(self.source)

    def test_numbers_of_a_time_signature_are_centred_and_their_digits_apart(self):
        for name in ("12_8", "15_8", "21_8", "24_8", "3_16", "6_16", "12_16", "2_4", "6_8"):
            with self.subTest(name=name):
                canvas = self.glyph(name).canvas
                rows = {}
                for part in canvas.parts:
                    box = _part_bounds(canvas, part)
                    rows.setdefault(round(part[5]), []).append(box)
                self.assertEqual(len(rows), 2)
                centres = []
                for boxes in rows.values():
                    boxes.sort()
                    for left, right in zip(boxes, boxes[1:]):
                        self.assertGreater(right[0] - left[2], 30, "digits touch")
                    centres.append((boxes[0][0] + boxes[-1][2]) / 2.0)
                self.assertAlmostEqual(centres[0], centres[1], delta=1)

    def test_flags_of_unbeamed_notes_start_at_the_stem_end_clear_of_the_head(self):
        for value in (8, 16, 32):
            for pitch in fr.PITCHES:
                name = "%s_%d" % (pitch, value)
                with self.subTest(name=name):
                    canvas = self.glyph(name).canvas
                    head = [_part_bounds(canvas, p) for p in canvas.parts if p[0] == "src" and "noteheads" in p[1]][0]
                    flag_part = [p for p in canvas.parts if p[0] == "src" and "flags" in p[1]][0]
                    flag = _part_bounds(canvas, flag_part)
                    stem = [_part_bounds(canvas, p) for p in canvas.parts if _is_rect(p) and
                            _part_bounds(canvas, p)[3] - _part_bounds(canvas, p)[1] > fr.SPACE][0]
                    self.assertEqual(flag_part[5], stem[1])  # hung from the stem's end
                    self.assertGreaterEqual(head[1] - flag[3], 3 * fr.PX)  # white between flag and head

    def gracenote_parts(self, name):
        canvas = self.glyph(name).canvas
        heads = [_part_bounds(canvas, p) for p in canvas.parts if p[0] == "src" and p[1] == "noteheads.s2"]
        stems = [_part_bounds(canvas, p) for p in canvas.parts
                 if _is_rect(p) and abs((_part_bounds(canvas, p)[2] - _part_bounds(canvas, p)[0]) - fr.GRACE_STEM) < 1]
        flags = [_part_bounds(canvas, p) for p in canvas.parts if p[0] == "poly" and len(p[1]) > 4]
        return heads, stems, flags

    def test_gracenote_stems_end_at_one_height_and_flags_stay_clear_of_heads(self):
        tops = set()
        for symbol in self.table.symbols:
            if symbol.kind != "embellishment" or symbol.font not in (4, 5, 6, 7):
                continue
            with self.subTest(name=symbol.name):
                heads, stems, flags = self.gracenote_parts(symbol.name)
                self.assertEqual(len(heads), len(stems))
                self.assertEqual(len(heads), len([c for c in symbol.data if c in "gabcdefGA"]))
                tops.update(round(stem[3]) for stem in stems)
                if len(heads) == 1:
                    self.assertGreaterEqual(min(f[1] for f in flags) - heads[0][3], 3 * fr.PX)
        self.assertEqual(len(tops), 1, tops)

    def test_piobaireachd_movements_are_gracenotes_not_letters(self):
        for symbol in self.table.symbols:
            if symbol.font == 7:
                with self.subTest(name=symbol.name):
                    self.assertIn(symbol.category, ("CAT_EMBELISHMENTS", "CAT_CADENCE"))
                    heads, _, _ = self.gracenote_parts(symbol.name)
                    self.assertGreaterEqual(len(heads), 1)

    def test_signs_are_about_the_staff_height_and_the_coda_round(self):
        segno = self.glyph("segno").canvas.bounds()
        self.assertAlmostEqual(segno[3] - segno[1], fr.STAFF_HEIGHT, delta=fr.SPACE / 2)
        coda = self.glyph("coda").canvas.bounds()
        self.assertAlmostEqual(coda[3] - coda[1], fr.STAFF_HEIGHT, delta=fr.SPACE / 2)
        self.assertAlmostEqual(coda[2] - coda[0], coda[3] - coda[1], delta=1)


if __name__ == "__main__":
    unittest.main()
