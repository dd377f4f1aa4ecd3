// What follows an edit of the script: the check of the text, or with engraving while typing a new
// layout, once the typing has paused; and the zoom keys.
#include <QComboBox>
#include <QTextDocument>
#include <QWheelEvent>

#include "app/app_ids.h"
#include "app/editor_options.h"
#include "app/music_view.h"
#include "app/player_bar.h"
#include "app/symbol_error_filter.h"
#include "app/tlv95_doc.h"
#include "app/tlv95_view.h"
#include "app/zoom_field.h"
#include "language/symbol_dictionary.h"
#include "model/score_builder.h"
#include "model/tune.h"
#include "platform/qt/qt_surface.h"
#include "render/music_view_core.h"

namespace {

// Long enough that a piper typing a run of notes is not interrupted, short enough to feel at once.
constexpr int EDIT_PAUSE_MS = 300;

}  // namespace

void CMusicView::ConnectScriptView()
{
    CTLV95View* script = ScriptView();
    if (!script) {
        return;
    }
    m_editTimer.setSingleShot(true);
    m_editTimer.setInterval(EDIT_PAUSE_MS);
    connect(&m_editTimer, &QTimer::timeout, this, &CMusicView::OnEditTimer, Qt::UniqueConnection);
    connect(script, &QPlainTextEdit::textChanged, this, &CMusicView::OnScriptEdited, Qt::UniqueConnection);
    connect(script, &QPlainTextEdit::cursorPositionChanged, this, &CMusicView::OnScriptCaretMoved,
            Qt::UniqueConnection);
    connect(script->document(), &QTextDocument::contentsChange, this, &CMusicView::OnScriptContentsChange,
            Qt::UniqueConnection);
}

void CMusicView::OnScriptEdited()
{
    m_editTimer.start();
    // A layout of the text as it was is of no use any more.
    AbandonLiveLayout();
    AbandonStepCheck();
}

void CMusicView::OnEditTimer()
{
    if (!m_core) {
        return;
    }
    // The tune lists stay as they are while a tune plays; the check alone does not touch them.
    if (CEditorOptions::Instance().EngraveWhileTyping() && !IsPlaying()) {
        // A few tunes at a turn of the event loop, the layout shown staying until the new one is
        // complete.
        if (StartLiveLayout()) {
            return;
        }
        // Before the first layout, all at once, in two turns: a key pressed meanwhile waits for the
        // layout or for the performance, not for both.
        {
            CSymbolErrorFilter filter(true);
            if (m_bar) {
                m_core->SetZoomBoxText(m_bar->ZoomField()->text().toStdString());
            }
            PrepareForRebuild();
            m_core->Refresh();
        }
        AfterLayout();
        viewport()->update();
        ++m_liveLayouts;
        QTimer::singleShot(0, this, [this] {
            if (!IsPlaying()) {
                PreparePerformance();
            }
        });
        return;
    }
    if (!StartStepCheck()) {
        CheckNow();
    }
}

CLayoutParams CMusicView::CheckLayoutParams() const
{
    // The check lays the text out as the screen would, on its own measuring surface.
    CLayoutParams params;
    params.fonts = &m_core->FontSet();
    params.dc = m_measure.get();
    params.leftX = LeftMargin();
    params.staffSize = m_core->GetH();
    params.spacingPercentage = m_core->Settings().FontSizes().spacingPercentage;
    params.alignBars = m_core->Settings().Format().alignBars != 0;
    params.dictionary = &CSymbolDictionary::Instance();
    return params;
}

void CMusicView::CheckNow()
{
    CTLV95View* script = ScriptView();
    if (!script || !m_core || m_core->GetH() <= 0) {
        return;
    }
    std::string text = script->GetText();
    const CLayoutParams params = CheckLayoutParams();
    std::vector<CScoreProblem> problems;
    {
        CSymbolErrorFilter filter(true);
        const std::vector<std::unique_ptr<CTune>> tunes = BuildScore(text, params);
        problems = CScoreChecker::Check(text, tunes);
    }
    SetProblems(std::move(problems), std::move(text));
}

void CMusicView::CheckAfterLayout()
{
    IndexSymbols();
    CTLV95View* script = ScriptView();
    if (!script || !m_core) {
        return;
    }
    std::string text = script->GetText();
    SetProblems(CScoreChecker::Check(text, m_core->ScreenTunes()), std::move(text));
}

void CMusicView::SetProblems(std::vector<CScoreProblem> problems, std::string text)
{
    m_problems = std::move(problems);
    m_checkedText = std::move(text);
    if (CTLV95View* script = ScriptView()) {
        script->ShowProblems(m_problems, m_checkedText);
    }
    emit problemsChanged();
}

void CMusicView::ToggleEngraveWhileTyping()
{
    CEditorOptions& options = CEditorOptions::Instance();
    options.SetEngraveWhileTyping(!options.EngraveWhileTyping());
    if (options.EngraveWhileTyping() && m_editTimer.isActive()) {
        m_editTimer.start();
    }
}

void CMusicView::ZoomStep(int direction)
{
    if (!m_bar || IsPlaying()) {
        return;
    }
    // The list runs from the largest zoom down.
    QComboBox* box = m_bar->ZoomBox();
    const int zoom = ViewZoom();
    int index = -1;
    if (direction > 0) {
        for (int i = box->count() - 1; i >= 0; --i) {
            if (box->itemText(i).toInt() > zoom) {
                index = i;
                break;
            }
        }
    } else {
        for (int i = 0; i < box->count(); ++i) {
            if (box->itemText(i).toInt() < zoom) {
                index = i;
                break;
            }
        }
    }
    if (index < 0) {
        return;
    }
    box->setCurrentIndex(index);
    OnZoomSelChange();
}

void CMusicView::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        const int delta = event->angleDelta().y();
        if (delta != 0) {
            ZoomStep(delta > 0 ? 1 : -1);
        }
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}
