#include <algorithm>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/layout_surface.h"
#include "cli/score_file.h"
#include "language/symbol_dictionary.h"
#include "model/model_json.h"
#include "platform/drawing_context.h"
#include "platform/edit_buffer.h"
#include "platform/messages.h"
#include "render/music_view_core.h"

namespace {

constexpr int MAX_CLI_ZOOM = 1000;

// A zoom as the zoom box would take it, limited to a positive whole number.
bool ParseZoom(const std::string& text, int& zoom)
{
    if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    zoom = std::stoi(text);
    return zoom >= 1 && zoom <= MAX_CLI_ZOOM;
}

// Passes messages on to standard error, except that the layout at the asked zoom does not repeat
// what the layout at open has already said.
class CRepeatFilterSink : public CMessageSink {
public:
    void Show(const CMessage& message) override
    {
        if (m_filtering) {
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
    void StartFiltering() { m_filtering = true; }

private:
    CStderrMessageSink m_stderr;
    std::vector<CMessage> m_shown;
    bool m_filtering = false;
};

}  // namespace

int RunModel(const std::vector<std::string>& args)
{
    int zoom = 100;
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--zoom") {
            if (i + 1 >= args.size() || !ParseZoom(args[i + 1], zoom)) {
                return UsageError("model", "--zoom takes a whole number from 1 to 1000");
            }
            ++i;
        } else if (args[i].size() > 1 && args[i][0] == '-') {
            return UsageError("model", "unknown option " + args[i]);
        } else {
            paths.push_back(args[i]);
        }
    }
    if (paths.size() != 1) {
        return UsageError("model", "one score file is needed");
    }

    std::string text;
    if (!ReadScoreFile(paths.front(), text)) {
        return EXIT_FAILED;
    }
    const std::unique_ptr<CDrawingContext> surface = CreateLayoutSurface();
    CRepeatFilterSink sink;
    CScopedMessageSink scope(&sink);
    CPlainEditBuffer scriptView(text);
    CMusicViewCore view(scriptView, *surface, CSymbolDictionary::Instance());
    view.SetDocumentTitle(DocumentTitleOf(paths.front()));
    view.FirstUpdate(false);
    view.WriteDefaultedTempo();
    // The zoom box value replaces the one the score was opened with.
    view.SetZoomBoxText(std::to_string(zoom));
    sink.StartFiltering();
    view.Refresh();
    return WriteOutput(ModelToJson(view.ScreenTunes()));
}
