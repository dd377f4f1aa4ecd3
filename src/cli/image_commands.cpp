#include "cli/image_commands.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/score_file.h"
#include "language/symbol_dictionary.h"
#include "platform/drawing_context.h"
#include "platform/edit_buffer.h"
#include "platform/messages.h"
#include "render/music_view_core.h"

#ifdef TLV_HAVE_QT
#include "export/picture_result.h"
#include "render/qt/picture_export.h"
#include "render/qt/qt_layout_surface.h"
#include "render/qt/specimen_sheet.h"
#endif

namespace {

constexpr int MAX_CLI_ZOOM = 1000;

bool ParseZoom(const std::string& text, int& zoom)
{
    if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    zoom = std::stoi(text);
    return zoom >= 1 && zoom <= MAX_CLI_ZOOM;
}

#ifdef TLV_HAVE_QT
// The layout at the asked zoom repeats the messages of the layout at open; each is told once.
class COnceMessageSink : public CMessageSink {
public:
    void Show(const CMessage& message) override
    {
        if (m_repeating) {
            auto seen = std::find_if(m_shown.begin(), m_shown.end(), [&message](const CMessage& shown) {
                return shown.caption == message.caption && shown.text == message.text;
            });
            if (seen != m_shown.end()) {
                m_shown.erase(seen);
                return;
            }
        } else {
            m_shown.push_back(message);
        }
        m_stderr.Show(message);
    }
    void StartRepeating() { m_repeating = true; }

private:
    CStderrMessageSink m_stderr;
    std::vector<CMessage> m_shown;
    bool m_repeating = false;
};

int ReportResult(EPictureResult result, const std::string& path)
{
    switch (result) {
        case EPictureResult::Written:
            return EXIT_OK;
        case EPictureResult::NoPicture:
            std::fprintf(stderr, "tolvane-cli: the picture cannot be made in the format of %s\n", path.c_str());
            break;
        case EPictureResult::CreateFailed:
            std::fprintf(stderr, "tolvane-cli: could not create %s\n", path.c_str());
            break;
        case EPictureResult::OutOfMemory:
            std::fprintf(stderr, "tolvane-cli: not enough memory for %s\n", path.c_str());
            break;
        case EPictureResult::WriteFailed:
        case EPictureResult::Cancelled:
            std::fprintf(stderr, "tolvane-cli: could not write %s\n", path.c_str());
            break;
    }
    return EXIT_FAILED;
}
#else
int WithoutQt()
{
    std::fprintf(stderr, "tolvane-cli: this build draws no pictures (it was made without Qt)\n");
    return EXIT_FAILED;
}
#endif

}  // namespace

int RunImage(const std::vector<std::string>& args)
{
    int zoom = 100;
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--zoom") {
            if (i + 1 >= args.size() || !ParseZoom(args[i + 1], zoom)) {
                return UsageError("image", "--zoom takes a whole number from 1 to 1000");
            }
            ++i;
        } else if (args[i].size() > 1 && args[i][0] == '-') {
            return UsageError("image", "unknown option " + args[i]);
        } else {
            paths.push_back(args[i]);
        }
    }
    if (paths.size() != 2) {
        return UsageError("image", "a score file and a picture file are needed");
    }
#ifdef TLV_HAVE_QT
    std::string text;
    if (!ReadScoreFile(paths[0], text)) {
        return EXIT_FAILED;
    }
    const std::unique_ptr<CDrawingContext> surface = CreateQtLayoutSurface(false);
    if (!surface) {
        std::fprintf(stderr, "tolvane-cli: no drawing surface could be made\n");
        return EXIT_FAILED;
    }
    COnceMessageSink sink;
    CScopedMessageSink scope(&sink);
    CPlainEditBuffer scriptView(text);
    CMusicViewCore view(scriptView, *surface, CSymbolDictionary::Instance());
    view.SetDocumentTitle(DocumentTitleOf(paths[0]));
    view.FirstUpdate(false);
    view.WriteDefaultedTempo();
    if (std::to_string(zoom) != view.ZoomBoxText()) {
        // The zoom box value replaces the one the score was opened with.
        view.SetZoomBoxText(std::to_string(zoom));
        sink.StartRepeating();
        view.Refresh();
    }
    CScorePicture picture;
    picture.tunes = &view.ScreenTunes();
    picture.extent = view.Extent();
    picture.style.hiliteColour = CSymbolDictionary::Instance().HiliteColor();
    return ReportResult(ExportScorePicture(picture, paths[1], CurrentScreenInfo(), nullptr), paths[1]);
#else
    return WithoutQt();
#endif
}

int RunSpecimen(const std::vector<std::string>& args)
{
    if (args.size() != 1 || (args[0].size() > 1 && args[0][0] == '-')) {
        return UsageError("specimen", "one picture file is needed");
    }
#ifdef TLV_HAVE_QT
    const EImageFormat format = ImageFormatForPath(args[0]);
    if (format != EImageFormat::Pdf && format != EImageFormat::Png) {
        return UsageError("specimen", "the sheet is written as .pdf or .png");
    }
    const std::unique_ptr<CDrawingContext> surface = CreateQtLayoutSurface(false);
    if (!surface) {
        std::fprintf(stderr, "tolvane-cli: no drawing surface could be made\n");
        return EXIT_FAILED;
    }
    return ReportResult(WriteSpecimenSheet(*surface, CSymbolDictionary::Instance(), args[0]), args[0]);
#else
    return WithoutQt();
#endif
}
