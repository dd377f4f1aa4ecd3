/*
 * Starts the editor from the command line. Help and version are answered with plain text;
 * otherwise the player factory is set, and the application takes the arguments and either ends
 * after a print request or runs the event loop. The exit status is 1 when starting or closing down
 * fails.
 */
#include <QApplication>

#include <cstdio>
#include <cstring>

#include "app/live_player_port.h"
#include "app/tolvane_app.h"

namespace {

void PrintUsage()
{
    std::printf(
        "usage: tolvane [SCORE.tvs]\n"
        "       tolvane --print SCORE.tvs | --print-to PRINTER SCORE.tvs\n"
        "       tolvane --help | --version\n"
        "Opens the bagpipe music editor, with the score when one is given.\n"
        "options:\n"
        "  --print SCORE          print the text of the score on the default printer and exit\n"
        "  --print-to PRINTER SCORE\n"
        "                         the same on the named printer (a name ending in .pdf writes that PDF file)\n"
        "  --help, -h             print this help\n"
        "  --version              print the program's name and version\n");
}

}  // namespace

int main(int argc, char** argv)
{
    // Answered before the application object exists: asking for help opens no window.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            PrintUsage();
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("tolvane %s\n", TLV_VERSION);
            return 0;
        }
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(APP_TITLE));
    int result = 1;
    // Set before the application object exists, so that a player asked for while it starts up
    // already has its factory.
    SetPlayerFactory(&CLivePlayerPort::CreateLive);
    {
        CTolvaneApp app;
        QStringList arguments = QApplication::arguments();
        arguments.removeFirst();
        if (app.InitInstance(arguments)) {
            result = app.IsPrintRequest() ? 0 : QApplication::exec();
            // A nonzero ExitInstance turns the result into 1; otherwise the 0 of a print request
            // or the event loop's own status stands.
            result = app.ExitInstance() != 0 ? 1 : result;
        }
    }
    return result;
}
