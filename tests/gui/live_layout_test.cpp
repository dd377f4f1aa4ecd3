// A new layout never holds the program up: F5 paints before it checks the score and builds its
// performance, and engraving while typing lays a large score out a few tunes at a turn of the event
// loop, beside the layout shown, with the same result as F5.
#include <algorithm>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include "app/child_frame.h"
#include "app/editor_options.h"
#include "app/main_frame.h"
#include "app/music_view.h"
#include "app/player_bar.h"
#include "app/tlv95_doc.h"
#include "app/tlv95_view.h"
#include "app/zoom_field.h"
#include "fake_player.h"
#include "language/symbol_dictionary.h"
#include "gui_fixture.h"
#include "gui_tests.h"
#include "model/tune.h"
#include "platform/qt/qt_surface.h"
#include "render/ink_recorder.h"
#include "render/music_view_core.h"
#include "render/score_drawing.h"

namespace {

constexpr int WAIT_MS = 20000;
// 170 tunes: far more than one turn's share of a live layout, even on a fast machine.
constexpr std::size_t SCORE_BYTES = 0x3FFFF;
// The largest score, with room for the keys typed.
constexpr std::size_t LARGEST_BYTES = 0xFFFFF - 4096;

// Engraving while typing on (or as asked) for one test, off again however it ends.
class CLiveOn {
public:
    explicit CLiveOn(bool on = true) { CEditorOptions::Instance().SetEngraveWhileTyping(on); }
    ~CLiveOn() { CEditorOptions::Instance().SetEngraveWhileTyping(false); }
    CLiveOn(const CLiveOn&) = delete;
    CLiveOn& operator=(const CLiveOn&) = delete;
};

// Everything the screen tunes draw, one line a call, measured with the program's own fonts.
std::vector<std::string> DrawnInk(const CMusicView* music)
{
    CQtSurface measure(nullptr);
    CInkRecorder recorder(measure, false);
    DrawScore(recorder, music->ScreenTunes(), CDrawStyle{});
    std::vector<std::string> lines;
    for (const CInkMark& mark : recorder.Marks()) {
        lines.push_back(std::to_string(static_cast<int>(mark.kind)) + " " + std::to_string(mark.box.left) + "," +
                        std::to_string(mark.box.top) + "," + std::to_string(mark.box.right) + "," +
                        std::to_string(mark.box.bottom) + " " + std::to_string(mark.code) + " " + mark.text);
    }
    return lines;
}

std::vector<std::string> ProblemLines(const CMusicView* music)
{
    std::vector<std::string> lines;
    for (const CScoreProblem& problem : music->Problems()) {
        lines.push_back(std::to_string(problem.offset) + "+" + std::to_string(problem.length) + " " + problem.message);
    }
    return lines;
}

std::vector<std::string> PerformanceLines(const CMusicView* music)
{
    std::vector<std::string> lines;
    for (const CSoundEvent& event : music->Performance().Events()) {
        lines.push_back(event.name + " " + std::to_string(event.pitch) + " " + std::to_string(event.duration) + " " +
                        std::to_string(event.tempo));
    }
    lines.push_back(std::to_string(music->MidiMessages().Messages().size()) + " messages");
    return lines;
}

bool WaitUntilIdle(CMusicView* music)
{
    QElapsedTimer clock;
    clock.start();
    while ((music->IsEditPending() || music->IsBackgroundWorkPending()) && clock.elapsed() < WAIT_MS) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return !music->IsEditPending() && !music->IsBackgroundWorkPending();
}

// Lets the event loop turn until the work after a layout is done: the longest pass, which is what a key
// pressed then would wait for, in microseconds.
qint64 LongestPassUntilIdle(CMusicView* music)
{
    qint64 longestUs = 0;
    QElapsedTimer waited;
    waited.start();
    while ((music->IsEditPending() || music->IsBackgroundWorkPending()) && waited.elapsed() < WAIT_MS) {
        QElapsedTimer turn;
        turn.start();
        QApplication::processEvents();
        longestUs = std::max(longestUs, turn.nsecsElapsed() / 1000);
    }
    return longestUs;
}

// Lets the check and the performance that follow a layout settle; what went wrong, or nothing when
// they came in turns shorter than a third of the whole layout and found the score clean.
QString SettledInShortTurns(CMusicView* music, qint64 wholeUs, const QString& after)
{
    const qint64 longestUs = LongestPassUntilIdle(music);
    if (music->IsBackgroundWorkPending()) {
        return after + QStringLiteral(": the work after the layout never ended");
    }
    if (CScoreChecker::CountErrors(music->Problems()) != 0) {
        return after + QStringLiteral(": the check found errors in a clean score");
    }
    if (music->Performance().IsEmpty()) {
        return after + QStringLiteral(": no performance");
    }
    if (longestUs * 3 >= wholeUs) {
        return QStringLiteral("%1: longest turn %2 us, whole layout %3 us").arg(after).arg(longestUs).arg(wholeUs);
    }
    return {};
}

// Lets the event loop turn until the live layout has started after the pause in the typing.
bool WaitForLiveLayoutStart(CMusicView* music)
{
    QElapsedTimer clock;
    clock.start();
    while (!music->Core()->IsStepLayoutActive() && clock.elapsed() < WAIT_MS) {
        QApplication::processEvents();
    }
    return music->Core()->IsStepLayoutActive();
}

void TypeAt(CTLV95View* script, std::size_t byte, const QString& keys)
{
    script->setFocus();
    script->SelectBytes(byte, byte);
    QTest::keyClicks(script, keys);
}

}  // namespace

class LiveLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void init() { CFakePlayer::Uninstall(); }
    void cleanup() { CFakePlayer::Uninstall(); }

    // F5 shows the new layout first: at the first paint the score is not yet checked and there is no
    // performance to play; both follow in the next turns of the event loop.
    void RefreshPaintsBeforeCheckAndPerformance()
    {
        CGuiApp gui;
        gui.Frame().resize(1000, 700);
        gui.Frame().show();
        CTLV95Doc* doc = gui.Open(gui.WriteScratch(QStringLiteral("f5.tvs"), ExampleScore()));
        CTLV95View* script = gui.Script(doc);
        CMusicView* music = gui.Music(doc);
        QVERIFY(QTest::qWaitForWindowExposed(&gui.Frame()));
        QVERIFY(music->Problems().empty());
        QVERIFY(!music->Performance().IsEmpty());

        TypeAt(script, script->GetText().find("dbc Cr_8"), QStringLiteral("LAA_4 "));
        bool painted = false;
        bool checkedAtPaint = true;
        bool playableAtPaint = true;
        const auto connection = QObject::connect(music, &CMusicView::painted, [&] {
            if (!painted) {
                painted = true;
                checkedAtPaint = !music->Problems().empty();
                playableAtPaint = !music->Performance().IsEmpty();
            }
        });
        QSignalSpy problems(music, &CMusicView::problemsChanged);
        QSignalSpy layouts(music, &CMusicView::layoutDone);
        QVERIFY(music->viewport()->isVisible());
        // What F5 runs, once its command reaches the view.
        music->Refresh();
        QCOMPARE(layouts.count(), 1);
        QVERIFY(painted);
        QVERIFY(!checkedAtPaint);
        QVERIFY(!playableAtPaint);
        QCOMPARE(problems.count(), 0);
        QVERIFY(WaitUntilIdle(music));
        QObject::disconnect(connection);
        QCOMPARE(music->Problems().size(), std::size_t{1});
        QVERIFY(!music->Performance().IsEmpty());
    }

    // A score without its tempo line, opened with a player that built nothing yet, gains the line from
    // the first build, after F5, which writes into the text; the performance is then there as after
    // any F5.
    void RefreshWritesTheDefaultedTempoLine()
    {
        CFakePlayer::Install();
        CFakePlayer::rebuildOnSelect = false;
        std::string score = ExampleScore();
        const std::size_t at = score.find("TuneTempo,80");
        QVERIFY(at != std::string::npos);
        score.erase(at, score.find_first_not_of("\r\n", score.find_first_of("\r\n", at)) - at);
        CGuiApp gui;
        CTLV95Doc* doc = gui.Open(gui.WriteScratch(QStringLiteral("tempo.tvs"), score));
        CTLV95View* script = gui.Script(doc);
        CMusicView* music = gui.Music(doc);
        QVERIFY(WaitUntilIdle(music));
        QVERIFY(music->Performance().IsEmpty());
        QVERIFY(script->GetText().find("TuneTempo") == std::string::npos);
        music->Refresh();
        QVERIFY(WaitUntilIdle(music));
        QVERIFY(script->GetText().find("TuneTempo,") != std::string::npos);
        QVERIFY(!music->Performance().IsEmpty());
        doc->SetModifiedFlag(false);
    }

    // The output changed while the performance of F5 is built beside the program: what is then played
    // is built for the output chosen, and the choice stays.
    void OutputChosenDuringTheBuildAfterRefresh()
    {
        CFakePlayer::Install();
        CGuiApp gui;
        CTLV95Doc* doc = gui.Open(gui.WriteScratch(QStringLiteral("output.tvs"), LargeScore(SCORE_BYTES)));
        CMusicView* music = gui.Music(doc);
        QVERIFY(WaitUntilIdle(music));
        QVERIFY(!music->PlaybackValues().outputIsSpeaker);
        const std::vector<std::string> midi = PerformanceLines(music);
        music->Refresh();
        QVERIFY(music->IsBackgroundWorkPending());
        CFakePlayer::last->SelectOutputDevice(1);
        QVERIFY(WaitUntilIdle(music));
        QVERIFY(music->PlaybackValues().outputIsSpeaker);
        const std::vector<std::string> chosen = PerformanceLines(music);
        music->PreparePerformance();
        QVERIFY(chosen == PerformanceLines(music));
        // Not two builds for the same output compared.
        QVERIFY(chosen != midi);
        doc->SetModifiedFlag(false);
    }

    // Only the tunes that can show are drawn, and the picture is still that of every tune drawn: here
    // with the area's edge through a tune's header and another's music.
    void PaintDrawsWhatEveryTuneDraws()
    {
        CGuiApp gui;
        gui.Frame().resize(1000, 700);
        gui.Frame().show();
        CTLV95Doc* doc = gui.Open(gui.WriteScratch(QStringLiteral("paint.tvs"), LargeScore(SCORE_BYTES)));
        CMusicView* music = gui.Music(doc);
        QVERIFY(QTest::qWaitForWindowExposed(&gui.Frame()));
        QVERIFY(WaitUntilIdle(music));
        const auto& tunes = music->ScreenTunes();
        QVERIFY(tunes.size() > 20);
        for (const int y : {tunes[10]->GetY() + 5, tunes[20]->GetY() + tunes[20]->GetHeight() / 2}) {
            music->ScrollTo(CPoint{0, y});
            const CPoint s = music->ScrollPosition();
            QCOMPARE(s.y, y);
            const QImage shown = music->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            QImage every(shown.size(), QImage::Format_RGB32);
            every.fill(Qt::white);
            {
                QPainter painter(&every);
                painter.translate(-s.x, -s.y);
                painter.setClipRect(QRect(s.x, s.y, every.width(), every.height()));
                CQtSurfaceOptions options;
                options.pixelsPerInchX = music->logicalDpiX();
                options.pixelsPerInchY = music->logicalDpiY();
                options.printing = false;
                CQtSurface surface(painter, options);
                CDrawStyle style;
                style.hiliteColour = CSymbolDictionary::Instance().HiliteColor();
                DrawScore(surface, tunes, style);
            }
            QVERIFY(shown == every);
            // Not a blank picture compared with a blank one.
            QVERIFY(shown != QImage(shown.size(), QImage::Format_RGB32));
        }
        doc->SetModifiedFlag(false);
    }

    // A live layout of a large score takes many turns of the event loop; until it is complete the
    // tunes shown stay as they are, a key typed meanwhile gives it up, and the layout it finally
    // shows, its check and its performance are those of F5 on the same text.
    void LiveLayoutInStepsMatchesRefresh()
    {
        CGuiApp gui;
        CLiveOn live;
        CTLV95Doc* doc = gui.Open(gui.WriteScratch(QStringLiteral("steps.tvs"), LargeScore(SCORE_BYTES)));
        CTLV95View* script = gui.Script(doc);
        CMusicView* music = gui.Music(doc);
        QVERIFY(WaitUntilIdle(music));
        const std::size_t at = script->GetText().find("dbc Cr_8");
        QVERIFY(at != std::string::npos);

        // A key in the middle of a layout: given up, the tunes shown untouched.
        const int before = music->LiveLayoutCount();
        const CTune* shown = music->ScreenTunes().front().get();
        TypeAt(script, at, QStringLiteral("HA_4 "));
        QVERIFY(WaitForLiveLayoutStart(music));
        QApplication::processEvents();
        QVERIFY(music->Core()->IsStepLayoutActive());
        TypeAt(script, at, QStringLiteral("LA_4 "));
        QVERIFY(!music->Core()->IsStepLayoutActive());
        QCOMPARE(music->LiveLayoutCount(), before);
        QCOMPARE(music->ScreenTunes().front().get(), shown);

        // The next pause: the layout runs turn by turn with the old tunes shown, then swaps.
        QVERIFY(WaitForLiveLayoutStart(music));
        int turns = 0;
        bool keptShown = true;
        while (music->LiveLayoutCount() == before && turns < 100000) {
            keptShown = keptShown && music->ScreenTunes().front().get() == shown;
            QApplication::processEvents();
            ++turns;
        }
        QCOMPARE(music->LiveLayoutCount(), before + 1);
        QVERIFY(keptShown);
        QVERIFY2(turns >= 3, qPrintable(QStringLiteral("%1 turns").arg(turns)));
        QVERIFY(music->ScreenTunes().front().get() != shown);
        // Nothing to play until the performance of the new tunes is there.
        if (music->IsBackgroundWorkPending()) {
            QVERIFY(music->Performance().IsEmpty());
        }
        QVERIFY(WaitUntilIdle(music));
        QCOMPARE(music->LiveLayoutCount(), before + 1);
        QVERIFY(!music->Performance().IsEmpty());

        const std::vector<std::string> liveInk = DrawnInk(music);
        const std::vector<std::string> liveProblems = ProblemLines(music);
        const std::vector<std::string> livePerformance = PerformanceLines(music);
        const CSize liveExtent = music->Core()->Extent();
        music->Refresh();
        QVERIFY(WaitUntilIdle(music));
        QVERIFY(!liveInk.empty());
        QCOMPARE(liveInk.size(), DrawnInk(music).size());
        QVERIFY(liveInk == DrawnInk(music));
        QVERIFY(liveProblems == ProblemLines(music));
        QVERIFY(livePerformance == PerformanceLines(music));
        QCOMPARE(liveExtent.cx, music->Core()->Extent().cx);
        QCOMPARE(liveExtent.cy, music->Core()->Extent().cy);
        doc->SetModifiedFlag(false);
    }

    // A tune that starts playing while the score is laid out keeps the tunes it plays.
    void PlayingStopsALiveLayout()
    {
        CFakePlayer::Install();
        CGuiApp gui;
        CLiveOn live;
        CTLV95Doc* doc = gui.Open(gui.WriteScratch(QStringLiteral("play.tvs"), LargeScore(SCORE_BYTES)));
        CTLV95View* script = gui.Script(doc);
        CMusicView* music = gui.Music(doc);
        QVERIFY(WaitUntilIdle(music));
        const int before = music->LiveLayoutCount();
        const CTune* shown = music->ScreenTunes().front().get();
        TypeAt(script, script->GetText().find("dbc Cr_8"), QStringLiteral("HA_4 "));
        QVERIFY(WaitForLiveLayoutStart(music));
        CFakePlayer::last->playing = true;
        QApplication::processEvents();
        QVERIFY(!music->Core()->IsStepLayoutActive());
        QVERIFY(WaitUntilIdle(music));
        QCOMPARE(music->LiveLayoutCount(), before);
        QCOMPARE(music->ScreenTunes().front().get(), shown);
        CFakePlayer::last->playing = false;
        doc->SetModifiedFlag(false);
    }

    // The longest turn of the work after F5 and after an edit stays a small part of what laying the
    // whole score out at once takes (both measured here, under the same load): with engraving while
    // typing on, and off, when the pause brings the check alone.
    void WorkAfterAnEditComesInShortTurns()
    {
        for (const bool engrave : {true, false}) {
            CGuiApp gui;
            CLiveOn live(engrave);
            CTLV95Doc* doc = gui.Open(gui.WriteScratch(QStringLiteral("turns.tvs"), LargeScore(LARGEST_BYTES)));
            CTLV95View* script = gui.Script(doc);
            CMusicView* music = gui.Music(doc);
            QVERIFY(WaitUntilIdle(music));
            // F5 lays the whole score out in one turn before it paints; the check and the performance
            // that follow come in short turns too.
            QElapsedTimer whole;
            whole.start();
            music->Refresh();
            const qint64 wholeUs = whole.nsecsElapsed() / 1000;
            const QString afterRefresh = SettledInShortTurns(music, wholeUs, QStringLiteral("after F5"));
            QVERIFY2(afterRefresh.isEmpty(), qPrintable(afterRefresh));
            if (!engrave) {
                // A new zoom is laid out as F5 is, and what follows it comes in short turns as well.
                gui.Child(doc)->PlayerBar()->ZoomField()->setText(QStringLiteral("90"));
                music->ApplyTypedScale();
                QVERIFY(music->IsBackgroundWorkPending());
                const QString afterZoom = SettledInShortTurns(music, wholeUs, QStringLiteral("after a zoom"));
                QVERIFY2(afterZoom.isEmpty(), qPrintable(afterZoom));
            }
            const int layouts = music->LiveLayoutCount();
            TypeAt(script, script->GetText().find("dbc Cr_8"), QStringLiteral("LAA_4 "));
            const qint64 longestUs = LongestPassUntilIdle(music);
            QCOMPARE(CScoreChecker::CountErrors(music->Problems()), std::size_t{1});
            QCOMPARE(music->LiveLayoutCount(), engrave ? layouts + 1 : layouts);
            QVERIFY2(longestUs * 3 < wholeUs,
                     qPrintable(QStringLiteral("live %1: longest turn %2 us, whole layout %3 us")
                                    .arg(engrave)
                                    .arg(longestUs)
                                    .arg(wholeUs)));
            doc->SetModifiedFlag(false);
        }
    }
};

TLV_GUI_TEST(LiveLayoutTest)
#include "live_layout_test.moc"
