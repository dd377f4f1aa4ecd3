#include "app/music_view.h"

#include <algorithm>
#include <climits>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>

#include "app/app_ids.h"
#include "app/editor_options.h"
#include "app/file_dialogs.h"
#include "app/player_bar.h"
#include "app/posted_command.h"
#include "app/symbol_error_filter.h"
#include "app/tlv95_doc.h"
#include "app/tlv95_view.h"
#include "app/wait_cursor.h"
#include "app/zoom_field.h"
#include "export/midi_file_writer.h"
#include "language/symbol_dictionary.h"
#include "model/tune.h"
#include "platform/qt/qt_font_table.h"
#include "platform/qt/qt_surface.h"
#include "render/music_view_core.h"
#include "render/qt/picture_export.h"
#include "render/score_drawing.h"

namespace {

const std::vector<std::unique_ptr<CTune>> NO_TUNES;

QRect ToQRect(const CRect& rect)
{
    const CRect r = rect.Normalized();
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

CQtSurfaceOptions ScreenOptions(const QWidget* widget)
{
    CQtSurfaceOptions options;
    options.pixelsPerInchX = widget->logicalDpiX() > 0 ? widget->logicalDpiX() : 96;
    options.pixelsPerInchY = widget->logicalDpiY() > 0 ? widget->logicalDpiY() : 96;
    options.printing = false;
    return options;
}

}  // namespace

CMusicView::CMusicView(CTLV95Doc& document, QWidget* parent) : QAbstractScrollArea(parent), m_document(document)
{
    setObjectName(QStringLiteral("MusicView"));
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    horizontalScrollBar()->setRange(0, 0);
    verticalScrollBar()->setRange(0, 0);
    m_selectionTimer.setInterval(SELECTION_TIMER_INTERVAL_MS);
    connect(&m_selectionTimer, &QTimer::timeout, this, &CMusicView::OnSelectionTimer);
    m_host = std::make_unique<CMusicPlayerHost>(*this);
}

CMusicView::~CMusicView()
{
    // The player reads the screen tunes: it goes first.
    m_host.reset();
    m_core.reset();
    m_measure.reset();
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
    if (!script || m_core) {
        return;
    }
    m_document.SetMusicView(this);
    ConnectScriptView();
    m_measure = std::make_unique<CQtSurface>(nullptr, ScreenOptions(this), &CQtFontTable::Shared());
    m_core = std::make_unique<CMusicViewCore>(*script, *m_measure, CSymbolDictionary::Instance());
    m_core->SetDocumentTitle(m_document.GetTitle().toStdString());
    m_core->SetBouncingBallSize(PlayOptions().GetBouncingBallSize());

    CWaitCursor wait;
    {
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
            box->setCurrentIndex(3);
            m_bar->ZoomField()->setText(zoom);
        }
        if (CPlayerPort* player = Player()) {
            player->SetVolume(EVoice::Chanter, m_bar->Slider(IDC_CHANTER_SLIDER)->value());
            player->SetVolume(EVoice::Tenor, m_bar->Slider(IDC_TENOR_SLIDER)->value());
            player->SetVolume(EVoice::Bass, m_bar->Slider(IDC_BASS_SLIDER)->value());
        }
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

void CMusicView::FillDeviceBox()
{
    QComboBox* box = m_bar->DeviceBox();
    box->clear();
    CPlayerPort* player = Player();
    if (!player) {
        return;
    }
    for (const std::string& name : player->OutputDeviceNames()) {
        box->addItem(QString::fromStdString(name));
    }
    box->setCurrentIndex(std::clamp(player->DefaultOutputDevice(), 0, std::max(0, box->count() - 1)));
}

void CMusicView::ApplyDeviceSelection()
{
    if (!HasPlayer() || !m_bar) {
        return;
    }
    Player()->SelectOutputDevice(m_bar->DeviceBox()->currentIndex());
}

void CMusicView::AfterLayout()
{
    m_pointerBox.reset();
    m_document.SetExtent(m_core->Extent());
    SetScrollSizes();
    CheckAfterLayout();
    emit layoutDone();
}

void CMusicView::Refresh()
{
    if (!m_core || IsPlaying()) {
        return;
    }
    CWaitCursor wait;
    if (m_bar) {
        m_core->SetZoomBoxText(m_bar->ZoomField()->text().toStdString());
    }
    {
        CSymbolErrorFilter filter(!CEditorOptions::Instance().SymbolErrorBoxes());
        ForgetSymbols();
        m_core->Refresh();
    }
    AfterLayout();
    PreparePerformance();
    viewport()->update();
}

void CMusicView::OnZoomSelChange()
{
    if (!m_core || !m_bar || IsPlaying()) {
        return;
    }
    QComboBox* box = m_bar->ZoomBox();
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
        ForgetSymbols();
        m_core->Zoom(m_bar->ZoomField()->text().toStdString());
    }
    AfterLayout();
    PreparePerformance();
    viewport()->update();
}

void CMusicView::SetScrollSizes()
{
    const CSize extent = m_document.GetExtent();
    const QSize client = viewport()->size();
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    h->setRange(0, std::max(0, extent.cx - client.width()));
    v->setRange(0, std::max(0, extent.cy - client.height()));
    h->setPageStep(std::max(1, client.width()));
    v->setPageStep(std::max(1, client.height()));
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
        horizontalScrollBar()->setValue(std::clamp(position.x, 0, horizontalScrollBar()->maximum()));
    }
    if (HasVerticalBar()) {
        verticalScrollBar()->setValue(std::clamp(position.y, 0, verticalScrollBar()->maximum()));
    }
}

