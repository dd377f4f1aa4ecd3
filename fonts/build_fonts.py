"""Turns the symbol table into the eight TrueType music fonts and the settings file."""

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.cu2quPen import Cu2QuPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import newTable
from fontTools.ttLib.tables import ttProgram

import frame as fr
from outlines import Canvas

FONT_COUNT = 8
VERSION = "1.000"
# A fixed date keeps the files the same from build to build (seconds since 1904-01-01).
TIMESTAMP = 3786825600  # 2024-01-01
COPYRIGHT = ("Copyright 2024 The Tolvane authors. Music symbol outlines (clef, note heads, flags, "
             "accidentals, digits, rests, dots, fermata, segno, coda) derived from a font "
             "Copyright 1996-2022 Han-Wen Nienhuys, Jan Nieuwenhuizen, Juergen Reuter, Janek Warchol, "
             "Mats Bengtsson, Christian Mondrup and the other LilyPond authors.")
LICENCE = ("This Font Software is licensed under the SIL Open Font License, Version 1.1. "
           "This license is available with a FAQ at: https://openfontlicense.org")
LICENCE_URL = "https://openfontlicense.org"


def family(number):
    return "TLV%d" % number


def last_code(number):
    return 171 if number == 1 else 127


def glyph_name(code):
    return "space" if code == 32 else "c%03d" % code


def build_font(number, symbols, source):
    """One font: glyph per symbol code, a space, and .notdef."""
    glyph_order = [".notdef", "space"]
    cmap = {32: "space"}
    glyf = {}
    metrics = {}

    notdef = Canvas(source)
    # A hollow frame, so a code the font lacks never reads as a bar line.
    left, right, bottom, top = 2 * fr.PX, 12 * fr.PX, -fr.STAFF_HEIGHT, fr.line_top(0)
    notdef.rect(left, bottom, right, bottom + fr.PX)
    notdef.rect(left, top - fr.PX, right, top)
    notdef.rect(left, bottom, left + fr.PX, top)
    notdef.rect(right - fr.PX, bottom, right, top)
    glyf[".notdef"], metrics[".notdef"] = _compile(notdef, 14 * fr.PX)
    glyf["space"], metrics["space"] = _compile(Canvas(source), 5 * fr.PX)

    for symbol in symbols:
        name = glyph_name(symbol.code)
        glyph = symbol.recipe(source)
        glyph_order.append(name)
        cmap[symbol.code] = name
        glyf[name], metrics[name] = _compile(glyph.canvas, glyph.advance)

    fb = FontBuilder(fr.UPEM, isTTF=True)
    fb.font.recalcTimestamp = False
    fb.setupGlyphOrder(glyph_order)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf(glyf)
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=fr.ASCENT, descent=-fr.DESCENT, lineGap=0)
    name = family(number)
    fb.setupNameTable({
        "copyright": COPYRIGHT,
        "familyName": name,
        "styleName": "Regular",
        "uniqueFontIdentifier": "Tolvane: %s %s" % (name, VERSION),
        "fullName": name,
        "version": "Version " + VERSION,
        "psName": name + "-Regular",
        "licenseDescription": LICENCE,
        "licenseInfoURL": LICENCE_URL,
    }, mac=False)
    fb.setupOS2(
        version=4,
        xAvgCharWidth=fr.AVERAGE_WIDTH,
        usWeightClass=400,
        usWidthClass=5,
        fsType=0,
        sTypoAscender=fr.ASCENT,
        sTypoDescender=-fr.DESCENT,
        sTypoLineGap=0,
        usWinAscent=fr.ASCENT,
        usWinDescent=fr.DESCENT,
        fsSelection=0x0040 | 0x0080,  # regular, use the typographic metrics
        achVendID="TLVN",
        usFirstCharIndex=32,
        usLastCharIndex=max(cmap),
        sxHeight=fr.SPACE * 2,
        sCapHeight=fr.STAFF_HEIGHT,
        ulUnicodeRange1=0b11,  # Basic Latin and Latin-1 Supplement: the single-byte codes
        ulCodePageRange1=(1 << 0) | (1 << 31),  # Latin 1 and the symbol character set
        ulCodePageRange2=0,
    )
    fb.setupPost(isFixedPitch=0, underlinePosition=-fr.DESCENT // 2, underlineThickness=fr.LINE)
    # Flags: baseline at y = 0, integer scaling; side bearings are not all zero.
    fb.setupHead(unitsPerEm=fr.UPEM, created=TIMESTAMP, modified=TIMESTAMP, fontRevision=float(VERSION),
                 flags=0b1001)
    fb.setupMaxp()
    fb.font["OS/2"].xAvgCharWidth = fr.AVERAGE_WIDTH
    _setup_rasterising(fb.font)
    return fb.font


def _setup_rasterising(font):
    """Keeps rasterisers from grid-fitting the outlines. Without any TrueType program some engines
    auto-hint the glyphs and round strokes of a pixel or less (gracenote stems, ledger lines) away;
    a pre-program that only switches on dropout control makes them use the outlines as drawn, and
    the gasp table asks for smoothing without grid-fitting at every size."""
    prep = newTable("prep")
    program = ttProgram.Program()
    program.fromAssembly(["PUSHW[ ]", "511", "SCANCTRL[ ]", "PUSHB[ ]", "4", "SCANTYPE[ ]"])
    prep.program = program
    font["prep"] = prep
    gasp = newTable("gasp")
    gasp.version = 1
    gasp.gaspRange = {0xFFFF: 0x000A}  # grey smoothing, symmetric smoothing; no grid-fitting
    font["gasp"] = gasp
    font["maxp"].maxStackElements = max(font["maxp"].maxStackElements, 8)


def _compile(canvas, advance):
    pen = TTGlyphPen(None)
    canvas.draw(Cu2QuPen(pen, max_err=1.0, reverse_direction=False))
    glyph = pen.glyph()
    # The left side bearing must be the glyph's own x minimum after rounding to font units.
    lsb = min(x for x, _ in glyph.coordinates) if glyph.numberOfContours > 0 else 0
    return glyph, (int(advance), lsb)


def ini_text(table):
    """The shipped settings file: drawing and play defaults and the eight FontMap sections."""
    lines = [
        "; Tolvane settings. The FontMap sections tie symbol names to the glyphs of the TLV music fonts;",
        "; they are generated together with the fonts and must be changed together with them.",
        "",
        "[Symbols]",
        "EmbellishmentDistFactor=3",
        "HiliteColor=RGB(255,0,0)",
        "VerticalSpacingBetweenTunes=250",
        "",
        "[PlayOptions]",
        "BeatsPerMinute=90",
        "BouncingBall=1",
        "BouncingBallColour=RGB(0,0,0)",
        "BouncingBallSize=7",
        "FermataDuration=75",
    ]
    for number in range(1, FONT_COUNT + 1):
        lines += ["", "[FontMap%d]" % number]
        for symbol in table.font(number):
            if symbol.name:
                lines.append("%d=%s" % (symbol.code, symbol.ini_value()))
    return "\r\n".join(lines) + "\r\n"
