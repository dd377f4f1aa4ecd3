#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli/command_arguments.h"
#include "cli/commands.h"
#include "cli/layout_surface.h"
#include "cli/score_file.h"
#include "model/score_builder.h"
#include "model/score_checker.h"
#include "platform/drawing_context.h"
#include "platform/messages.h"
#include "render/font_set_builder.h"

int RunCheck(const std::vector<std::string>& args)
{
    bool warningsAsErrors = false;
    std::vector<std::string> paths;
    if (!CCommandArguments("check").Flag("--warnings-as-errors", warningsAsErrors).Parse(args, paths)) {
        return EXIT_USAGE;
    }
    if (paths.size() != 1) {
        return UsageError("check", "one score file is needed");
    }
    std::string text;
    if (!ReadScoreFile(paths.front(), text)) {
        return EXIT_FAILED;
    }

    // The file's own bytes are laid out, untouched by what opening would add, so that every line and
    // column is the file's. Unknown symbols are reported below, not one message each.
    std::unique_ptr<CDrawingContext> surface = CreateLayoutSurface();
    if (!surface) {
        return EXIT_FAILED;
    }
    CCapturingMessageSink quiet;
    CScopedMessageSink scope(&quiet);
    int H = 130;
    CFontSet fonts;
    CreateFontSet(*surface, H, 0, fonts);
    CLayoutParams params;
    params.fonts = &fonts;
    params.dc = surface.get();
    params.staffSize = H;
    std::vector<CScoreProblem> problems;
    {
        const auto tunes = BuildScore(text, params);
        problems = CScoreChecker::Check(text, tunes);
    }
    DestroyFontSet(*surface, fonts);

    std::string out;
    bool failed = false;
    for (const CScoreProblem& problem : problems) {
        const CTextLineColumn at = CScoreChecker::LineColumnOf(text, problem.offset);
        out += paths.front() + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) + ": " +
               (problem.IsError() ? "error" : "warning") + ": " + problem.message + "\n";
        failed = failed || problem.IsError() || warningsAsErrors;
    }
    if (WriteOutput(out) != EXIT_OK) {
        return EXIT_FAILED;
    }
    return failed ? EXIT_FAILED : EXIT_OK;
}
