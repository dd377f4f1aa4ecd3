/*
 * Cuts staff text into bars and bars into tokens, and keeps the bit set of running time lines.
 * NextBar eats the staff text from the front and hands out a rewritten copy of each bar, which
 * BarTokens then splits into views. TimeLineBit and ApplyTimeLineEnd are the two halves of the
 * time-line state: one gives the bit to set, the other clears what an end closes.
 */
#include "model/staff_tokens.h"

#include <array>

#include "model/time_line_flags.h"

namespace {

// The order counts: RepeatWordsEnd goes through the list once, so a word is found only after those
// listed before it.
constexpr std::array<std::string_view, 3> REPEAT_WORDS = {"dalsegno", "dacapoalfine", "dacapoalcoda"};

struct TimeLineName {
    std::string_view name;
    std::uint16_t bit;
};
constexpr std::array<TimeLineName, 14> TIME_LINES = {{
    {"'1", TL_FIRST},
    {"'2", TL_SECOND},
    {"'22", TL_PART_2},
    {"'23", TL_PART_3},
    {"'24", TL_PART_4},
    {"'224", TL_PARTS_2_AND_4},
    {"'25", TL_PART_5},
    {"'26", TL_PART_6},
    {"'27", TL_PART_7},
    {"'28", TL_PART_8},
    {"'si", TL_SEGNO_FIRST},
    {"'do", TL_SEGNO_SECOND},
    {"'intro", TL_INTRO},
    {"'bis", TL_BIS},
}};

}  // namespace

// Tabs stay in the copy around the inserted token: a, tab, b becomes a, tab, _rnc, tab, b.
bool NextBar(std::string_view& staffText, std::string& barText)
{
    if (staffText.empty()) {
        return false;
    }
    barText.clear();
    const std::size_t n = staffText.size();
    std::size_t i = 0;
    bool previousWasTab = false;
    for (; i < n && staffText[i] != '!'; ++i) {
        const char c = staffText[i];
        barText += c;
        if (c == '\t') {
            // A run of tabs is one beat separator.
            if (!previousWasTab) {
                barText += BEAT_SEPARATOR_TOKEN;
                barText += '\t';
            }
            previousWasTab = true;
        } else {
            previousWasTab = false;
        }
    }
    if (i < n) {
        barText += '!';
        ++i;
        if (i < n) {
            if (staffText[i] == '\'') {
                barText += staffText[i++];
                if (i < n) {
                    barText += staffText[i++];
                }
            } else if (staffText[i] == 'I' || staffText[i] == 't') {
                barText += staffText[i++];
            }
        }
    }
    // Repeat words go with the bar they follow and are copied as they stand.
    const std::size_t end = RepeatWordsEnd(staffText, i);
    barText.append(staffText.substr(i, end - i));
    staffText.remove_prefix(end);
    return true;
}

// White space is skipped only on the way to a word that matches, so trailing blanks stay in the
// text. For " dalsegno dacapoalcoda x" from 0, end goes to 9 and then 22. The position from must
// not exceed the text's length.
std::size_t RepeatWordsEnd(std::string_view text, std::size_t from)
{
    std::size_t end = from;
    std::size_t next = from;
    for (const std::string_view word : REPEAT_WORDS) {
        std::size_t q = next;
        while (q < text.size() && static_cast<unsigned char>(text[q]) <= 32) {
            ++q;
        }
        if (text.substr(q, word.size()) == word) {
            next = q + word.size();
            end = next;
        }
    }
    return end;
}

// The tokens are views into barText, so its characters must outlive them. Tabs and line breaks
// split everywhere, spaces only outside a quoted item.
std::vector<std::string_view> BarTokens(std::string_view barText)
{
    std::vector<std::string_view> tokens;
    bool insideText = false;
    std::size_t start = 0;
    // Runs of separators give no empty tokens, as a piece is kept only when it has characters.
    const auto flush = [&](std::size_t end) {
        if (end > start) {
            tokens.push_back(barText.substr(start, end - start));
        }
        start = end + 1;
    };
    for (std::size_t i = 0; i < barText.size(); ++i) {
        const char c = barText[i];
        if (c == '\t' || c == '\n' || c == '\r' || (c == ' ' && !insideText)) {
            flush(i);
            continue;
        }
        if (c == '"') {
            // A quote followed by a comma closes the text but not the item: its attributes follow.
            insideText = !insideText || (i + 1 < barText.size() && barText[i + 1] == ',');
        } else if (c == ')') {
            insideText = false;
        }
    }
    flush(barText.size());
    return tokens;
}

std::uint16_t TimeLineBit(std::string_view name)
{
    for (const TimeLineName& line : TIME_LINES) {
        if (line.name == name) {
            return line.bit;
        }
    }
    return 0;
}

// With 'bis and a first ending running, one end leaves 'bis and a second leaves 0. Without 'bis,
// one end clears everything.
void ApplyTimeLineEnd(std::uint16_t& flags)
{
    if ((flags & TL_BIS) != 0) {
        flags = static_cast<std::uint16_t>(flags & ~TL_BIS);
        // The 'bis line runs on over the endings that close inside it.
        if (flags != 0) {
            flags = TL_BIS;
        }
    } else {
        flags = 0;
    }
}
