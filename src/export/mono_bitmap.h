#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// How a set bit of a source scanline is to be read.
enum class EMonoBitOrder { MostSignificantFirst, LeastSignificantFirst };
enum class EMonoSetBit { White, Black };

// A two-colour raster: one bit per pixel, most significant bit leftmost, a set bit white, a clear bit black.
// Rows are stored padded to a multiple of four bytes and the bits beyond the width are always clear, so a row
// can go to a picture file as it is.
class CMonoBitmap {
public:
    // An empty bitmap, as made when a raster cannot be had.
    CMonoBitmap() = default;
    // A white bitmap; empty when a side is not positive or the memory cannot be had.
    CMonoBitmap(int width, int height);
    // Copies rows of another raster (a one-bit image of a drawing library, say): row y starts at
    // scanlines + y * stride and holds width bits in the given order. Empty when the arguments cannot describe
    // such a raster. Bits of the source beyond the width are ignored.
    CMonoBitmap(int width, int height, const std::uint8_t* scanlines, std::size_t stride, EMonoBitOrder order,
                EMonoSetBit setBit);

    CMonoBitmap(CMonoBitmap&&) noexcept = default;
    CMonoBitmap& operator=(CMonoBitmap&&) noexcept = default;
    CMonoBitmap(const CMonoBitmap&) = delete;
    CMonoBitmap& operator=(const CMonoBitmap&) = delete;

    bool IsEmpty() const { return !m_bits; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Bytes of one stored row: the width rounded up to a multiple of 32 bits.
    std::size_t Stride() const { return m_stride; }
    const std::uint8_t* Row(int y) const { return m_bits.get() + static_cast<std::size_t>(y) * m_stride; }

    bool IsWhite(int x, int y) const;
    // Pixels outside the bitmap are left alone.
    void SetPixel(int x, int y, bool white);
    void Fill(bool white);

    // Bytes of a stored row for a width, 0 when the width is not positive.
    static std::size_t StrideFor(int width);

private:
    bool Allocate(int width, int height);
    void ClearPadding();

    int m_width = 0;
    int m_height = 0;
    std::size_t m_stride = 0;
    std::unique_ptr<std::uint8_t[]> m_bits;
};
