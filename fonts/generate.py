#!/usr/bin/python3
"""Builds the music fonts TLV1.ttf .. TLV8.ttf and the settings file TLV32.INI from the symbol table.

Usage: generate.py OUTPUT_DIR [--source-font PATH]
"""

import argparse
import io
import os
import sys

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import build_fonts  # noqa: E402
import vocabulary  # noqa: E402
from outlines import SourceFont  # noqa: E402


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output")
    parser.add_argument("--source-font", help="the OFL music font to borrow outlines from")
    args = parser.parse_args(argv)
    try:
        source = SourceFont(args.source_font)
    except (OSError, FileNotFoundError) as error:
        print("generate.py: %s" % error, file=sys.stderr)
        return 1
    table = vocabulary.build()
    os.makedirs(args.output, exist_ok=True)
    for number in range(1, build_fonts.FONT_COUNT + 1):
        font = build_fonts.build_font(number, table.font(number), source)
        _write(os.path.join(args.output, "TLV%d.ttf" % number), _font_bytes(font))
    _write(os.path.join(args.output, "TLV32.INI"), build_fonts.ini_text(table).encode("ascii"))
    return 0


def _font_bytes(font):
    out = io.BytesIO()
    font.save(out, reorderTables=True)
    return out.getvalue()


def _write(path, data):
    """Replaces the file whole, so that a reader never sees half of it."""
    tmp = path + ".tmp"
    with open(tmp, "wb") as out:
        out.write(data)
    os.replace(tmp, path)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
