// Placement of symbols in a staff: spacing, the rules of each category, staff geometry, moving bars.
#include <gtest/gtest.h>

#include "language/categories.h"
#include "model_test_support.h"

namespace {

using Tunes = std::vector<std::unique_ptr<CTune>>;

const CMusicSymbol& Get(const Tunes& tunes, const std::string& name, int nth = 0)
{
    const CMusicSymbol* s = CModelFixture::Find(tunes, name, nth);
    if (!s) {
        ADD_FAILURE() << "no symbol " << name;
        static const CMusicSymbol none;
        return none;
    }
    return *s;
}

// Each at() throws when its level is empty, so a failed layout ends the test with an exception and
// not with an undefined read. The reference points into tunes and is valid only while they live.
CStaff& FirstStaff(const Tunes& tunes) { return *tunes.at(0)->GetSections().at(0)->GetStaves().at(0); }

TEST(StaffLayout, NoteSpacingScalesWithSizeAndPercentage)
{
    for (const int size : {130, 65}) {
        CModelFixture f(false, size);
        ASSERT_EQ(f.H, size);
        const auto tunes = f.Layout("& LA_4 B_4 !t");
        const CMusicSymbol& note = Get(tunes, "LA_4");
        // The 10 units are scaled to the size first and the 80 percent is taken afterwards, both
        // in integers. Size 130 gives 10 and then 8, size 65 gives 5 and then 4.
        const int after = 80 * (10 * size / 130) / 100;
        EXPECT_EQ(note.GetSpaceBefore(), 0);
        EXPECT_EQ(note.GetSpaceAfter(), after);
        // With no space before, the width is the cell plus the space after. This is the amount by
        // which the next symbol starts further right.
        EXPECT_EQ(note.GetWidth(), note.GetCellWidth() + after);
        EXPECT_EQ(note.GetAnchorX(), note.GetX() + note.GetCellWidth() / 2);
        EXPECT_EQ(note.GetInkX(), note.GetX() + note.GetInkLeft());
    }
}

TEST(StaffLayout, GracenotesSitCloseAfterANoteWithItsFullSpace)
{
    CModelFixture f;
    const auto tunes = f.Layout("& LA_4 gg B_4 ! gg C_4 ! LAr_8 gg Bl_8 !t");
    // LA_4 already leaves its own space after, so the gracenote adds none in front.
    EXPECT_EQ(Get(tunes, "gg", 0).GetSpaceBefore(), 0);
    // First in its bar it keeps 80 percent of its 10 units.
    EXPECT_EQ(Get(tunes, "gg", 1).GetSpaceBefore(), 8);
    // The 3 units after a gracenote are the same 3 that end the plain embellishment width in the
    // ledger line test below.
    EXPECT_EQ(Get(tunes, "gg", 1).GetSpaceAfter(), 3);
    // After a beamable note any symbol of the default rule stands 4 units off.
    EXPECT_EQ(Get(tunes, "gg", 2).GetSpaceBefore(), 4);
}

// The dot is read after its note, yet it changes the note: the note gives up its space after and
// ends at its ink, and the dot then carries the 8 units that the note would have left.
TEST(StaffLayout, DotTakesThePlaceOfItsNotesSpaceAfter)
{
    CModelFixture f;
    const auto tunes = f.Layout("& LAr_8 'la Bl_8 !t");
    const CMusicSymbol& note = Get(tunes, "LAr_8");
    const CMusicSymbol& dot = Get(tunes, "'la");
    EXPECT_EQ(note.GetSpaceAfter(), 0);
    EXPECT_EQ(note.GetWidth(), note.GetInkLeft() + note.GetInkWidth());
    EXPECT_EQ(dot.GetX(), note.GetX() + note.GetWidth());
    EXPECT_EQ(dot.GetSpaceBefore(), 4);
    EXPECT_EQ(dot.GetSpaceAfter(), 8);
    EXPECT_EQ(Get(tunes, "Bl_8").GetX(), dot.GetX() + dot.GetWidth());
    const CBar& bar = *FirstStaff(tunes).GetBars()[0];
    // Because a later symbol narrows an earlier one, the bar's width has to agree with the final
    // widths and not with those from before the dot.
    int sum = 0;
    for (const auto& s : bar.GetSymbols()) {
        sum += s->GetWidth();
    }
    EXPECT_EQ(bar.GetWidth(), sum);
}

TEST(StaffLayout, HighAAfterAnEmbellishmentMakesRoomForItsLedgerLine)
{
    CModelFixture f;
    const int reference = f.Box(3, 77).inkWidth;
    // Here d is half the difference in ink width between glyph 77 and the note's glyph, which is
    // how far the wider ink reaches out on each side.
    const int d = (reference - f.Box(3, 50).inkWidth) / 2;
    // Both note glyphs have to give the same d, since one value serves the beamed and the unbeamed
    // half of the test. With d at zero, moved and unmoved positions would be equal and the
    // expectations would prove nothing.
    ASSERT_EQ(d, (reference - f.Box(3, 55).inkWidth) / 2);
    ASSERT_NE(d, 0);
    // 8 units before, the cell, and 3 after: the width of the embellishment when no high A
    // follows.
    const int plainEmbellishment = 8 + f.Cell(3, 73).cx + 3;

    // Beamed: the note itself moves right by d.
    const auto beamed = f.Layout("& dbhg HAr_8 LAr_8 !t");
    const CMusicSymbol& db = Get(beamed, "dbhg");
    const CMusicSymbol& ha = Get(beamed, "HAr_8");
    EXPECT_EQ(db.GetWidth(), plainEmbellishment + d);
    EXPECT_EQ(ha.GetX(), db.GetX() + plainEmbellishment + d);
    // The note's width is built from the ink of glyph 77 with nothing before and 8 units after,
    // not from its own cell.
    EXPECT_EQ(ha.GetWidth(), 0 + reference + 8);
    EXPECT_EQ(Get(beamed, "LAr_8").GetX(), ha.GetX() + ha.GetWidth());

    // Unbeamed: the note stays, what follows moves.
    const auto plain = f.Layout("& dbhg HA_4 LA_4 !t");
    const CMusicSymbol& db2 = Get(plain, "dbhg");
    const CMusicSymbol& ha2 = Get(plain, "HA_4");
    EXPECT_EQ(db2.GetWidth(), plainEmbellishment + d);
    EXPECT_EQ(ha2.GetX(), db2.GetX() + plainEmbellishment);
    // The embellishment's width includes d here too, but the note starts d earlier than that width
    // suggests. Adding d again puts the next symbol where the sum of the two widths would put it,
    // so the bar stays as wide as in the beamed case and only the note's own place differs.
    EXPECT_EQ(Get(plain, "LA_4").GetX(), ha2.GetX() + ha2.GetWidth() + d);
}

TEST(StaffLayout, BeamsLinkTailsAcrossTiesButNotPlainNotes)
{
    CModelFixture f;
    const auto tunes = f.Layout("& LA_4 LAr_8 Bl_8 ! Cr_8 ^t El_16 ! Dr_8\tEr_8 !t");
    EXPECT_EQ(Get(tunes, "LAr_8").GetLinkedNote(), nullptr);
    // The link runs backwards, from the later note to the one before it. LA_4 has no tail, so
    // LAr_8 starts its beam and has nothing to link to.
    EXPECT_EQ(Get(tunes, "Bl_8").GetLinkedNote(), &Get(tunes, "LAr_8"));
    // The tie mark stands between the two notes in the symbol list, so the search for the previous
    // tail has to step over it.
    EXPECT_EQ(Get(tunes, "El_16").GetLinkedNote(), &Get(tunes, "Cr_8"));
    // A beat separator ends the beam.
    EXPECT_EQ(Get(tunes, "Er_8").GetLinkedNote(), nullptr);
}

TEST(StaffLayout, TieLiesOneStaffSpaceAboveTheLowerInkTop)
{
    CModelFixture f;
    const auto tunes = f.Layout("& LA_4 ^t B_4 !t");
    const CStaff& staff = FirstStaff(tunes);
    const CMusicSymbol& tie = Get(tunes, "^t");
    const CMusicSymbol& from = Get(tunes, "LA_4");
    const CMusicSymbol& to = Get(tunes, "B_4");
    // With equal ink tops the larger and the smaller would be the same value, and the expectation
    // on the tie's height could not tell which one was used.
    ASSERT_NE(from.GetInkTop(), to.GetInkTop());
    EXPECT_EQ(staff.GetStaffSpace(), 10);
    EXPECT_EQ(tie.GetLinkedNote(), &from);
    EXPECT_EQ(tie.GetEndNote(), &to);
    EXPECT_TRUE(to.IsTieEnd());
    EXPECT_EQ(tie.GetX(), from.GetAnchorX());
    EXPECT_EQ(tie.GetEndX(), to.GetAnchorX());
    // Y grows downwards, so the larger ink top belongs to the lower note. The 10 taken off is the
    // staff space checked above.
    EXPECT_EQ(tie.GetY(), from.GetY() + std::max(from.GetInkTop(), to.GetInkTop()) - 10);
    // A mark is not drawn as a glyph and takes no room; it keeps its font and a zeroed outline buffer.
    EXPECT_EQ(tie.GetGlyphFont(), 0);
    EXPECT_EQ(tie.GetBarFont(), 0);
    EXPECT_EQ(tie.GetTextFont(), f.fonts.Music(3));
    EXPECT_EQ(tie.GetWidth(), 0);
    ASSERT_EQ(tie.GetMarkPoints().size(), static_cast<std::size_t>(MARK_POINT_COUNT));
    EXPECT_EQ(tie.GetMarkPoints()[0].x, 0);
}

TEST(StaffLayout, TieAtTheStartOfABarTiesBackToTheBarBefore)
{
    CModelFixture f;
    const auto tunes = f.Layout("& LA_4 gg ! ^t B_4 !t & ^t C_4 !t");
    const CMusicSymbol& tie = Get(tunes, "^t");
    // The search backwards passes over the bar line and the gracenote, and stops at the melody
    // note.
    EXPECT_EQ(tie.GetLinkedNote(), &Get(tunes, "LA_4"));
    EXPECT_EQ(tie.GetX(), Get(tunes, "LA_4").GetAnchorX());
    EXPECT_EQ(tie.GetEndNote(), &Get(tunes, "B_4"));
    // Nothing reaches back across staves: the second staff's tie has no note before it.
    const CMusicSymbol& lone = Get(tunes, "^t", 1);
    // Without a note to start from, x stays 0, but the search forwards still finds its end note.
    // Code that uses the linked note has to expect null here.
    EXPECT_EQ(lone.GetLinkedNote(), nullptr);
    EXPECT_EQ(lone.GetX(), 0);
    EXPECT_EQ(lone.GetEndNote(), &Get(tunes, "C_4"));
}

TEST(StaffLayout, RunsOfThree)
{
    CModelFixture f;
    const auto tunes = f.Layout("& Dr_8 Er_8 Fl_8 ^3 ! ^3s Cr_8 Dr_8 Fl_8 ^3e !t");
    // The token ^3 is stored under the name ^3e, so index 0 is the run of the first bar and index
    // 1 is the explicit end mark of the second. The category tells the two apart.
    const CMusicSymbol& run = Get(tunes, "^3e", 0);
    EXPECT_EQ(run.GetCategory(), CAT_RUNS_OF_3);
    EXPECT_EQ(run.GetX(), Get(tunes, "Dr_8", 0).GetAnchorX());
    EXPECT_EQ(run.GetEndX(), Get(tunes, "Fl_8", 0).GetAnchorX());
    // A run mark has to clear the highest of its three notes, hence the smallest ink top, where a
    // tie takes the largest. It then stands one staff space of 10 above that.
    const int top = std::min(
        {Get(tunes, "Dr_8", 0).GetInkTop(), Get(tunes, "Er_8", 0).GetInkTop(), Get(tunes, "Fl_8", 0).GetInkTop()});
    EXPECT_EQ(run.GetY(), Get(tunes, "Dr_8", 0).GetY() + top - 10);
    for (const char* name : {"Dr_8", "Er_8", "Fl_8"}) {
        EXPECT_TRUE(Get(tunes, name).IsRunMember()) << name;
    }
    const CMusicSymbol& span = Get(tunes, "^3e", 1);
    EXPECT_EQ(span.GetCategory(), CAT_RUNS_OF_3_END);
    // The start mark comes before its first note and the end mark after its last, so the span runs
    // from the note after ^3s to the note before ^3e.
    EXPECT_EQ(span.GetSpanStart(), &Get(tunes, "Cr_8"));
    EXPECT_EQ(span.GetX(), Get(tunes, "Cr_8").GetAnchorX());
    EXPECT_EQ(span.GetEndX(), Get(tunes, "Fl_8", 1).GetAnchorX());
    EXPECT_TRUE(Get(tunes, "Cr_8").IsRunMember());
    // The start mark is neither drawn nor given room.
    EXPECT_EQ(Get(tunes, "^3s").GetGlyphFont(), 0);
    EXPECT_EQ(Get(tunes, "^3s").GetWidth(), 0);
}

TEST(StaffLayout, TieSpanAcrossABarAndAnEndWithoutStart)
{
    CModelFixture f;
    const auto tunes = f.Layout("& LA_4 ^ts B_4 ! C_4 D_4 ^te ! E_4 ^te F_4 !t");
    const CMusicSymbol& span = Get(tunes, "^te", 0);
    EXPECT_EQ(span.GetCategory(), CAT_TIES_END);
    // The ^ts stands in front of B_4, so the tie starts at B_4 and not at LA_4. The start is
    // remembered across the bar line until the end mark comes.
    EXPECT_EQ(span.GetSpanStart(), &Get(tunes, "B_4"));
    EXPECT_EQ(span.GetX(), Get(tunes, "B_4").GetAnchorX());
    EXPECT_EQ(span.GetEndX(), Get(tunes, "D_4").GetAnchorX());
    // Only the last note of the span ends the tie.
    EXPECT_TRUE(Get(tunes, "D_4").IsTieEnd());
    EXPECT_FALSE(Get(tunes, "C_4").IsTieEnd());
    // A tie span shares the start and end scheme of the runs of three but must not mark its notes
    // as members of a run.
    EXPECT_FALSE(Get(tunes, "B_4").IsRunMember());
    // Without a start it is a plain tie from the note before it, ended by the next note.
    const CMusicSymbol& plain = Get(tunes, "^te", 1);
    // The first end has used up the only ^ts, so this one finds no open start and changes category
    // from span end to plain tie.
    EXPECT_EQ(plain.GetCategory(), CAT_TIES);
    EXPECT_EQ(plain.GetX(), Get(tunes, "E_4").GetAnchorX());
    EXPECT_EQ(plain.GetEndNote(), &Get(tunes, "F_4"));
}

TEST(StaffLayout, MarksPositionedByTheNextSymbol)
{
    CModelFixture f;
    const auto tunes = f.Layout("& pbo LA_4 sgn B_4 pbn C_4 !t");
    const CMusicSymbol& over = Get(tunes, "pbo");
    const CMusicSymbol& la = Get(tunes, "LA_4");
    EXPECT_EQ(over.GetX(), la.GetAnchorX() - over.GetCellWidth() / 2);
    EXPECT_EQ(over.GetAnchorX(), la.GetAnchorX());
    EXPECT_EQ(over.GetEndNote(), &la);
    EXPECT_EQ(over.GetWidth(), 0);
    const CMusicSymbol& sign = Get(tunes, "sgn");
    const CMusicSymbol& b = Get(tunes, "B_4");
    // The sign lines up with the left edge of the note's cell, after its space before, where pbo
    // is centred on the note's anchor.
    EXPECT_EQ(sign.GetX(), b.GetX() + b.GetSpaceBefore());
    // It sits on the note's ink.
    EXPECT_EQ(sign.GetY() + sign.GetInkTop() + sign.GetInkHeight(), b.GetY() + b.GetInkTop());
    // A mark under the next note pushes the bottom overhang down when the note reaches below it.
    const CMusicSymbol& under = Get(tunes, "pbn");
    const CMusicSymbol& c = Get(tunes, "C_4");
    // GetInkBottom is a position in the staff, while GetInkTop is an offset from the symbol's Y,
    // so Y has to be added to the mark's value before the two can be compared.
    const int reach = c.GetInkBottom() - (c.GetY() + under.GetInkTop());
    // The overhang grows only when the note's ink overlaps the mark's. With no overlap the next
    // expectation would test another case.
    ASSERT_GT(reach, 0);
    EXPECT_EQ(FirstStaff(tunes).GetBottomOverhang(), reach + 3);
}

TEST(StaffLayout, MarkUnderThePreviousNoteRaisesTheOverhang)
{
    CModelFixture f;
    const CGlyphBox note = f.Box(3, 41);
    // The mark's ink starts 10 above the bottom of the note's ink.
    f.surface.Face("TLV3").glyphs[85] =
        CFakeSurface::GlyphSpec{30, 30, 8, 0, 104 - (note.inkTop + note.inkHeight - 10)};
    // The replaced glyph has to be in the fake font before the layout runs, since the layout takes
    // its measurements from there.
    const auto tunes = f.Layout("& LA_4 pbu !t");
    const CMusicSymbol& mark = Get(tunes, "pbu");
    const CMusicSymbol& la = Get(tunes, "LA_4");
    // The 10 units of overlap set up above plus 3 of clearance, the same clearance as for a mark
    // under the next note.
    EXPECT_EQ(FirstStaff(tunes).GetBottomOverhang(), 10 + 3);
    EXPECT_EQ(mark.GetLinkedNote(), &la);
    // The mark starts a third of its cell, 10 of 30, left of the note's anchor. Its own anchor
    // lies two thirds in, so it ends up 10 right of the note's anchor and the two do not coincide.
    EXPECT_EQ(mark.GetX(), la.GetAnchorX() - 30 / 3);
    EXPECT_EQ(mark.GetAnchorX(), mark.GetX() + 2 * (30 / 3));
    EXPECT_EQ(mark.GetWidth(), 0);
}

TEST(StaffLayout, FermataStandsClearAboveTheNote)
{
    CModelFixture f;
    const auto tunes = f.Layout("& LA_4 fermat 'la ! fermat B_4 !t");
    const CMusicSymbol& fermata = Get(tunes, "fermat");
    const CMusicSymbol& la = Get(tunes, "LA_4");
    EXPECT_EQ(fermata.GetLinkedNote(), &la);
    EXPECT_EQ(fermata.GetX(), la.GetAnchorX() - fermata.GetCellWidth() / 2);
    // The bottom of the fermata's ink ends 3 units above the note's ink, where the sgn mark
    // touches it.
    EXPECT_EQ(fermata.GetY() + fermata.GetInkTop() + fermata.GetInkHeight(), la.GetY() + la.GetInkTop() - 3);
    EXPECT_EQ(fermata.GetWidth(), 0);
    // A dot after the fermata belongs to the fermata's note.
    EXPECT_EQ(la.GetSpaceAfter(), 0);
    // At the start of a bar it stands at the current x.
    const CMusicSymbol& first = Get(tunes, "fermat", 1);
    EXPECT_EQ(first.GetX(), FirstStaff(tunes).GetBars()[1]->GetX());
}

TEST(StaffLayout, FineAndCodaMarkTheNearestPlayedSymbol)
{
    CModelFixture f;
    const auto tunes = f.Layout("& LA_4 gg fine ! B_4 'la coda ! fine !t");
    // The value is 1 for fine and 2 for coda, and 0 means no mark. The gracenote is nearer than
    // LA_4, so it takes the mark and LA_4 stays at 0.
    EXPECT_EQ(Get(tunes, "gg").GetFineOrCoda(), 1);
    EXPECT_EQ(Get(tunes, "LA_4").GetFineOrCoda(), 0);
    // The search steps over the dot to reach B_4. The fine that stands alone in the last bar
    // leaves this 2 as it is, so it does not reach back over the bar line.
    EXPECT_EQ(Get(tunes, "B_4").GetFineOrCoda(), 2);
    const CMusicSymbol& fine = Get(tunes, "fine");
    const CMusicSymbol& gg = Get(tunes, "gg");
    // The word begins where the gracenote's full width ends.
    EXPECT_EQ(fine.GetX(), gg.GetX() + gg.GetSpaceBefore() + gg.GetSpaceAfter() + gg.GetCellWidth());
    EXPECT_EQ(fine.GetWidth(), 0);
}

TEST(StaffLayout, TimeLines)
{
    CModelFixture f;
    const auto tunes = f.Layout("& '1 LA_4 _' 'bis B_4 _bis !t");
    // The numbered start takes no room, while 'bis and the end mark are as wide as their cells.
    EXPECT_EQ(Get(tunes, "'1").GetWidth(), 0);
    EXPECT_EQ(Get(tunes, "'bis").GetWidth(), Get(tunes, "'bis").GetCellWidth());
    const CMusicSymbol& end = Get(tunes, "_'");
    EXPECT_EQ(end.GetLinkedNote(), &Get(tunes, "LA_4"));
    EXPECT_EQ(end.GetWidth(), end.GetCellWidth());
    EXPECT_EQ(end.GetAnchorX(), end.GetX() + end.GetCellWidth() / 2);
}

TEST(StaffLayout, StaffGeometry)
{
    CModelFixture f;
    const std::string inLine = "\"Slow\",(I,L,0,0,Arial,20,400,0,0,0,0,0,0)";
    const auto plain = f.Layout("& LA_4 ! B_4 !t");
    const auto withText = f.Layout("& LA_4 ! " + inLine + " B_4 !t");
    const CStaff& a = FirstStaff(plain);
    const CStaff& b = FirstStaff(withText);
    const int textHeight = Get(withText, "B_4").GetInLineText()->Measure(f.surface, 0).cy;
    ASSERT_GT(textHeight, 0);
    EXPECT_EQ(a.GetRoomAbove(), 7);
    // One text in the second bar raises the room above the whole staff. The bars and the notes of
    // the first bar move down by the same height, which keeps the staff lines level from bar to
    // bar.
    EXPECT_EQ(b.GetRoomAbove(), 7 + textHeight);
    EXPECT_EQ(b.GetHeight(), a.GetHeight() + textHeight);
    EXPECT_EQ(b.GetBars()[0]->GetY(), a.GetBars()[0]->GetY() + textHeight);
    EXPECT_EQ(Get(withText, "LA_4").GetY(), Get(plain, "LA_4").GetY() + textHeight);
    EXPECT_EQ(Get(withText, "B_4").GetInLineText()->GetAnchorY(), Get(withText, "B_4").GetY());
    // The lines come from the opening bar line, whose ink is the staff glyph.
    const CMusicSymbol& bar = *a.GetBars()[0]->GetSymbols()[0];
    const int top = bar.GetY() + 40;
    // Five lines one staff space of 10 apart, counted from the top line down. The first bar's box
    // starts at the same top line.
    EXPECT_EQ(a.GetStaffLines(), (std::array<int, 5>{top, top + 10, top + 20, top + 30, top + 40}));
    EXPECT_EQ(a.GetLineThickness(), 2);
    EXPECT_EQ(a.GetFlagMetrics()[2].inkTop, 95);
    EXPECT_EQ(a.GetTimeLineHook().inkHeight, 20);
    EXPECT_EQ(a.GetFirstBarBox().top, top);
    EXPECT_EQ(a.GetLastBarBox().left, a.GetBars()[1]->GetSymbols().back()->GetInkBox().left);
    EXPECT_EQ(a.GetWidth(), a.GetBars()[0]->GetWidth() + a.GetBars()[1]->GetWidth());
    // The tallest bar decides the height, and the room above is added once.
    EXPECT_EQ(a.GetHeight(), a.GetRoomAbove() + std::max(a.GetBars()[0]->GetHeight(), a.GetBars()[1]->GetHeight()));
}

TEST(StaffLayout, PlaceBarSharesExtraWidthAndMarksFollowTheirNotes)
{
    CModelFixture f;
    const auto tunes = f.Layout("& LA_4 ! pbo B_4 ^t C_4 fermat D_4 pbu !t");
    CBar& bar = *FirstStaff(tunes).GetBars()[1];
    ASSERT_EQ(bar.SpacingUnits(true), 3);
    std::vector<int> widths;
    for (const auto& s : bar.GetSymbols()) {
        widths.push_back(s->GetWidth());
    }
    // The widths were recorded before this call because Place changes the symbols themselves. The
    // three notes share 7 extra units: 7 / 3 gives each 2, and the remainder of 1 goes to the last
    // symbol, so the bar grows by exactly 7.
    bar.Place(bar.GetX() + 5, bar.GetY(), 7);
    const auto& s = bar.GetSymbols();
    for (std::size_t i = 0; i < s.size(); ++i) {
        const int c = s[i]->GetCategory();
        const bool unit = c == CAT_MELODY_NO_TAIL;
        const bool last = i + 1 == s.size();
        EXPECT_EQ(s[i]->GetWidth(), widths[i] + (unit ? 2 : 0) + (last ? 1 : 0)) << s[i]->GetName();
    }
    // The pbo in front has no width, so B_4, at index 1, still starts at the bar's left edge.
    EXPECT_EQ(s[1]->GetX(), bar.GetX());
    const CMusicSymbol& b = Get(tunes, "B_4");
    const CMusicSymbol& c = Get(tunes, "C_4");
    const CMusicSymbol& d = Get(tunes, "D_4");
    // The notes do not move by the same amount: B_4 moves by 5, C_4 by 7 and D_4 by 9. Each mark
    // therefore has to be placed again from its own note, and a tie from both of its notes.
    EXPECT_EQ(Get(tunes, "pbo").GetAnchorX(), b.GetAnchorX());
    EXPECT_EQ(Get(tunes, "pbo").GetX(), b.GetAnchorX() - Get(tunes, "pbo").GetCellWidth() / 2);
    EXPECT_EQ(Get(tunes, "^t").GetX(), b.GetAnchorX());
    EXPECT_EQ(Get(tunes, "^t").GetEndX(), c.GetAnchorX());
    EXPECT_EQ(Get(tunes, "fermat").GetAnchorX(), c.GetAnchorX());
    EXPECT_EQ(Get(tunes, "pbu").GetX(),
              d.GetX() + d.GetSpaceBefore() + d.GetCellWidth() / 2 - Get(tunes, "pbu").GetCellWidth() / 3);
    int sum = 0;
    for (const auto& symbol : s) {
        sum += symbol->GetWidth();
    }
    EXPECT_EQ(bar.GetWidth(), sum);
}

TEST(StaffLayout, PlacingABarWithoutExtraWidthMovesEverySymbolWithIt)
{
    CModelFixture f;
    // The sign sits on a note whose space before grew after the sign was placed (the beamed
    // note in front of it).
    const auto tunes = f.Layout("& LA_4 ! LAr_8 sgn B_4 pbo C_4 fermat ^t D_4 pbn E_4 !t");
    CBar& bar = *FirstStaff(tunes).GetBars()[1];
    const CMusicSymbol& b = Get(tunes, "B_4");
    // The test depends on this gap: without the 4 units, the sign's place before and after the
    // growth would be the same.
    ASSERT_EQ(b.GetSpaceBefore(), 4);
    struct Where {
        int x, inkX, anchorX, width;
    };
    std::vector<Where> before;
    for (const auto& s : bar.GetSymbols()) {
        before.push_back({s->GetX(), s->GetInkX(), s->GetAnchorX(), s->GetWidth()});
    }
    // The shift of 0 has to come first. It shows that Place reproduces what the layout made, and
    // it leaves the bar where the recorded positions expect it when the shift of 5 is added to the
    // bar's current x.
    for (const int shift : {0, 5}) {
        bar.Place(bar.GetX() + shift, bar.GetY(), 0);
        const auto& s = bar.GetSymbols();
        for (std::size_t i = 0; i < s.size(); ++i) {
            EXPECT_EQ(s[i]->GetX(), before[i].x + shift) << s[i]->GetName() << " shift " << shift;
            EXPECT_EQ(s[i]->GetInkX(), before[i].inkX + shift) << s[i]->GetName() << " shift " << shift;
            // A tie has no anchor of its own: it is redrawn from its notes.
            if (!s[i]->HasMarkPoints()) {
                EXPECT_EQ(s[i]->GetAnchorX(), before[i].anchorX + shift) << s[i]->GetName() << " shift " << shift;
            }
            EXPECT_EQ(s[i]->GetWidth(), before[i].width) << s[i]->GetName();
        }
    }
    // The sign keeps its place at the note's X, without the 4 units added later. Working it out
    // again from the space before would make it jump by 4 on a move that adds no width.
    EXPECT_EQ(Get(tunes, "sgn").GetX(), b.GetX());
}

TEST(StaffLayout, SpacingUnitsCountANoteWithItsGracenotesOnce)
{
    CModelFixture f;
    const auto tunes = f.Layout("& gg LA_4 dbhg\tB_4 rest_4 gg ! rest_4 !t");
    const CStaff& staff = FirstStaff(tunes);
    // gg + LA_4 is one place, dbhg + (separator) + B_4 another, the rest and the last gg two more.
    EXPECT_EQ(staff.GetBars()[0]->SpacingUnits(true), 4);
    // With false, rests do not count: the 4 places become 3, and the bar that holds nothing but a
    // rest gives 0. Code that divides extra width by this count has to allow for zero.
    EXPECT_EQ(staff.GetBars()[0]->SpacingUnits(false), 3);
    EXPECT_EQ(staff.GetBars()[1]->SpacingUnits(false), 0);
}

}  // namespace
