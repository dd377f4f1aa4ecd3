#include "render/qt/picture_export.h"

#include <gtest/gtest.h>

#include "unit/render_qt/example_layout_test.h"
#include "unit/render_qt/grey_picture.h"

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include "export/mono_bitmap.h"
#include "language/categories.h"
#include "language/symbol_dictionary.h"
#include "model/bar.h"
#include "model/model_walk.h"
#include "model/section.h"
#include "model/staff.h"
#include "model/tune.h"
#include "platform/edit_buffer.h"
#include "platform/messages.h"
#include "platform/qt/font_files.h"
#include "platform/qt/qt_surface.h"
#include "render/music_view_core.h"
#include "render/qt/picture_output.h"
#include "render/score_drawing.h"
#include "support/paths.h"
#include "unit/render_qt/shipped_data.h"
#include "support/run_command.h"
#include "unit/export/picture_test_support.h"

namespace {

// The exit status by which the Python reader script says that the requested tool is absent.
// Callers compare against it to tell a missing tool from a wrong picture.
constexpr int kToolMissing = 77;

// Builds the text the reader script is expected to print for the same picture: a line with kind,
// width and height, then one line per row. The caller compares the two strings whole, so a single
// wrong pixel or a wrong size fails.
std::string Art(const std::string& kind, const CMonoBitmap& bitmap, bool inverted = false)
{
    std::string text = kind + " " + std::to_string(bitmap.Width()) + " " + std::to_string(bitmap.Height()) + "\n";
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) {
            // The comparison binds before the question mark. A white pixel gives '.' normally, but
            // with inverted set it is true != true, thus '#'.
            text += bitmap.IsWhite(x, y) != inverted ? '.' : '#';
        }
        text += '\n';
    }
    return text;
}

// Lets an outside program decode the picture and returns what the script printed, in the form Art
// builds. The status goes to the caller because the output alone does not say whether the tool was
// there. Paths are wrapped in single quotes for the shell, so they must not contain one.
std::string ReadWith(const std::string& reader, const std::string& path, int& status)
{
    const CCommandResult result = RunCommand("/usr/bin/python3 '" + SourcePath("tests/unit/export/read_picture.py") +
                                             "' " + reader + " '" + path + "'");
    status = result.status;
    return result.out;
}

// Pixel totals of one probed box. ProbeColours overwrites the four numbers on success, so one
// object can serve several probes in turn.
struct CColourCounts {
    int red = 0;
    int black = 0;
    int white = 0;
    int other = 0;
};

// Pillow's view of the colours inside a box of a picture file.
bool ProbeColours(const std::string& path, const CRect& box, CColourCounts& counts, std::string& header)
{
    const CCommandResult result =
        RunCommand("/usr/bin/python3 '" + SourcePath("tests/unit/render_qt/probe_colours.py") + "' '" + path + "' " +
                   std::to_string(box.left) + " " + std::to_string(box.top) + " " + std::to_string(box.right) + " " +
                   std::to_string(box.bottom));
    // On failure the counts and the header keep their former values, so a caller must look at the
    // result before using them.
    if (result.status != 0) {
        return false;
    }
    std::istringstream in(result.out);
    // The first output line describes the picture as format, mode, width and height. After it come
    // pairs of a word and a number. The words are read and dropped, so the order red, black,
    // white, other is what assigns the numbers.
    std::getline(in, header);
    std::string word;
    in >> word >> counts.red >> word >> counts.black >> word >> counts.white >> word >> counts.other;
    return true;
}

// The smallest rectangle around the pixels a test calls ink.
CRect InkBounds(int width, int height, const std::function<bool(int, int)>& ink)
{
    // Starts inside out, so the first ink pixel sets all four sides. Right and bottom are
    // exclusive: a lone pixel at (3, 5) gives 3, 5, 4, 6. Without ink the box stays inside out,
    // with left at the width and right at 0.
    CRect box{width, height, 0, 0};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (ink(x, y)) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
        }
    }
    return box;
}

// Complements InkBounds: two pictures can have the same bounds and still differ inside, which the
// amount of ink brings out.
int CountInk(int width, int height, const std::function<bool(int, int)>& ink)
{
    int count = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            count += ink(x, y) ? 1 : 0;
        }
    }
    return count;
}

// A box of the layout where it lands in a picture with the white margin.
CRect InMargin(const CRect& box)
{
    constexpr int m = kPictureMarginPixels;
    // Both corners move by the same amount, so the box keeps its size.
    return CRect{box.left + m, box.top + m, box.right + m, box.bottom + m};
}

