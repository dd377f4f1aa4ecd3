#include "gui_tests.h"

#include <cstdio>
#include <memory>
#include <vector>

#include <QTest>

namespace {

struct CEntry {
    const char* name;
    CGuiTestFactory factory;
};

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
    for (const CEntry& entry : Registry()) {
        std::unique_ptr<QObject> test(entry.factory());
        if (QTest::qExec(test.get(), argc, argv) != 0) {
            ++failedClasses;
        }
    }
    std::printf("%d test classes passed, %d failed\n", static_cast<int>(Registry().size()) - failedClasses,
                failedClasses);
    return failedClasses == 0 ? 0 : 1;
}
