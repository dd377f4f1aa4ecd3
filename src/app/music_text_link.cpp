// The music and its text linked both ways: a click on a symbol selects its token in the script, and
// the symbol whose token holds the script's caret is marked in the music.
#include <algorithm>

#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>

#include "app/music_selection.h"
#include "app/music_view.h"
#include "app/tlv95_view.h"
#include "model/bar.h"
#include "model/section.h"
#include "model/staff.h"
#include "model/tune.h"
#include "render/music_view_core.h"

namespace {

// Blue: apart from the red of a selection and the black of the music.
const QColor CARET_MARK_COLOUR(0, 110, 220);
constexpr int CARET_MARK_ALPHA = 60;
// Room around the staff in which a click still counts as on it (marks above and below).
constexpr int STAFF_MARGIN = 40;

// Painting and repainting both use this box, so the area repainted for an old mark covers what was
// drawn.
CRect MarkBox(const CMusicSymbol& s)
{
    const CRect box = MusicSelection::RedrawBox(s).Normalized();
    return CRect{box.left - 2, box.top - 2, box.right + 2, box.bottom + 2};
}

long long Area(const CRect& r) { return static_cast<long long>(r.Width()) * r.Height(); }

}  // namespace

// Merges the edits since the layout into one range. It runs from m_editStart to m_editEnd in the
// present text and from m_editStart to m_editEndThen in the laid-out text; before and after it the
// two texts agree. Inserting 3 at 10 gives 10, 13 and 10; removing 2 at 20 next gives 10, 20 and
// 19. Untouched text between two edits counts as edited too.
void CMusicView::OnScriptContentsChange(int position, int removed, int added)
{
    if (!m_edited) {
        m_edited = true;
        m_editStart = position;
        m_editEnd = position + added;
        m_editEndThen = position + removed;
        return;
    }
    const int changeEnd = position + removed;
    if (changeEnd > m_editEnd) {
        // Past the old range the two texts run in step, so both ends move by the same amount. This
        // needs m_editEnd as it was before this change, so it comes first.
        m_editEndThen += changeEnd - m_editEnd;
    }
    m_editEnd = std::max(changeEnd, m_editEnd) + added - removed;
    m_editStart = std::min(m_editStart, position);
}

std::optional<int> CMusicView::LaidOutPosition(int position) const
{
    if (!m_edited || position < m_editStart) {
        return position;
    }
    if (position >= m_editEnd) {
        // With the range 10, 20 and 19, position 25 gives 24, while 10 to 19 give none.
        return position - m_editEnd + m_editEndThen;
    }
    return std::nullopt;
}

// The way back from LaidOutPosition. After a pure insertion the laid-out range is empty, so a
// token starting right there counts as after the new text: 3 inserted at 10 move 10 to 13.
std::optional<int> CMusicView::CurrentPosition(int laidOut) const
{
    if (!m_edited || laidOut < m_editStart) {
        return laidOut;
    }
    if (laidOut >= m_editEndThen) {
        return laidOut - m_editEndThen + m_editEnd;
    }
    return std::nullopt;
}

// Both members hold plain pointers to symbols the bars own, so this has to run before the tunes
// are destroyed.
void CMusicView::ForgetSymbols()
{
    m_textOrder.clear();
    m_caretSymbol = nullptr;
}

void CMusicView::AppendTextOrder(const CTune& tune, std::vector<const CMusicSymbol*>& order)
{
    for (const auto& section : tune.GetSections()) {
        for (const auto& staff : section->GetStaves()) {
            for (const auto& bar : staff->GetBars()) {
                for (const auto& symbol : bar->GetSymbols()) {
                    if (symbol->GetTextOffset() != NO_TEXT_OFFSET && symbol->GetTextLength() > 0) {
                        order.push_back(symbol.get());
                    }
                }
            }
        }
    }
}

void CMusicView::IndexSymbols(std::vector<const CMusicSymbol*>* prepared)
{
    m_textOrder.clear();
    m_caretSymbol = nullptr;
    // From here the script's present text counts as the laid-out one, so the tunes shown must come
    // from that same text.
    m_edited = false;
    if (const CTLV95View* script = ScriptView()) {
        m_laidOutLines.Build(script->GetText());
    }
    if (prepared) {
        m_textOrder = std::move(*prepared);
        prepared->clear();
    } else {
        for (const auto& tune : ScreenTunes()) {
            AppendTextOrder(*tune, m_textOrder);
        }
    }
    const auto byOffset = [](const CMusicSymbol* a, const CMusicSymbol* b) {
        return a->GetTextOffset() < b->GetTextOffset();
    };
    // The layout meets the tokens in text order but for a few symbols it places elsewhere.
    if (!std::is_sorted(m_textOrder.begin(), m_textOrder.end(), byOffset)) {
        // Symbols with equal offsets keep their layout order, and SymbolAtText then finds the last
        // of them.
        std::stable_sort(m_textOrder.begin(), m_textOrder.end(), byOffset);
    }
    OnScriptCaretMoved();
}

