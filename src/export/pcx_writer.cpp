#include "export/pcx_writer.h"

#include <cstring>
#include <memory>
#include <new>

#include "export/byte_sink.h"
#include "export/mono_bitmap.h"
#include "export/save_progress.h"

namespace {
// The top two bits mark a count byte, so a lone byte with both set must be written as a run of one.
constexpr std::uint8_t kRunMark = 0xC0;
// The header stores the last column and row in 16 bits.
constexpr int kMaxSide = 65536;

void Put16(std::uint8_t* at, unsigned value)
{
    at[0] = static_cast<std::uint8_t>(value & 0xFF);
    at[1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

std::size_t PutRun(std::uint8_t* out, int count, std::uint8_t value)
{
    if (count == 1 && (value & kRunMark) != kRunMark) {
        out[0] = value;
        return 1;
    }
    out[0] = static_cast<std::uint8_t>(kRunMark + count);
    out[1] = value;
    return 2;
}
}  // namespace

std::size_t PcxBytesPerLine(int width)
{
    if (width <= 0) {
        return 0;
    }
    return (static_cast<std::size_t>(width) + 15) / 16 * 2;
}

bool PcxCanHold(const CMonoBitmap& bitmap)
{
    return !bitmap.IsEmpty() && bitmap.Width() <= kMaxSide && bitmap.Height() <= kMaxSide;
}

std::array<std::uint8_t, PCX_HEADER_SIZE> MakePcxHeader(const CMonoBitmap& bitmap, const CPcxScreenInfo& screen)
{
    std::array<std::uint8_t, PCX_HEADER_SIZE> h{};
    h[0] = 10;  // manufacturer
    h[1] = 5;   // version
    h[2] = 1;   // run-length encoded
    h[3] = 1;   // bits per pixel per plane
    Put16(&h[4], 0);
    Put16(&h[6], 0);
    Put16(&h[8], static_cast<unsigned>(bitmap.Width() - 1));
    Put16(&h[10], static_cast<unsigned>(bitmap.Height() - 1));
    Put16(&h[12], screen.logPixelsX);
    Put16(&h[14], screen.logPixelsY);
    // Colour map: entry 0 black, entry 1 white, the rest black.
    h[16 + 3] = 255;
    h[16 + 4] = 255;
    h[16 + 5] = 255;
    h[65] = 1;  // planes
    Put16(&h[66], static_cast<unsigned>(PcxBytesPerLine(bitmap.Width())));
    Put16(&h[68], 2);
    Put16(&h[70], screen.width);
    Put16(&h[72], screen.height);
    return h;
}

std::size_t EncodePcxRow(std::span<const std::uint8_t> row, std::uint8_t* out)
{
    if (row.empty()) {
        return 0;
    }
    std::size_t n = 0;
    std::uint8_t value = row[0];
    int count = 1;
    for (std::size_t i = 1; i < row.size(); ++i) {
        if (row[i] == value) {
            ++count;
            if (count == PCX_MAX_RUN) {
                n += PutRun(out + n, count, value);
                count = 0;
            }
        } else {
            if (count != 0) {
                n += PutRun(out + n, count, value);
            }
            value = row[i];
            count = 1;
        }
    }
    if (count != 0) {
        n += PutRun(out + n, count, value);
    }
    return n;
}

EPictureResult WritePcx(const CMonoBitmap& bitmap, const CPcxScreenInfo& screen, CByteSink& sink,
                        CExportProgress* progress, const std::string& path)
{
    if (!PcxCanHold(bitmap)) {
        return EPictureResult::NoPicture;
    }
    const auto header = MakePcxHeader(bitmap, screen);
    if (!sink.Write(header.data(), header.size())) {
        return EPictureResult::WriteFailed;
    }
    const std::size_t bytesPerLine = PcxBytesPerLine(bitmap.Width());
    std::unique_ptr<std::uint8_t[]> encoded(new (std::nothrow) std::uint8_t[2 * bytesPerLine]);
    if (!encoded) {
        return EPictureResult::OutOfMemory;
    }
    CSaveProgress counter(progress, path, bitmap.Height());
    for (int y = 0; y < bitmap.Height(); ++y) {
        // The stored row is at least as long and its bits beyond the width are clear, as the file wants.
        const std::size_t size = EncodePcxRow(std::span(bitmap.Row(y), bytesPerLine), encoded.get());
        if (!sink.Write(encoded.get(), size)) {
            return EPictureResult::WriteFailed;
        }
        if (!counter.RowWritten()) {
            return EPictureResult::Cancelled;
        }
    }
    return EPictureResult::Written;
}