// Compares the four sides one by one, so a failure names the side that is off. The tolerance is in
// pixels and allows for edges that another renderer smooths differently.
void ExpectSameInk(const CRect& a, const CRect& b, int tolerance)
{
    EXPECT_NEAR(a.left, b.left, tolerance);
    EXPECT_NEAR(a.top, b.top, tolerance);
    EXPECT_NEAR(a.right, b.right, tolerance);
    EXPECT_NEAR(a.bottom, b.bottom, tolerance);
}

CMusicSymbol* FindSymbol(const std::vector<std::unique_ptr<CTune>>& tunes, const std::string& name, int nth = 0)
{
    // The counter goes down only when the name matches, because && stops before it otherwise. With
    // nth 1 the first match sees 1 and is refused, and the second sees 0 and is taken. The leading
    // :: picks the shared search helper, not this overload.
    return ::FindSymbol(tunes, [&](const CMusicSymbol& symbol) { return symbol.GetName() == name && nth-- == 0; });
}

// The example layout, with a folder for the pictures written.
class PictureExportTest : public ExampleLayoutTest {
protected:
    CTempDir m_dir{"render_qt"};
};

TEST(ImageFormat, FollowsTheExtension)
{
    // The letter case of the extension does not matter, and the last extension decides, as
    // reel.pdf.bmp shows. An unknown extension or none falls back to PCX, also when the path has a
    // dot in a directory name.
    const std::vector<std::pair<std::string, EImageFormat>> cases = {
        {"reel.pcx", EImageFormat::Pcx}, {"reel.BMP", EImageFormat::Bmp}, {"reel.gif", EImageFormat::Pcx},
        {"reel", EImageFormat::Pcx},     {"a.b/reel", EImageFormat::Pcx}, {"reel.PNG", EImageFormat::Png},
        {"reel.svg", EImageFormat::Svg}, {"reel.Pdf", EImageFormat::Pdf}, {"reel.pdf.bmp", EImageFormat::Bmp},
    };
    for (const auto& [path, format] : cases) {
        EXPECT_EQ(ImageFormatForPath(path), format) << path;
    }
}

TEST_F(PictureExportTest, TheExampleLaysOutWithoutComplaint)
{
    // Reads what SetUp captured and adds one failure per message, so the report shows the
    // complaints themselves and not just their number.
    for (const CMessage& message : m_messages.Messages()) {
        ADD_FAILURE() << message.caption << ": " << message.text;
    }
}

TEST_F(PictureExportTest, TwoColourFilesHoldTheDrawnPixelsForEveryReader)
{
    const CScorePicture picture = Picture();
    // The two-colour rendering is the yardstick for the rest of the test: it is first checked
    // against the layout, then the files are checked against it. It has the size of the extent,
    // without a margin.
    const CMonoBitmap bitmap = RenderMonoPicture(picture);
    ASSERT_FALSE(bitmap.IsEmpty());
    ASSERT_EQ(bitmap.Width(), picture.extent.cx);
    ASSERT_EQ(bitmap.Height(), picture.extent.cy);

    // The staff lines lie where the layout put them, solid from end to end.
    const CStaff& staff = *m_view->ScreenTunes().front()->GetSections().front()->GetStaves().front();
    // Leaves out a few pixels at both ends of a line, where the stroke's end may be rounded. A
    // thickness of 1 gives max(1, 0) = 1, a thickness of 5 gives 2.
    const int inset = std::max(1, staff.GetLineThickness() / 2);
    for (const int line : staff.GetStaffLines()) {
        // The layout's value is the topmost row of the line, and the thickness runs downward from
        // it: a line at 100 that is 3 thick covers rows 100 to 102.
        for (int y = line; y < line + staff.GetLineThickness(); ++y) {
            for (int x = staff.GetX() + inset; x < staff.GetX() + staff.GetWidth() - inset; ++x) {
                ASSERT_FALSE(bitmap.IsWhite(x, y)) << x << "," << y;
            }
        }
    }

    const std::string pcx = m_dir.File("heather.pcx");
    const std::string bmp = m_dir.File("heather.bmp");
    const CPcxScreenInfo screen{96, 96, 800, 600};
    ASSERT_EQ(ExportScorePicture(picture, pcx, screen, nullptr), EPictureResult::Written);
    ASSERT_EQ(ExportScorePicture(picture, bmp, screen, nullptr), EPictureResult::Written);
    const std::string header = ReadFileBytes(pcx).substr(0, 12);
    // PCX stores the right and bottom edges as inclusive coordinates, low byte first, hence the
    // size less one. A width of 800 is stored as 799, that is 31 + 256 * 3. The casts keep bytes
    // above 127 from turning negative where char is signed.
    EXPECT_EQ(static_cast<unsigned char>(header[8]) + 256 * static_cast<unsigned char>(header[9]), bitmap.Width() - 1);
    EXPECT_EQ(static_cast<unsigned char>(header[10]) + 256 * static_cast<unsigned char>(header[11]),
              bitmap.Height() - 1);

    int status = 0;
    EXPECT_EQ(ReadWith("pillow", pcx, status), Art("PCX", bitmap));
    if (status == kToolMissing) {
        GTEST_SKIP() << "Pillow is not installed";
    }
    EXPECT_EQ(ReadWith("pillow", bmp, status), Art("BMP", bitmap));
    const std::string magick = ReadWith("imagemagick", pcx, status);
    if (status != kToolMissing) {
        // ImageMagick takes a set bit of a one-bit PCX as black whatever the colour map says.
        EXPECT_TRUE(magick == Art("PCX", bitmap) || magick == Art("PCX", bitmap, true));
        // The first word is the reader's own name for the format, which is why the same file is
        // BMP to one and BMP3 to the other.
        EXPECT_EQ(ReadWith("imagemagick", bmp, status), Art("BMP3", bitmap));
    }
}

