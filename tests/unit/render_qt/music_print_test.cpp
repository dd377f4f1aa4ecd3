#include "render/qt/music_print.h"

#include <gtest/gtest.h>

#include "unit/render_qt/grey_picture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include "language/symbol_dictionary.h"
#include "platform/messages.h"
#include "platform/qt/font_files.h"
#include "platform/qt/qt_surface.h"
#include "support/paths.h"
#include "support/run_command.h"
#include "unit/render_qt/shipped_data.h"

namespace {

using CRun = CCommandResult;

CRun RunTool(const std::string& command) { return RunCommand(command); }

bool HaveTools()
{
    // The && chain gives status 0 only if the shell finds all four programs, so a single missing
    // one skips the tests that ask.
    return RunTool("command -v qpdf && command -v pdfinfo && command -v pdffonts && command -v pdftoppm").status == 0;
}

// The value after "Name:" in pdfinfo's report.
std::string InfoField(const std::string& info, const std::string& name)
{
    std::istringstream in(info);
    std::string line;
    while (std::getline(in, line)) {
        // rfind with position 0 matches only at the start of the line, and the colon keeps "Page"
        // from matching "Pages:".
        if (line.rfind(name + ":", 0) == 0) {
            // The search starts just past the colon: in "Pages:   2" it starts at index 6, skips
            // the blanks and yields "2". A field without a value gives an empty string, the same
            // as a field that is not there.
            const std::size_t start = line.find_first_not_of(' ', name.size() + 1);
            return start == std::string::npos ? std::string() : line.substr(start);
        }
    }
    return {};
}

// The smallest box around the ink of a page; empty (left > right) without ink.
CRect InkBox(const CGreyPicture& grey)
{
    CRect box{grey.width, grey.height, 0, 0};
    for (int y = 0; y < grey.height; ++y) {
        for (int x = 0; x < grey.width; ++x) {
            if (grey.Ink(x, y)) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
        }
    }
    return box;
}

// Replaces the first "keyword,(...)" up to its closing parenthesis with line, which has to bring
// its own keyword and parentheses. A text without the keyword comes back unchanged.
std::string WithSetting(std::string text, const std::string& keyword, const std::string& line)
{
    const std::size_t at = text.find(keyword + ",(");
    if (at != std::string::npos) {
        text.replace(at, text.find(')', at) + 1 - at, line);
    }
    return text;
}

// Passes the fixture's dictionary to the print, keeps the page count it is told, and refuses pages
// after lastPage. It holds the dictionary by reference, so the dictionary must outlive it.
class CTestHooks : public CMusicPrintHooks {
public:
    explicit CTestHooks(const CSymbolDictionary& dictionary) : m_dictionary(dictionary) {}
    const CSymbolDictionary* Dictionary() const override { return &m_dictionary; }
    void OnLaidOut(int pageCount) override { laidOut = pageCount; }
    bool OnPage(int page) override { return page <= lastPage; }
    int laidOut = 0;
    // Far above any page count here, so a job is not cancelled unless a test lowers it.
    int lastPage = 1 << 30;

private:
    const CSymbolDictionary& m_dictionary;
};

class MusicPrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CScopedMessageSink scope(&m_messages);
        if (const std::string missing = LoadShippedFontsAndDictionary(m_dictionary); !missing.empty()) {
            GTEST_SKIP() << missing;
        }
        m_march = ReadFileBytes(SourcePath("examples/the_heather_road.tvs"));
        ASSERT_FALSE(m_march.empty());
        // The process id keeps test processes running at the same time out of each other's files.
        m_dir = std::filesystem::temp_directory_path() / ("tolvane-print-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_dir);
    }

    void TearDown() override
    {
        // With an error code remove_all reports trouble there instead of throwing. After a skipped
        // SetUp m_dir is still empty and there is nothing to remove.
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }

    CMusicPrintResult PrintPdf(const std::string& text, const std::string& name, CTestHooks* hooks = nullptr)
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(Path(name)));
        printer.setResolution(600);
        printer.setPageSize(QPageSize(QPageSize::A4));
        // A printer's unprintable edge of a quarter inch, as many have.
        printer.setPageMargins(QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch);
        // Stands in when the caller passes no hooks, since the print still needs a dictionary from
        // them.
        CTestHooks own(m_dictionary);
        CScopedMessageSink scope(&m_messages);
        return PrintScoreMusic(printer, text, hooks ? hooks : &own);
    }

    std::string Path(const std::string& name) const { return (m_dir / name).string(); }

    // Every page of the PDF at 50 pixels per inch.
    std::vector<CGreyPicture> Pages(const std::string& name, int count)
    {
        std::vector<CGreyPicture> pages;
        const CRun run = RunTool("pdftoppm -r 50 -gray '" + Path(name) + "' '" + Path("page") + "'");
        EXPECT_EQ(run.status, 0) << run.out;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir)) {
            const std::string file = entry.path().filename().string();
            if (file.rfind("page-", 0) == 0) {
                CGreyPicture grey;
                EXPECT_TRUE(ReadPgm(entry.path().string(), grey)) << file;
                pages.push_back(grey);
                std::filesystem::remove(entry.path());
            }
        }
        EXPECT_EQ(static_cast<int>(pages.size()), count);
        return pages;
    }

    CSymbolDictionary m_dictionary;
    CCapturingMessageSink m_messages;
    std::string m_march;
    std::filesystem::path m_dir;
};

