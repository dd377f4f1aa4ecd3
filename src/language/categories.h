#pragma once

// Symbol categories as the settings file names them; layout, drawing and playback switch on them.
enum SymbolCategory : int {
    CAT_MELODY_NO_TAIL = 0,
    CAT_MELODY_RIGHT_TAIL = 1,
    CAT_MELODY_LEFT_TAIL = 2,
    CAT_DOTS = 3,
    CAT_EMBELISHMENTS = 4,
    CAT_GRACENOTES = 5,
    CAT_STRIKES = 6,
    CAT_RUNS_OF_3 = 7,
    CAT_TIES = 8,
    CAT_START_TIMELINE = 9,
    CAT_END_TIMELINE = 10,
    CAT_TIME_SIGNATURE = 11,
    CAT_START_SECTION = 12,
    CAT_END_SECTION = 13,
    CAT_G_CLEF = 14,
    CAT_BEAT_SEPARATOR = 15,
    CAT_BAR = 16,
    CAT_FERMATA = 17,
    CAT_RUNS_OF_3_START = 18,
    CAT_RUNS_OF_3_END = 19,
    CAT_TIES_START = 20,
    CAT_TIES_END = 21,
    CAT_PIOB_OVERNEXT = 22,
    CAT_PIOB_UNDERPREV = 23,
    CAT_PIOB_UNDERNEXT = 24,
    CAT_PIOB_UNDERNEXT_CAMACH = 25,
    CAT_NOTE_CHANGE = 26,
    CAT_CADENCE = 27,
    CAT_SIGN = 28,
    CAT_SIGN_REPEAT = 29,
    CAT_REST = 30,
    CAT_END_TIMELINE_BIS = 31,
    // Not a dictionary category: given to the tempo tokens TuneTempo and VariationTempo.
    CAT_TEMPO = 32,
};

constexpr int CATEGORY_COUNT = 32;

// Staff positions from the lowest note of the chanter.
enum Pitch : int { PITCH_LG = 0, PITCH_LA, PITCH_B, PITCH_C, PITCH_D, PITCH_E, PITCH_F, PITCH_HG, PITCH_HA };

enum Tail : int { TAIL_N = 0, TAIL_L = 1, TAIL_R = 2, TAIL_A = 3 };

// The settings-file words, indexed by value.
const char* CategoryName(int category);
const char* PitchName(int pitch);
