#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The token a run of tabs becomes: a beat separator.
inline constexpr std::string_view BEAT_SEPARATOR_TOKEN = "_rnc";

// Removes the next bar from the front of the staff text; false when nothing is left. A tab
// becomes a beat separator token.
bool NextBar(std::string_view& staffText, std::string& barText);
// End of the repeat words (dalsegno, dacapoalfine, dacapoalcoda, in that order) that stand right
// after position from; from itself when there are none.
std::size_t RepeatWordsEnd(std::string_view text, std::size_t from);
// The tokens of a bar text; a quoted in-line text item with its attributes is one token.
std::vector<std::string_view> BarTokens(std::string_view barText);
// The time-line bit a start token sets, 0 for a name that is not an ending.
std::uint16_t TimeLineBit(std::string_view name);
// What the end of a time line leaves of the running endings.
void ApplyTimeLineEnd(std::uint16_t& flags);
