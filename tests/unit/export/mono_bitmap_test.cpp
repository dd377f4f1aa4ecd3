/*
 * Checks how CMonoBitmap takes in, stores and guards one-bit pixels, reading each result back both
 * pixel by pixel and as raw row bytes. Whatever the source layout, the stored form is the same:
 * leftmost pixel in the highest bit, a set bit for white, and clear padding up to a multiple of
 * four bytes. Sizes or buffers that cannot describe a picture must give an empty bitmap instead of
 * a partly filled one.
 */
#include "export/mono_bitmap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Art(const CMonoBitmap& bitmap)
{
    std::string art;
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) {
            art += bitmap.IsWhite(x, y) ? '.' : '#';
        }
        art += '\n';
    }
    return art;
}

struct ScanlineCase {
    const char* name;
    EMonoBitOrder order;
    EMonoSetBit setBit;
    std::vector<std::uint8_t> rows;  // two rows of 10 pixels, stride 3; the third byte is junk
};

TEST(MonoBitmap, ReadsScanlinesInEitherBitOrderAndPolarity)
{
    // Every case describes the same picture; the junk bits past the tenth pixel must not reach the rows.
    const std::string expected = "#.##....#.\n.........#\n";
    // With 1 for white, the first row is 0100111101. Most significant bit first, that is 01001111
    // and a byte starting with 01; least significant first, each byte is mirrored, giving 11110010
    // and a byte ending in 10. Where a set bit means black, the same bytes are inverted.
    const ScanlineCase cases[] = {
        {"msb, set is white",
         EMonoBitOrder::MostSignificantFirst,
         EMonoSetBit::White,
         {0b01001111, 0b01111111, 0xA5, 0b11111111, 0b10111111, 0x5A}},
        {"msb, set is black",
         EMonoBitOrder::MostSignificantFirst,
         EMonoSetBit::Black,
         {0b10110000, 0b10000000, 0xA5, 0b00000000, 0b01000000, 0x5A}},
        {"lsb, set is white",
         EMonoBitOrder::LeastSignificantFirst,
         EMonoSetBit::White,
         {0b11110010, 0b11111110, 0xA5, 0b11111111, 0b11111101, 0x5A}},
        {"lsb, set is black",
         EMonoBitOrder::LeastSignificantFirst,
         EMonoSetBit::Black,
         {0b00001101, 0b00000001, 0xA5, 0b00000000, 0b00000010, 0x5A}},
    };
    for (const ScanlineCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CMonoBitmap bitmap(10, 2, c.rows.data(), 3, c.order, c.setBit);
        ASSERT_FALSE(bitmap.IsEmpty());
        EXPECT_EQ(Art(bitmap), expected);
        // Rows are rounded up to 32 bits, so the source stride of 3 is not carried over; the
        // four-byte reads below depend on this.
        ASSERT_EQ(bitmap.Stride(), 4u);
        const std::vector<std::uint8_t> row0(bitmap.Row(0), bitmap.Row(0) + 4);
        const std::vector<std::uint8_t> row1(bitmap.Row(1), bitmap.Row(1) + 4);
        EXPECT_EQ(row0, (std::vector<std::uint8_t>{0b01001111, 0b01000000, 0, 0}));
        EXPECT_EQ(row1, (std::vector<std::uint8_t>{0b11111111, 0b10000000, 0, 0}));
    }
}

TEST(MonoBitmap, RefusesWhatCannotBeARaster)
{
    const std::uint8_t bytes[8] = {};
    EXPECT_TRUE(CMonoBitmap(0, 5).IsEmpty());
    EXPECT_TRUE(CMonoBitmap(5, -1).IsEmpty());
    EXPECT_TRUE(CMonoBitmap(9, 2, nullptr, 2, EMonoBitOrder::MostSignificantFirst, EMonoSetBit::White).IsEmpty());
    // Nine pixels need two bytes a row.
    EXPECT_TRUE(CMonoBitmap(9, 2, bytes, 1, EMonoBitOrder::MostSignificantFirst, EMonoSetBit::White).IsEmpty());
    // The buffer and size are those just refused; only the stride grew from 1 to the required (9 +
    // 7) / 8 = 2.
    EXPECT_FALSE(CMonoBitmap(9, 2, bytes, 2, EMonoBitOrder::MostSignificantFirst, EMonoSetBit::White).IsEmpty());
}

TEST(MonoBitmap, KeepsPaddingClearAndIgnoresPixelsOutside)
{
    // One pixel more than 32 forces a second group of four bytes. A new bitmap is white, and pixel
    // 32 is the top bit of byte 4, hence 0x80 there.
    CMonoBitmap bitmap(33, 2);
    ASSERT_EQ(bitmap.Stride(), 8u);
    bitmap.SetPixel(33, 0, false);
    bitmap.SetPixel(-1, 0, false);
    bitmap.SetPixel(0, 2, false);
    bitmap.SetPixel(32, 1, false);
    const std::vector<std::uint8_t> row0(bitmap.Row(0), bitmap.Row(0) + 8);
    const std::vector<std::uint8_t> row1(bitmap.Row(1), bitmap.Row(1) + 8);
    EXPECT_EQ(row0, (std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0, 0, 0}));
    EXPECT_EQ(row1, (std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0, 0, 0}));
    // Filling must set that one pixel again without turning the seven padding bits after it white.
    bitmap.Fill(true);
    EXPECT_EQ(bitmap.Row(1)[4], 0x80);
    EXPECT_FALSE(bitmap.IsWhite(33, 0));
}

}  // namespace
