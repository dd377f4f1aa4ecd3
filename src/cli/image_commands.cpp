#include "cli/image_commands.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli/cli_message_sink.h"
#include "cli/command_arguments.h"
#include "cli/commands.h"
#include "cli/layout_surface.h"
#include "cli/opened_score.h"
#include "cli/repeat_filter_sink.h"
#include "language/symbol_dictionary.h"
#include "platform/drawing_context.h"
#include "platform/messages.h"
#include "render/music_view_core.h"

#include "export/mono_bitmap.h"
#include "export/pcx_writer.h"
#include "export/picture_writer.h"
#include "export/picture_result.h"
#include "render/score_picture.h"

#ifdef TLV_HAVE_QT
#include "render/qt/picture_export.h"
#include "render/qt/qt_layout_surface.h"
#include "render/qt/specimen_sheet.h"
#endif

namespace {

constexpr const char* PICTURE_FORMATS = "the formats are .png, .svg, .pdf, .bmp and .pcx";

// The text after the last dot of the file's name, in lower case; empty without one.
std::string ExtensionOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return std::string();
    }
    std::string extension = path.substr(dot + 1);
    for (char& c : extension) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return extension;
}

// The picture writers take any name (every unknown one as PCX); the command line only takes a name
// that says what it will be.
bool WritesPictureFormat(const std::string& path)
{
    const std::string extension = ExtensionOf(path);
    return extension == "png" || extension == "svg" || extension == "pdf" || extension == "bmp" || extension == "pcx";
}

int ReportResult(EPictureResult result, const std::string& path)
{
    switch (result) {
        case EPictureResult::Written:
            return EXIT_OK;
        case EPictureResult::NoPicture:
            std::fprintf(stderr, "tolvane-cli: the picture cannot be made in the format of %s\n", path.c_str());
            break;
        case EPictureResult::CreateFailed:
            CliError("cannot create \"" + path + "\": " + SystemReason("the file could not be made"));
            break;
        case EPictureResult::OutOfMemory:
            std::fprintf(stderr, "tolvane-cli: not enough memory for %s\n", path.c_str());
            break;
        case EPictureResult::WriteFailed:
        case EPictureResult::Cancelled:
            CliError("cannot write \"" + path + "\": " + SystemReason("the file could not be written"));
            break;
    }
    return EXIT_FAILED;
}

// Lays the score out on the surface at the zoom asked for. The score keeps the surface.
bool LayOutForPicture(COpenedScore& score, std::unique_ptr<CDrawingContext> surface, int zoom, CScorePicture& picture)
{
    CRepeatFilterSink sink;
    CScopedMessageSink scope(&sink);
    if (!score.LayOut(std::move(surface))) {
        return false;
    }
    CMusicViewCore& view = score.View();
    view.WriteDefaultedTempo();
    if (std::to_string(zoom) != view.ZoomBoxText()) {
        // The zoom box value replaces the one the score was opened with.
        view.SetZoomBoxText(std::to_string(zoom));
        sink.StartFiltering();
        view.Refresh();
    }
    picture.tunes = &view.ScreenTunes();
    picture.extent = view.Extent();
    picture.style.hiliteColour = CSymbolDictionary::Instance().HiliteColor();
    return true;
}

#if !defined(TLV_HAVE_QT) && defined(TLV_HAVE_FT)
// The screen a PCX header records for a picture made without a display: the resolution pictures are
// drawn at, and the size the desktop's headless screen reports.
constexpr CPcxScreenInfo kHeadlessScreen{96, 96, 800, 800};

// The pictures drawn here, straight from the faces; the others are the full program's.
EPictureResult WriteFacePicture(const CScorePicture& picture, CDrawingContext& measure, const COutlineFonts& fonts,
                                const std::string& path)
{
    if (!picture.tunes || picture.extent.cx <= 0 || picture.extent.cy <= 0) {
        return EPictureResult::NoPicture;
    }
    const std::string extension = ExtensionOf(path);
    if (extension == "pdf") {
        return WritePictureBytes(RenderPdfPicture(picture, measure, fonts, PictureTitle(picture, path)), path);
    }
    if (extension == "svg") {
        return WritePictureBytes(RenderSvgPicture(picture, measure, fonts, PictureTitle(picture, path)), path);
    }
    if (extension == "png") {
        const std::string png = RenderPngPicture(picture, measure, fonts);
        return png.empty() ? EPictureResult::NoPicture : WritePictureBytes(png, path);
    }
    // Two colours: every pixel that is not the white ground is black, whatever its colour.
    CMonoBitmap bitmap(picture.extent.cx, picture.extent.cy);
    if (bitmap.IsEmpty()) {
        return EPictureResult::NoPicture;
    }
    const int width = picture.extent.cx;
    const bool drawn = DrawSharpPicture(picture, measure, fonts, [&](int y, const std::uint8_t* pixels) {
        for (int x = 0; x < width; ++x, pixels += 3) {
            if ((pixels[0] & pixels[1] & pixels[2]) != 0xFF) {
                bitmap.SetPixel(x, y, false);
            }
        }
    });
    if (!drawn) {
        return EPictureResult::NoPicture;
    }
    return WritePictureFile(bitmap, PictureFormatForPath(path), path, kHeadlessScreen, nullptr);
}
#endif

