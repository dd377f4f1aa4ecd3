/*
 * Registers the compiled-in images and builds the program's icons from them, one picture per size.
 */
#include "app/app_resources.h"

#include <QIcon>
#include <QString>
#include <QtGlobal>

// Q_INIT_RESOURCE must stand outside any namespace.
static void InitTolvaneResource() { Q_INIT_RESOURCE(tolvane); }

void InitAppResources()
{
    // The initialiser of the static runs once, on the first call, so both icon functions can call
    // this each time.
    static const bool done = (InitTolvaneResource(), true);
    (void)done;
}

namespace {
QIcon ThemeSizes(const char* name)
{
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/tolvane/theme/%1/%2.png").arg(size).arg(QLatin1String(name)), QSize(size, size));
    }
    return icon;
}
}  // namespace

QIcon AppIcon()
{
    InitAppResources();
    return ThemeSizes("tolvane");
}

QIcon ScoreIcon()
{
    InitAppResources();
    return ThemeSizes("score");
}
