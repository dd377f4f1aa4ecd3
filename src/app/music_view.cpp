/*
 * Sets up the engraved score's widget, runs its first layout, and keeps scroll ranges, zoom and
 * incoming messages in step with it. The constructor leaves the view without a core;
 * OnInitialUpdate creates it once the document has a script view, and until then the tunes read as
 * empty and the zoom as 100. AfterLayout hands the layout's extent to the document, and
 * SetScrollSizes reads it back from there. A change of scale follows a strict order: prepare, lay
 * out, show, repaint, then schedule the follow-up work.
 */
#include "app/music_view.h"

#include <algorithm>

#include <QComboBox>
#include <QScrollBar>

#include "app/app_ids.h"
#include "app/music_view_background.h"
#include "app/editor_options.h"
#include "app/player_bar.h"
#include "app/posted_command.h"
#include "app/symbol_error_filter.h"
#include "app/tlv95_doc.h"
#include "app/tlv95_view.h"
#include "app/wait_cursor.h"
#include "app/zoom_field.h"
#include "language/symbol_dictionary.h"
#include "model/score_builder.h"
#include "model/tune.h"
#include "platform/qt/qt_font_table.h"
#include "platform/qt/qt_surface.h"
#include "render/music_view_core.h"

namespace {

// ScreenTunes returns a reference, so the empty case needs a list that lives as long as the
// program.
const std::vector<std::unique_ptr<CTune>> NO_TUNES;

}  // namespace

CMusicView::CMusicView(CTLV95Doc& document, QWidget* parent) : QAbstractScrollArea(parent), m_document(document)
{
    setObjectName(QStringLiteral("MusicView"));
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    // Qt does not clear the viewport before an opaque paint event, so painting has to cover the
    // whole exposed area itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    horizontalScrollBar()->setRange(0, 0);
    verticalScrollBar()->setRange(0, 0);
    m_selectionTimer.setInterval(SELECTION_TIMER_INTERVAL_MS);
    connect(&m_selectionTimer, &QTimer::timeout, this, &CMusicView::OnSelectionTimer);
    // An interval of zero fires once per pass of the event loop, after waiting events, so work
    // split into turns leaves room for keys and painting.
    m_workTimer.setInterval(0);
    connect(&m_workTimer, &QTimer::timeout, this, &CMusicView::RunWorkTurn);
    // The host is made here and not with the core, because IsPlaying and Player dereference it
    // without a check, even before OnInitialUpdate.
    m_host = std::make_unique<CMusicPlayerHost>(*this);
}

CMusicView::~CMusicView()
{
    // A running player must not outlive the tunes and lists it reads.
    m_host->ReleasePlayer();
    m_workTimer.stop();
    // The build's threads read the screen tunes, so they are joined before the core that holds
    // those tunes is reset below.
    if (m_background) {
        m_background->Join();
        m_background.reset();
    }
    m_checkBuild.reset();
    m_retired.clear();
    // The core was constructed with a reference to the measuring surface, so it goes first.
    m_core.reset();
    m_measure.reset();
}

CQtSurfaceOptions CMusicView::ScreenOptions() const
{
    CQtSurfaceOptions options;
    // A resolution of zero or less would break scaling, so each axis falls back to 96 on its own.
    options.pixelsPerInchX = logicalDpiX() > 0 ? logicalDpiX() : 96;
    options.pixelsPerInchY = logicalDpiY() > 0 ? logicalDpiY() : 96;
    options.printing = false;
    return options;
}

CTLV95View* CMusicView::ScriptView() const { return m_document.GetScriptView(); }

const std::vector<std::unique_ptr<CTune>>& CMusicView::ScreenTunes() const
{
    return m_core ? m_core->ScreenTunes() : NO_TUNES;
}

int CMusicView::ViewZoom() const { return m_core ? m_core->Settings().FontSizes().viewZoom : 100; }

int CMusicView::LeftMargin() const { return ScreenLeftX(ViewZoom()); }

