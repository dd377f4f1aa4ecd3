#include <QApplication>
#include <QTest>

#include "gui_tests.h"

// The windows are real but never shown on a display.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return RunGuiTests(argc, argv);
}