#if !defined(TLV_HAVE_QT)
int WithoutQt()
{
    std::fprintf(stderr, "tolvane-cli: this build draws no pictures (it was made without Qt)\n");
    return EXIT_FAILED;
}
#endif

}  // namespace

int RunImage(const std::vector<std::string>& args)
{
    int zoom = DEFAULT_CLI_ZOOM;
    std::vector<std::string> paths;
    if (!CCommandArguments("image").Zoom(zoom).Parse(args, paths)) {
        return EXIT_USAGE;
    }
    if (paths.size() != 2) {
        return UsageError("image", "a score file and a picture file are needed");
    }
    if (!WritesPictureFormat(paths[1])) {
        return UsageError("image", "cannot write a picture named \"" + paths[1] + "\": " + PICTURE_FORMATS);
    }
#ifdef TLV_HAVE_QT
    COpenedScore score;
    if (!score.Read(paths[0], ENeeds::Staff)) {
        return EXIT_FAILED;
    }
    std::unique_ptr<CDrawingContext> surface = CreateQtLayoutSurface(false);
    if (!surface) {
        std::fprintf(stderr, "tolvane-cli: no drawing surface could be made\n");
        return EXIT_FAILED;
    }
    if (!RequireMusicFonts()) {
        return EXIT_FAILED;
    }
    CScorePicture picture;
    if (!LayOutForPicture(score, std::move(surface), zoom, picture)) {
        return EXIT_FAILED;
    }
    errno = 0;
    return ReportResult(ExportScorePicture(picture, paths[1], CurrentScreenInfo(), nullptr), paths[1]);
#elif defined(TLV_HAVE_FT)
    COpenedScore score;
    if (!score.Read(paths[0], ENeeds::Staff)) {
        return EXIT_FAILED;
    }
    std::unique_ptr<CDrawingContext> surface = CreateLayoutSurface();
    const COutlineFonts* fonts = surface ? LayoutFontsOf(*surface) : nullptr;
    if (!fonts) {
        return EXIT_FAILED;
    }
    CDrawingContext& measure = *surface;
    CScorePicture picture;
    if (!LayOutForPicture(score, std::move(surface), zoom, picture)) {
        return EXIT_FAILED;
    }
    errno = 0;
    return ReportResult(WriteFacePicture(picture, measure, *fonts, paths[1]), paths[1]);
#else
    return WithoutQt();
#endif
}

int RunSpecimen(const std::vector<std::string>& args)
{
    // There are no options here, so a longer word that starts with a dash is refused and not taken
    // as a file name: "-a.pdf" is a usage error, while "./-a.pdf" passes.
    if (args.size() != 1 || (args[0].size() > 1 && args[0][0] == '-')) {
        return UsageError("specimen", "one picture file is needed");
    }
#ifdef TLV_HAVE_QT
    const EImageFormat format = ImageFormatForPath(args[0]);
    if (format != EImageFormat::Pdf && format != EImageFormat::Png) {
        return UsageError("specimen", "the sheet is written as .pdf or .png");
    }
    // No score is opened for this sheet, so the dictionary check that COpenedScore::LayOut makes
    // for other commands is made here.
    if (!DictionaryProblem().empty()) {
        CliError(DictionaryProblem());
        return EXIT_FAILED;
    }
    const std::unique_ptr<CDrawingContext> surface = CreateQtLayoutSurface(true);
    if (!surface) {
        CliError("the music fonts TLV1 to TLV8 could not be loaded from the program's data folder");
        return EXIT_FAILED;
    }
    errno = 0;
    return ReportResult(WriteSpecimenSheet(*surface, CSymbolDictionary::Instance(), args[0]), args[0]);
#else
    return WithoutQt();
#endif
}
