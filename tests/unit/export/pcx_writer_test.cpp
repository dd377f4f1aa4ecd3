#include "export/pcx_writer.h"

#include <gtest/gtest.h>

#include <vector>

#include "export/mono_bitmap.h"
#include "unit/export/picture_test_support.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Encode(const Bytes& row)
{
    Bytes out(2 * row.size());
    out.resize(EncodePcxRow(row, out.data()));
    return out;
}

Bytes Repeat(std::size_t count, std::uint8_t value) { return Bytes(count, value); }

TEST(PcxWriter, HeaderFieldsForAPicture)
{
    const CMonoBitmap bitmap(300, 260);
    const CPcxScreenInfo screen{96, 72, 1024, 768};
    const Bytes expected = Flatten({
        {10},               // manufacturer
        {5},                // version
        {1},                // encoding: run-length
        {1},                // bits per pixel per plane
        {0, 0},             // x minimum
        {0, 0},             // y minimum
        {0x2B, 0x01},       // x maximum: 299
        {0x03, 0x01},       // y maximum: 259
        {96, 0},            // horizontal resolution
        {72, 0},            // vertical resolution
        {0, 0, 0},          // colour 0: black
        {255, 255, 255},    // colour 1: white
        Repeat(14 * 3, 0),  // colours 2 .. 15
        {0},                // reserved
        {1},                // colour planes
        {38, 0},            // bytes per line: 304 bits
        {2, 0},             // palette information
        {0x00, 0x04},       // screen width: 1024
        {0x00, 0x03},       // screen height: 768
        Repeat(54, 0),      // filler
    });
    const auto header = MakePcxHeader(bitmap, screen);
    EXPECT_EQ(Bytes(header.begin(), header.end()), expected);
}

TEST(PcxWriter, RunLengthCodingOfOneRow)
{
    struct Case {
        const char* name;
        Bytes row;
        Bytes encoded;
    };
    const Case cases[] = {
        {"a white row of 14 bytes", Repeat(14, 255), {206, 255}},
        {"70 equal bytes: 63 then 7", Repeat(70, 0x21), {255, 0x21, 199, 0x21}},
        {"exactly 63", Repeat(63, 0x21), {255, 0x21}},
        {"126: two full runs, nothing after", Repeat(126, 0x21), {255, 0x21, 255, 0x21}},
        {"64: the last one alone", Repeat(64, 0x21), {255, 0x21, 0x21}},
        {"64 marked bytes: the last one as a run of one", Repeat(64, 0xC8), {255, 0xC8, 0xC1, 0xC8}},
        {"a lone 193 is escaped", {193}, {193, 193}},
        {"a lone 192 is escaped", {192}, {193, 192}},
        {"a lone 191 is not", {191}, {191}},
        {"a full run followed by another value", Flatten({Repeat(63, 5), {6}}), {255, 5, 6}},
        {"mixed", {1, 1, 2, 0xFF, 0xFF, 0xFF, 0xC0, 0x3F}, {0xC2, 1, 2, 0xC3, 0xFF, 0xC1, 0xC0, 0x3F}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Encode(c.row), c.encoded);
    }
}

TEST(PcxWriter, BytesPerLineAndPaddingForOddWidths)
{
    struct Case {
        int width;
        std::size_t bytesPerLine;
        Bytes whiteRow;  // a row of white pixels as stored, the bits past the width clear
    };
    const Case cases[] = {
        {1, 2, {0x80, 0x00}},
        {16, 2, {0xC2, 0xFF}},
        {17, 4, {0xC2, 0xFF, 0x80, 0x00}},
        {100, 14, {0xCC, 0xFF, 0xC1, 0xF0, 0x00}},
        {1000, 126, {0xFF, 0xFF, 0xFE, 0xFF, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(PcxBytesPerLine(c.width), c.bytesPerLine);
        const CMonoBitmap bitmap(c.width, 1);
        CMemorySink sink;
        ASSERT_EQ(WritePcx(bitmap, CPcxScreenInfo{}, sink, nullptr, "x.pcx"), EPictureResult::Written);
        EXPECT_EQ(Bytes(sink.m_bytes.begin() + PCX_HEADER_SIZE, sink.m_bytes.end()), c.whiteRow);
        EXPECT_EQ(sink.m_bytes[66], c.bytesPerLine);
    }
}

TEST(PcxWriter, RowsTopFirstAndEncodedEachOnItsOwn)
{
    // Row 1 ends in a clear byte and row 2 is all clear: a run across the boundary would merge them.
    const CMonoBitmap bitmap = BitmapFromArt({
        "....................",
        "....................",
        "####################",
        "#...................",
    });
    CMemorySink sink;
    ASSERT_EQ(WritePcx(bitmap, CPcxScreenInfo{}, sink, nullptr, "x.pcx"), EPictureResult::Written);
    const Bytes expected = {
        0xC2, 0xFF, 0xC1, 0xF0, 0x00,        // white: FF FF F0 00
        0xC2, 0xFF, 0xC1, 0xF0, 0x00,        // white again
        0xC4, 0x00,                          // black: 00 00 00 00
        0x7F, 0xC1, 0xFF, 0xC1, 0xF0, 0x00,  // 7F FF F0 00: a lone FF is escaped too
    };
    EXPECT_EQ(Bytes(sink.m_bytes.begin() + PCX_HEADER_SIZE, sink.m_bytes.end()), expected);
}

TEST(PcxWriter, RefusesRastersItsHeaderCannotHold)
{
    EXPECT_FALSE(PcxCanHold(CMonoBitmap()));
    EXPECT_TRUE(PcxCanHold(CMonoBitmap(65536, 1)));
    EXPECT_FALSE(PcxCanHold(CMonoBitmap(65537, 1)));
    EXPECT_FALSE(PcxCanHold(CMonoBitmap(1, 65537)));
    CMemorySink sink;
    EXPECT_EQ(WritePcx(CMonoBitmap(65537, 1), CPcxScreenInfo{}, sink, nullptr, "x.pcx"), EPictureResult::NoPicture);
    EXPECT_TRUE(sink.m_bytes.empty());
}

}  // namespace
