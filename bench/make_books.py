#!/usr/bin/env python3
"""Writes the benchmark books: the march repeated 40 times with varied titles, as one score of ours
and as 40 ABC files (plus one 40-tune ABC book) for the peer programs.

usage: make_books.py OUT_FOLDER
"""
import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent
TUNES = 40
WORDS = ["Heather", "Glen", "Braes", "Moss", "Ferry", "Links", "Shieling", "Burn"]


def title(i):
    return "The %s Road No. %d" % (WORDS[i % len(WORDS)], i + 1)


def main():
    out = pathlib.Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    score = (ROOT / "examples" / "the_heather_road.tvs").read_bytes().decode("latin-1")
    first_title = score.index('"The Heather Road"')
    tune = score[first_title:]
    book = score.replace('"The Heather Road"', '"%s"' % title(0), 1)
    for i in range(1, TUNES):
        book += "\r\n\r\nTolvane:1.0\r\n\r\n" + tune.replace('"The Heather Road"', '"%s"' % title(i), 1)
    (out / "book.tvs").write_bytes(book.encode("latin-1"))

    abc = (HERE / "the_heather_road.abc").read_text()
    abc_book = []
    for i in range(TUNES):
        text = abc.replace("X:1", "X:%d" % (i + 1), 1).replace("T:The Heather Road", "T:" + title(i), 1)
        (out / ("tune%02d.abc" % (i + 1))).write_text(text)
        abc_book.append(text)
    (out / "book.abc").write_text("\n".join(abc_book))


if __name__ == "__main__":
    main()
