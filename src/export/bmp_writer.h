#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "export/picture_result.h"

class CByteSink;
class CExportProgress;
class CMonoBitmap;

// File header, information header and the two colours.
inline constexpr std::size_t BMP_HEADER_SIZE = 62;

// Bytes of one stored row: the width rounded up to a multiple of 32 bits.
std::size_t BmpRowSize(int width);

// True when the raster is not empty and its file size fits the header's 32-bit field.
bool BmpCanHold(const CMonoBitmap& bitmap);

// The header for a raster BmpCanHold accepts.
std::array<std::uint8_t, BMP_HEADER_SIZE> MakeBmpHeader(const CMonoBitmap& bitmap);

// Writes the header and the rows, bottom row first, counting them in progress (may be null).
EPictureResult WriteBmp(const CMonoBitmap& bitmap, CByteSink& sink, CExportProgress* progress, const std::string& path);
