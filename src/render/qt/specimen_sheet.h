#pragma once

#include <string>

#include "export/picture_result.h"

class CDrawingContext;
class CSymbolDictionary;

// The reference sheet for reviewing the music fonts: every dictionary entry engraved once on a staff
// at the reference size as it stands in a score (with the notes a beam, dot, tie, run or ending needs),
// grouped by font in code order, with its name and code under it, then the glyphs the drawing uses
// by number. A PNG holds the whole sheet, a PDF one page per font. measuring is
// a Qt surface whose fonts the pictures can draw with.
EPictureResult WriteSpecimenSheet(CDrawingContext& measuring, const CSymbolDictionary& dictionary,
                                  const std::string& path);
