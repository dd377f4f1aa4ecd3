#pragma once

#include <string_view>

// The tempo in beats per minute that a tune of this type is played at when it gives none itself. The
// type text must name the type exactly, in any mix of cases; anything else is played at 90.
int TempoOfTuneType(std::string_view typeText);
// The tune's own tempo, or the tempo of its type when it has none (0).
int TuneTempoOf(int ownTempo, std::string_view typeText);
