/*
 * Prints the text of a score as opening would leave it, or the text of a new score. It works on
 * the text directly without a COpenedScore, so it checks the dictionary and makes the surface
 * itself.
 */
#include <string>
#include <vector>

#include "cli/cli_message_sink.h"
#include "cli/command_arguments.h"
#include "cli/commands.h"
#include "cli/layout_surface.h"
#include "cli/opened_score.h"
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
    // With --new any path is an error; without it exactly one is needed.
    if (newScore ? !paths.empty() : paths.size() != 1) {
        return UsageError("normalize", newScore ? "a new score takes no file" : "one score file is needed");
    }

    std::string text;
    // Stands as the title of a new score; for a file the title is taken from its path.
    std::string title = "Tune1";
    if (!newScore) {
        if (!ReadScoreFile(paths.front(), text)) {
            return EXIT_FAILED;
        }
        title = DocumentTitleOf(paths.front());
    }
    if (!DictionaryProblem().empty()) {
        CliError(DictionaryProblem());
        return EXIT_FAILED;
    }
    const std::unique_ptr<CDrawingContext> surface = CreateLayoutSurface();
    if (!surface) {
        return EXIT_FAILED;
    }
    std::string normalized = NormalizeScoreText(text, newScore, *surface, title);
    // A new score ends in its open staff line; the terminal still gets a whole last line.
    if (newScore && !normalized.empty() && normalized.back() != '\n') {
        // Added only for a new score that does not end in a line feed; the text of a file is
        // printed without any addition.
        normalized += "\r\n";
    }
    return WriteOutput(normalized);
}
