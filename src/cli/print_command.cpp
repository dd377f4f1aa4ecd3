/*
 * Prints a score's music, or its script text, into a PDF file. RunPrint checks the command line,
 * reads the score, lays it out on a surface and lets QPrinter write to a temporary file, which
 * CPendingFile renames to the target as the last step. A return before that rename leaves the
 * target untouched. The settings file supplies fonts, tab stops and the spacing between tunes. A
 * build without TLV_HAVE_QT still checks the arguments, then fails with a message.
 */
#include "cli/print_command.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_arguments.h"
#include "cli/commands.h"
#include "cli/opened_score.h"
#include "cli/score_file.h"
#include "platform/drawing_context.h"
#include "platform/profile.h"
#include "render/music_view_core.h"

#ifdef TLV_HAVE_QT
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include "model/section.h"
#include "model/tune.h"
#include "render/qt/music_print.h"
#include "render/qt/qt_layout_surface.h"
#include "render/qt/script_print.h"
#endif

namespace {

constexpr int DEFAULT_PRINT_DPI = 600;
// The --dpi message in RunPrint spells out both bounds, so it has to change together with them.
constexpr int MIN_PRINT_DPI = 72;
constexpr int MAX_PRINT_DPI = 2400;
// The resolution the display font of the settings file is sized for.
[[maybe_unused]] constexpr int SCREEN_PIXELS_PER_INCH = 96;

// The Given flags tell an option that was typed with an empty text from one that was left out; an
// empty --header still counts as given.
struct CPrintOptions {
    std::string paper;
    bool paperGiven = false;
    bool landscape = false;
    int dpi = DEFAULT_PRINT_DPI;
    bool script = false;
    std::string header;
    bool headerGiven = false;
    std::string footer;
    bool footerGiven = false;
};

// Returns the exit code, so that a caller can report and leave in one statement.
int Fail(const std::string& problem)
{
    std::fprintf(stderr, "tolvane-cli: %s\n", problem.c_str());
    return EXIT_FAILED;
}

// Letter case is ignored: "Song.PDF" passes. The length check comes first because size() - 4 would
// wrap round for a shorter path. The cast to unsigned char is needed because tolower is undefined
// for negative values other than EOF.
bool EndsWithPdf(const std::string& path)
{
    if (path.size() < 4) {
        return false;
    }
    std::string suffix = path.substr(path.size() - 4);
    for (char& c : suffix) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return suffix == ".pdf";
}

// A font description of the settings file; none when its height is 0.
[[maybe_unused]] std::optional<CFontDesc> ReadSettingsFont(const CProfile& profile, const char* section)
{
    CFontDesc desc;
    desc.height = profile.GetProfileInt(section, "Height", 0);
    if (desc.height == 0) {
        return std::nullopt;
    }
    desc.weight = profile.GetProfileInt(section, "Weight", 0);
    desc.italic = profile.GetProfileInt(section, "Italic", 0) != 0;
    desc.underline = profile.GetProfileInt(section, "Underline", 0) != 0;
    desc.pitchAndFamily = profile.GetProfileInt(section, "PitchAndFamily", 0);
    desc.charSet = profile.GetProfileInt(section, "CharSet", 1);
    // A longer face name is cut to its first 31 bytes; a shorter one stays whole.
    desc.faceName = profile.GetProfileString(section, "FaceName", "System").substr(0, 31);
    return desc;
}

// The PDF is written beside the file it is to become and takes its name only once it is complete,
// so a failed print never leaves a half-written file, nor spoils an earlier one.
class CPendingFile {
public:
    explicit CPendingFile(std::string target) : m_target(std::move(target)) {}
    // An empty name means that nothing was created or that Commit has succeeded; otherwise the
    // temporary file is still ours to remove.
    ~CPendingFile()
    {
        if (!m_temporary.empty()) {
            std::remove(m_temporary.c_str());
        }
    }
    CPendingFile(const CPendingFile&) = delete;
    CPendingFile& operator=(const CPendingFile&) = delete;