TEST_F(PictureExportTest, HighlightIsRedInColourAndBlackOnTwoColours)
{
    // Two notes of the same name are picked so that they can be compared: one gets the highlight,
    // the other stays as it is and serves as the control.
    CMusicSymbol* highlighted = FindSymbol(m_view->ScreenTunes(), "HAr_8");
    const CMusicSymbol* plain = FindSymbol(m_view->ScreenTunes(), "HAr_8", 1);
    ASSERT_TRUE(highlighted && plain);
    highlighted->SetHighlighted(true);
    const CScorePicture picture = Picture();

    const std::string png = m_dir.File("heather.png");
    ASSERT_EQ(ExportScorePicture(picture, png, CPcxScreenInfo{}, nullptr), EPictureResult::Written);
    // Above the staff the high A's head and ledger stand alone: nothing else is drawn there.
    const auto aboveStaff = [](const CMusicSymbol& note) {
        CRect box = note.GetInkBox();
        // Cuts the box off at the first staff line, so the black of the staff does not enter the
        // counts.
        box.bottom = note.GetStaff()->GetStaffLines()[0];
        return box;
    };
    CColourCounts red;
    CColourCounts black;
    std::string header;
    if (!ProbeColours(png, InMargin(aboveStaff(*highlighted)), red, header)) {
        GTEST_SKIP() << "Pillow is not installed";
    }
    ASSERT_TRUE(ProbeColours(png, InMargin(aboveStaff(*plain)), black, header));
    // The smoothed edges of red on black and white are more colours than a palette holds.
    constexpr int m = kPictureMarginPixels;
    EXPECT_EQ(header,
              "PNG RGB " + std::to_string(picture.extent.cx + 2 * m) + " " + std::to_string(picture.extent.cy + 2 * m));
    // The highlighted head must show red and no black, the plain one the reverse. The floor of 30
    // pixels keeps a box that missed the note from passing.
    EXPECT_GT(red.red, 30);
    EXPECT_EQ(red.black, 0);
    EXPECT_GT(black.black, 30);
    EXPECT_EQ(black.red, 0);
    // The whole note, stem and beam included, is drawn in the highlight colour.
    ASSERT_TRUE(ProbeColours(png, InMargin(highlighted->GetInkBox()), red, header));
    // The full box can also take in black staff lines, and smoothed edges count as other, so red
    // need not fill it. With 120 such pixels, red must exceed 2 * 120 / 3 = 80.
    EXPECT_GT(red.red, 2 * (red.black + red.other) / 3);
    // Nothing but white ground along every edge (smoothing may reach a pixel past the extent).
    CColourCounts margin;
    const int width = picture.extent.cx + 2 * m;
    const int height = picture.extent.cy + 2 * m;
    // Only the outer half of the margin is probed, which leaves the inner half as room for
    // smoothing that spills over the extent.
    const int e = m / 2;
    for (const CRect& strip : {CRect{0, 0, width, e}, CRect{0, height - e, width, height}, CRect{0, 0, e, height},
                               CRect{width - e, 0, width, height}}) {
        ASSERT_TRUE(ProbeColours(png, strip, margin, header));
        // The white count must equal the area of the strip, so one tinted pixel fails. The four
        // strips overlap in the corners, which does no harm as each is judged alone.
        EXPECT_EQ(margin.white, (strip.right - strip.left) * (strip.bottom - strip.top));
    }

    // A two-colour picture keeps the highlighted note, in black, as dark as its plain twin.
    const CMonoBitmap bitmap = RenderMonoPicture(picture);
    // Takes layout boxes unshifted, because the two-colour picture has no margin.
    const auto blackIn = [&](const CRect& box) {
        int count = 0;
        for (int y = box.top; y < box.bottom; ++y) {
            for (int x = box.left; x < box.right; ++x) {
                count += bitmap.IsWhite(x, y) ? 0 : 1;
            }
        }
        return count;
    };
    // By now red holds the counts of the note's whole ink box, from the second probe, so both
    // sides measure the same area.
    EXPECT_GT(blackIn(highlighted->GetInkBox()), red.red / 2);
    // Allows a fifth of the plain note's ink as difference, 40 pixels for 200, since the two notes
    // may have different surroundings and stems.
    EXPECT_NEAR(blackIn(highlighted->GetInkBox()), blackIn(plain->GetInkBox()), blackIn(plain->GetInkBox()) / 5);
}

