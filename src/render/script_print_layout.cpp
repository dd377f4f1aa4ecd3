/*
 * Cuts a text into byte ranges that fit a width, groups them into planned pages, then draws the
 * pages asked for. Wrapping and drawing each measure the codes again and share one tab rule, so a
 * line takes the same width in both as long as the same font is selected. The selected font is the
 * state that ties the steps together: the frame needs the page font and the body needs the body
 * font, and Print switches between them.
 */
#include "render/script_print_layout.h"

#include <algorithm>
#include <array>

namespace {

constexpr COLORREF BLACK = RGB(0, 0, 0);

void ReplaceFirst(std::string& text, const std::string& what, const std::string& with)
{
    const std::size_t at = text.find(what);
    if (at != std::string::npos) {
        text.replace(at, what.size(), with);
    }
}

// Advances of the 256 codes of the selected font, measured once per job.
using CWidthTable = std::array<int, 256>;

// The table holds only for the font selected at the call. Negative advances become 0, so a line's
// position never moves backwards.
CWidthTable MeasureCodes(CDrawingContext& dc)
{
    CWidthTable widths{};
    for (int code = 0; code < 256; ++code) {
        widths[static_cast<std::size_t>(code)] = std::max(0, dc.GetCharWidth(static_cast<unsigned char>(code)));
    }
    return widths;
}

// The result lies strictly beyond x: with a tabWidth of 40, 0 and 39 give 40, and 40 gives 80.
// tabWidth must be at least 1, which the callers ensure before dividing by it.
int NextTabStop(int x, int tabWidth) { return (x / tabWidth + 1) * tabWidth; }

// Works greedily. With 10 units per character and a width of 50, "abc defgh" overflows at the "e",
// goes back to the blank and gives the ranges 0 to 3 and 4 to 9.
void WrapOneLine(const std::string& text, std::size_t start, std::size_t end, const CWidthTable& widths, int width,
                 int tabWidth, std::vector<CScriptLine>& lines)
{
    std::size_t pos = start;
    for (;;) {
        int x = 0;
        std::size_t lastBlank = std::string::npos;
        std::size_t i = pos;
        for (; i < end; ++i) {
            const auto code = static_cast<unsigned char>(text[i]);
            const int next = code == '\t' ? NextTabStop(x, tabWidth) : x + widths[code];
            // At least one character per line, so that a page narrower than a letter still ends.
            if (next > width && i > pos) {
                break;
            }
            if (code == ' ' || code == '\t') {
                lastBlank = i;
            }
            x = next;
        }
        // An empty text line also ends here and adds an empty range, which keeps its blank line on
        // paper.
        if (i >= end) {
            lines.push_back({pos, end});
            return;
        }
        // When the overflowing character is itself a blank, everything before it fits. Going back
        // to lastBlank here would push a whole fitting word to the next line.
        if (text[i] == ' ' || text[i] == '\t') {
            lines.push_back({pos, i});
            pos = i + 1;
        } else if (lastBlank != std::string::npos) {
            lines.push_back({pos, lastBlank});
            pos = lastBlank + 1;
        } else {
            lines.push_back({pos, i});
            pos = i;
        }
        // The blanks at a break belong to neither line.
        while (pos < end && text[pos] == ' ') {
            ++pos;
        }
        // Blanks that trail a wrapped line do not produce an empty line of their own.
        if (pos >= end) {
            return;
        }
    }
}

std::vector<CScriptLine> Wrap(const std::string& text, const CWidthTable& widths, int width, int tabWidth)
{
    std::vector<CScriptLine> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t lf = text.find('\n', start);
        const bool last = lf == std::string::npos;
        const std::size_t end = last ? text.size() : lf;
        // The test for end > start keeps an empty line from looking at the byte before its own
        // start.
        const std::size_t lineEnd = end > start && text[end - 1] == '\r' ? end - 1 : end;
        WrapOneLine(text, start, lineEnd, widths, width, tabWidth, lines);
        if (last) {
            break;
        }
        // A final line feed leaves start at the text's size, so it adds no extra empty line.
        start = lf + 1;
    }
    return lines;
}

