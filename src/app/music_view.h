#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QTimer>

#include "app/command_target.h"
#include "app/music_player_host.h"
#include "app/score_text_codec.h"
#include "model/score_builder.h"
#include "model/score_checker.h"
#include "platform/geometry.h"

struct CBackgroundBuild;
class CMusicSymbol;
class CScoreBuild;
class QPainter;
class QWheelEvent;
class CMusicViewCore;
class QPrintPreviewDialog;
class QPrinter;
class CPlayerBar;
class CQtSurface;
struct CQtSurfaceOptions;
class CTLV95Doc;
class CTLV95View;
class CTextItem;
class CTune;
struct CPlayMusicSetupValues;
struct CTextSetupValues;

// The engraved score: lays the score text out on Refresh, paints it, and lets the user select music
// with the mouse and scroll with the keys. It owns the score's settings and the player host, which
// holds the performance and the player.
class CMusicView : public QAbstractScrollArea, public CCommandTarget {
    Q_OBJECT

public:
    explicit CMusicView(CTLV95Doc& document, QWidget* parent = nullptr);
    ~CMusicView() override;

    CTLV95Doc& GetDocument() const { return m_document; }
    void SetPlayerBar(CPlayerBar* bar) { m_bar = bar; }
    CPlayerBar* PlayerBar() const { return m_bar; }

    // Runs once, after the script view has registered with the document.
    void OnInitialUpdate();
    void Refresh();
    // The zoom box's list selection changed or was confirmed.
    void OnZoomSelChange();
    // Enter in the zoom box's field.
    void ApplyTypedScale();

    bool IsPlaying() const { return m_host->IsPlaying(); }
    bool HasPlayer() const { return m_host->Player() != nullptr; }
    CPlayerPort* Player() const { return m_host->Player(); }
    CMusicPlayerHost& PlayerHost() const { return *m_host; }
    // What the player plays from, as the host holds it.
    const CPerformance& Performance() const { return m_host->Performance(); }
    const CMidiMessageList& MidiMessages() const { return m_host->MidiMessages(); }
    CPlaybackValues& PlaybackValues() { return m_host->PlaybackValues(); }
    const CPlayOptions& PlayOptions() const { return std::as_const(*m_host).PlayOptions(); }
    void PreparePerformance() { m_host->PreparePerformance(); }
    const std::vector<std::unique_ptr<CTune>>& ScreenTunes() const;
    CMusicViewCore* Core() const { return m_core.get(); }
    int ViewZoom() const;
    // Scroll position in layout units.
    CPoint ScrollPosition() const;
    CPoint ScrollLimits() const;
    bool HasVerticalBar() const;
    bool HasHorizontalBar() const;
    int LeftMargin() const;

    // The engraving on the clipboard, as a PNG picture and an SVG drawing.
    void CopyToClipboard();
    void SaveAsMidi();
    // Set Font on the selected text item: the text setup dialog, whose result goes through
    // ApplyTextSetup.
    void SetTextItemFont();
    CTextItem* SelectedTextItem() const;
    // The selected item's values as the text setup dialog starts with them.
    CTextSetupValues TextSetupValuesOf(const CTextItem& item) const;
    // Gives the selected text item new values, writes its line and lays out what it moves. False when
    // no text item is selected (then only the extent is computed again).
    bool ApplyTextSetup(const CTextSetupValues& values);
    // The selected text item with a new font and its other values as they are.
    bool ApplyTextItemFont(const QFont& font);
    // Set Play Options: the play music setup dialog for this score.
    void SetPlayOptions();
    CPlayMusicSetupValues PlayMusicSetupValues() const;
    // What OK in the play music setup does: the values into the settings and the score text, the
    // dialog's keys into the settings file, and the performance built again.
    void ApplyPlayMusicSetup(const CPlayMusicSetupValues& values);
    // Save As Image: the picture file dialog, then the picture written with a progress window.
    void SaveAsImage();
    // Volume menu entry (4501 .. 4533): moves the slider, then takes it as the voice's volume.
    void OnVolumeCommand(int id);
    void OnSliderMoved(int id);

