/*
 * Builds a test name from a row's index and the ASCII letters and digits of its description,
 * turning each run of other characters between them into one underscore.
 */
#include "support/case_name.h"

#include <cctype>

std::string CaseName(std::size_t index, const std::string& description)
{
    std::string name = std::to_string(index);
    bool gap = true;
    for (const char c : description) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 && byte < 0x80) {
            if (gap) {
                name += '_';
            }
            name += c;
            gap = false;
        } else {
            gap = true;
        }
    }
    return name;
}