void CMusicView::OnInitialUpdate()
{
    CTLV95View* script = ScriptView();
    // The second test makes a repeated call harmless: an existing core and its tunes are kept.
    if (!script || m_core) {
        return;
    }
    m_document.SetMusicView(this);
    ConnectScriptView();
    // The surface has to exist before the core, which takes it by reference on the next line.
    m_measure = std::make_unique<CQtSurface>(nullptr, ScreenOptions(), &CQtFontTable::Shared());
    m_core = std::make_unique<CMusicViewCore>(*script, *m_measure, CSymbolDictionary::Instance());
    m_core->SetDocumentTitle(m_document.GetTitle().toStdString());
    m_core->SetBouncingBallSize(PlayOptions().GetBouncingBallSize());

    CWaitCursor wait;
    {
        // The inner block limits the filter to the first layout; it has ended before the controls
        // and the player are set up.
        CSymbolErrorFilter filter(!CEditorOptions::Instance().SymbolErrorBoxes());
        m_core->FirstUpdate(m_document.IsNewScore());
    }

    if (m_bar) {
        const QString zoom = QString::number(m_core->Settings().FontSizes().viewZoom);
        QComboBox* box = m_bar->ZoomBox();
        const int index = box->findText(zoom, Qt::MatchExactly);
        if (index >= 0) {
            box->setCurrentIndex(index);
        } else {
            // A zoom missing from the list, say 137 when no entry reads so, makes findText return
            // -1. The field is written after the selection, so the number stands even if selecting
            // an entry changes the text.
            box->setCurrentIndex(3);
            m_bar->ZoomField()->setText(zoom);
        }
        if (CPlayerPort* player = Player()) {
            player->SetVolume(EVoice::Chanter, m_bar->Slider(IDC_CHANTER_SLIDER)->value());
            player->SetVolume(EVoice::Tenor, m_bar->Slider(IDC_TENOR_SLIDER)->value());
            player->SetVolume(EVoice::Bass, m_bar->Slider(IDC_BASS_SLIDER)->value());
        }
        // FillDeviceBox uses the bar without checking it, so the call stays inside this branch. It
        // also comes before ApplyDeviceSelection below, which reads the box's current entry.
        FillDeviceBox();
    }
    AfterLayout();
    if (HasPlayer()) {
        ApplyDeviceSelection();
    } else {
        PreparePerformance();
    }
    viewport()->update();
}

void CMusicView::AfterLayout()
{
    // The box is in the coordinates of the layout just replaced, so it would mark the wrong place
    // in the new one.
    m_pointerBox.reset();
    // The extent has to be stored first, since SetScrollSizes takes it from the document and not
    // from the core.
    m_document.SetExtent(m_core->Extent());
    SetScrollSizes();
    CheckAfterLayout();
    emit layoutDone();
}

void CMusicView::OnZoomSelChange()
{
    if (!m_core || !m_bar || IsPlaying()) {
        return;
    }
    QComboBox* box = m_bar->ZoomBox();
    // An index of -1 means that no entry is selected; the field then keeps its text, and that text
    // is applied.
    if (box->currentIndex() >= 0) {
        m_bar->ZoomField()->setText(box->itemText(box->currentIndex()));
    }
    ApplyTypedScale();
}

void CMusicView::ApplyTypedScale()
{
    if (!m_core || !m_bar || IsPlaying()) {
        return;
    }
    CWaitCursor wait;
    {
        CSymbolErrorFilter filter(!CEditorOptions::Instance().SymbolErrorBoxes());
        PrepareForRebuild();
        // The tunes replaced are moved to m_retired, so the wait for the new size need not include
        // freeing them.
        m_core->Zoom(m_bar->ZoomField()->text().toStdString(), &m_retired);
    }
    // As F5: the new size is painted first, the check and the performance follow.
    ShowNewLayout();
    // repaint draws before it returns, where update would merely queue a paint event behind the
    // scheduling below.
    viewport()->repaint();
    ScheduleFollowUps();
}