TEST_F(PictureExportTest, PdfIsOnePageOfTheExtentWithTheMusicFontsEmbedded)
{
    if (!HaveTool("pdfinfo") || !HaveTool("pdftoppm") || !HaveTool("pdffonts")) {
        GTEST_SKIP() << "poppler's tools are not installed";
    }
    const CScorePicture picture = Picture();
    const std::string pdf = m_dir.File("heather.pdf");
    ASSERT_EQ(ExportScorePicture(picture, pdf, CPcxScreenInfo{}, nullptr), EPictureResult::Written);

    const CCommandResult info = RunCommand("pdfinfo '" + pdf + "'");
    ASSERT_EQ(info.status, 0) << info.out;
    EXPECT_NE(info.out.find("Pages:           1\n"), std::string::npos) << info.out;
    double width = 0;
    double height = 0;
    const std::size_t size = info.out.find("Page size:");
    ASSERT_NE(size, std::string::npos);
    ASSERT_EQ(std::sscanf(info.out.c_str() + size, "Page size: %lf x %lf", &width, &height), 2);
    // The extent and a quarter inch (18 points) of white on every side.
    EXPECT_NEAR(width, picture.extent.cx * 0.75 + 36, 1.0);
    EXPECT_NEAR(height, picture.extent.cy * 0.75 + 36, 1.0);

    const CCommandResult fonts = RunCommand("pdffonts '" + pdf + "'");
    for (const char* face : {"TLV1", "TLV2", "TLV3", "TLV4", "TLV6"}) {
        const std::size_t at = fonts.out.find(face);
        ASSERT_NE(at, std::string::npos) << face << "\n" << fonts.out;
        const std::string line = fonts.out.substr(at, fonts.out.find('\n', at) - at);
        EXPECT_NE(line.find(" yes "), std::string::npos) << line;
    }

    const std::string stem = m_dir.File("page");
    ASSERT_EQ(RunCommand("pdftoppm -r 96 -gray -singlefile '" + pdf + "' '" + stem + "'").status, 0);
    CGreyPicture grey;
    ASSERT_TRUE(ReadPgm(stem + ".pgm", grey));
    const int w = grey.width;
    const int h = grey.height;
    EXPECT_NEAR(w, picture.extent.cx + 2 * kPictureMarginPixels, 1);
    EXPECT_NEAR(h, picture.extent.cy + 2 * kPictureMarginPixels, 1);
    const CMonoBitmap bitmap = RenderMonoPicture(picture);
    const auto pdfInk = [&](int x, int y) { return grey.At(x, y) < 128; };
    const auto monoInk = [&](int x, int y) { return !bitmap.IsWhite(x, y); };
    ExpectSameInk(InkBounds(w, h, pdfInk), InMargin(InkBounds(bitmap.Width(), bitmap.Height(), monoInk)), 2);
    EXPECT_NE(info.out.find("Title:           The Heather Road\n"), std::string::npos) << info.out;
    const int pdfCount = CountInk(w, h, pdfInk);
    const int monoCount = CountInk(bitmap.Width(), bitmap.Height(), monoInk);
    EXPECT_NEAR(pdfCount, monoCount, monoCount / 8);
}

