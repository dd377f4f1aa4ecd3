#pragma once

#include <array>

#include "platform/drawing_context.h"

// The nine fonts a layout measures and draws with, in the order music fonts 1 .. 4, the text font,
// music fonts 5 .. 8.
struct CFontSet {
    std::array<FontHandle, 9> fonts{};

    // Music font 1 .. 8.
    FontHandle Music(int n) const { return fonts[n <= 4 ? n - 1 : n]; }
    FontHandle Text() const { return fonts[4]; }
    FontHandle& MusicSlot(int n) { return fonts[n <= 4 ? n - 1 : n]; }
    FontHandle& TextSlot() { return fonts[4]; }
};
