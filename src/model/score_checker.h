#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CTune;

enum class EProblemSeverity { Error, Warning };

// One thing wrong with the score, tied to the bytes of the score text it is about.
struct CScoreProblem {
    EProblemSeverity severity = EProblemSeverity::Error;
    std::string message;
    std::size_t offset = 0;
    std::size_t length = 0;

    bool IsError() const { return severity == EProblemSeverity::Error; }
};

// 1-based line and column (in bytes) of a text offset; lines end in LF.
struct CTextLineColumn {
    std::size_t line = 1;
    std::size_t column = 1;
};

// Looks over a score for what the layout passes by in silence: unknown symbols, bars whose notes do
// not fill the time signature, ties, runs and time lines left open, staves without a closing bar line,
// settings lines that cannot be read. It reads the tune model laid out from the same text.
class CScoreChecker {
public:
    static std::vector<CScoreProblem> Check(std::string_view text, const std::vector<std::unique_ptr<CTune>>& tunes);

    // Where an offset lies; offsets past the end count as the end.
    static CTextLineColumn LineColumnOf(std::string_view text, std::size_t offset);
    static std::size_t CountErrors(const std::vector<CScoreProblem>& problems);
};