TEST_F(PictureExportTest, SvgDrawsTheSameMusicAsThePicture)
{
    const CScorePicture picture = Picture();
    const std::string svg = m_dir.File("heather.svg");
    ASSERT_EQ(ExportScorePicture(picture, svg, CPcxScreenInfo{}, nullptr), EPictureResult::Written);
    const std::string text = ReadFileBytes(svg);
    const int width = picture.extent.cx + 2 * kPictureMarginPixels;
    const int height = picture.extent.cy + 2 * kPictureMarginPixels;
    EXPECT_NE(text.find("viewBox=\"0 0 " + std::to_string(width) + " " + std::to_string(height) + "\""),
              std::string::npos);
    EXPECT_NE(text.find("<title>The Heather Road</title>"), std::string::npos);
    // A glyph drawn again is a reference to its one outline.
    EXPECT_NE(text.find("<use xlink:href=\"#g0\" x=\""), std::string::npos);
    EXPECT_NE(text.find("<path id=\"g0\""), std::string::npos);

    // Glyphs travel as outlines, so the file shows the same music without the music fonts.
    QSvgRenderer renderer(QString::fromStdString(svg));
    ASSERT_TRUE(renderer.isValid());
    QImage rendered(width, height, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the ground must be filled before drawing.
    rendered.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&rendered);
        renderer.render(&painter, QRectF(0, 0, width, height));
    }
    const QImage direct = RenderColourPicture(picture);
    const auto svgInk = [&](int x, int y) { return qGray(rendered.pixel(x, y)) < 128; };
    const auto directInk = [&](int x, int y) { return qGray(direct.pixel(x, y)) < 128; };
    // No shift here: the colour picture is expected to carry the same margin as the SVG. One pixel
    // of difference is left for smoothing.
    ExpectSameInk(InkBounds(rendered.width(), rendered.height(), svgInk),
                  InkBounds(direct.width(), direct.height(), directInk), 1);
    const int svgCount = CountInk(rendered.width(), rendered.height(), svgInk);
    const int directCount = CountInk(direct.width(), direct.height(), directInk);
    EXPECT_NEAR(svgCount, directCount, directCount / 20);
}

// The pixels of a picture file as Pillow decodes them, as RGB; empty when Pillow is missing.
QImage PillowPixels(const std::string& path, const std::string& raw, std::string& header)
{
    const CCommandResult result = RunCommand("/usr/bin/python3 '" + SourcePath("tests/unit/render_qt/pixels_of.py") +
                                             "' '" + path + "' '" + raw + "'");
    // Callers take a null image to mean that Pillow is missing. The script has two outputs: it
    // prints the header and writes the bare RGB bytes to the file named by raw.
    if (result.status != 0) {
        return QImage();
    }
    header = result.out.substr(0, result.out.find('\n'));
    std::istringstream in(header);
    std::string format;
    std::string mode;
    int width = 0;
    int height = 0;
    in >> format >> mode >> width >> height;
    const std::string bytes = ReadFileBytes(raw);
    // Three bytes per pixel with no padding. The cast on the first factor makes the whole product
    // a size_t.
    if (width <= 0 || height <= 0 || bytes.size() != static_cast<std::size_t>(width) * height * 3) {
        return QImage();
    }
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        // Copied row by row because QImage pads its rows to four bytes: 10 pixels are 30 bytes in
        // the file but 32 in the image.
        std::memcpy(image.scanLine(y), bytes.data() + static_cast<std::size_t>(y) * width * 3,
                    static_cast<std::size_t>(width) * 3);
    }
    return image;
}

// PNG keeps every pixel of the picture exactly, in the smallest form the pixels allow, as an
// independent reader decodes it; the library's own writer, as pictures were written before, gives
// the same pixels.
TEST_F(PictureExportTest, PngHoldsEveryPixelOfThePictureForAnotherReader)
{
    CScorePicture picture = Picture();
    const QImage plain = RenderColourPicture(picture);
    // The picture points to the view's tunes, so the next rendering shows the highlight without a
    // new Picture call. The plain image has been rendered already and is not affected.
    FindSymbol(m_view->ScreenTunes(), "HAr_8")->SetHighlighted(true);
    const QImage highlighted = RenderColourPicture(picture);
    // Black, white and red without smoothing: a palette.
    QImage few(120, 40, QImage::Format_RGB32);
    few.fill(Qt::white);
    for (int x = 10; x < 110; ++x) {
        // Sets one pixel per column in rows 10 to 29. Column 12 gets a red pixel in row 22, as 12
        // divides by 3, and column 13 a black one in row 23.
        few.setPixel(x, 10 + x % 20, x % 3 ? qRgb(0, 0, 0) : qRgb(255, 0, 0));
    }
    // The table refers to the images and does not copy them. The mode is Pillow's name for the
    // expected form: L for grey, P for a palette, RGB for full colour.
    const struct {
        const char* name;
        const QImage& image;
        const char* mode;
    } cases[] = {{"plain", plain, "L"}, {"highlighted", highlighted, "RGB"}, {"few", few, "P"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.image.isNull());
        const std::string ours = m_dir.File(std::string(c.name) + ".png");
        ASSERT_EQ(WritePngPicture(c.image, ours), EPictureResult::Written);
        std::string header;
        const QImage read = PillowPixels(ours, m_dir.File("raw"), header);
        if (read.isNull()) {
            GTEST_SKIP() << "Pillow is not installed";
        }
        EXPECT_EQ(header, std::string("PNG ") + c.mode + " " + std::to_string(c.image.width()) + " " +
                              std::to_string(c.image.height()));
        // Brings the source into the format PillowPixels returns, so the comparison is about
        // pixels and not about storage.
        const QImage expected = c.image.convertToFormat(QImage::Format_RGB888);
        EXPECT_TRUE(read == expected);
        const std::string before = m_dir.File(std::string(c.name) + "-library.png");
        ASSERT_TRUE(c.image.save(QString::fromStdString(before), "PNG"));
        // The second decoding overwrites the same raw file, which is harmless because read has its
        // own copy of the pixels.
        EXPECT_TRUE(PillowPixels(before, m_dir.File("raw"), header) == read);
    }
}

