#include "render/qt/specimen_sheet.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <QPageLayout>
#include <QPdfWriter>

#include "language/categories.h"
#include "language/symbol_dictionary.h"
#include "model/bar.h"
#include "model/font_set.h"
#include "model/glyph_box.h"
#include "model/music_symbol.h"
#include "model/score_builder.h"
#include "model/section.h"
#include "model/staff.h"
#include "model/tune.h"
#include "platform/qt/qt_surface.h"
#include "render/font_set_builder.h"
#include "render/ink_recorder.h"
#include "render/symbol_drawing.h"
#include "render/qt/picture_export.h"
#include "render/qt/picture_output.h"

namespace {

constexpr int kSheetWidth = 1600;
constexpr int kMargin = 30;
constexpr int kCellGap = 22;
constexpr int kLabelHeight = 15;
constexpr int kRowGap = 18;
// White before a snippet's ink, so that a bar line drawn by a snippet stands clear of the staff's end.
constexpr int kSnippetPad = 6;
// The reference size and width of the system (zoom 100, symbol scale 90 x 100).
constexpr int kStaffSize = 130;
constexpr int kWidthReference = 117;

struct CCell {
    FontHandle font = 0;
    unsigned char code = 0;
    std::string name;
    std::string codeLabel;
    int x = 0;
    int y = 0;
    int width = 0;
    int glyphLeft = 0;
    // Where the glyph's ink reaches, from the top of its cell; the names go under the lower end.
    int inkTop = 0;
    int inkBottom = 0;
    int labelY = 0;
    // The symbol engraved as in a score, with the notes or marks it needs around it; empty for the
    // glyphs shown on their own.
    std::vector<std::unique_ptr<CTune>> tunes;
    std::vector<CMusicSymbol*> shown;
    int topLine = 0;  // the y of the snippet's top staff line
    CRect ink;        // what the shown symbols draw, in the snippet's coordinates
};

struct CRow {
    int y = 0;
    int right = 0;
};

struct CGroup {
    std::string heading;
    int top = 0;
    int bottom = 0;
    std::vector<CCell> cells;
    std::vector<CRow> rows;
};

struct CSheet {
    CFontSet fonts;
    FontHandle labelFont = 0;
    int staffTop = 0;
    int staffSpace = 0;
    int lineThickness = 1;
    int headingHeight = 0;
    std::vector<CGroup> groups;
    int height = 0;
};

int TextWidth(CDrawingContext& dc, FontHandle font, const std::string& text)
{
    const FontHandle previous = dc.SelectFont(font);
    const int width = dc.GetTextExtent(text).cx;
    dc.SelectFont(previous);
    return width;
}

bool EndsStaff(const std::string& name) { return name == "!t" || name == "!I" || name == "''!I"; }

// A chain of beamed eighths upwards from low A, as many as a tuplet holds.
std::string BeamedRun(int count)
{
    std::string run;
    for (int i = 0; i < count; ++i) {
        const int pitch = std::min<int>(PITCH_HA, PITCH_LA + i);
        run += std::string(PitchName(pitch)) + (i + 1 < count ? "r_8 " : "l_8 ");
    }
    return run;
}

// The score text that shows a symbol as a piper meets it: beamable notes in a beamed pair, dots and
// fermatas on their note, ties, runs and endings over the notes they span, signs on a note.
std::string ContextFor(const std::string& name, const CSymbolEntry& entry)
{
    const std::string note = std::string(PitchName(entry.pitch)) + "_4";
    switch (entry.category) {
        case CAT_MELODY_RIGHT_TAIL:
        case CAT_MELODY_LEFT_TAIL: {
            const std::size_t cut = name.find('_');
            if (cut == std::string::npos || cut == 0) {
                return name;
            }
            std::string partner = name;
            partner[cut - 1] = entry.category == CAT_MELODY_RIGHT_TAIL ? 'l' : 'r';
            return entry.category == CAT_MELODY_RIGHT_TAIL ? name + " " + partner : partner + " " + name;
        }
        case CAT_DOTS:
        case CAT_FERMATA:
            return note + " " + name;
        case CAT_TIES:
            return "LA_4 " + name + " LA_4";
        case CAT_TIES_START:
        case CAT_TIES_END:
            return "^ts LA_4 LA_4 ^te";
        case CAT_RUNS_OF_3:
            return BeamedRun(3) + name;
        case CAT_RUNS_OF_3_START:
        case CAT_RUNS_OF_3_END: {
            // "^3s" .. "^3e", "^46s" .. "^46e": the first digit is how many notes the run holds.
            const std::string stem = name.substr(0, name.size() - 1);
            const int count = name.size() > 1 && name[1] >= '2' && name[1] <= '9' ? name[1] - '0' : 3;
            return stem + "s " + BeamedRun(count) + stem + "e";
        }
        case CAT_START_TIMELINE:
            return name + " LA_4 B_4 C_4 " + (name == "'bis" ? "_'bis" : "_'");
        case CAT_END_TIMELINE:
            return "'1 LA_4 B_4 C_4 " + name;
        case CAT_END_TIMELINE_BIS:
            return "'bis LA_4 B_4 C_4 " + name;
        case CAT_SIGN:
            return name + " HA_4";
        case CAT_SIGN_REPEAT:
            return "LA_4 " + name;
        default:
            return name;
    }
}

// Lays the context of a dictionary entry out on a staff of its own and keeps the symbols to show:
// those of the context, without the bar line and clef that open every staff or the bar that closes it.
void LayOutSnippet(CDrawingContext& dc, const CSheet& sheet, const CSymbolDictionary& dictionary, CCell& cell,
                   const CSymbolEntry& entry)
{
    const bool clef = entry.category == CAT_G_CLEF;
    const std::string context = clef ? std::string() : ContextFor(cell.name, entry);
    const bool closed = !clef && EndsStaff(cell.name) && context == cell.name;
    const std::string text = "& " + context + (closed ? "" : " !t") + "\r\n";
    CLayoutParams params;
    params.fonts = &sheet.fonts;
    params.dc = &dc;
    params.staffSize = kStaffSize;
    params.dictionary = &dictionary;
    cell.tunes = BuildScore(text, params);
    if (cell.tunes.empty() || cell.tunes.front()->GetSections().empty() ||
        cell.tunes.front()->GetSections().front()->GetStaves().empty()) {
        cell.tunes.clear();
        return;
    }
    const CStaff& staff = *cell.tunes.front()->GetSections().front()->GetStaves().front();
    std::vector<CMusicSymbol*> all;
    for (const auto& bar : staff.GetBars()) {
        for (const auto& symbol : bar->GetSymbols()) {
            all.push_back(symbol.get());
        }
    }
    const std::size_t first = clef ? 1 : 2;
    const std::size_t end = closed ? all.size() : all.size() - std::min<std::size_t>(all.size(), 1);
    for (std::size_t i = first; i < end; ++i) {
        cell.shown.push_back(all[i]);
    }
    if (clef && !cell.shown.empty()) {
        cell.shown.resize(1);
    }
    cell.topLine = staff.GetStaffLines()[0];
    CInkRecorder recorder(dc, false);
    for (CMusicSymbol* symbol : cell.shown) {
        DrawSymbol(recorder, *symbol, CDrawStyle{});
    }
    cell.ink = recorder.Bounds();
    if (cell.ink.Width() <= 0) {
        cell.shown.clear();
        cell.tunes.clear();
    }
}

// Places the cells of one group in rows under its heading, starting at y. A row is as tall as the ink
// of its glyphs reaches above and below the staff cell, so that marks drawn over or under the staff
// keep clear of the names.
void PlaceGroup(CDrawingContext& dc, CSheet& sheet, CGroup& group, int y)
{
    group.top = y;
    y += sheet.headingHeight + 8;
    std::vector<std::vector<CCell*>> rows(1);
    int x = kMargin;
    for (CCell& cell : group.cells) {
        int glyphWidth = 0;
        if (!cell.shown.empty()) {
            // The snippet's staff top line goes on the row's staff.
            cell.inkTop = std::min(0, cell.ink.top - cell.topLine + sheet.staffTop);
            cell.inkBottom = std::max(kStaffSize, cell.ink.bottom - cell.topLine + sheet.staffTop);
            glyphWidth = cell.ink.Width() + kSnippetPad;
        } else {
            const CGlyphBox box = MeasureGlyphBox(dc, cell.font, cell.code);
            const CSize glyphCell = MeasureGlyphCell(dc, cell.font, cell.code);
            // Ink that starts left of the cell or runs past the advance still gets room of its own.
            cell.glyphLeft = std::max(0, -box.inkLeft);
            cell.inkTop = std::min(0, box.inkTop);
            cell.inkBottom = std::max(kStaffSize, box.inkTop + box.inkHeight);
            glyphWidth = cell.glyphLeft + std::max(glyphCell.cx, box.inkLeft + box.inkWidth);
        }
        const int labelWidth =
            std::max(TextWidth(dc, sheet.labelFont, cell.name), TextWidth(dc, sheet.labelFont, cell.codeLabel));
        cell.width = std::max(glyphWidth, labelWidth) + kCellGap;
        if (x + cell.width > kSheetWidth - kMargin && x > kMargin) {
            rows.emplace_back();
            x = kMargin;
        }
        cell.x = x;
        x += cell.width;
        rows.back().push_back(&cell);
    }
    for (const std::vector<CCell*>& row : rows) {
        int above = 0;
        int below = kStaffSize;
        int right = kMargin;
        for (const CCell* cell : row) {
            above = std::min(above, cell->inkTop);
            below = std::max(below, cell->inkBottom);
            right = cell->x + cell->width;
        }
        const int rowY = y - above;
        for (CCell* cell : row) {
            cell->y = rowY;
            cell->labelY = rowY + below + 2;
        }
        group.rows.push_back(CRow{rowY, right});
        y = rowY + below + 2 * kLabelHeight + kRowGap;
    }
    group.bottom = y;
}

void AddDictionaryGroups(CDrawingContext& dc, const CSymbolDictionary& dictionary, CSheet& sheet)
{
    for (int map = 1; map <= FONT_MAP_COUNT; ++map) {
        CGroup group;
        for (const auto& [name, entry] : dictionary.Map(map)) {
            CCell cell;
            cell.font = sheet.fonts.Music(map);
            cell.code = static_cast<unsigned char>(entry->glyphCode);
            cell.name = name;
            // The category without its common prefix keeps the cells narrow.
            std::string category = CategoryName(entry->category);
            if (category.rfind("CAT_", 0) == 0) {
                category.erase(0, 4);
            }
            cell.codeLabel = std::to_string(entry->glyphCode) + " " + category;
            LayOutSnippet(dc, sheet, dictionary, cell, *entry);
            group.cells.push_back(std::move(cell));
        }
        std::sort(group.cells.begin(), group.cells.end(),
                  [](const CCell& a, const CCell& b) { return a.code != b.code ? a.code < b.code : a.name < b.name; });
        group.heading = "TLV" + std::to_string(map) + "  (FontMap" + std::to_string(map) + ", " +
                        std::to_string(group.cells.size()) + " symbols)";
        sheet.groups.push_back(std::move(group));
    }
    struct CFixed {
        int font;
        int code;
        const char* use;
    };
    static const CFixed fixed[] = {
        {1, 33, "staff, thin bar"}, {1, 34, "thick bar"},  {1, 35, "end bar"},   {1, 72, "time line"},
        {1, 71, "time line hook"},  {1, 54, "'bis line"},  {1, 53, "'bis hook"}, {3, 57, "line thickness"},
        {3, 77, "high A head"},     {3, 87, "staff cell"}, {3, 88, "flag 1"},    {3, 89, "flag 2"},
        {3, 90, "flag 3"},
    };
    CGroup group;
    group.heading = "Glyphs the drawing uses by number";
    for (const CFixed& f : fixed) {
        CCell cell;
        cell.font = sheet.fonts.Music(f.font);
        cell.code = static_cast<unsigned char>(f.code);
        cell.name = f.use;
        cell.codeLabel = "TLV" + std::to_string(f.font) + " " + std::to_string(f.code);
        group.cells.push_back(std::move(cell));
    }
    sheet.groups.push_back(std::move(group));
}

void DrawGroup(CDrawingContext& dc, const CSheet& sheet, const CGroup& group, int offsetY)
{
    dc.SetTextColor(RGB(0, 0, 0));
    FontHandle previous = dc.SelectFont(sheet.fonts.Text());
    dc.TextOut(kMargin, group.top - offsetY, group.heading);
    for (const CRow& row : group.rows) {
        for (int line = 0; line < 5; ++line) {
            const int y = row.y - offsetY + sheet.staffTop + line * sheet.staffSpace;
            dc.FillRect(CRect{kMargin, y, row.right, y + sheet.lineThickness}, RGB(0, 0, 0));
        }
    }
    for (const CCell& cell : group.cells) {
        const int y = cell.y - offsetY;
        if (!cell.shown.empty()) {
            CInkRecorder shifted(dc);
            shifted.SetOffset(cell.x + kSnippetPad - cell.ink.left, y + sheet.staffTop - cell.topLine);
            for (CMusicSymbol* symbol : cell.shown) {
                DrawSymbol(shifted, *symbol, CDrawStyle{});
            }
        } else {
            dc.SelectFont(cell.font);
            const char glyph[1] = {static_cast<char>(cell.code)};
            dc.TextOut(cell.x + cell.glyphLeft, y, std::string_view(glyph, 1));
        }
        dc.SelectFont(sheet.labelFont);
        dc.TextOut(cell.x, cell.labelY - offsetY, cell.name);
        dc.TextOut(cell.x, cell.labelY - offsetY + kLabelHeight, cell.codeLabel);
    }
    dc.SelectFont(previous);
}

EPictureResult WritePng(const CSheet& sheet, const std::string& path)
{
    QImage image(kSheetWidth, sheet.height, QImage::Format_RGB32);
    if (image.isNull()) {
        return EPictureResult::OutOfMemory;
    }
    image.fill(Qt::white);
    {
        CQtSurface surface(&image, PictureSurfaceOptions());
        for (const CGroup& group : sheet.groups) {
            DrawGroup(surface, sheet, group, 0);
        }
    }
    return WritePngPicture(image, path);
}

QPageLayout PageFor(const CGroup& group) { return ExactPictureLayout(kSheetWidth, group.bottom - group.top + kMargin); }

EPictureResult WritePdf(const CSheet& sheet, const std::string& path)
{
    const auto draw = [&sheet](QPdfWriter& writer, CDrawingContext& dc) {
        for (std::size_t i = 0; i < sheet.groups.size(); ++i) {
            const CGroup& group = sheet.groups[i];
            if (i > 0) {
                writer.setPageLayout(PageFor(group));
                writer.newPage();
            }
            DrawGroup(dc, sheet, group, group.top - kMargin);
        }
    };
    return WritePdfPicture(QStringLiteral("Music font specimen"), PageFor(sheet.groups.front()), draw, path);
}

}  // namespace

