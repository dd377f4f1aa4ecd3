#pragma once

#include <cstddef>
#include <string_view>

// Where a token of a bar text stands in the score text. The bar text is the staff text with a beat
// separator token written after each first tab of a run, up to the bar line; this walks it back.
struct CTextSpan {
    std::size_t offset = 0;
    std::size_t length = 0;
};

class CBarSourceMap {
public:
    // barStart: where the bar's text begins in the score text.
    CBarSourceMap(std::string_view barText, std::size_t barStart) : m_bar(barText), m_source(barStart) {}

    // The span of a token that lies inside the bar text; tokens must be asked for in text order. A
    // beat separator that a tab made stands for that tab.
    CTextSpan SpanOf(std::string_view token);

private:
    std::string_view m_bar;
    std::size_t m_source;
    std::size_t m_position = 0;
    bool m_beforeBarLine = true;
    bool m_previousWasTab = false;
};
