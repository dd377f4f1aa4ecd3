#pragma once

#include <string>

// A small dictionary for laying the test scores out: the notes low G .. high A as whole, half,
// quarter and eighth notes, the clef, the two sharps of the key, and the bar lines.
inline std::string ViewTestDictionaryIni()
{
    static const char* const pitches[] = {"LG", "LA", "B", "C", "D", "E", "F", "HG", "HA"};
    static const int values[] = {1, 2, 4, 8};
    std::string ini = "[FontMap1]\r\n";
    int code = 40;
    for (int value : values) {
        for (const char* pitch : pitches) {
            ini += std::to_string(code++) + "=" + pitch + "_" + std::to_string(value) + " (CAT_MELODY_NO_TAIL," +
                   pitch + ",N," + std::to_string(value) + ") melody\r\n";
        }
    }
    ini +=
        "100=& (CAT_G_CLEF,LG,N,0)\r\n"
        "101=sharpf (CAT_NOTE_CHANGE,F,N,0)\r\n"
        "102=sharpc (CAT_NOTE_CHANGE,C,N,0)\r\n"
        "103=! (CAT_BAR,LG,N,0)\r\n"
        "104=!t (CAT_BAR,LG,N,0)\r\n"
        "105=!I (CAT_END_SECTION,LG,N,0)\r\n"
        "106=I! (CAT_START_SECTION,LG,N,0)\r\n";
    for (int map = 2; map <= 8; ++map) {
        ini += "[FontMap" + std::to_string(map) + "]\r\n120=unused" + std::to_string(map) + " (CAT_REST,LG,N,1)\r\n";
    }
    return ini;
}
