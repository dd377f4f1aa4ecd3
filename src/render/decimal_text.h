#pragma once

#include <string>

// Numbers as the vector picture writers spell them: integers, and lengths in hundredths of a pixel
// as the shortest decimal (1250 is "12.5", -5 is "-.05"); a hundredth of a pixel is far below what
// any reader shows.
void AppendInt(std::string& out, long long value);
void AppendHundredths(std::string& out, long long hundredths);
// A length in pixels as hundredths, rounded; far beyond any page it is held short of the integers'
// range.
long long Hundredths(double value);
