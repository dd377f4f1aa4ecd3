#pragma once

#include <memory>
#include <string>
#include <vector>

class CTune;

// The tune model as one compact JSON line: tunes, their text items, sections, staves, bars and
// symbols with their geometry. Text bytes of 0x80 and above are written as the Latin-1 character.
std::string ModelToJson(const std::vector<std::unique_ptr<CTune>>& tunes);