void CMusicView::ShowPointer(const CRect& box, COLORREF colour)
{
    if (m_pointerBox) {
        RepaintLayout(*m_pointerBox);
    }
    m_pointerBox = box.Normalized();
    m_pointerColour = colour;
    RepaintLayout(*m_pointerBox);
}

void CMusicView::HidePointer()
{
    if (m_pointerBox) {
        RepaintLayout(*m_pointerBox);
        m_pointerBox.reset();
    }
}

void CMusicView::RepaintLayout(const CRect& box)
{
    const CPoint s = ScrollPosition();
    viewport()->update(ToQRect(box).translated(-s.x, -s.y).adjusted(-1, -1, 1, 1));
}

bool CMusicView::event(QEvent* event)
{
    switch (static_cast<int>(event->type())) {
        case WM_POSTED_COMMAND:
            OnCommand(static_cast<CPostedCommand*>(event)->Id());
            return true;
        case WM_APPLY_TYPED_SCALE:
            ApplyTypedScale();
            return true;
        case WM_PLAYER_PROGRESS:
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

void CMusicView::paintEvent(QPaintEvent* event)
{
    QElapsedTimer clock;
    clock.start();
    QPainter painter(viewport());
    const QRect area = event->rect();
    painter.fillRect(area, Qt::white);
    const CPoint s = ScrollPosition();
    painter.translate(-s.x, -s.y);
    const QRect layoutArea = area.translated(s.x, s.y);
    painter.setClipRect(layoutArea);
    m_lastPaintArea = CRect{layoutArea.left(), layoutArea.top(), layoutArea.right() + 1, layoutArea.bottom() + 1};
    if (m_core) {
        CQtSurface surface(painter, ScreenOptions(this));
        CDrawStyle style;
        style.hiliteColour = CSymbolDictionary::Instance().HiliteColor();
        DrawScore(surface, m_core->ScreenTunes(), style);
        PaintCaretMark(painter);
    }
    painter.setClipping(false);
    if (m_pointerBox) {
        const COLORREF c = m_pointerColour;
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.drawEllipse(ToQRect(*m_pointerBox));
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
    if (m_banding) {
        // Inverted outline: visible on any colour, and gone when drawn again over the same place.
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.setPen(QPen(Qt::white, 1));
        painter.setBrush(Qt::NoBrush);
        const CRect band = RubberBand().Normalized();
        painter.drawRect(QRect(band.left, band.top, std::max(0, band.Width()), std::max(0, band.Height())));
    }
    painter.end();
    m_lastPaintMicroseconds = clock.nsecsElapsed() / 1000;
    emit painted();
}

void CMusicView::resizeEvent(QResizeEvent* event)
{
    SetScrollSizes();
    QAbstractScrollArea::resizeEvent(event);
}

void CMusicView::scrollContentsBy(int /*dx*/, int /*dy*/) { viewport()->update(); }

void CMusicView::focusInEvent(QFocusEvent* event)
{
    m_document.SetActiveView(this);
    QAbstractScrollArea::focusInEvent(event);
}

void CMusicView::focusOutEvent(QFocusEvent* event)
{
    if (m_banding) {
        EndRubberBand(false);
    }
    QAbstractScrollArea::focusOutEvent(event);
}

bool CMusicView::OnCommand(int id)
{
    if (id >= ID_VOLUME_CHANTER_FIRST && id <= ID_VOLUME_BASS_LAST) {
        OnVolumeCommand(id);
        return true;
    }
    switch (id) {
        case ID_REFRESH_MUSIC:
            Refresh();
            return true;
        case ID_LIVE_ENGRAVE:
            ToggleEngraveWhileTyping();
            return true;
        case ID_ZOOM_IN:
        case ID_ZOOM_OUT:
            ZoomStep(id == ID_ZOOM_IN ? 1 : -1);
            return true;
        case ID_ZOOM_BOX:
            OnZoomSelChange();
            return true;
        case ID_MIDI_DEVICE_BOX:
            ApplyDeviceSelection();
            return true;
        case ID_SET_FONT:
            if (!IsPlaying()) {
                SetTextItemFont();
            }
            return true;
        case ID_EDIT_COPY:
            CopyToClipboard();
            return true;
        case ID_FILE_SAVE_AS_MIDI:
            SaveAsMidi();
            return true;
        case ID_SET_PLAY_OPTIONS:
            if (!IsPlaying()) {
                SetPlayOptions();
            }
            return true;
        case ID_FILE_SAVE_AS_IMAGE:
            SaveAsImage();
            return true;
        case ID_TENOR_SLIDER_MOVED:
        case ID_BASS_SLIDER_MOVED:
        case ID_CHANTER_SLIDER_MOVED:
            OnSliderMoved(id);
            return true;
        case ID_PRINT_SCRIPT:
        case ID_PRINT_PREVIEW_SCRIPT:
        case ID_SCRIPT_PAGE_SETUP:
            // The script prints itself.
            if (CTLV95View* script = ScriptView()) {
                QCoreApplication::postEvent(script, new CPostedCommand(id));
            }
            return true;
        default:
            return m_host->OnPlayerCommand(id) || OnPrintCommand(id);
    }
}

bool CMusicView::OnUpdateCommand(CCmdUI& ui)
{
    const bool playing = IsPlaying();
    const int id = ui.id;
    if (id >= ID_VOLUME_CHANTER_FIRST && id <= ID_VOLUME_BASS_LAST) {
        ui.Enable(true);
        return true;
    }
    switch (id) {
        case ID_REFRESH_MUSIC:
        case ID_ZOOM_BOX:
        case ID_MIDI_DEVICE_BOX:
        case ID_SET_FONT:
        case ID_ZOOM_IN:
        case ID_ZOOM_OUT:
        case ID_SET_PLAY_OPTIONS:
            ui.Enable(!playing);
            return true;
        case ID_LIVE_ENGRAVE:
            ui.Enable(true);
            ui.SetCheck(CEditorOptions::Instance().EngraveWhileTyping());
            return true;
        case ID_EDIT_COPY:
        case ID_FILE_SAVE_AS_MIDI:
        case ID_FILE_SAVE_AS_IMAGE:
            ui.Enable(true);
            return true;
        case ID_PRINT_SCRIPT:
        case ID_PRINT_PREVIEW_SCRIPT:
        case ID_SCRIPT_PAGE_SETUP:
            ui.Enable(ScriptView() != nullptr);
            return true;
        default:
            return m_host->OnUpdatePlayerCommand(ui) || OnUpdatePrintCommand(ui);
    }
}

void CMusicView::OnVolumeCommand(int id)
{
    if (!m_bar) {
        return;
    }
    int last = ID_VOLUME_CHANTER_LAST;
    int slider = IDC_CHANTER_SLIDER;
    EVoice voice = EVoice::Chanter;
    if (id >= ID_VOLUME_BASS_FIRST) {
        last = ID_VOLUME_BASS_LAST;
        slider = IDC_BASS_SLIDER;
        voice = EVoice::Bass;
    } else if (id >= ID_VOLUME_TENOR_FIRST) {
        last = ID_VOLUME_TENOR_LAST;
        slider = IDC_TENOR_SLIDER;
        voice = EVoice::Tenor;
    }
    QSlider* control = m_bar->Slider(slider);
    {
        const QSignalBlocker block(control);
        control->setValue((last - id) * control->maximum() * 10 / 100);
    }
    if (CPlayerPort* player = Player()) {
        player->SetVolume(voice, control->value());
    }
}

void CMusicView::OnSliderMoved(int id)
{
    CPlayerPort* player = Player();
    if (!m_bar || !player) {
        return;
    }
    switch (id) {
        case ID_TENOR_SLIDER_MOVED:
            player->SetVolume(EVoice::Tenor, m_bar->Slider(IDC_TENOR_SLIDER)->value());
            break;
        case ID_BASS_SLIDER_MOVED:
            player->SetVolume(EVoice::Bass, m_bar->Slider(IDC_BASS_SLIDER)->value());
            break;
        default:
            player->SetVolume(EVoice::Chanter, m_bar->Slider(IDC_CHANTER_SLIDER)->value());
            break;
    }
}

void CMusicView::CopyToClipboard()
{
    if (!m_core) {
        return;
    }
    CScorePicture picture;
    picture.tunes = &m_core->ScreenTunes();
    picture.extent = m_document.GetExtent();
    picture.style.hiliteColour = CSymbolDictionary::Instance().HiliteColor();
    const CClipboardPicture copy = RenderClipboardPicture(picture, ScreenOptions(this), m_document.GetTitle());
    auto* data = new QMimeData;
    data->setImageData(copy.image);
    data->setData(QStringLiteral("image/png"), copy.png);
    data->setData(QStringLiteral("image/svg+xml"), copy.svg);
    QApplication::clipboard()->setMimeData(data);
}

void CMusicView::SaveAsMidi()
{
    if (RefuseEmptyMidiExport(Performance())) {
        return;
    }
    const std::string proposed = ProposedMidiFileName(m_document.GetPathName().toStdString());
    const std::optional<QString> name = CFileDialogs::Current().SaveMidi(this, QString::fromStdString(proposed));
    if (!name) {
        return;
    }
    CWaitCursor wait;
    CPlaybackValues& values = PlaybackValues();
    const bool speaker = values.outputIsSpeaker;
    if (speaker) {
        values.outputIsSpeaker = false;
        Refresh();
    }
    const int chanter = m_bar ? m_bar->Slider(IDC_CHANTER_SLIDER)->value() : INITIAL_CHANTER_VOLUME;
    const int tenor = m_bar ? m_bar->Slider(IDC_TENOR_SLIDER)->value() : INITIAL_TENOR_VOLUME;
    const int bass = m_bar ? m_bar->Slider(IDC_BASS_SLIDER)->value() : INITIAL_BASS_VOLUME;
    const CMidiFileSettings settings = MidiFileSettingsOf(m_host->Instruments(), ScreenTunes(), chanter, tenor, bass);
    ExportMidiFile(name->toStdString(), Performance(), settings);
    if (speaker) {
        values.outputIsSpeaker = true;
        Refresh();
    }
}
