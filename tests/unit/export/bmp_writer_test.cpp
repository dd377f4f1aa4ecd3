#include "export/bmp_writer.h"

#include <gtest/gtest.h>

#include <vector>

#include "export/mono_bitmap.h"
#include "unit/export/picture_test_support.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(BmpWriter, HeaderFieldsForAPicture)
{
    // 100 pixels wide: rows of 16 bytes, 800 bytes for 50 rows, 862 in all.
    const CMonoBitmap bitmap(100, 50);
    const Bytes expected = Flatten({
        {'B', 'M'},          // signature
        {0x5E, 0x03, 0, 0},  // file size: 862
        {0, 0},              // reserved
        {0, 0},              // reserved
        {62, 0, 0, 0},       // offset of the image
        {40, 0, 0, 0},       // information header size
        {100, 0, 0, 0},      // width
        {50, 0, 0, 0},       // height: positive, bottom row first
        {1, 0},              // planes
        {1, 0},              // bits per pixel
        {0, 0, 0, 0},        // compression: none
        {0x20, 0x03, 0, 0},  // image size: 800
        {0, 0, 0, 0},        // horizontal resolution
        {0, 0, 0, 0},        // vertical resolution
        {2, 0, 0, 0},        // colours used
        {0, 0, 0, 0},        // important colours
        {0, 0, 0, 0},        // colour 0: black
        {255, 255, 255, 0},  // colour 1: white
    });
    const auto header = MakeBmpHeader(bitmap);
    EXPECT_EQ(Bytes(header.begin(), header.end()), expected);

    CMemorySink sink;
    ASSERT_EQ(WriteBmp(bitmap, sink, nullptr, "x.bmp"), EPictureResult::Written);
    EXPECT_EQ(sink.m_bytes.size(), 862u);
}

TEST(BmpWriter, RowsBottomFirstPaddedToFourBytes)
{
    struct Case {
        int width;
        std::size_t rowSize;
    };
    for (const Case c : {Case{1, 4}, Case{32, 4}, Case{33, 8}, Case{100, 16}}) {
        EXPECT_EQ(BmpRowSize(c.width), c.rowSize) << c.width;
    }
    const CMonoBitmap bitmap = BitmapFromArt({
        "#.................................",
        "..................................",
        "#################################.",
    });
    CMemorySink sink;
    ASSERT_EQ(WriteBmp(bitmap, sink, nullptr, "x.bmp"), EPictureResult::Written);
    const Bytes expected = {
        0x00, 0x00, 0x00, 0x00, 0x40, 0, 0, 0,  // bottom row: 33 black, one white
        0xFF, 0xFF, 0xFF, 0xFF, 0xC0, 0, 0, 0,  // middle row: white
        0x7F, 0xFF, 0xFF, 0xFF, 0xC0, 0, 0, 0,  // top row: one black, the rest white
    };
    EXPECT_EQ(Bytes(sink.m_bytes.begin() + BMP_HEADER_SIZE, sink.m_bytes.end()), expected);
}

}  // namespace