EPictureResult WriteSpecimenSheet(CDrawingContext& measuring, const CSymbolDictionary& dictionary,
                                  const std::string& path)
{
    const EImageFormat format = ImageFormatForPath(path);
    if (format != EImageFormat::Png && format != EImageFormat::Pdf) {
        return EPictureResult::NoPicture;
    }
    CSheet sheet;
    int H = kStaffSize;
    CreateFontSet(measuring, H, kWidthReference, sheet.fonts);
    CFontDesc label;
    label.faceName = "Times New Roman";
    label.height = 14;
    label.charSet = ANSI_CHARSET;
    sheet.labelFont = measuring.CreateFont(label);

    const CGlyphBox staff = MeasureGlyphBox(measuring, sheet.fonts.Music(1), 33);
    sheet.staffTop = staff.inkTop;
    sheet.staffSpace = staff.inkHeight / 4;
    sheet.lineThickness = std::max(1, MeasureGlyphBox(measuring, sheet.fonts.Music(3), 57).inkHeight);
    const FontHandle previous = measuring.SelectFont(sheet.fonts.Text());
    sheet.headingHeight = measuring.GetTextMetrics().height;
    measuring.SelectFont(previous);

    AddDictionaryGroups(measuring, dictionary, sheet);
    int y = kMargin;
    for (CGroup& group : sheet.groups) {
        PlaceGroup(measuring, sheet, group, y);
        y = group.bottom + kMargin;
    }
    sheet.height = y;

    const EPictureResult result = format == EImageFormat::Png ? WritePng(sheet, path) : WritePdf(sheet, path);
    if (sheet.labelFont) {
        measuring.DeleteFont(sheet.labelFont);
    }
    DestroyFontSet(measuring, sheet.fonts);
    return result;
}
