#include <gtest/gtest.h>

#include <QGuiApplication>

// Fonts and paint devices need an application object; no display is needed or wanted.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
