// How long the music view takes from F5 to its first painted frame, and how long a key typed into the
// script view takes, for the example tune and for a score at the size limit. Prints the figures.
#include <algorithm>
#include <cstdio>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include "app/app_resources.h"
#include "app/child_frame.h"
#include "app/main_frame.h"
#include "app/music_view.h"
#include "app/tlv95_doc.h"
#include "app/tlv95_view.h"
#include "app/tolvane_app.h"
#include "gui_fixture.h"
#include "model/model_walk.h"
#include "model/tune.h"

namespace {

// Opens the score in a fresh program, times five presses of F5 and then fifty typed keys, and
// prints one line of figures.
void Measure(const char* name, const std::string& score)
{
    CGuiApp gui;
    gui.Frame().resize(1280, 900);
    gui.Frame().show();
    QElapsedTimer open;
    open.start();
    CTLV95Doc* doc = gui.Open(gui.WriteScratch(QStringLiteral("bench.tvs"), score));
    const qint64 openMs = open.elapsed();
    CMusicView* music = gui.Music(doc);
    CTLV95View* script = gui.Script(doc);
    // Lets events queued by opening the score run now, so that they are not counted in the first
    // F5.
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
    }
    script->setFocus();

    qint64 best = -1;
    qint64 layoutBest = -1;
    qint64 paintBest = -1;
    qint64 readyBest = -1;
    qint64 longestTurn = 0;
    for (int run = 0; run < 5; ++run) {
        bool painted = false;
        qint64 layoutAt = 0;
        QElapsedTimer clock;
        // Both handlers write to variables of this run by reference, so they must be disconnected
        // before the run ends. layoutAt is counted from the key press, as the clock starts just
        // before it.
        const auto layoutConnection =
            QObject::connect(music, &CMusicView::layoutDone, [&] { layoutAt = clock.nsecsElapsed(); });
        const auto paintConnection = QObject::connect(music, &CMusicView::painted, [&] { painted = true; });
        clock.start();
        QTest::keyClick(script, Qt::Key_F5);
        // The limit of ten seconds keeps the benchmark from hanging if no frame is ever painted.
        while (!painted && clock.elapsed() < 10000) {
            QApplication::processEvents();
        }
        const qint64 total = clock.nsecsElapsed();
        QObject::disconnect(layoutConnection);
        QObject::disconnect(paintConnection);
        // Then the check, the performance and the freeing of the tunes replaced, in later turns.
        music->TakeLongestWorkTurnMicroseconds();
        // The clock is still the one started at F5, so the ten seconds include the time to the
        // paint.
        while (music->IsBackgroundWorkPending() && clock.elapsed() < 10000) {
            QApplication::processEvents();
        }
        const qint64 readyUs = clock.nsecsElapsed() / 1000;
        longestTurn = std::max(longestTurn, music->TakeLongestWorkTurnMicroseconds());
        const qint64 totalUs = total / 1000;
        // All four figures come from the fastest run and so belong together: with totals of 120,
        // 95 and 110 ms, the layout, paint and ready times are those of the 95 ms run. The longest
        // turn is instead the worst of all five.
        if (best < 0 || totalUs < best) {
            best = totalUs;
            layoutBest = layoutAt / 1000;
            paintBest = music->LastPaintMicroseconds();
            readyBest = readyUs;
        }
    }

    // Typing: the time of one key in the script view, the music left alone.
    QTextCursor cursor = script->textCursor();
    cursor.movePosition(QTextCursor::End);
    script->setTextCursor(cursor);
    QElapsedTimer typing;
    typing.start();
    const int keys = 50;
    for (int i = 0; i < keys; ++i) {
        QTest::keyClick(script, Qt::Key_A);
        QApplication::processEvents();
    }
    // Microseconds per key: 100,000,000 ns for 50 keys gives 2000, printed below as 2.00 ms.
    const double perKey = typing.nsecsElapsed() / 1000.0 / keys;

    std::size_t staves = 0;
    ForEachStaff(music->ScreenTunes(), [&](const CStaff&) { ++staves; });
    std::printf(
        "%-22s %8zu bytes %5zu tunes %6zu staves | open %5lld ms | F5 to painted %7.1f ms (layout %7.1f ms, "
        "paint %6.1f ms) | check and performance ready %7.1f ms (longest turn after the paint %6.1f ms) | key "
        "%6.2f ms\n",
        name, score.size(), music->ScreenTunes().size(), staves, static_cast<long long>(openMs), best / 1000.0,
        layoutBest / 1000.0, paintBest / 1000.0, readyBest / 1000.0, longestTurn / 1000.0, perKey / 1000.0);
    // The typed keys changed the document; the mark is cleared before the program object is
    // destroyed on return.
    doc->SetModifiedFlag(false);
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    InitAppResources();
    Measure("the_heather_road.tvs", ExampleScore());
    Measure("limit-size score", LargeScore(0xFFFFF));
    // An older score (no version header) of nothing but bare texts, converted as it opens.
    std::string texts;
    while (texts.size() + 5 <= 0xFFFFF) {
        texts += "\"x\"\r\n";
    }
    Measure("older score of texts", texts);
    return 0;
}
