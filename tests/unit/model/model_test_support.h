/*
 * Gives the model tests a place to lay out score text without a real device: a fake surface, a
 * small dictionary written as text, and a font set made on that surface. A test constructs the
 * fixture, passes a score to Layout and gets back the tunes, which the static helpers then search
 * by symbol or by name. Tests that need other layout settings change the result of Params and call
 * the score builder themselves. The glyph helpers measure with the same surface and fonts as the
 * layout, so expected positions can be computed instead of written down. Fixture and tunes must
 * both stay alive while their pointers are in use.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "language/symbol_dictionary.h"
#include "model/font_set.h"
#include "model/model_walk.h"
#include "model/score_builder.h"
#include "model/tune.h"
#include "platform/fake_surface.h"
#include "platform/messages.h"
#include "render/fake_music_metrics.h"
#include "render/font_set_builder.h"

// A small dictionary with a few symbols of every kind the layout treats specially. Glyph codes avoid
// the codes the fake music metrics reserve for staff, flag and time-line glyphs.
inline const char* const TEST_DICTIONARY = R"([Symbols]
EmbellishmentDistFactor=3
[FontMap1]
33=! (CAT_BAR,LG,A,0) no_sound
35=!t (CAT_BAR,LG,A,0) no_sound
34=!I (CAT_END_SECTION,LG,A,0) no_sound
100=''!I (CAT_END_SECTION,LG,A,0) no_sound
101=I!'' (CAT_START_SECTION,LG,A,0) no_sound
102=I! (CAT_START_SECTION,LG,A,0) no_sound
103=& (CAT_G_CLEF,LG,A,0) no_sound
104=sharpf (CAT_TIME_SIGNATURE,LG,A,0) no_sound
105=sharpc (CAT_TIME_SIGNATURE,LG,A,0) no_sound
106=6_8 (CAT_TIME_SIGNATURE,LG,A,0) no_sound
107=2_4 (CAT_TIME_SIGNATURE,LG,A,0) no_sound
108='1 (CAT_START_TIMELINE,LG,A,0)
109='2 (CAT_START_TIMELINE,LG,A,0)
110='bis (CAT_START_TIMELINE,LG,A,0)
111='x (CAT_START_TIMELINE,LG,A,0)
112=_' (CAT_END_TIMELINE,LG,A,0)
113=_bis (CAT_END_TIMELINE_BIS,LG,A,0)
114=fine (CAT_SIGN_REPEAT,LG,A,0)
115=coda (CAT_SIGN_REPEAT,LG,A,0)
116=dacapoalfine (CAT_SIGN_REPEAT,LG,A,0)
117=dalsegno (CAT_SIGN_REPEAT,LG,A,0)
118=dacapoalcoda (CAT_SIGN_REPEAT,LG,A,0)
119=codasection (CAT_TIME_SIGNATURE,LG,A,0)
120=!! (CAT_BAR,LG,A,0)
[FontMap2]
40=chg (CAT_NOTE_CHANGE,C,A,0)
[FontMap3]
40=LG_4 (CAT_MELODY_NO_TAIL,LG,N,4) melody g4
41=LA_4 (CAT_MELODY_NO_TAIL,LA,N,4) melody a4
42=B_4 (CAT_MELODY_NO_TAIL,B,N,4) melody b4
43=C_4 (CAT_MELODY_NO_TAIL,C,N,4) melody c4
44=D_4 (CAT_MELODY_NO_TAIL,D,N,4) melody d4
45=E_4 (CAT_MELODY_NO_TAIL,E,N,4) melody e4
46=F_4 (CAT_MELODY_NO_TAIL,F,N,4) melody f4
47=HG_4 (CAT_MELODY_NO_TAIL,HG,N,4) melody G4
50=HA_4 (CAT_MELODY_NO_TAIL,HA,N,4) melody A4
60=LAr_8 (CAT_MELODY_RIGHT_TAIL,LA,R,8) melody a8
61=Bl_8 (CAT_MELODY_LEFT_TAIL,B,L,8) melody b8
62=Cr_8 (CAT_MELODY_RIGHT_TAIL,C,R,8) melody c8
63=El_16 (CAT_MELODY_LEFT_TAIL,E,L,16) melody e16
55=HAr_8 (CAT_MELODY_RIGHT_TAIL,HA,R,8) melody A8
65=HAl_8 (CAT_MELODY_LEFT_TAIL,HA,L,8) melody A8
66=Dr_8 (CAT_MELODY_RIGHT_TAIL,D,R,8) melody d8
67=Er_8 (CAT_MELODY_RIGHT_TAIL,E,R,8) melody e8
68=Fl_8 (CAT_MELODY_LEFT_TAIL,F,L,8) melody f8
69=C_8 (CAT_MELODY_NO_TAIL,C,N,8) melody c8
70=gg (CAT_GRACENOTES,HG,A,32) embellishment G32
73=dbhg (CAT_EMBELISHMENTS,HG,A,0) embellishment G32f32
74=strla (CAT_STRIKES,LA,A,0) embellishment a32
75=cad (CAT_CADENCE,E,A,0) embellishment e16
76='la (CAT_DOTS,LA,A,0) dot
78=^t (CAT_TIES,LG,A,0)
79=^ts (CAT_TIES_START,LG,A,0)
80=^te (CAT_TIES_END,LG,A,0)
81=^3s (CAT_RUNS_OF_3_START,LG,A,0)
82=^3e (CAT_RUNS_OF_3_END,LG,A,0)
83=^3 (CAT_RUNS_OF_3,LG,A,0)
84=fermat (CAT_FERMATA,LG,A,0)
85=pbu (CAT_PIOB_UNDERPREV,LG,A,0)
86=pbo (CAT_PIOB_OVERNEXT,LG,A,0)
91=pbn (CAT_PIOB_UNDERNEXT,LG,A,0)
92=sgn (CAT_SIGN,LG,A,0)
93=rest_4 (CAT_REST,LG,A,4) no_sound
[FontMap4]
40=x4 (CAT_BEAT_SEPARATOR,LG,A,0)
[FontMap5]
40=x5 (CAT_BEAT_SEPARATOR,LG,A,0)
[FontMap6]
40=x6 (CAT_BEAT_SEPARATOR,LG,A,0)
[FontMap7]
40=x7 (CAT_BEAT_SEPARATOR,LG,A,0)
)";

// A fake surface with the default music metrics, the font set made on it and the test dictionary.
// Messages raised while it lives are kept in sink.
class CModelFixture {
public:
    // The default height of 130 is also the divisor in Units, so at that size a value in units
    // equals the same number of pixels.
    explicit CModelFixture(bool printing = false, int height = 130) : surface(printing), H(height)
    {
        // The font set is made on the surface, so the music metrics must be in place before
        // CreateFontSet runs.
        InstallDefaultMusicMetrics(surface);
        dictionary.LoadFromText(TEST_DICTIONARY);
        CreateFontSet(surface, H, 0, fonts);
        // Drops whatever the setup raised, so a test finds only the messages of its own work in
        // the sink.
        sink.Clear();
    }
    // The destructor body runs before the members go, so the surface still exists while the fonts
    // are released on it.
    ~CModelFixture() { DestroyFontSet(surface, fonts); }

    // The result points into the fixture and must not outlive it. It is a fresh copy on each call,
    // so a test may change fields such as the spacing without affecting later layouts.
    CLayoutParams Params()
    {
        CLayoutParams params;
        params.fonts = &fonts;
        params.dc = &surface;
        params.staffSize = H;
        params.dictionary = &dictionary;
        return params;
    }

    std::vector<std::unique_ptr<CTune>> Layout(const std::string& text) { return BuildScore(text, Params()); }

    // Every symbol of the tunes, in order.
    static std::vector<const CMusicSymbol*> Symbols(const std::vector<std::unique_ptr<CTune>>& tunes)
    {
        // The pointers refer into the tunes and are valid only as long as the caller keeps the
        // vector that owns them.
        std::vector<const CMusicSymbol*> all;
        ForEachSymbol(tunes, [&](const CMusicSymbol& s) { all.push_back(&s); });
        return all;
    }

    // The nth symbol with this name, or null.
    static const CMusicSymbol* Find(const std::vector<std::unique_ptr<CTune>>& tunes, const std::string& name,
                                    int nth = 0)
    {
        for (const CMusicSymbol* s : Symbols(tunes)) {
            // The count goes down only on a matching name, because the right side is skipped
            // otherwise. With nth 1 in LA_4 B_4 LA_4, the first LA_4 lowers it to 0 and the last
            // one is returned.
            if (s->GetName() == name && nth-- == 0) {
                return s;
            }
        }
        return nullptr;
    }

    static std::vector<std::string> Names(const CBar& bar)
    {
        std::vector<std::string> names;
        for (const auto& s : bar.GetSymbols()) {
            names.push_back(s->GetName());
        }
        return names;
    }

    // Glyph measurements of a symbol's font as the layout sees them.
    CSize Cell(int map, int code)
    {
        return MeasureGlyphCell(surface, fonts.Music(map), static_cast<unsigned char>(code));
    }
    CGlyphBox Box(int map, int code)
    {
        return MeasureGlyphBox(surface, fonts.Music(map), static_cast<unsigned char>(code));
    }
    // Multiplies before dividing, so rounding happens once and downwards for positive values: 7
    // gives 7 at height 130 and 3 at height 65.
    int Units(int value) const { return value * H / 130; }

    // The order of these members matters. The scope takes the address of the sink, so the sink is
    // built first and destroyed last, and both stand before the surface so that they outlast
    // everything that may still raise a message.
    CCapturingMessageSink sink;
    CScopedMessageSink scope{&sink};
    CFakeSurface surface;
    CSymbolDictionary dictionary;
    CFontSet fonts;
    int H;
};
