#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "export/picture_result.h"

class CByteSink;
class CExportProgress;
class CMonoBitmap;

// The screen the picture was drawn for; the PCX header records it.
struct CPcxScreenInfo {
    std::uint16_t logPixelsX = 96;
    std::uint16_t logPixelsY = 96;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
};

inline constexpr std::size_t PCX_HEADER_SIZE = 128;
// A run-length byte holds at most this many repeats in its low six bits.
inline constexpr int PCX_MAX_RUN = 63;

// Bytes of one stored row: the width rounded up to a multiple of 16 bits.
std::size_t PcxBytesPerLine(int width);

// True when the raster is not empty and its last column and row fit the header's 16-bit fields.
bool PcxCanHold(const CMonoBitmap& bitmap);

// The header for a raster PcxCanHold accepts.
std::array<std::uint8_t, PCX_HEADER_SIZE> MakePcxHeader(const CMonoBitmap& bitmap, const CPcxScreenInfo& screen);

// Encodes one row on its own and returns the bytes put at out, which must hold 2 * row.size() bytes.
std::size_t EncodePcxRow(std::span<const std::uint8_t> row, std::uint8_t* out);

// Writes the header and the rows, top row first, counting them in progress (may be null).
EPictureResult WritePcx(const CMonoBitmap& bitmap, const CPcxScreenInfo& screen, CByteSink& sink,
                        CExportProgress* progress, const std::string& path);
