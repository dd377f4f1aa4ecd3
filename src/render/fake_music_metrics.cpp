/*
 * Supplies glyph measurements in place of real music fonts, so that layout code can run on a fake
 * surface. The face tables are built on the first install and afterwards handed out as shared,
 * read-only data. Each table starts as a regular pattern of note-like glyphs, in which a few codes
 * are then replaced by shapes of their own.
 */
#include "render/fake_music_metrics.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/fake_surface.h"

namespace {

constexpr int ASCENT = 104;
constexpr int STAFF_TOP = 40;
constexpr int STAFF_HEIGHT = 40;

// Takes the ink top in rows below the cell top and turns it into a height above the baseline: ink
// top 40 gives 104 - 40 = 64, and a flag at 111 gives -7, below the baseline.
CFakeSurface::GlyphSpec Glyph(int advance, int width, int height, int inkLeft, int inkTop)
{
    CFakeSurface::GlyphSpec glyph;
    glyph.advance = advance;
    glyph.blackBoxX = width;
    glyph.blackBoxY = height;
    glyph.originX = inkLeft;
    glyph.originY = ASCENT - inkTop;
    return glyph;
}

std::shared_ptr<const CFakeSurface::FaceSpec> MakeFace(int face)
{
    CFakeSurface::FaceSpec spec;
    spec.ascent = ASCENT;
    spec.aveCharWidth = 60;
    spec.onlyListedGlyphs = true;
    const int lastCode = face == 1 ? 171 : 127;
    for (int c = 32; c <= lastCode; ++c) {
        // Code 65 in face 1 gives 66 % 9 = 3, so the head centre is row 55 and the ink starts at
        // row 50.
        const int position = (c + face) % 9;
        const int headCentre = 70 - 5 * position;
        const int width = 14 + (c % 5) * 2;
        // In rising order: each goes in at the end without a search.
        spec.glyphs.emplace_hint(spec.glyphs.end(), c, Glyph(width + 6, width, 40, 2, headCentre - 5));
    }
    // The loop has already filled these codes, so each assignment replaces a pattern glyph.
    spec.glyphs[32] = Glyph(30, 1, 1, 0, 60);
    spec.glyphs[57] = Glyph(60, 60, 2, 0, STAFF_TOP);
    spec.glyphs[77] = Glyph(24, 18, 10, 3, 50);
    spec.glyphs[87] = Glyph(120, 120, STAFF_HEIGHT, 0, STAFF_TOP);
    spec.glyphs[88] = Glyph(12, 12, 4, 0, 111);
    spec.glyphs[89] = Glyph(12, 12, 4, 0, 103);
    spec.glyphs[90] = Glyph(12, 12, 4, 0, 95);
    if (face == 1) {
        spec.glyphs[33] = Glyph(6, 6, STAFF_HEIGHT, 0, STAFF_TOP);
        spec.glyphs[34] = Glyph(14, 14, STAFF_HEIGHT, 0, STAFF_TOP);
        spec.glyphs[35] = Glyph(10, 10, STAFF_HEIGHT, 0, STAFF_TOP);
        spec.glyphs[72] = Glyph(60, 60, 4, 0, 8);
        spec.glyphs[71] = Glyph(4, 4, 20, 0, 8);
        spec.glyphs[54] = Glyph(60, 60, 6, 0, 2);
        spec.glyphs[53] = Glyph(6, 6, 22, 0, 2);
    }
    return std::make_shared<const CFakeSurface::FaceSpec>(std::move(spec));
}

}  // namespace

void InstallDefaultMusicMetrics(CFakeSurface& surface)
{
    // Built once: every headless layout (a fuzzer run, a sound command) shares the tables.
    static const std::vector<std::shared_ptr<const CFakeSurface::FaceSpec>> faces = [] {
        std::vector<std::shared_ptr<const CFakeSurface::FaceSpec>> made;
        for (int face = 1; face <= 8; ++face) {
            made.push_back(MakeFace(face));
        }
        return made;
    }();
    for (int face = 1; face <= 8; ++face) {
        // Names count from 1 and the vector from 0, so TLV1 takes faces[0].
        surface.ShareFace("TLV" + std::to_string(face), faces[static_cast<std::size_t>(face - 1)]);
    }
}