const CMusicSymbol* CMusicView::SymbolAtText(std::size_t byte) const
{
    // Looks for the last symbol starting at or before the byte. With tokens at 10 of length 3 and
    // at 14 of length 2, byte 13 still finds the first, 14 the second, and 9 or 17 none.
    const auto after = std::upper_bound(m_textOrder.begin(), m_textOrder.end(), byte,
                                        [](std::size_t b, const CMusicSymbol* s) { return b < s->GetTextOffset(); });
    if (after == m_textOrder.begin()) {
        return nullptr;
    }
    const CMusicSymbol* s = *(after - 1);
    // The caret right after a token still stands at it.
    return byte <= s->GetTextOffset() + s->GetTextLength() ? s : nullptr;
}

const CMusicSymbol* CMusicView::SymbolAt(CPoint point) const
{
    const CRect probe{point.x, point.y, point.x + 1, point.y + 1};
    const CMusicSymbol* best = nullptr;
    long long bestArea = 0;
    for (const auto& tune : ScreenTunes()) {
        for (const auto& section : tune->GetSections()) {
            for (const auto& staff : section->GetStaves()) {
                const CRect r = staff->GetRect();
                if (point.y < r.top - STAFF_MARGIN || point.y > r.bottom + STAFF_MARGIN) {
                    continue;
                }
                for (const auto& bar : staff->GetBars()) {
                    for (const auto& symbol : bar->GetSymbols()) {
                        const CMusicSymbol& s = *symbol;
                        if (s.GetTextOffset() == NO_TEXT_OFFSET || s.GetTextLength() == 0 ||
                            !MusicSelection::IsHit(s, probe)) {
                            continue;
                        }
                        // The smallest box under the point: the note rather than the bar line beside it.
                        const long long area = Area(MusicSelection::RedrawBox(s).Normalized());
                        if (!best || area < bestArea) {
                            best = &s;
                            bestArea = area;
                        }
                    }
                }
            }
        }
    }
    return best;
}

void CMusicView::LinkClickToText(CPoint point)
{
    CTLV95View* script = ScriptView();
    const CMusicSymbol* s = SymbolAt(point);
    if (!script || !s) {
        return;
    }
    // The token where it stands now, if it was not edited since the layout.
    const int start = static_cast<int>(m_laidOutLines.ByteToPosition(s->GetTextOffset()));
    const int end = static_cast<int>(m_laidOutLines.ByteToPosition(s->GetTextOffset() + s->GetTextLength()));
    const std::optional<int> from = CurrentPosition(start);
    const std::optional<int> to = CurrentPosition(end);
    // An end inside replaced text has no present position. With laid-out 10 to 15 replaced, a
    // token at 12 to 18 is not selected.
    if (!from || !to) {
        return;
    }
    script->SelectPositions(*from, *to);
}

void CMusicView::OnScriptCaretMoved()
{
    const CTLV95View* script = ScriptView();
    const std::optional<int> laidOut = script ? LaidOutPosition(script->textCursor().position()) : std::nullopt;
    const CMusicSymbol* now =
        laidOut ? SymbolAtText(m_laidOutLines.PositionToByte(static_cast<std::size_t>(*laidOut))) : nullptr;
    // Moving the caret within one token neither repaints nor scrolls.
    if (now == m_caretSymbol) {
        return;
    }
    if (m_caretSymbol) {
        RepaintLayout(MarkBox(*m_caretSymbol));
    }
    m_caretSymbol = now;
    if (!now) {
        return;
    }
    const CRect box = MarkBox(*now);
    RepaintLayout(box);
    const CRect visible = VisibleArea();
    // right and bottom lie just outside the box, so its last point is one less.
    if (!visible.Contains(CPoint{box.left, box.top}) || !visible.Contains(CPoint{box.right - 1, box.bottom - 1})) {
        // Centres the mark: a box from 1300 to 1340 in a viewport 800 wide asks for 1320 - 400 =
        // 920.
        ScrollTo(CPoint{(box.left + box.right) / 2 - viewport()->width() / 2,
                        (box.top + box.bottom) / 2 - viewport()->height() / 2});
    }
}

void CMusicView::PaintCaretMark(QPainter& painter)
{
    if (!m_caretSymbol) {
        return;
    }
    const CRect box = MarkBox(*m_caretSymbol);
    QColor fill = CARET_MARK_COLOUR;
    fill.setAlpha(CARET_MARK_ALPHA);
    painter.setPen(QPen(CARET_MARK_COLOUR, 1));
    painter.setBrush(fill);
    // A pen of width 1 draws one pixel past the rectangle's right and bottom, so a box 40 wide is
    // drawn as 39 to stay inside the area that gets repainted.
    painter.drawRect(QRect(box.left, box.top, std::max(1, box.Width() - 1), std::max(1, box.Height() - 1)));
    painter.setBrush(Qt::NoBrush);
}
