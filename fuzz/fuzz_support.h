// What the opening and printing targets share: a dictionary with every category of symbol, made once,
// and the opening of a score as the program does it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "language/symbol_dictionary.h"
#include "platform/edit_buffer.h"
#include "platform/fake_surface.h"
#include "platform/messages.h"
#include "render/fake_music_metrics.h"
#include "render/music_view_core.h"

namespace fuzz_support {

class CDiscardingSink : public CMessageSink {
public:
    void Show(const CMessage&) override {}
};

// At least one symbol of every category, so that every kind of placement is reached.
inline std::string FuzzDictionaryIni()
{
    static const char* const pitches[] = {"LG", "LA", "B", "C", "D", "E", "F", "HG", "HA"};
    std::string ini = "[Symbols]\r\nEmbellishmentDistFactor=3\r\n[FontMap1]\r\n";
    int code = 36;
    auto add = [&ini, &code](const std::string& name, const std::string& attributes) {
        ini += std::to_string(code++) + "=" + name + " (" + attributes + ") melody x\r\n";
    };
    for (const char* pitch : pitches) {
        const std::string p = pitch;
        add(p + "_4", "CAT_MELODY_NO_TAIL," + p + ",N,4");
        add(p + "_2", "CAT_MELODY_NO_TAIL," + p + ",N,2");
        add(p + "r_8", "CAT_MELODY_RIGHT_TAIL," + p + ",R,8");
        add(p + "l_16", "CAT_MELODY_LEFT_TAIL," + p + ",L,16");
        add(p + "_8", "CAT_MELODY_NO_TAIL," + p + ",A,8");
    }
    const char* const others[][2] = {
        {"dot", "CAT_DOTS,LA,N,0"},
        {"dbhg", "CAT_EMBELISHMENTS,HG,N,3"},
        {"gg", "CAT_GRACENOTES,HG,N,1"},
        {"dg", "CAT_GRACENOTES,D,N,1"},
        {"strla", "CAT_STRIKES,LA,N,1"},
        {"^3", "CAT_RUNS_OF_3,B,N,3"},
        {"^t", "CAT_TIES,C,N,0"},
        {"'1", "CAT_START_TIMELINE,LG,N,2"},
        {"'2", "CAT_START_TIMELINE,LG,N,4"},
        {"'22", "CAT_START_TIMELINE,LG,N,8"},
        {"'224", "CAT_START_TIMELINE,LG,N,16"},
        {"'bis", "CAT_START_TIMELINE,LG,N,16384"},
        {"_'", "CAT_END_TIMELINE,LG,N,0"},
        {"4_4", "CAT_TIME_SIGNATURE,LG,N,4"},
        {"I!", "CAT_START_SECTION,LG,N,0"},
        {"I!''", "CAT_START_SECTION,LG,N,0"},
        {"!I", "CAT_END_SECTION,LG,N,0"},
        {"''!I", "CAT_END_SECTION,LG,N,0"},
        {"&", "CAT_G_CLEF,LG,N,0"},
        {"beat", "CAT_BEAT_SEPARATOR,LG,N,0"},
        {"!", "CAT_BAR,LG,N,0"},
        {"!t", "CAT_BAR,LG,N,0"},
        {"!!", "CAT_BAR,LG,N,0"},
        {"fermat", "CAT_FERMATA,E,N,0"},
        {"^3s", "CAT_RUNS_OF_3_START,B,N,3"},
        {"^3e", "CAT_RUNS_OF_3_END,B,N,3"},
        {"^ts", "CAT_TIES_START,C,N,0"},
        {"^te", "CAT_TIES_END,C,N,0"},
        {"pover", "CAT_PIOB_OVERNEXT,F,N,0"},
        {"punder", "CAT_PIOB_UNDERPREV,LG,N,0"},
        {"pnext", "CAT_PIOB_UNDERNEXT,LA,N,0"},
        {"pcamach", "CAT_PIOB_UNDERNEXT_CAMACH,B,N,0"},
        {"sharpf", "CAT_NOTE_CHANGE,F,N,1"},
        {"sharpc", "CAT_NOTE_CHANGE,C,N,1"},
        {"cad", "CAT_CADENCE,E,N,0"},
        {"segno", "CAT_SIGN,HA,N,0"},
        {"dalsegno", "CAT_SIGN_REPEAT,HA,N,0"},
        {"dacapoalfine", "CAT_SIGN_REPEAT,HA,N,0"},
        {"dacapoalcoda", "CAT_SIGN_REPEAT,HA,N,0"},
        {"codasection", "CAT_SIGN_REPEAT,HA,N,0"},
        {"fine", "CAT_SIGN_REPEAT,HA,N,0"},
        {"REST_4", "CAT_REST,B,N,4"},
        {"bis_'", "CAT_END_TIMELINE_BIS,LG,N,0"},
    };
    for (const auto& other : others) {
        add(other[0], other[1]);
    }
    for (int map = 2; map <= 8; ++map) {
        ini += "[FontMap" + std::to_string(map) + "]\r\n77=head" + std::to_string(map) +
               " (CAT_MELODY_NO_TAIL,D,N,4) melody x\r\n";
    }
    return ini;
}

inline const CSymbolDictionary& FuzzDictionary()
{
    static CDiscardingSink sink;
    static CSymbolDictionary dictionary;
    static const bool loaded = [] {
        SetMessageSink(&sink);
        dictionary.LoadFromText(FuzzDictionaryIni());
        return true;
    }();
    (void)loaded;
    return dictionary;
}

// The edit buffer holds no more than this; larger files are refused before they are opened.
inline constexpr std::size_t MAX_SCORE_TEXT = 0xFFFFF;

// A score opened as the program opens one: the settings lines read and inserted, the default tune,
// the version check and conversion, the first layout and the tempo line of the first play. The first
// byte's low bit asks for a new score; the rest is the score text. A new score is given the text as
// well, so that the new-score path meets arbitrary text too.
class COpenedScore {
public:
    COpenedScore(const std::uint8_t* data, std::size_t size)
        : m_scriptView(std::string(reinterpret_cast<const char*>(data) + 1, size - 1)),
          m_view(m_scriptView, InstalledSurface(m_surface), FuzzDictionary())
    {
        m_view.FirstUpdate((data[0] & 1) != 0);
        m_view.WriteDefaultedTempo();
    }

    CMusicViewCore& View() { return m_view; }

private:
    static CFakeSurface& InstalledSurface(CFakeSurface& surface)
    {
        InstallDefaultMusicMetrics(surface);
        return surface;
    }

    CPlainEditBuffer m_scriptView;
    CFakeSurface m_surface;
    CMusicViewCore m_view;
};

}  // namespace fuzz_support