// The drawing, read by real SVG readers, shows the picture's ink pixel for pixel but for the
// smoothing of edges, the highlight in its colour where the picture has it.
TEST_F(PictureExportTest, SvgReadersDrawThePixelsOfThePicture)
{
    CScorePicture picture = Picture();
    FindSymbol(m_view->ScreenTunes(), "HAr_8")->SetHighlighted(true);
    // The comparison below reads scan lines as QRgb values, which calls for a 32-bit format.
    const QImage direct = RenderColourPicture(picture).convertToFormat(QImage::Format_RGB32);
    const std::string svg = m_dir.File("heather.svg");
    ASSERT_EQ(ExportScorePicture(picture, svg, CPcxScreenInfo{}, nullptr), EPictureResult::Written);
    // No outline is written twice.
    const std::string text = ReadFileBytes(svg);
    std::vector<std::string> outlines;
    for (std::size_t at = text.find("<path id=\""); at != std::string::npos; at = text.find("<path id=\"", at + 1)) {
        const std::size_t d = text.find(" d=\"", at);
        // Takes the text from the d attribute up to its closing quote; the search for that quote
        // starts 4 characters on, behind the opening one. The id is left out, so equal shapes
        // under different ids still count as duplicates.
        outlines.push_back(text.substr(d, text.find('"', d + 4) - d));
    }
    // Guards the duplicate check, which would pass on an empty list. Sorting then puts equal
    // outlines side by side, where adjacent_find sees them.
    ASSERT_GT(outlines.size(), 10u);
    std::sort(outlines.begin(), outlines.end());
    EXPECT_EQ(std::adjacent_find(outlines.begin(), outlines.end()), outlines.end());

    std::vector<std::pair<std::string, QImage>> readings;
    QSvgRenderer renderer(QString::fromStdString(svg));
    ASSERT_TRUE(renderer.isValid());
    QImage qt(direct.size(), QImage::Format_RGB32);
    qt.fill(Qt::white);
    {
        QPainter painter(&qt);
        renderer.render(&painter, QRectF(0, 0, qt.width(), qt.height()));
    }
    readings.emplace_back("QSvgRenderer", qt);
    // This reader is optional: without it the test goes on with Qt's renderer alone.
    if (HaveTool("rsvg-convert")) {
        const std::string png = m_dir.File("rsvg.png");
        ASSERT_EQ(RunCommand("rsvg-convert -b white -o '" + png + "' '" + svg + "'").status, 0);
        readings.emplace_back("rsvg-convert",
                              QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32));
    }
    const auto red = [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 90 && qBlue(p) < 90; };
    for (const auto& [reader, image] : readings) {
        SCOPED_TRACE(reader);
        // Must stop the test on a mismatch, since the loops use one width and height to index both
        // images.
        ASSERT_EQ(image.size(), direct.size());
        // Counts pixels where some colour channel differs by more than 64. The limit is a
        // thousandth of the picture, so 1200 for 1.2 million pixels.
        int apart = 0;
        int redDirect = 0;
        int redBoth = 0;
        for (int y = 0; y < direct.height(); ++y) {
            const QRgb* a = reinterpret_cast<const QRgb*>(direct.constScanLine(y));
            const QRgb* b = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < direct.width(); ++x) {
                const int difference =
                    std::max({std::abs(qRed(a[x]) - qRed(b[x])), std::abs(qGreen(a[x]) - qGreen(b[x])),
                              std::abs(qBlue(a[x]) - qBlue(b[x]))});
                apart += difference > 64 ? 1 : 0;
                redDirect += red(a[x]) ? 1 : 0;
                redBoth += red(a[x]) && red(b[x]) ? 1 : 0;
            }
        }
        // Edges smoothed another way part by more than a quarter of the range in a few hundred of
        // 1.2 million pixels; a glyph out of place or missing would part thousands.
        EXPECT_LT(apart, direct.width() * direct.height() / 1000);
        // Smoothing moves ink between the pixels of an edge but keeps its amount: in no square of
        // 8 x 8 pixels does the drawing have more than a few pixels' worth of ink more or less than
        // the picture. A tie or a stem left out, or drawn a pixel away, shows as twenty and more.
        constexpr int kTile = 8;
        // The largest ink difference found in a tile, in whole pixels' worth of black.
        double worst = 0;
        for (int ty = 0; ty < direct.height(); ty += kTile) {
            for (int tx = 0; tx < direct.width(); tx += kTile) {
                int net = 0;
                // The minimum trims the tiles at the right and bottom edges when the size is not a
                // multiple of 8.
                for (int y = ty; y < std::min(direct.height(), ty + kTile); ++y) {
                    for (int x = tx; x < std::min(direct.width(), tx + kTile); ++x) {
                        // Signed differences, so ink that moves within a tile cancels out: one
                        // pixel going from 0 to 128 and its neighbour from 255 to 127 add up to 0.
                        net += qGray(image.pixel(x, y)) - qGray(direct.pixel(x, y));
                    }
                }
                // Dividing by 255 turns grey levels into full pixels: a net of 1020 is 4 pixels of
                // ink.
                worst = std::max(worst, std::abs(net) / 255.0);
            }
        }
        EXPECT_LT(worst, 12.0);
        EXPECT_GT(redDirect, 100);
        // Nine in ten pixels that are red in the picture must be red at the same place in the
        // drawing: of 200, more than 180.
        EXPECT_GT(redBoth, redDirect * 9 / 10);
    }
}