struct CPlannedPage {
    std::string header;
    std::string footer;
    std::size_t first = 0;
    std::size_t count = 0;
};

}  // namespace

std::string ExpandPageLine(const std::string& lineTemplate, int page, const std::string& fileName, std::time_t time)
{
    std::string format = lineTemplate;
    // The page number goes in before the file name, so a "&p" within the file name is left alone
    // when the template has its own.
    ReplaceFirst(format, "&p", std::to_string(page));
    ReplaceFirst(format, "&f", fileName);
    std::tm local{};
    if (localtime_r(&time, &local) == nullptr) {
        return std::string();
    }
    // The extra byte is for the terminator that strftime writes but does not count.
    std::array<char, MAX_PAGE_LINE + 1> buffer{};
    // A zero count is both "did not fit" and "empty result"; either way the line is empty.
    const std::size_t written = std::strftime(buffer.data(), buffer.size(), format.c_str(), &local);
    return std::string(buffer.data(), written);
}

std::vector<CScriptLine> CScriptPrintLayout::WrapLines(CDrawingContext& dc, const std::string& text, int width,
                                                       int tabWidth)
{
    return Wrap(text, MeasureCodes(dc), width, std::max(1, tabWidth));
}

// An empty header or footer takes no room. With a text height of 20, g is 5: the header's rule
// lies 25 below the top and the body starts at 30. Print reserves the same h + 2 * g when it
// plans, so the two must change together.
CRect CScriptPrintLayout::DrawPageFrame(CDrawingContext& dc, const CRect& pageRect, const std::string& header,
                                        const std::string& footer)
{
    const int h = dc.GetTextMetrics().height;
    const int g = h / 4;
    CRect body = pageRect;
    if (!header.empty()) {
        dc.TextOut(pageRect.left, pageRect.top, header);
        dc.FillRect(CRect{pageRect.left, pageRect.top + h + g, pageRect.right, pageRect.top + h + g + 1}, BLACK);
        body.top += h + 2 * g;
    }
    if (!footer.empty()) {
        body.bottom -= h + 2 * g;
        const int footerTop = pageRect.bottom - h;
        dc.TextOut(pageRect.left, footerTop, footer);
        dc.FillRect(CRect{pageRect.left, footerTop - g, pageRect.right, footerTop - g + 1}, BLACK);
    }
    return body;
}

void CScriptPrintLayout::DrawBody(CDrawingContext& dc, const std::string& text, const std::vector<CScriptLine>& lines,
                                  const CRect& body, int tabWidth)
{
    const CWidthTable widths = MeasureCodes(dc);
    tabWidth = std::max(1, tabWidth);
    const int lineHeight = std::max(1, dc.GetTextMetrics().height);
    int y = body.top;
    for (const CScriptLine& line : lines) {
        int x = 0;
        std::size_t runStart = line.start;
        int runX = 0;
        // The loop includes line.end so that the last run is drawn. The end is tested first
        // because the byte there may be the tab at which the line was wrapped.
        for (std::size_t i = line.start; i <= line.end; ++i) {
            const bool atEnd = i == line.end;
            if (atEnd || text[i] == '\t') {
                if (i > runStart) {
                    dc.TextOut(body.left + runX, y, std::string_view(text).substr(runStart, i - runStart));
                }
                if (atEnd) {
                    break;
                }
                // Tabs are not drawn; they only move the start of the next run, by the same rule
                // as in wrapping.
                x = NextTabStop(x, tabWidth);
                runStart = i + 1;
                runX = x;
                continue;
            }
            x += widths[static_cast<unsigned char>(text[i])];
        }
        y += lineHeight;
    }
}

