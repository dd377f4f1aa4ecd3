#include "language/categories.h"

namespace {

constexpr const char* CATEGORY_NAMES[CATEGORY_COUNT] = {
    "CAT_MELODY_NO_TAIL",
    "CAT_MELODY_RIGHT_TAIL",
    "CAT_MELODY_LEFT_TAIL",
    "CAT_DOTS",
    "CAT_EMBELISHMENTS",
    "CAT_GRACENOTES",
    "CAT_STRIKES",
    "CAT_RUNS_OF_3",
    "CAT_TIES",
    "CAT_START_TIMELINE",
    "CAT_END_TIMELINE",
    "CAT_TIME_SIGNATURE",
    "CAT_START_SECTION",
    "CAT_END_SECTION",
    "CAT_G_CLEF",
    "CAT_BEAT_SEPARATOR",
    "CAT_BAR",
    "CAT_FERMATA",
    "CAT_RUNS_OF_3_START",
    "CAT_RUNS_OF_3_END",
    "CAT_TIES_START",
    "CAT_TIES_END",
    "CAT_PIOB_OVERNEXT",
    "CAT_PIOB_UNDERPREV",
    "CAT_PIOB_UNDERNEXT",
    "CAT_PIOB_UNDERNEXT_CAMACH",
    "CAT_NOTE_CHANGE",
    "CAT_CADENCE",
    "CAT_SIGN",
    "CAT_SIGN_REPEAT",
    "CAT_REST",
    "CAT_END_TIMELINE_BIS",
};

constexpr int PITCH_COUNT = PITCH_HA + 1;
constexpr const char* PITCH_NAMES[PITCH_COUNT] = {"LG", "LA", "B", "C", "D", "E", "F", "HG", "HA"};

}  // namespace

// Values without a settings-file word (the tempo category among them) give an empty text rather than
// a null pointer, so callers can print or compare the result unconditionally.
const char* CategoryName(int category)
{
    if (category < 0 || category >= CATEGORY_COUNT) {
        return "";
    }
    return CATEGORY_NAMES[category];
}

const char* PitchName(int pitch)
{
    if (pitch < 0 || pitch >= PITCH_COUNT) {
        return "";
    }
    return PITCH_NAMES[pitch];
}
