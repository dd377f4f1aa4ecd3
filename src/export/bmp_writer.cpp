/*
 * Writes a one-bit raster as an uncompressed BMP: a header with two colours, then the rows from
 * the bottom up. WriteBmp asks BmpCanHold first, because MakeBmpHeader narrows the image size to
 * 32 bits. On failure or cancellation, bytes already written stay in the sink.
 */
#include "export/bmp_writer.h"

#include <cstdint>
#include <limits>

#include "export/byte_sink.h"
#include "export/mono_bitmap.h"
#include "export/save_progress.h"

namespace {
// Low byte first, whatever the machine's own order: 0x1234 becomes 34 12.
void Put16(std::uint8_t* at, std::uint32_t value)
{
    at[0] = static_cast<std::uint8_t>(value & 0xFF);
    at[1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

void Put32(std::uint8_t* at, std::uint32_t value)
{
    Put16(at, value & 0xFFFF);
    Put16(at + 2, value >> 16);
}

// Multiplied in 64 bits, so a huge raster cannot wrap round before BmpCanHold compares it.
std::uint64_t ImageSize(const CMonoBitmap& bitmap)
{
    return static_cast<std::uint64_t>(BmpRowSize(bitmap.Width())) * static_cast<std::uint64_t>(bitmap.Height());
}
}  // namespace

std::size_t BmpRowSize(int width) { return CMonoBitmap::StrideFor(width); }

bool BmpCanHold(const CMonoBitmap& bitmap)
{
    return !bitmap.IsEmpty() &&
           ImageSize(bitmap) <= std::numeric_limits<std::uint32_t>::max() - static_cast<std::uint32_t>(BMP_HEADER_SIZE);
}

std::array<std::uint8_t, BMP_HEADER_SIZE> MakeBmpHeader(const CMonoBitmap& bitmap)
{
    const auto imageSize = static_cast<std::uint32_t>(ImageSize(bitmap));
    std::array<std::uint8_t, BMP_HEADER_SIZE> h{};
    h[0] = 'B';
    h[1] = 'M';
    // A raster 33 wide and 10 high has rows of 8 bytes, so 80 bytes of image and a file size of
    // 142.
    Put32(&h[2], static_cast<std::uint32_t>(BMP_HEADER_SIZE) + imageSize);
    Put32(&h[10], static_cast<std::uint32_t>(BMP_HEADER_SIZE));
    // The information header's own length; fields not set here stay zero, which for compression
    // means none.
    Put32(&h[14], 40);
    Put32(&h[18], static_cast<std::uint32_t>(bitmap.Width()));
    // Positive: the rows are stored bottom row first.
    Put32(&h[22], static_cast<std::uint32_t>(bitmap.Height()));
    Put16(&h[26], 1);
    Put16(&h[28], 1);
    Put32(&h[34], imageSize);
    Put32(&h[46], 2);
    // Colour 0 black, colour 1 white, each blue, green, red, unused.
    h[58] = 255;
    h[59] = 255;
    h[60] = 255;
    return h;
}

EPictureResult WriteBmp(const CMonoBitmap& bitmap, CByteSink& sink, CExportProgress* progress, const std::string& path)
{
    if (!BmpCanHold(bitmap)) {
        return EPictureResult::NoPicture;
    }
    const auto header = MakeBmpHeader(bitmap);
    if (!sink.Write(header.data(), header.size())) {
        return EPictureResult::WriteFailed;
    }
    const std::size_t rowSize = BmpRowSize(bitmap.Width());
    CSaveProgress counter(progress, path, bitmap.Height());
    for (int y = bitmap.Height() - 1; y >= 0; --y) {
        // Stored rows already have this length with the bits beyond the width clear.
        if (!sink.Write(bitmap.Row(y), rowSize)) {
            return EPictureResult::WriteFailed;
        }
        // Asked after each row, so a cancel at the last row still returns Cancelled.
        if (!counter.RowWritten()) {
            return EPictureResult::Cancelled;
        }
    }
    return EPictureResult::Written;
}