CScriptPrintResult CScriptPrintLayout::Print(CDrawingContext& dc, const CRect& pageRect, const CScriptPrintJob& job,
                                             const std::function<bool(int page, bool first)>& startPage)
{
    CScriptPrintResult result;
    const FontHandle pageFont = dc.CreateFont(job.pageFont);
    if (pageFont == 0) {
        result.error = "the font \"" + job.pageFont.faceName + "\" of the header and footer cannot be made";
        return result;
    }
    FontHandle bodyFont = job.bodyFont ? dc.CreateFont(*job.bodyFont) : 0;
    const bool ownBodyFont = bodyFont != 0;
    if (!ownBodyFont) {
        // A print font that cannot be made prints the body as the header is printed.
        bodyFont = pageFont;
    }
    const FontHandle previous = dc.SelectFont(pageFont);
    // The earlier font is selected again before the fonts made here are deleted. A borrowed body
    // font is the page font's own handle, so it must not be deleted twice.
    const auto finish = [&](CScriptPrintResult r) {
        dc.SelectFont(previous);
        if (ownBodyFont) {
            dc.DeleteFont(bodyFont);
        }
        dc.DeleteFont(pageFont);
        return r;
    };

    // Taken while the page font is still selected, since these heights size the header and footer.
    const int h = dc.GetTextMetrics().height;
    const int g = h / 4;
    dc.SelectFont(bodyFont);
    const CTextMetrics body = dc.GetTextMetrics();
    const int lineHeight = std::max(1, body.height);
    // With 32 tab stops and an average width of 6, this is 48, or eight average characters.
    const int tabWidth = std::max(1, job.tabStops * body.aveCharWidth / 4);
    if (pageRect.Width() <= 0) {
        result.error = "the page has no room for a line of the script";
        return finish(result);
    }
    const std::vector<CScriptLine> lines = CScriptPrintLayout::WrapLines(dc, job.text, pageRect.Width(), tabWidth);

    // The pages are cut before anything is printed, so a page too small for the text prints nothing.
    std::vector<CPlannedPage> plan;
    std::size_t next = 0;
    // The body runs at least once, so an empty text still gets one page with its header and
    // footer.
    do {
        const int page = static_cast<int>(plan.size()) + 1;
        CPlannedPage planned;
        planned.header = ExpandPageLine(job.headerTemplate, page, job.fileName, job.headerTime);
        planned.footer = ExpandPageLine(job.footerTemplate, page, job.fileName, job.footerTime);
        const int top = pageRect.top + (planned.header.empty() ? 0 : h + 2 * g);
        const int bottom = pageRect.bottom - (planned.footer.empty() ? 0 : h + 2 * g);
        const int room = bottom > top ? (bottom - top) / lineHeight : 0;
        // Without this refusal a page would take no lines and the loop would never end.
        if (room <= 0 && next < lines.size()) {
            result.error = "the page has no room for a line of the script";
            return finish(result);
        }
        planned.first = next;
        planned.count = std::min(static_cast<std::size_t>(std::max(room, 0)), lines.size() - next);
        next += planned.count;
        plan.push_back(std::move(planned));
    } while (next < lines.size());

    dc.SetTextColor(BLACK);
    const int last = static_cast<int>(plan.size());
    if (job.fromPage > last) {
        // A range past the end prints nothing, and that is no failure.
        result.ok = true;
        return finish(result);
    }
    const int from = std::clamp(job.fromPage > 0 ? job.fromPage : 1, 1, last);
    // An end before the start is raised to it: of 5 pages, from 4 to 2 prints page 4 alone, and
    // from 3 with an open end prints 3 to 5.
    const int to = std::clamp(job.toPage > 0 ? job.toPage : last, from, last);
    for (int page = from; page <= to; ++page) {
        const std::size_t i = static_cast<std::size_t>(page - 1);
        if (!startPage(page, page == from)) {
            result.error = "page " + std::to_string(page) + " could not be started";
            return finish(result);
        }
        // Counted once the page has started, so after a failure the result still tells how many
        // pages came before it.
        ++result.pages;
        // Selected anew for each page, because the previous page left the body font selected and
        // the frame takes its height from the selected font.
        dc.SelectFont(pageFont);
        const CRect area = DrawPageFrame(dc, pageRect, plan[i].header, plan[i].footer);
        dc.SelectFont(bodyFont);
        const auto first = lines.begin() + static_cast<std::ptrdiff_t>(plan[i].first);
        DrawBody(dc, job.text, std::vector<CScriptLine>(first, first + static_cast<std::ptrdiff_t>(plan[i].count)),
                 area, tabWidth);
    }
    result.ok = true;
    return finish(result);
}
