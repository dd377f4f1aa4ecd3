#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/font_set.h"
#include "model/tune.h"

class CDrawingContext;
class CEditBuffer;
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
