#pragma once

// The score the benchmarks lay out and draw: copies of a four-part march of our own up to a given
// size, and a dictionary holding every symbol it uses.
#include <cstddef>
#include <string>

namespace bench_score {

inline constexpr std::size_t MAX_SCORE = 1048575;

// A four-part 2/4 march of our own, "The Quarry Brae": its header and eight staves.
inline const char* const MARCH = R"("The Quarry Brae",(T,C,0,0,Times New Roman,16,700,0,0,18,0,0,0)
"March",(Y,L,0,0,Times New Roman,14,400,0,0,18,0,0,0)
"Tolvane bench",(M,R,0,0,Times New Roman,14,400,0,0,18,0,0,0)
"Four parts, eight staves",(F,R,0,0,Times New Roman,10,400,0,0,18,0,0,0)
TuneTempo,76
& sharpf sharpc 2_4 I!'' gg LAr_8 'la Bl_16	dbc Cr_8 'c El_16 ! grp LA_4	thrd D_4 ! dbe Er_8 'e Fl_16	dbhg HGr_8 'hg El_16 ! strla LAr_8 'la Bl_16	tar LA_4 !t
& sharpf sharpc gg LAr_8 'la Bl_16	dbc Cr_8 'c El_16 ! dbf Fr_8 'f HGl_16	dbha HA_4 ! HAr_8 'ha Fl_16	dbe Er_8 Cl_8 ! '1 brl LA_4	gg LA_4 _' '2 tar LA_4 LA_4 _' ''!I
& sharpf sharpc I!'' dbhg HGr_8 'hg HAl_16	HGr_8 'hg El_16 ! dbc Cr_8 'c El_16	gg HAr_8 'ha Fl_16 ! dbe Er_8 ^ts El_8	E_4 ^te ! ^3s Dr_8 Er_8 Fl_8 ^3e	thrd D_4 !t
& sharpf sharpc dbhg HGr_8 'hg HAl_16	HGr_8 'hg El_16 ! grp Cr_8 'c El_16	dbhg HGr_8 'hg Fl_16 ! dbe Er_8 LAl_8	strc Cr_8 Bl_8 ! brl LA_4	gg LA_4 ''!I
& sharpf sharpc I!'' gg Cr_8 'c El_16	dbe Er_8 'e Cl_16 ! gg HAr_8 'ha Fl_16	dbe E_4 ! tar LA_4	gg Br_8 'b Cl_16 ! dbd Dr_8 'd El_16	dbf F_4 !t
& sharpf sharpc gg Cr_8 'c El_16	dbe Er_8 'e Cl_16 ! dbf Fr_8 'f HAl_16	dbhg HG_4 ! gg Er_8 'e Cl_16	dbb Br_8 'b Cl_16 ! grp LA_4	gg LA_4 ''!I
& sharpf sharpc I!'' gg HAr_8 'ha Fl_16	dbhg HGr_8 'hg El_16 ! dbf Fr_8 'f El_16	dbc C_4 ! thrd Dr_8 'd El_16	dbf Fr_8 'f HAl_16 ! gg HGr_8 'hg Fl_16	dbe E_4 !t
& sharpf sharpc gg HAr_8 'ha Fl_16	dbhg HGr_8 'hg El_16 ! dbf Fr_8 'f HAl_16	dbe E_4 ! gg LAr_8 'la Cl_16	grp Br_8 'b Cl_16 ! brl LA_4	tar LA_4 ''!I dacapoalfine
)";

inline const char* const PITCHES[] = {"LG", "LA", "B", "C", "D", "E", "F", "HG", "HA"};

// Every symbol the march uses, in the maps the shipped dictionary would hold them.
inline std::string Dictionary()
{
    std::string ini = "[Symbols]\nEmbellishmentDistFactor=3\n[FontMap1]\n";
    const char* const bars[] = {"33=! (CAT_BAR,LG,A,0)",
                                "35=!t (CAT_BAR,LG,A,0)",
                                "34=!I (CAT_END_SECTION,LG,A,0)",
                                "100=''!I (CAT_END_SECTION,LG,A,0)",
                                "101=I!'' (CAT_START_SECTION,LG,A,0)",
                                "102=& (CAT_G_CLEF,LG,A,0)",
                                "103=sharpf (CAT_TIME_SIGNATURE,LG,A,0)",
                                "104=sharpc (CAT_TIME_SIGNATURE,LG,A,0)",
                                "105=2_4 (CAT_TIME_SIGNATURE,LG,A,0)",
                                "106='1 (CAT_START_TIMELINE,LG,A,0)",
                                "107='2 (CAT_START_TIMELINE,LG,A,0)",
                                "108=_' (CAT_END_TIMELINE,LG,A,0)",
                                "109=dacapoalfine (CAT_SIGN_REPEAT,LG,A,0)",
                                "110=^ts (CAT_TIES_START,LG,A,0)",
                                "111=^te (CAT_TIES_END,LG,A,0)",
                                "112=^3s (CAT_RUNS_OF_3_START,LG,A,0)",
                                "113=^3e (CAT_RUNS_OF_3_END,LG,A,0)"};
    for (const char* line : bars) {
        ini += line;
        ini += '\n';
    }
    ini += "[FontMap3]\n";
    int code = 32;
    const auto add = [&](const std::string& value) {
        // Codes the layout reads by number stay free.
        while (code == 57 || code == 77 || (code >= 87 && code <= 90)) {
            ++code;
        }
        ini += std::to_string(code++) + "=" + value + "\n";
    };
    for (const char* pitch : PITCHES) {
        const std::string p = pitch;
        add(p + "_4 (CAT_MELODY_NO_TAIL," + p + ",N,4) melody x4");
        add(p + "r_8 (CAT_MELODY_RIGHT_TAIL," + p + ",R,8) melody x8");
        add(p + "l_8 (CAT_MELODY_LEFT_TAIL," + p + ",L,8) melody x8");
        add(p + "l_16 (CAT_MELODY_LEFT_TAIL," + p + ",L,16) melody x16");
    }
    const char* const dots[] = {"'la", "'b", "'c", "'d", "'e", "'f", "'hg", "'ha"};
    for (const char* dot : dots) {
        add(std::string(dot) + " (CAT_DOTS,LA,A,0) dot");
    }
    const char* const gracenotes[] = {"gg",  "dbc", "dbd",  "dbe", "dbf", "dbhg",  "dbha",
                                      "dbb", "grp", "thrd", "tar", "brl", "strla", "strc"};
    for (const char* grace : gracenotes) {
        add(std::string(grace) + " (CAT_EMBELISHMENTS,HG,A,0) embellishment G32");
    }
    for (int n = 2; n <= 8; ++n) {
        if (n != 3) {
            ini +=
                "[FontMap" + std::to_string(n) + "]\n40=unused" + std::to_string(n) + " (CAT_BEAT_SEPARATOR,LG,A,0)\n";
        }
    }
    return ini;
}

// Copies of the march, each a tune with its own header line, filled up to exactly size bytes;
// what follows the last staff end is ignored by the layout.
inline std::string Score(std::size_t size)
{
    std::string tune = "Tolvane:1.0\r\n";
    for (const char* p = MARCH; *p; ++p) {
        if (*p == '\n') {
            tune += "\r\n";
        } else {
            tune += *p;
        }
    }
    std::string text;
    while (text.size() + tune.size() <= size) {
        text += tune;
    }
    text.append(size - text.size(), ' ');
    return text;
}

}  // namespace bench_score
