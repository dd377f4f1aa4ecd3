#include "render/qt/offscreen_gui.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <QGuiApplication>

#include "platform/qt/font_files.h"

namespace {
// The application object keeps references to its arguments for its whole life.
int g_argc = 3;
char g_name[] = "tolvane";
char g_option[] = "-platform";
char g_platform[] = "offscreen";
char* g_argv[] = {g_name, g_option, g_platform, nullptr};

QtMessageHandler g_previousHandler = nullptr;

// Without a desktop session Qt notes on every start that it has no runtime folder; that concerns
// nobody who draws pictures. Everything else is passed on.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR not set"))) {
        return;
    }
    if (g_previousHandler) {
        g_previousHandler(type, context, message);
    } else {
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    }
}
}  // namespace

COffscreenGui::COffscreenGui()
{
    if (!QCoreApplication::instance()) {
        g_previousHandler = qInstallMessageHandler(QuietHandler);
        m_application = std::make_unique<QGuiApplication>(g_argc, g_argv);
    }
}

COffscreenGui::~COffscreenGui()
{
    if (m_application) {
        m_application.reset();
        qInstallMessageHandler(g_previousHandler);
        g_previousHandler = nullptr;
    }
}

bool COffscreenGui::IsReady() const { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

bool LoadMusicFontsBesideProgram()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        return false;
    }
    const std::vector<std::string> faces = LoadFontFiles();
    for (int n = 1; n <= 8; ++n) {
        if (std::find(faces.begin(), faces.end(), "TLV" + std::to_string(n)) == faces.end()) {
            return false;
        }
    }
    return true;
}