    // Is a rubber band being dragged, and the band in layout coordinates.
    bool IsRubberBandActive() const { return m_banding; }
    CRect RubberBand() const { return CRect{m_bandStart.x, m_bandStart.y, m_bandEnd.x, m_bandEnd.y}; }
    // The last paint's area in layout coordinates and how long it took (for measuring).
    CRect LastPaintArea() const { return m_lastPaintArea; }
    qint64 LastPaintMicroseconds() const { return m_lastPaintMicroseconds; }

    bool OnCommand(int id) override;
    bool OnUpdateCommand(CCmdUI& ui) override;

    // The writing aids (live_engrave.cpp, music_text_link.cpp): the problems the last check found,
    // the layout or check that follows an edit, and the links between symbols and their tokens.
    const std::vector<CScoreProblem>& Problems() const { return m_problems; }
    // The text the problems' offsets count in.
    const std::string& CheckedText() const { return m_checkedText; }
    // Checks the text as it stands now, without touching the engraving.
    void CheckNow();
    // Layout parameters of the check's own build of the text.
    CLayoutParams CheckLayoutParams() const;
    // An edit of the script: the check, or with engraving while typing a new layout, follows once the
    // typing has paused.
    void OnScriptEdited();
    bool IsEditPending() const { return m_editTimer.isActive(); }
    // How many layouts engraving while typing has made (for measuring and tests).
    int LiveLayoutCount() const { return m_liveLayouts; }
    // Work that follows a layout in later turns of the event loop (music_view_refresh.cpp): a live
    // layout made a few tunes at a turn, the check and the performance, freeing the tunes replaced.
    bool IsBackgroundWorkPending() const;
    // Does now what is left of it, for what needs the check or the performance at once.
    void FinishPendingWork();
    // Waits for the check and the performance built beside the program, and takes them: the screen
    // tunes they read may then change.
    void CompleteBackgroundBuild();
    // The same, for the host about to build the performance itself: none is left to build later.
    void TakeOverPerformanceBuild();
    // The longest time one turn of that work took since the last call (for measuring and tests).
    qint64 TakeLongestWorkTurnMicroseconds();
    // The symbol whose token holds the byte, or the nearest before it, from the last layout.
    const CMusicSymbol* SymbolAtText(std::size_t byte) const;
    // The symbol under a point of the layout, tokens written in the text preferred.
    const CMusicSymbol* SymbolAt(CPoint point) const;
    // The symbol the script view's caret stands in, marked in its own colour.
    const CMusicSymbol* CaretSymbol() const { return m_caretSymbol; }
    void OnScriptCaretMoved();
    // One step along the zoom box's list: +1 larger, -1 smaller.
    void ZoomStep(int direction);

    // Printing the music (music_view_print.cpp): Page Setup, the print dialog and Print Direct, and the
    // print preview, all through one print loop on the application's printer.
    void OnPageSetup();
    // Prints on the application's printer, after the print dialog unless direct. False when nothing
    // was printed (cancelled, or a message told why).
    bool OnFilePrint(bool direct);
    void OnFilePrintPreview();
    // The print loop on a printer the caller has prepared: pages drawn, 0 with a message shown when
    // nothing could be.
    int PrintOn(QPrinter& printer);

