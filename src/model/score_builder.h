#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "model/font_set.h"
#include "model/tune.h"

class CDrawingContext;
class CEditBuffer;
class CLayoutContext;
class CScoreBuilder;
class CSymbolDictionary;

struct CLayoutParams {
    const CFontSet* fonts = nullptr;
    CDrawingContext* dc = nullptr;
    int leftX = 0;
    int topY = 0;
    int staffSize = 130;
    int spacingPercentage = 80;
    bool alignBars = false;
    // The script view's buffer; text item rewrites edit it. May be null.
    CEditBuffer* scriptView = nullptr;
    // Give header items without attributes their default attributes (first layout of an old text).
    bool rewrite = false;
    int bouncingBallSize = 7;
    // Null means the dictionary loaded at start-up.
    const CSymbolDictionary* dictionary = nullptr;
    // Left x of each tune in order (tunes justified on paper); tunes beyond it, or all when null,
    // start at leftX.
    const std::vector<int>* tuneLeftX = nullptr;
};

// Lays the whole score text out: tunes one under another from (leftX, topY). Needs fonts and dc.
std::vector<std::unique_ptr<CTune>> BuildScore(const std::string& scoreText, const CLayoutParams& params);

// The same layout made a few tunes at a time, so that a program can stay responsive while a large
// score is laid out: it keeps its own copy of the text, and the fonts and surface of the parameters
// must outlive it.
class CScoreBuild {
public:
    CScoreBuild(std::string text, const CLayoutParams& params);
    ~CScoreBuild();
    CScoreBuild(const CScoreBuild&) = delete;
    CScoreBuild& operator=(const CScoreBuild&) = delete;

    // Builds at least one more tune, and more until the deadline; true once every tune is built.
    bool Step(std::chrono::steady_clock::time_point deadline);
    bool IsComplete() const { return m_complete; }
    const std::string& Text() const { return m_text; }
    // The tunes built so far; they stay where they are when taken.
    const std::vector<std::unique_ptr<CTune>>& Tunes() const { return m_tunes; }
    // The tunes of a complete build, after the text item rewrites that BuildScore makes at its end.
    std::vector<std::unique_ptr<CTune>> Take();
    // The tunes built so far of a build given up; the text is left as it is.
    std::vector<std::unique_ptr<CTune>> TakePartial();

private:
    const std::string m_text;
    const CLayoutParams m_params;
    std::unique_ptr<CLayoutContext> m_ctx;
    std::unique_ptr<CScoreBuilder> m_builder;
    std::vector<std::unique_ptr<CTune>> m_tunes;
    bool m_complete = false;
};