// A title with the characters XML reserves, and one beyond ASCII, stays a readable drawing with
// that title.
TEST_F(PictureExportTest, SvgTitleIsEscapedText)
{
    CQtSurfaceOptions options;
    options.printing = false;
    const CClipboardPicture copy =
        RenderClipboardPicture(Picture(), options, QString::fromUtf8("Reel & Jig <\xc3\xa9>"));
    const std::string text = copy.svg.toStdString();
    // The reserved characters become entities, while the accented letter passes through as its two
    // UTF-8 bytes.
    EXPECT_NE(text.find("<title>Reel &amp; Jig &lt;\xc3\xa9&gt;</title>"), std::string::npos);
    EXPECT_TRUE(QSvgRenderer(copy.svg).isValid());
    if (HaveTool("rsvg-convert")) {
        const std::string svg = m_dir.File("title.svg");
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before the converter opens it.
        std::ofstream(svg, std::ios::binary) << text;
        EXPECT_EQ(RunCommand("rsvg-convert -o '" + m_dir.File("title.png") + "' '" + svg + "'").status, 0);
    }
}

// The clipboard's copy is the extent exactly, with no margin: the picture, its PNG and the drawing
// show the same music in the same place.
TEST_F(PictureExportTest, ClipboardCopyIsTheExtentWithoutMargin)
{
    const CScorePicture picture = Picture();
    CQtSurfaceOptions options;
    // At 96 pixels per inch the copy is expected to match the layout pixel for pixel, which the
    // size check below relies on.
    options.pixelsPerInchX = 96;
    options.pixelsPerInchY = 96;
    options.printing = false;
    const CClipboardPicture copy = RenderClipboardPicture(picture, options, QStringLiteral("Reel copy"));
    ASSERT_EQ(copy.image.size(), QSize(picture.extent.cx, picture.extent.cy));
    QImage png;
    ASSERT_TRUE(png.loadFromData(copy.png, "PNG"));
    // The PNG may have been stored as grey or with a palette, so both sides are brought to one
    // format first.
    EXPECT_EQ(png.convertToFormat(QImage::Format_RGB32), copy.image.convertToFormat(QImage::Format_RGB32));
    const std::string text = copy.svg.toStdString();
    EXPECT_NE(text.find("viewBox=\"0 0 " + std::to_string(picture.extent.cx) + " " + std::to_string(picture.extent.cy) +
                        "\""),
              std::string::npos);
    EXPECT_NE(text.find("<title>Reel copy</title>"), std::string::npos);

    QSvgRenderer renderer(copy.svg);
    ASSERT_TRUE(renderer.isValid());
    QImage rendered(copy.image.size(), QImage::Format_RGB32);
    // Filled with black on purpose: on a white ground, a drawing that left its background
    // unpainted would go unnoticed.
    rendered.fill(Qt::black);
    {
        QPainter painter(&rendered);
        renderer.render(&painter, QRectF(0, 0, rendered.width(), rendered.height()));
    }
    // The drawing paints its own white ground over the whole extent.
    EXPECT_EQ(rendered.pixel(0, 0), qRgb(255, 255, 255));
    const auto svgInk = [&](int x, int y) { return qGray(rendered.pixel(x, y)) < 128; };
    const auto imageInk = [&](int x, int y) { return qGray(copy.image.pixel(x, y)) < 128; };
    ExpectSameInk(InkBounds(rendered.width(), rendered.height(), svgInk),
                  InkBounds(copy.image.width(), copy.image.height(), imageInk), 1);
}

