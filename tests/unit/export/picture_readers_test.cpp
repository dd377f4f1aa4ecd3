#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <sys/wait.h>

#include "export/mono_bitmap.h"
#include "export/picture_writer.h"
#include "support/paths.h"
#include "unit/export/picture_test_support.h"

namespace {

constexpr int kReaderMissing = 77;

std::string Expected(const std::string& kind, const CMonoBitmap& bitmap, bool inverted = false)
{
    std::string text =
        std::string(kind) + " " + std::to_string(bitmap.Width()) + " " + std::to_string(bitmap.Height()) + "\n";
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) {
            text += bitmap.IsWhite(x, y) != inverted ? '.' : '#';
        }
        text += '\n';
    }
    return text;
}

// Runs the reader script; returns its exit status and fills out with what it printed.
int ReadPicture(const std::string& reader, const std::string& path, std::string& out)
{
    const std::string command =
        "/usr/bin/python3 '" + SourcePath("tests/unit/export/read_picture.py") + "' " + reader + " '" + path + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return -1;
    }
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        out.append(buffer, n);
    }
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Reader {
    const char* name;
    const char* pcxKind;
    const char* bmpKind;
    // Some releases of a reader take a set bit of a one-bit PCX as black, whatever the colour map says.
    // Either polarity still shows that the coding, the line length and the row order were read right.
    bool pcxEitherPolarity;
};

// Writes each picture in both formats and compares what the reader sees; false when the reader is missing.
bool ReaderSeesTheSamePixels(const Reader& reader)
{
    CTempDir dir(reader.name);
    struct Picture {
        const char* name;
        CMonoBitmap bitmap;
    };
    // An odd width with pixels of every kind, and wide rows with runs longer than a count byte holds.
    const Picture pictures[] = {{"small", ScatterBitmap(37, 11, 5)}, {"wide", ScatterBitmap(1100, 4, 9)}};
    for (const Picture& picture : pictures) {
        for (const EPictureFormat format : {EPictureFormat::Pcx, EPictureFormat::Bmp}) {
            const bool bmp = format == EPictureFormat::Bmp;
            const std::string path = dir.File(std::string(picture.name) + (bmp ? ".bmp" : ".pcx"));
            SCOPED_TRACE(path);
            EXPECT_EQ(WritePictureFile(picture.bitmap, format, path, CPcxScreenInfo{}, nullptr),
                      EPictureResult::Written);
            std::string seen;
            const int status = ReadPicture(reader.name, path, seen);
            if (status == kReaderMissing) {
                return false;
            }
            EXPECT_EQ(status, 0);
            const std::string kind = bmp ? reader.bmpKind : reader.pcxKind;
            if (!bmp && reader.pcxEitherPolarity && seen == Expected(kind, picture.bitmap, true)) {
                continue;
            }
            EXPECT_EQ(seen, Expected(kind, picture.bitmap));
        }
    }
    return true;
}

TEST(PictureReaders, PillowSeesTheSamePixels)
{
    if (!ReaderSeesTheSamePixels(Reader{"pillow", "PCX", "BMP", false})) {
        GTEST_SKIP() << "Pillow is not installed";
    }
}

TEST(PictureReaders, ImageMagickSeesTheSamePixels)
{
    // It names the 40-byte information header BMP3.
    if (!ReaderSeesTheSamePixels(Reader{"imagemagick", "PCX", "BMP3", true})) {
        GTEST_SKIP() << "ImageMagick is not installed";
    }
}

}  // namespace