TEST(PrinterSurface, ReportsTheResolutionOffsetsAndPrintableArea)
{
    // A4 at 600 pixels per inch with 10 mm all round that the device cannot print (a PDF page
    // keeps its margins in whole points: within 9 pixels).
    const int offset = static_cast<int>(10.0 * 600 / 25.4 + 0.5);
    // In numbers: the offset is 236, the width 4961 - 472 = 4489 and the height, on the next line,
    // 7016 - 472 = 6544.
    const int width = static_cast<int>(210.0 * 600 / 25.4 + 0.5) - 2 * offset;
    const int height = static_cast<int>(297.0 * 600 / 25.4 + 0.5) - 2 * offset;
    const auto expect = [&](const CDrawingContext& dc) {
        EXPECT_TRUE(dc.IsPrinting());
        EXPECT_EQ(dc.GetDeviceCaps(DeviceCap::LogPixelsX), 600);
        EXPECT_EQ(dc.GetDeviceCaps(DeviceCap::LogPixelsY), 600);
        EXPECT_NEAR(dc.GetDeviceCaps(DeviceCap::PhysicalOffsetX), offset, 9);
        EXPECT_NEAR(dc.GetDeviceCaps(DeviceCap::PhysicalOffsetY), offset, 9);
        // A whole point is 600 / 72, about 8.3 pixels, hence the 9 allowed for one margin; the
        // printable width and height each lose two margins, hence 18.
        EXPECT_NEAR(dc.GetDeviceCaps(DeviceCap::HorzRes), width, 18);
        EXPECT_NEAR(dc.GetDeviceCaps(DeviceCap::VertRes), height, 18);
    };
    const QString path = QString::fromStdString(
        (std::filesystem::temp_directory_path() / ("tolvane-caps-" + std::to_string(getpid()) + ".pdf")).string());
    {
        // The block ends the painter and then the printer before the PDF writer opens the same
        // path.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setResolution(600);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        SCOPED_TRACE("printer measure");
        // Here the surface is made from the printer's options alone, before a painter is active on
        // it; the second check goes through the painter.
        expect(CQtSurface(nullptr, PrinterSurfaceOptions(printer)));
        QPainter painter(&printer);
        SCOPED_TRACE("printer");
        expect(CQtSurface(painter));
    }
    {
        QPdfWriter writer(path);
        writer.setResolution(600);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                         QPageLayout::Millimeter));
        SCOPED_TRACE("PDF writer");
        expect(CQtSurface(&writer));
    }
    std::filesystem::remove(path.toStdString());
}

TEST_F(MusicPrintTest, TheMarchAtItsOwnSettingsPassesThePdfReaders)
{
    if (!HaveTools()) {
        GTEST_SKIP() << "qpdf and poppler's tools are needed";
    }
    const CMusicPrintResult result = PrintPdf(m_march, "march.pdf");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_GE(result.pages, 1);

    const CRun check = RunTool("qpdf --check '" + Path("march.pdf") + "'");
    EXPECT_EQ(check.status, 0) << check.out;
    const CRun info = RunTool("pdfinfo '" + Path("march.pdf") + "'");
    ASSERT_EQ(info.status, 0) << info.out;
    EXPECT_EQ(InfoField(info.out, "Pages"), std::to_string(result.pages));
    EXPECT_NE(InfoField(info.out, "Page size").find("(A4)"), std::string::npos) << info.out;
    // Every music font the march uses travels with the file.
    const CRun fonts = RunTool("pdffonts '" + Path("march.pdf") + "'");
    ASSERT_EQ(fonts.status, 0) << fonts.out;
    int embedded = 0;
    std::istringstream lines(fonts.out);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.find("TLV") != std::string::npos) {
            EXPECT_NE(line.find(" yes "), std::string::npos) << line;
            ++embedded;
        }
    }
    EXPECT_GE(embedded, 2) << fonts.out;

    // The score asks for half an inch all round: at 50 pixels per inch no ink in the outer 25.
    for (const CGreyPicture& page : Pages("march.pdf", result.pages)) {
        const CRect ink = InkBox(page);
        ASSERT_LT(ink.left, ink.right);
        EXPECT_GE(ink.left, 25);
        EXPECT_GE(ink.top, 25);
        EXPECT_LE(ink.right, page.width - 25);
        EXPECT_LE(ink.bottom, page.height - 25);
    }
}

