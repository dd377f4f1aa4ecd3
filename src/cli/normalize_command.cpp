#include <string>
#include <vector>

#include "cli/command_arguments.h"
#include "cli/commands.h"
#include "cli/layout_surface.h"
#include "cli/score_file.h"
#include "platform/drawing_context.h"
#include "render/music_view_core.h"

int RunNormalize(const std::vector<std::string>& args)
{
    bool newScore = false;
    std::vector<std::string> paths;
    if (!CCommandArguments("normalize").Flag("--new", newScore).Parse(args, paths)) {
        return EXIT_USAGE;
    }
    if (newScore ? !paths.empty() : paths.size() != 1) {
        return UsageError("normalize", newScore ? "a new score takes no file" : "one score file is needed");
    }

    std::string text;
    std::string title = "Tune1";
    if (!newScore) {
        if (!ReadScoreFile(paths.front(), text)) {
            return EXIT_FAILED;
        }
        title = DocumentTitleOf(paths.front());
    }
    const std::unique_ptr<CDrawingContext> surface = CreateLayoutSurface();
    return WriteOutput(NormalizeScoreText(text, newScore, *surface, title));
}