void CMusicView::SetScrollSizes()
{
    const CSize extent = m_document.GetExtent();
    const QSize client = viewport()->size();
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    // The range is what does not fit. An extent of 1200 by 5000 in a viewport of 800 by 600 gives
    // maxima of 400 and 4400, page steps of 800 and 600, and single steps of 12 and 50. A layout
    // smaller than the viewport gives a maximum of 0.
    h->setRange(0, std::max(0, extent.cx - client.width()));
    v->setRange(0, std::max(0, extent.cy - client.height()));
    h->setPageStep(std::max(1, client.width()));
    v->setPageStep(std::max(1, client.height()));
    // An extent below 100 divides to 0, which would leave the arrows without effect, hence the
    // minimum of 1.
    h->setSingleStep(std::max(1, extent.cx / 100));
    v->setSingleStep(std::max(1, extent.cy / 100));
}

CPoint CMusicView::ScrollPosition() const
{
    return CPoint{horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

CPoint CMusicView::ScrollLimits() const
{
    return CPoint{horizontalScrollBar()->maximum(), verticalScrollBar()->maximum()};
}

// A bar counts as present when there is something to scroll, judged by its range and not by its
// visibility.
bool CMusicView::HasVerticalBar() const { return verticalScrollBar()->maximum() > 0; }

bool CMusicView::HasHorizontalBar() const { return horizontalScrollBar()->maximum() > 0; }

CRect CMusicView::VisibleArea() const
{
    const CPoint s = ScrollPosition();
    return CRect{s.x, s.y, s.x + viewport()->width(), s.y + viewport()->height()};
}

void CMusicView::ScrollTo(CPoint position)
{
    if (HasHorizontalBar()) {
        // With a maximum of 400, a request for -50 ends at 0 and one for 900 at 400.
        horizontalScrollBar()->setValue(std::clamp(position.x, 0, horizontalScrollBar()->maximum()));
    }
    if (HasVerticalBar()) {
        verticalScrollBar()->setValue(std::clamp(position.y, 0, verticalScrollBar()->maximum()));
    }
}

bool CMusicView::event(QEvent* event)
{
    // The application's own message numbers are not named values of QEvent's enumeration, so the
    // switch works on plain integers.
    switch (static_cast<int>(event->type())) {
        case WM_POSTED_COMMAND:
            // The downcast relies on this number being posted with a CPostedCommand; the progress
            // message likewise has to be a CPrivateMessage.
            OnCommand(static_cast<CPostedCommand*>(event)->Id());
            return true;
        case WM_APPLY_TYPED_SCALE:
            ApplyTypedScale();
            return true;
        case WM_PLAYER_PROGRESS:
            // The player is looked up on delivery, because a queued message can arrive when there
            // is none. The message counts as handled either way.
            if (CPlayerPort* player = Player()) {
                player->OnProgress(static_cast<std::size_t>(static_cast<CPrivateMessage*>(event)->Param()));
            }
            return true;
        case WM_PLAYER_END:
            if (CPlayerPort* player = Player()) {
                player->OnEnd();
            }
            return true;
        default:
            return QAbstractScrollArea::event(event);
    }
}

void CMusicView::resizeEvent(QResizeEvent* event)
{
    // The ranges depend on the viewport's size as well as on the extent, so a resize without a new
    // layout still changes them.
    SetScrollSizes();
    QAbstractScrollArea::resizeEvent(event);
}

// The whole viewport is painted again at the new position; no pixels are shifted, so the distances
// are not needed.
void CMusicView::scrollContentsBy(int /*dx*/, int /*dy*/) { viewport()->update(); }

void CMusicView::focusInEvent(QFocusEvent* event)
{
    m_document.SetActiveView(this);
    QAbstractScrollArea::focusInEvent(event);
}

void CMusicView::focusOutEvent(QFocusEvent* event)
{
    // Once the focus is gone the drag may not get its normal end, so the band is closed here.
    if (m_banding) {
        EndRubberBand(false);
    }
    QAbstractScrollArea::focusOutEvent(event);
}