    // Makes the temporary file; false with the reason in error.
    bool Create(std::string& error)
    {
        std::error_code code;
        // Looked at now, because renaming onto a folder would fail only after all pages were
        // printed. The error_code form does not throw when the target cannot be examined, and a
        // missing target simply counts as no folder.
        if (std::filesystem::is_directory(m_target, code)) {
            error = "cannot write " + m_target + ": it is a folder";
            return false;
        }
        const std::filesystem::path target(m_target);
        // The temporary file shares the target's folder because rename cannot move a file between
        // file systems. A bare "out.pdf" has no parent path and gets ".".
        const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
        std::string pattern = (folder / ("." + target.stem().string() + "-XXXXXX.pdf")).string();
        // The 4 is the length of ".pdf", which mkstemps leaves alone while it replaces the six X's
        // in place. For "music/out.pdf" the pattern is "music/.out-XXXXXX.pdf".
        const int fd = mkstemps(pattern.data(), 4);
        if (fd < 0) {
            error = "cannot write " + m_target + ": " + std::strerror(errno);
            return false;
        }
        // A temporary file is private; the finished PDF is as open as any file the user makes.
        const mode_t mask = umask(0);
        // The mask can be read only by setting it, so it is put back at once. With a mask of 022
        // the file gets mode 0644.
        umask(mask);
        fchmod(fd, 0666 & ~mask);
        // Only the name is kept; the printer opens the file by that name itself.
        close(fd);
        // Set only after success: from here on the destructor removes the file unless Commit
        // clears the name.
        m_temporary = pattern;
        return true;
    }
    const std::string& Temporary() const { return m_temporary; }
    // Gives the complete file its name.
    bool Commit(std::string& error)
    {
        // Replaces an existing target in one step. On failure m_temporary keeps its value, so the
        // destructor still cleans up.
        if (std::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
            error = "cannot write " + m_target + ": " + std::strerror(errno);
            return false;
        }
        m_temporary.clear();
        return true;
    }

private:
    std::string m_target;
    std::string m_temporary;
};

#ifdef TLV_HAVE_QT
// Tries each page size id Qt knows and compares its key without regard to case, so "a4" finds A4.
// No match gives nullopt, which RunPrint reports as a usage error.
std::optional<QPageSize> PaperNamed(const std::string& name)
{
    const QString wanted = QString::fromStdString(name);
    for (int id = 0; id <= static_cast<int>(QPageSize::LastPageSize); ++id) {
        const QPageSize size(static_cast<QPageSize::PageSizeId>(id));
        if (size.isValid() && size.key().compare(wanted, Qt::CaseInsensitive) == 0) {
            return size;
        }
    }
    return std::nullopt;
}

// A tune without a staff prints nothing but its titles; a score of such tunes has no music to print.
bool HasMusic(const CMusicViewCore& view)
{
    // One staff in any section of any tune is enough.
    for (const auto& tune : view.ScreenTunes()) {
        for (const auto& section : tune->GetSections()) {
            if (!section->GetStaves().empty()) {
                return true;
            }
        }
    }
    return false;
}

// The settings file's spacing between printed tunes, and the orientation the command line asks for.
class CCliMusicPrintHooks : public CMusicPrintHooks {
public:
    explicit CCliMusicPrintHooks(bool landscape) : m_landscape(landscape) {}
    int VerticalSpacingBetweenTunes() const override
    {
        return AppProfile().GetProfileInt("Symbols", "VerticalSpacingBetweenTunes", DEFAULT_PRINT_TUNE_SPACING);
    }
    char Orientation() const override { return m_landscape ? 'L' : 0; }

private:
    bool m_landscape;
};

// Gathers what the script printer needs from the score, the options and the settings file. If the
// path cannot be made absolute, the name as typed is used.
CScriptPrintJob ScriptJob(const COpenedScore& score, const std::string& scorePath, const CPrintOptions& options)
{
    CScriptPrintJob job;
    job.text = score.ScriptText();
    job.headerTemplate = options.header;
    job.footerTemplate = options.footer;
    std::error_code code;
    const std::filesystem::path absolute = std::filesystem::absolute(scorePath, code);
    // The header is printed in 8-bit characters, as the score text is.
    job.fileName = QString::fromStdString(code ? scorePath : absolute.string()).toLatin1().toStdString();
    // No time is chosen on the command line: both lines carry the time of printing.
    job.headerTime = std::time(nullptr);
    // Copied rather than asked for again, so the two lines cannot differ by a second.
    job.footerTime = job.headerTime;
    job.pageFont = PrintContextFont(options.dpi);
    job.tabStops = AppProfile().GetProfileInt("Settings", "TabStops", 32);
    // A print font is taken as it stands. Without one, the display font is scaled from 96 to the
    // print resolution, a factor of 6.25 at 600 dpi. With neither, the job keeps its default body
    // font.
    if (std::optional<CFontDesc> print = ReadSettingsFont(AppProfile(), "PrintFont")) {
        job.bodyFont = *print;
    } else if (std::optional<CFontDesc> display = ReadSettingsFont(AppProfile(), "Font")) {
        job.bodyFont = ScaleFontHeight(*display, SCREEN_PIXELS_PER_INCH, options.dpi);
    }
    return job;
}
#endif

}  // namespace

