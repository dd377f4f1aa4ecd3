#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "language/categories.h"
#include "model/bar.h"
#include "model/layout_context.h"
#include "model/music_symbol.h"
#include "model/staff.h"

class CTune;

// The state of one bar while it is built: the current x, the previous-symbol chain and what the
// placement rules look up along it. The rules live by family: bar_builder.cpp walks the tokens and
// keeps the chain, bar_build_placement.cpp spaces notes, dots and other symbols,
// bar_build_spans.cpp places ties and runs, bar_build_marks.cpp places the marks that hang on a
// neighbour (fermatas, piobaireachd marks, signs, time lines) and the in-line text items.
struct CBarBuildState {
    CBarBuildState(CLayoutContext& context, CBar& builtBar, CStaff* builtStaff, CTune* ownerTune,
                   std::uint16_t& runningFlags, int x, int barY)
        : ctx(context), bar(builtBar), staff(builtStaff), tune(ownerTune), flags(runningFlags), currentX(x), y(barY)
    {
        bar.m_x = x;
        bar.m_y = barY;
    }

    void Run(std::string_view barText);

    static bool IsMelody(int c)
    {
        return c == CAT_MELODY_NO_TAIL || c == CAT_MELODY_RIGHT_TAIL || c == CAT_MELODY_LEFT_TAIL;
    }
    // Beat separators and tempo changes stand outside the chain of previous symbols.
    static bool JoinsChain(int c) { return c != CAT_BEAT_SEPARATOR && c != CAT_TEMPO; }

private:
    // The nearest start mark (18 or 20) along the chain and the chain member that followed it.
    struct StartMark {
        CMusicSymbol* mark = nullptr;
        CMusicSymbol* follower = nullptr;
    };
    // What earlier end marks already gathered of a span, so that each symbol is visited once.
    struct SpanCache {
        const CMusicSymbol* start = nullptr;
        const CMusicSymbol* walkedFrom = nullptr;
        bool haveTop = false;
        int minTop = 0;
        CMusicSymbol* firstNote = nullptr;
    };
    // The part of a span that lies in the bar built just before.
    struct PreviousBarSpan {
        bool searched = false;
        CMusicSymbol* start = nullptr;
        std::size_t startIndex = 0;
        bool walked = false;
        bool haveTop = false;
        int minTop = 0;
        CMusicSymbol* firstNote = nullptr;
    };

    std::unique_ptr<CMusicSymbol> BuildSymbol(std::string_view token, CMusicSymbol* previousNote);
    void Place(CMusicSymbol& s, CMusicSymbol* previousNote);
    void PlaceBeamable(CMusicSymbol& s, CMusicSymbol* previousNote, CMusicSymbol* last);
    void PlaceDefault(CMusicSymbol& s, CMusicSymbol* previousNote, CMusicSymbol* last);
    void PlaceDot(CMusicSymbol& s, CMusicSymbol* previousNote, CMusicSymbol* last);
    void PlaceFermata(CMusicSymbol& s, CMusicSymbol* previousNote, CMusicSymbol* last);
    void PlaceUnderPrevious(CMusicSymbol& s, CMusicSymbol* last);
    void PlaceRepeatSign(CMusicSymbol& s, CMusicSymbol* last);
    void PlaceTimeLine(CMusicSymbol& s, CMusicSymbol* last);
    void PlaceConnectingMark(CMusicSymbol& s, CMusicSymbol* previousNote, CMusicSymbol* last);
    void PlaceRun(CMusicSymbol& s);
    bool PlaceSpan(CMusicSymbol& s, CMusicSymbol* last, bool tie);
    void Complete(CMusicSymbol& s, CMusicSymbol* last);

    int SpaceBefore(int category) const;
    int SpaceAfter(int category) const;
    void GracenoteSpacing(CMusicSymbol& s, const CMusicSymbol* last) const;
    int StaffSpace() const { return staff ? staff->GetStaffSpace() : 0; }
    int ReferenceHeadWidth() { return ctx.Box(ctx.fonts.Music(3), 77).inkWidth; }
    CMusicSymbol* PreviousBarMelody();
    PreviousBarSpan& PreviousBarStart(bool tie);

    void JoinChain(CMusicSymbol& s);
    void ResetChain();
    void Discard(CMusicSymbol& s);
    void Append(std::unique_ptr<CMusicSymbol> symbol, int xBefore);
    void AttachInLineText(CMusicSymbol& s, std::string_view token);

    CLayoutContext& ctx;
    CBar& bar;
    CStaff* staff;
    CTune* tune;
    std::uint16_t& flags;
    int currentX;
    int y;

    CMusicSymbol* chainEnd = nullptr;
    CMusicSymbol* lastPlayable = nullptr;
    StartMark runStart;
    StartMark tieStart;
    SpanCache runSpan;
    SpanCache tieSpan;
    PreviousBarSpan previousRun;
    PreviousBarSpan previousTie;
    bool previousMelodySearched = false;
    CMusicSymbol* previousMelody = nullptr;
};
