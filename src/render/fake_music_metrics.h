#pragma once

class CFakeSurface;

// Describes the faces TLV1 .. TLV8 on a fake surface so that a score lays out without the real
// fonts. Values at the reference cell height 130 (ascent 104, average width 60):
//
//  - Staff geometry: the staff spans ink rows 40 .. 80 of the cell (space 10). Glyph 33 of TLV1 is
//    the staff: black box 6 x 40, ink top 40; glyphs 34 (thick bar, 14 wide) and 35 (end bar,
//    10 wide) have the same height. Glyph 87 of every face is a staff cell (width 120, the same box).
//  - Time lines (TLV1): 72 bar 60 x 4 at ink top 8, 71 hook 4 x 20 at ink top 8; 54 'bis bar
//    60 x 6 at ink top 2, 53 hook 6 x 22 at ink top 2.
//  - Glyph 57 of every face: a staff line, 60 x 2. Glyph 77: the reference note head, 18 x 10.
//  - Glyphs 88, 89, 90 of every face: flags of one, two and three levels, 12 wide, 4 high, at ink
//    tops 111, 103, 95 (below the staff, where the stems end).
//  - Every other code c from 32 to 171 of every face: a note-like glyph whose head sits on staff
//    position p = (c + face) mod 9 (0 low G on the second line .. 8 high A on the ledger line above),
//    head centre row 70 - 5 p, ink from 5 above the head centre to 35 below it (stem down), black box
//    width 14 + (c mod 5) * 2, ink left 2, advance black box + 6; codes above 127 exist in TLV1 only.
//    The space (32) has an advance of 30 and a 1 x 1 box.
void InstallDefaultMusicMetrics(CFakeSurface& surface);
