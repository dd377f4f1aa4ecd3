/*
 * Prints the screen model of one score as JSON on standard output. The score is laid out once as
 * opening does it, then refreshed at the requested zoom, and the tunes of that second pass are
 * written.
 */
#include <memory>
#include <string>
#include <vector>

#include "cli/command_arguments.h"
#include "cli/commands.h"
#include "cli/layout_surface.h"
#include "cli/opened_score.h"
#include "cli/repeat_filter_sink.h"
#include "model/model_json.h"
#include "platform/drawing_context.h"
#include "platform/messages.h"
#include "render/music_view_core.h"

int RunModel(const std::vector<std::string>& args)
{
    int zoom = DEFAULT_CLI_ZOOM;
    std::vector<std::string> paths;
    if (!CCommandArguments("model").Zoom(zoom).Parse(args, paths)) {
        return EXIT_USAGE;
    }
    if (paths.size() != 1) {
        return UsageError("model", "one score file is needed");
    }

    COpenedScore score;
    // No music is asked for, so a text without any staff is not refused and its opening messages
    // are not held back.
    if (!score.Read(paths.front())) {
        return EXIT_FAILED;
    }
    std::unique_ptr<CDrawingContext> surface = CreateLayoutSurface();
    if (!surface) {
        return EXIT_FAILED;
    }
    CRepeatFilterSink sink;
    CScopedMessageSink scope(&sink);
    if (!score.LayOut(std::move(surface))) {
        return EXIT_FAILED;
    }
    CMusicViewCore& view = score.View();
    view.WriteDefaultedTempo();
    // The zoom box value replaces the one the score was opened with.
    view.SetZoomBoxText(std::to_string(zoom));
    // Has to stand between LayOut and Refresh, so that only the second pass is filtered.
    sink.StartFiltering();
    view.Refresh();
    return WriteOutput(ModelToJson(view.ScreenTunes()) + "\n");
}