TEST_F(MusicPrintTest, FittedToThePageTheMarchFillsOnePageInsideTheMargins)
{
    if (!HaveTools()) {
        GTEST_SKIP() << "qpdf and poppler's tools are needed";
    }
    std::string text = WithSetting(m_march, "FontSizes", "FontSizes,(90,100,100,80,0)");
    text = WithSetting(text, "TuneFormat", "TuneFormat,(1,1,F,L,500,500,500,500,P,1,0)");
    const CMusicPrintResult result = PrintPdf(text, "fitted.pdf");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.pages, 1);
    EXPECT_EQ(RunTool("qpdf --check '" + Path("fitted.pdf") + "'").status, 0);
    const std::vector<CGreyPicture> pages = Pages("fitted.pdf", 1);
    ASSERT_EQ(pages.size(), 1u);
    const CRect ink = InkBox(pages[0]);
    EXPECT_GE(ink.left, 25);
    EXPECT_GE(ink.top, 25);
    EXPECT_LE(ink.right, pages[0].width - 25);
    EXPECT_LE(ink.bottom, pages[0].height - 25);
    // Spread both ways: the music reaches across the width and down to the foot of the page.
    EXPECT_GE(ink.right, pages[0].width - 25 - 6);
    EXPECT_GE(ink.bottom, pages[0].height - 25 - 12);
}

TEST_F(MusicPrintTest, ABookOfTunesGoesOverPagesAsThePaginationCounted)
{
    if (!HaveTools()) {
        GTEST_SKIP() << "qpdf and poppler's tools are needed";
    }
    // Forty copies of the march, each a tune with its own header.
    const std::size_t body = m_march.find("\r\n") + 2;
    std::string book = m_march;
    for (int i = 1; i < 40; ++i) {
        // The copy leaves out the march's first line and gets a fresh header line instead.
        // Counting from 1 adds 39 copies to the original, which makes forty.
        book += "Tolvane:1.0\r\n" + m_march.substr(body);
    }
    CTestHooks hooks(m_dictionary);
    const CMusicPrintResult result = PrintPdf(book, "book.pdf", &hooks);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_GT(result.pages, 10);
    // The count announced after layout, the count returned and, below, the count in the file
    // itself must agree.
    EXPECT_EQ(hooks.laidOut, result.pages);
    const CRun info = RunTool("pdfinfo '" + Path("book.pdf") + "'");
    EXPECT_EQ(InfoField(info.out, "Pages"), std::to_string(result.pages));
    EXPECT_EQ(RunTool("qpdf --check '" + Path("book.pdf") + "'").status, 0);
}

TEST_F(MusicPrintTest, FailuresComeBackAsMessagesWithoutAJob)
{
    // No tunes, and a page the margins leave nothing of: nothing is written at all.
    CMusicPrintResult result = PrintPdf("Tolvane:1.0\r\n", "empty.pdf");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, PrintLayoutMessage(EPrintLayout::NoTunes));
    // A missing file shows that the layout was refused before the printer was started.
    EXPECT_FALSE(std::filesystem::exists(Path("empty.pdf")));

    const std::string wide = WithSetting(m_march, "TuneFormat", "TuneFormat,(1,0,M,L,5000,500,5000,500,P,0,0)");
    result = PrintPdf(wide, "wide.pdf");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, PrintLayoutMessage(EPrintLayout::PageTooSmall));
    EXPECT_FALSE(std::filesystem::exists(Path("wide.pdf")));

    // A job cancelled after its first page says so.
    std::string book = m_march;
    // With the line after it this makes a book of three tunes, which the range and cancel checks
    // further down print.
    book += "Tolvane:1.0\r\n" + m_march.substr(m_march.find("\r\n") + 2);
    book += "Tolvane:1.0\r\n" + m_march.substr(m_march.find("\r\n") + 2);
    // A file that cannot be written: the job does not start.
    result = PrintPdf(m_march, "no-such-folder/march.pdf");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "The file " + Path("no-such-folder/march.pdf") + " could not be written.");
    EXPECT_EQ(result.pages, 0);

    // Pages two to three of the three the pagination makes, as a print dialog's range asks.
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(Path("range.pdf")));
        printer.setResolution(300);
        printer.setPrintRange(QPrinter::PageRange);
        // The range runs past the end on purpose: of pages 2 to 9 only 2 and 3 exist, so two are
        // printed, while laidOut still reports all three.
        printer.setFromTo(2, 9);
        CTestHooks ranged(m_dictionary);
        CScopedMessageSink scope(&m_messages);
        result = PrintScoreMusic(printer, book, &ranged);
        ASSERT_TRUE(result.ok) << result.error;
        ASSERT_EQ(ranged.laidOut, 3);
        EXPECT_EQ(result.pages, 2);
    }
    CTestHooks hooks(m_dictionary);
    hooks.lastPage = 1;
    result = PrintPdf(book, "cancelled.pdf", &hooks);
    // With a single page the hook would never refuse one, and the checks below would say nothing
    // about cancelling.
    ASSERT_GT(hooks.laidOut, 1);
    EXPECT_FALSE(result.ok);
    // OnPage(1) returns true and OnPage(2) false, so only the page already printed is counted.
    EXPECT_EQ(result.pages, 1);
    EXPECT_EQ(result.error, "The print was cancelled.");
}

}  // namespace