TEST_F(PictureExportTest, TallScoresComeOutAsIfDrawnInOnePiece)
{
    // Three copies of the tune, each with its own header line: taller than a drawing band.
    const std::string tune = ReadFileBytes(SourcePath("examples/the_heather_road.tvs"));
    // The old view refers to the script buffer, so it has to go before the buffer is replaced.
    m_view.reset();
    m_scriptView = std::make_unique<CPlainEditBuffer>(tune + tune + tune);
    m_view = std::make_unique<CMusicViewCore>(*m_scriptView, *m_surface, m_dictionary);
    m_view->FirstUpdate(false);
    ASSERT_EQ(m_view->ScreenTunes().size(), 3u);
    const CScorePicture picture = Picture();
    // Makes sure the score really is tall enough to be drawn in more than one band; otherwise the
    // comparison would prove nothing about the joins.
    ASSERT_GT(picture.extent.cy, 3000);

    QImage whole(picture.extent.cx, picture.extent.cy, QImage::Format_Grayscale8);
    whole.fill(Qt::white);
    {
        CQtSurfaceOptions options;
        options.printing = false;
        // Draws the same tunes in a single pass over one tall image as the reference. The block
        // ends the surface before the pixels are read.
        CQtSurface surface(&whole, options);
        DrawScore(surface, m_view->ScreenTunes(), picture.style);
    }
    const CMonoBitmap bitmap = RenderMonoPicture(picture);
    ASSERT_FALSE(bitmap.IsEmpty());
    int differing = 0;
    for (int y = 0; y < picture.extent.cy; ++y) {
        const uchar* line = whole.constScanLine(y);
        for (int x = 0; x < picture.extent.cx; ++x) {
            // Only pure 255 counts as white in the reference, so the faintest grey must be black
            // in the two-colour picture. With no tolerance, a seam between bands or a shifted row
            // shows up.
            differing += bitmap.IsWhite(x, y) != (line[x] == 255) ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0);
}

// PNG keeps every pixel exactly in the smallest form the pixels allow: grey, a palette, or RGB.
TEST(PngPicture, IsWrittenInTheSmallestExactForm)
{
    // Works on made-up images and needs neither the fixture nor the shipped fonts.
    CTempDir dir{"render_qt_png"};
    QImage grey(40, 30, QImage::Format_RGB32);
    grey.fill(Qt::white);
    // Both copies are taken while the image is still blank, so they start white, and later changes
    // to one do not reach the others.
    QImage palette = grey;
    QImage colours = grey;
    for (int x = 0; x < 40; ++x) {
        grey.setPixel(x, x % 30, qRgb(x * 6, x * 6, x * 6));
        // Equal channels up to 39 * 6 = 234 keep the first image grey. This one has just three
        // colours, red, near-black and the white ground, which fit a palette.
        palette.setPixel(x, x % 30, x % 2 ? qRgb(255, 0, 0) : qRgb(10, 10, 10));
    }
    for (int i = 0; i < 40 * 30; ++i) {
        // Runs through the 1200 pixels row by row. The red value repeats after 256 steps, but
        // green has moved on by then: i = 44 gives (44, 6, 3) and i = 300 gives (44, 42, 3).
        colours.setPixel(i % 40, i / 40, qRgb(i % 256, (i / 7) % 256, 3));  // over 256 colours
    }
    const struct {
        const char* name;
        const QImage& image;
        QImage::Format written;
    } cases[] = {{"grey.png", grey, QImage::Format_Grayscale8},
                 {"palette.png", palette, QImage::Format_Indexed8},
                 {"colours.png", colours, QImage::Format_RGB32}};
    for (const auto& c : cases) {
        ASSERT_EQ(WritePngPicture(c.image, dir.File(c.name)), EPictureResult::Written) << c.name;
        const QImage read(QString::fromStdString(dir.File(c.name)));
        ASSERT_FALSE(read.isNull()) << c.name;
        // The format QImage picks on loading reveals how the file was stored; the next check then
        // shows that the smaller form lost nothing.
        EXPECT_EQ(read.format(), c.written) << c.name;
        EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), c.image) << c.name;
    }
}

TEST_F(PictureExportTest, NothingToDrawMakesNoFile)
{
    CScorePicture picture = Picture();
    // One side of zero is enough to make the picture empty, even though the tunes are still there.
    picture.extent = CSize{0, 10};
    for (const char* name : {"empty.pcx", "empty.png", "empty.pdf"}) {
        EXPECT_EQ(ExportScorePicture(picture, m_dir.File(name), CPcxScreenInfo{}, nullptr), EPictureResult::NoPicture);
    }
    // Also catches a file that was opened, or left behind half written, before the export gave up.
    EXPECT_TRUE(m_dir.Names().empty());
}

}  // namespace
