#include "render/decimal_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

void AppendInt(std::string& out, long long value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void AppendHundredths(std::string& out, long long hundredths)
{
    if (hundredths < 0) {
        out += '-';
        hundredths = -hundredths;
    }
    const long long whole = hundredths / 100;
    const int part = static_cast<int>(hundredths % 100);
    if (whole != 0 || part == 0) {
        AppendInt(out, whole);
    }
    if (part != 0) {
        out += '.';
        out += static_cast<char>('0' + part / 10);
        if (part % 10 != 0) {
            out += static_cast<char>('0' + part % 10);
        }
    }
}

long long Hundredths(double value) { return std::llround(std::clamp(value, -1e15, 1e15) * 100.0); }
