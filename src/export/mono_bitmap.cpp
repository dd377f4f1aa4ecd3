/*
 * Holds a one-bit raster in a single zeroed block and converts foreign scanlines to its own bit
 * order and colours. Both constructors go through Allocate, which sets the size only once the
 * memory is there, so a failure leaves an empty bitmap. Whatever writes whole bytes must call
 * ClearPadding afterwards to keep the bits beyond the width clear.
 */
#include "export/mono_bitmap.h"

#include <cstring>
#include <limits>
#include <new>

std::size_t CMonoBitmap::StrideFor(int width)
{
    if (width <= 0) {
        return 0;
    }
    // Widened before adding, so a width near the int limit cannot overflow. 32 pixels give 4
    // bytes, 33 give 8.
    return (static_cast<std::size_t>(width) + 31) / 32 * 4;
}

CMonoBitmap::CMonoBitmap(int width, int height)
{
    if (Allocate(width, height)) {
        Fill(true);
    }
}

CMonoBitmap::CMonoBitmap(int width, int height, const std::uint8_t* scanlines, std::size_t stride, EMonoBitOrder order,
                         EMonoSetBit setBit)
{
    const std::size_t sourceBytes = width > 0 ? (static_cast<std::size_t>(width) + 7) / 8 : 0;
    if (!scanlines || stride < sourceBytes || !Allocate(width, height)) {
        return;
    }
    const std::uint8_t flip = setBit == EMonoSetBit::White ? 0x00 : 0xFF;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* in = scanlines + static_cast<std::size_t>(y) * stride;
        std::uint8_t* out = m_bits.get() + static_cast<std::size_t>(y) * m_stride;
        for (std::size_t i = 0; i < sourceBytes; ++i) {
            std::uint8_t b = in[i];
            if (order == EMonoBitOrder::LeastSignificantFirst) {
                // Reverses the byte by swapping its halves, then pairs, then neighbours: 0x01
                // becomes 0x10, 0x40, 0x80.
                b = static_cast<std::uint8_t>((b & 0xF0) >> 4 | (b & 0x0F) << 4);
                b = static_cast<std::uint8_t>((b & 0xCC) >> 2 | (b & 0x33) << 2);
                b = static_cast<std::uint8_t>((b & 0xAA) >> 1 | (b & 0x55) << 1);
            }
            out[i] = static_cast<std::uint8_t>(b ^ flip);
        }
    }
    // The last source byte may hold stray bits beyond the width, and the flip can set more.
    ClearPadding();
}

bool CMonoBitmap::Allocate(int width, int height)
{
    if (width <= 0 || height <= 0) {
        return false;
    }
    const std::size_t stride = StrideFor(width);
    // Tested by division, because the product itself could wrap round and pass for a small size.
    if (static_cast<std::size_t>(height) > std::numeric_limits<std::size_t>::max() / stride) {
        return false;
    }
    const std::size_t bytes = stride * static_cast<std::size_t>(height);
    m_bits.reset(new (std::nothrow) std::uint8_t[bytes]);
    if (!m_bits) {
        return false;
    }
    std::memset(m_bits.get(), 0, bytes);
    m_width = width;
    m_height = height;
    m_stride = stride;
    return true;
}

void CMonoBitmap::ClearPadding()
{
    const std::size_t fullBytes = static_cast<std::size_t>(m_width) / 8;
    const int restBits = m_width % 8;
    for (int y = 0; y < m_height; ++y) {
        std::uint8_t* row = m_bits.get() + static_cast<std::size_t>(y) * m_stride;
        std::size_t first = fullBytes;
        if (restBits != 0) {
            // For a width of 10 the mask is 0xC0, keeping the two leftmost bits of the second
            // byte. With no bits left over this byte is skipped, as it may lie past the row.
            row[fullBytes] &= static_cast<std::uint8_t>(0xFF << (8 - restBits));
            ++first;
        }
        std::memset(row + first, 0, m_stride - first);
    }
}

// A position outside the bitmap gives false, the same answer as a black pixel.
bool CMonoBitmap::IsWhite(int x, int y) const
{
    if (IsEmpty() || x < 0 || y < 0 || x >= m_width || y >= m_height) {
        return false;
    }
    return (Row(y)[x / 8] & (0x80 >> (x % 8))) != 0;
}

void CMonoBitmap::SetPixel(int x, int y, bool white)
{
    if (IsEmpty() || x < 0 || y < 0 || x >= m_width || y >= m_height) {
        return;
    }
    std::uint8_t& b = m_bits[static_cast<std::size_t>(y) * m_stride + static_cast<std::size_t>(x / 8)];
    const auto mask = static_cast<std::uint8_t>(0x80 >> (x % 8));
    b = white ? static_cast<std::uint8_t>(b | mask) : static_cast<std::uint8_t>(b & ~mask);
}

void CMonoBitmap::Fill(bool white)
{
    if (IsEmpty()) {
        return;
    }
    std::memset(m_bits.get(), white ? 0xFF : 0x00, m_stride * static_cast<std::size_t>(m_height));
    ClearPadding();
}
