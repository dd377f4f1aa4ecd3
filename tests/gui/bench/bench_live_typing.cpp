// Typing into the largest score with engraving while typing on: the latency of each key, from the
// moment it is pressed to the moment the program has handled it, while the music is laid out again
// in the pauses. Keys come in bursts at typing speed with pauses between words, as a piper types.
#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include "app/app_resources.h"
#include "app/editor_options.h"
#include "app/main_frame.h"
#include "app/music_view.h"
#include "app/tlv95_doc.h"
#include "app/tlv95_view.h"
#include "gui_fixture.h"

namespace {

struct CProfile {
    const char* name;
    bool live;
    int keyGapMin;
    int keyGapMax;
    int pauseMin;
    int pauseMax;
};

void Run(const CProfile& profile, int bursts)
{
    CGuiApp gui;
    gui.Frame().resize(1280, 900);
    gui.Frame().show();
    // Room for the keys below the size limit.
    CTLV95Doc* doc = gui.Open(gui.WriteScratch(QStringLiteral("live.tvs"), LargeScore(0xFFFFF - 4096)));
    CMusicView* music = gui.Music(doc);
    CTLV95View* script = gui.Script(doc);
    CEditorOptions::Instance().SetEngraveWhileTyping(profile.live);
    script->setFocus();
    script->SelectBytes(2000, 2000);
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
    }
    while (music->IsBackgroundWorkPending()) {
        QApplication::processEvents();
    }
    music->TakeLongestWorkTurnMicroseconds();

    std::mt19937 random(4);
    std::uniform_int_distribution<int> gap(profile.keyGapMin, profile.keyGapMax);
    std::uniform_int_distribution<int> pause(profile.pauseMin, profile.pauseMax);
    std::vector<double> latencies;
    QElapsedTimer clock;
    clock.start();
    qint64 next = 0;
    const QString word = QStringLiteral("LA_4 B_4 ");
    for (int burst = 0; burst < bursts; ++burst) {
        for (const QChar c : word) {
            // The program is left to itself until the key is due; a layout running then delays the key.
            while (clock.nsecsElapsed() < next * 1000000) {
                QApplication::processEvents(QEventLoop::AllEvents, 1);
            }
            QTest::keyClick(script, c.toLatin1());
            latencies.push_back((clock.nsecsElapsed() - next * 1000000) / 1e6);
            next += gap(random);
        }
        next += pause(random);
    }
    while (music->IsEditPending() || music->IsBackgroundWorkPending() || clock.nsecsElapsed() < next * 1000000) {
        QApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    const double longestTurn = music->TakeLongestWorkTurnMicroseconds() / 1000.0;
    std::sort(latencies.begin(), latencies.end());
    const auto at = [&](double q) { return latencies[static_cast<std::size_t>(q * (latencies.size() - 1))]; };
    const auto over = std::count_if(latencies.begin(), latencies.end(), [](double l) { return l > 16.0; });
    std::printf(
        "%-34s %4zu keys, %3d layouts while typing | key latency p50 %6.2f ms  p99 %7.2f ms  max %7.2f ms | "
        "%lld over 16 ms | longest turn of the work after an edit %6.2f ms\n",
        profile.name, latencies.size(), music->LiveLayoutCount(), at(0.5), at(0.99), latencies.back(),
        static_cast<long long>(over), longestTurn);
    doc->SetModifiedFlag(false);
    CEditorOptions::Instance().SetEngraveWhileTyping(false);
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    InitAppResources();
    const int bursts = argc > 1 ? std::max(1, std::atoi(argv[1])) : 12;
    Run({"live, keys 80-200 ms apart, pauses 1-2 s", true, 80, 200, 1000, 2000}, bursts);
    Run({"live, keys 80-200 ms apart, pauses 0.3-1 s", true, 80, 200, 300, 1000}, bursts);
    // Pauses just over the wait before a live layout: the next key comes while the score is laid out.
    Run({"live, keys 80-200 ms apart, pauses 0.3-0.4 s", true, 80, 200, 300, 400}, bursts);
    // Engraving while typing off: only the check runs in the pauses.
    Run({"check only, pauses 0.3-1 s", false, 80, 200, 300, 1000}, bursts);
    return 0;
}