    // The part of the music shown, in layout coordinates, and scrolling to a layout point (held to
    // the scroll range; an axis without a scroll bar stays).
    CRect VisibleArea() const;
    void ScrollTo(CPoint position);
    // The player's moving pointer: a filled circle in the box, over the music until hidden.
    void ShowPointer(const CRect& box, COLORREF colour);
    void HidePointer();

signals:
    void layoutDone();
    void painted();
    void problemsChanged();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    CTLV95View* ScriptView() const;
    // What the screen is drawn and measured with: the widget's resolution, not printing.
    CQtSurfaceOptions ScreenOptions() const;
    void AfterLayout();
    void SetScrollSizes();
    void RepaintLayout(const CRect& box);
    CPoint ToLayout(const QPoint& viewportPoint) const;
    void FillDeviceBox();
    void ApplyDeviceSelection();
    void StartRubberBand(CPoint start);
    void TrackRubberBand(CPoint end);
    void EndRubberBand(bool erase);
    void OnSelectionTimer();
    void RepaintBandOutline(const CRect& band);
    void MarginSelect();
    void ConnectScriptView();
    void CheckAfterLayout();
    void SetProblems(std::vector<CScoreProblem> problems, std::string text);
    void OnEditTimer();
    // Nothing may point into the screen tunes or build from them before they are replaced. The
    // performance goes, into the lists given if any.
    void PrepareForRebuild(CPerformance* retiredPerformance = nullptr, CMidiMessageList* retiredMessages = nullptr);
    void ShowNewLayout(std::vector<const CMusicSymbol*>* prepared = nullptr);
    // The check and the performance of the layout shown: beside the program, or in later turns of the
    // event loop when the build writes into the text. The lists replaced are freed where they are built.
    void ScheduleFollowUps(CPerformance&& retiredPerformance = {}, CMidiMessageList&& retiredMessages = {});
    void RunWorkTurn();
    bool StartLiveLayout();
    void AbandonLiveLayout();
    void InstallLiveLayout();
    void StartBackgroundBuild(CPerformance&& retiredPerformance, CMidiMessageList&& retiredMessages);
    void TakeBackgroundBuild(std::uint64_t serial);
    void FreeRetiredTunes();
    // The check after a pause in the typing, with engraving while typing off: the text laid out a few
    // tunes at a turn with the fonts shown, then checked beside the program.
    bool StartStepCheck();
    void AbandonStepCheck();
    void StepCheck();
    // The symbols written in the text of the screen tunes, or the list already made of them.
    void IndexSymbols(std::vector<const CMusicSymbol*>* prepared = nullptr);
    static void AppendTextOrder(const CTune& tune, std::vector<const CMusicSymbol*>& order);
    // The screen tunes are about to go: nothing may point into them.
    void ForgetSymbols();
    void LinkClickToText(CPoint point);
    void PaintCaretMark(QPainter& painter);
    void ToggleEngraveWhileTyping();
    void OnScriptContentsChange(int position, int removed, int added);
    // Editor positions of the text now and of the text last laid out, across the edits made since.
    std::optional<int> LaidOutPosition(int position) const;
    std::optional<int> CurrentPosition(int laidOut) const;

    CTLV95Doc& m_document;
    CPlayerBar* m_bar = nullptr;
    // What the layout measures and makes its fonts with.
    std::unique_ptr<CQtSurface> m_measure;
    std::unique_ptr<CMusicViewCore> m_core;
    std::unique_ptr<CMusicPlayerHost> m_host;

    bool m_marginClick = false;
    CPoint m_marginPoint;
    bool m_banding = false;
    CPoint m_bandStart;
    CPoint m_bandEnd;
    QTimer m_selectionTimer;

    std::optional<CRect> m_pointerBox;
    COLORREF m_pointerColour = 0;

    CRect m_lastPaintArea;
    qint64 m_lastPaintMicroseconds = 0;

    std::vector<CScoreProblem> m_problems;
    std::string m_checkedText;
    QTimer m_editTimer;
    int m_liveLayouts = 0;
    // One step of the work after a layout at every turn of the event loop.
    QTimer m_workTimer;
    qint64 m_longestWorkTurn = 0;
    bool m_checkPending = false;
    bool m_performancePending = false;
    // The text the screen tunes were laid out from, as the check reads it.
    std::string m_layoutText;
    std::vector<std::unique_ptr<CTune>> m_retired;
    // The text order of the live layout's tunes, made as they are built.
    std::unique_ptr<CScoreBuild> m_checkBuild;
    std::vector<const CMusicSymbol*> m_stepOrder;
    std::size_t m_stepIndexed = 0;
    std::unique_ptr<CBackgroundBuild> m_background;
    std::uint64_t m_buildSerial = 0;
    // The screen symbols written in the text, in text order.
    std::vector<const CMusicSymbol*> m_textOrder;
    const CMusicSymbol* m_caretSymbol = nullptr;
    // The lines of the text last laid out, and the stretch edited since: [start, end) now, and the
    // end it had then; the text outside it is the same, shifted after it.
    CLineTable m_laidOutLines;
    bool m_edited = false;
    int m_editStart = 0;
    int m_editEnd = 0;
    int m_editEndThen = 0;

    bool OnPrintCommand(int id);
    bool OnUpdatePrintCommand(CCmdUI& ui);
    void PreparePrinting();
    // The preview while it is open: one at a time.
    QPrintPreviewDialog* m_preview = nullptr;
};