int RunPrint(const std::vector<std::string>& args)
{
    CPrintOptions options;
    std::vector<std::string> paths;
    const bool parsed =
        CCommandArguments("print")
            .Text("--paper", options.paper, options.paperGiven, "--paper needs a paper name")
            .Flag("--landscape", options.landscape)
            .Number("--dpi", MIN_PRINT_DPI, MAX_PRINT_DPI, options.dpi, "--dpi takes a whole number from 72 to 2400")
            .Flag("--script", options.script)
            .Text("--header", options.header, options.headerGiven, "--header needs a line")
            .Text("--footer", options.footer, options.footerGiven, "--footer needs a line")
            .Parse(args, paths);
    if (!parsed) {
        return EXIT_USAGE;
    }
    if (paths.size() != 2) {
        return UsageError("print", "a score file and a PDF file are needed");
    }
    if (!EndsWithPdf(paths[1])) {
        return UsageError("print", "the printed pages are written as .pdf");
    }
    if ((options.headerGiven || options.footerGiven) && !options.script) {
        return UsageError("print", "--header and --footer belong to --script");
    }
#ifdef TLV_HAVE_QT
    COpenedScore score;
    if (!score.Read(paths[0])) {
        return EXIT_FAILED;
    }
    // Music and script ask for different surfaces, so a missing one is reported in different
    // words.
    std::unique_ptr<CDrawingContext> surface = CreateQtLayoutSurface(!options.script);
    if (!surface) {
        return Fail(options.script ? "no drawing surface could be made" : "the music fonts are not beside the program");
    }
    std::optional<QPageSize> paper;
    if (options.paperGiven) {
        // Resolved before the layout and the temporary file, so that an unknown name ends the
        // command early.
        paper = PaperNamed(options.paper);
        if (!paper) {
            return UsageError("print", "unknown paper " + options.paper + " (A4, Letter, Legal, A3, A5 ...)");
        }
    }
    if (!score.LayOut(std::move(surface))) {
        return EXIT_FAILED;
    }
    // Asked after LayOut, whose result the view holds. Script text is printed even when it
    // contains no music.
    if (!options.script && !HasMusic(score.View())) {
        return Fail(paths[0] + " has no tunes to print");
    }

    CPendingFile output(paths[1]);
    std::string error;
    if (!output.Create(error)) {
        return Fail(error);
    }
    int pages = 0;
    {
        // The printer lives in a block of its own so that it is destroyed, and has let go of the
        // file, before Commit renames it. A return from inside destroys the printer first and then
        // output, which removes the temporary file.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(output.Temporary()));
        printer.setResolution(options.dpi);
        // Without --paper the printer keeps its own default size.
        if (paper) {
            printer.setPageSize(*paper);
        }
        printer.setPageOrientation(options.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        // The title comes from the score's name; the output name at this point is the temporary
        // one.
        printer.setDocName(QString::fromStdString(DocumentTitleOf(paths[0])));
        if (options.script) {
            const CScriptPrintResult printed = PrintScriptPages(printer, ScriptJob(score, paths[0], options));
            if (!printed.ok) {
                return Fail("cannot print " + paths[0] + ": " + printed.error);
            }
            pages = printed.pages;
        } else {
            CCliMusicPrintHooks hooks(options.landscape);
            const CMusicPrintResult printed = PrintScoreMusic(printer, score.ScriptText(), &hooks);
            if (!printed.ok) {
                return Fail("cannot print " + paths[0] + ": " + printed.error);
            }
            pages = printed.pages;
        }
    }
    if (!output.Commit(error)) {
        return Fail(error);
    }
    // Printed only once the file has its final name, so a page count means that the PDF is in
    // place.
    std::printf("%d page%s\n", pages, pages == 1 ? "" : "s");
    return EXIT_OK;
#else
    return Fail("this build prints nothing (it was made without Qt)");
#endif
}
