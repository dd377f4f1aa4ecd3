// Kills the program N times after an edit and its recovery copy, at a random moment after the copy
// appeared, and counts the starts that would offer the exact text back.
#include <cstdio>
#include <random>

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include "app/recovery_store.h"
#include "gui_fixture.h"
#include "recovery_child.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    CRecoveryChild child;
    if (!child.Ready()) {
        std::fprintf(stderr, "cannot copy the program\n");
        return 1;
    }
    qputenv("XDG_STATE_HOME", QFile::encodeName(child.StateHome()));
    const std::string score = ExampleScore();
    std::mt19937 random(1968);
    std::uniform_int_distribution<int> delay(0, 250);
    std::uniform_int_distribution<std::size_t> caret(0, score.size());
    int exact = 0;
    for (int i = 0; i < runs; ++i) {
        const QString name = QStringLiteral("run%1.tvs").arg(i);
        const QString typed = QStringLiteral("LA_4 B_4 C_4 %1 ").arg(i);
        std::size_t at = caret(random);
        // The caret cannot stand inside a line break: the editor keeps CR LF as one.
        if (at > 0 && at < score.size() && score[at - 1] == '\r' && score[at] == '\n') {
            ++at;
        }
        QString why;
        const bool copied = child.TypeAndKill(name, score, at, typed, delay(random), why);
        std::string expected = score;
        expected.insert(at, typed.toStdString());
        const std::vector<CRecoveryEntry> left = CRecoveryStore::LeftBehind();
        const bool ok = copied && left.size() == 1 && left[0].text == expected &&
                        left[0].originalPath == QFileInfo(child.ScorePath(name)).absoluteFilePath();
        exact += ok ? 1 : 0;
        if (!ok) {
            std::printf("run %d: %s (%zu copies left)\n", i, copied ? "copy differs" : qPrintable(why), left.size());
            if (copied && left.size() == 1) {
                // Where the copy and the typed text part, to tell a lost key from a moved one.
                const std::string& got = left[0].text;
                std::size_t from = 0;
                while (from < got.size() && from < expected.size() && got[from] == expected[from]) {
                    ++from;
                }
                std::printf("  typed at byte %zu; the copy differs from byte %zu: \"%s\" instead of \"%s\"\n", at, from,
                            got.substr(from, 40).c_str(), expected.substr(from, 40).c_str());
            }
        }
        for (const CRecoveryEntry& entry : left) {
            QFile::remove(entry.file);
        }
    }
    std::printf("recovered exactly: %d of %d\n", exact, runs);
    return exact == runs ? 0 : 1;
}
