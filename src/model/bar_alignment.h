#pragma once

#include <vector>

class CStaff;
class CTune;

// Bars are aligned in at most this many columns.
constexpr int MAX_BAR_COLUMNS = 50;

std::vector<int> BarWidths(const CStaff& staff);
// One width per bar column: the last columns align bars one by one from the right, the first
// column takes all the leading bars of the longer staves.
std::vector<int> ColumnWidths(const CTune& tune);
// Lays the staff's bars out to the column widths.
void AlignStaff(CStaff& staff, const std::vector<int>& columns);
// Stretches the staff to the target width (never squeezes).
void SpreadStaff(CStaff& staff, int targetWidth);
// Aligns the bars of a built tune, or spreads its staves to the longest one.
void LineUpTune(CTune& tune);
// Stretches a tune laid out for the printer to the printable width: its bar columns share the room
// the widest tune of the print leaves (when it aligns bars), or its staves reach the printable width
// less its trailing repeat signs.
void SpreadTuneForPrint(CTune& tune, int printableWidth, int widestTune);
