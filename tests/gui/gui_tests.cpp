/*
 * Collects the test classes that register themselves and runs them one after another, turning the
 * outcome into an exit code.
 */
#include "gui_tests.h"

#include <cstdio>
#include <memory>
#include <vector>

#include <QStringList>
#include <QTest>

namespace {

struct CEntry {
    const char* name;
    CGuiTestFactory factory;
};

// Registrations run from static initialisers in other files, whose order is not fixed; a local
// static is built on first use, whichever comes first.
std::vector<CEntry>& Registry()
{
    static std::vector<CEntry> registry;
    return registry;
}

}  // namespace

bool RegisterGuiTest(const char* name, CGuiTestFactory factory)
{
    Registry().push_back({name, factory});
    return true;
}

int RunGuiTests(int argc, char** argv)
{
    int failedClasses = 0;
    int ranClasses = 0;
    // TLV_GUI_TESTS=ClassA,ClassB runs only those classes (for quick runs while working on one).
    const QStringList only = qEnvironmentVariable("TLV_GUI_TESTS").split(u',', Qt::SkipEmptyParts);
    for (const CEntry& entry : Registry()) {
        if (!only.isEmpty() && !only.contains(QString::fromLatin1(entry.name))) {
            continue;
        }
        ++ranClasses;
        std::unique_ptr<QObject> test(entry.factory());
        // qExec returns the number of failed tests, but a class counts once however many failed.
        if (QTest::qExec(test.get(), argc, argv) != 0) {
            ++failedClasses;
        }
    }
    std::printf("%d test classes passed, %d failed\n", ranClasses - failedClasses, failedClasses);
    return failedClasses == 0 ? 0 : 1;
}
