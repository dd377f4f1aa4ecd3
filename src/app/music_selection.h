#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/geometry.h"

class CMusicSymbol;
class CTune;

// Selecting music with the mouse: which symbols a rectangle takes in, and the highlight upkeep.
namespace MusicSelection {

using CTuneList = std::vector<std::unique_ptr<CTune>>;
using CChanged = std::function<void(const CMusicSymbol&)>;

// The symbol's box meets the rectangle; a connecting mark also counts by the stretch it draws over its
// linked note, and marks drawn from a glyph cell by that cell.
bool IsHit(const CMusicSymbol& symbol, const CRect& rect);
// Everything a change of the symbol's highlight repaints, in layout coordinates.
CRect RedrawBox(const CMusicSymbol& symbol);

// Clears every highlight; changed is told of each symbol that was highlighted.
void ClearAll(const CTuneList& tunes, const CChanged& changed);
// Every symbol of each staff and bar that meets area is highlighted when the band hits it and cleared
// otherwise; symbols outside area are not looked at.
void Update(const CTuneList& tunes, const CRect& area, const CRect& band, const CChanged& changed);
// Highlights every symbol the rectangle hits, leaving the others as they are.
void HighlightHits(const CTuneList& tunes, const CRect& rect, const CChanged& changed);
int CountHighlighted(const CTuneList& tunes);

}  // namespace MusicSelection
