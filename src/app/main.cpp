#include <QApplication>

#include "app/live_player_port.h"
#include "app/tolvane_app.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(APP_TITLE));
    int result = 1;
    SetPlayerFactory(&CLivePlayerPort::CreateLive);
    {
        CTolvaneApp app;
        QStringList arguments = QApplication::arguments();
        arguments.removeFirst();
        if (app.InitInstance(arguments)) {
            result = app.IsPrintRequest() ? 0 : QApplication::exec();
            result = app.ExitInstance() != 0 ? 1 : result;
        }
    }
    return result;
}
