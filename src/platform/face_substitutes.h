#pragma once

#include <string_view>

// Whether a face that the font system resolved a request to may stand for the requested face. Only
// the face itself will do (in any case), except for a few text faces that have a metric-compatible
// free substitute: the layout measures text, so a substitute with other widths would move everything.
bool IsAcceptedFaceName(std::string_view requested, std::string_view resolved);
