/*
 * Shows the notation guide in a single reusable window. ShowGuide walks the candidate paths in
 * order, creates the window when the first existing file turns up, and shows it once Load has
 * succeeded. If no candidate works, it lists the places tried in a message. The window deletes
 * itself on closing, and the shared pointer to it follows.
 */
#include "app/help_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QPointer>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "platform/messages.h"

namespace {

constexpr const char* GUIDE_RELATIVE_PATH = "docs/notation.md";
QString g_override;
// A QPointer turns null when the window is destroyed, so a closed window is never reused and the
// next request makes a new one.
QPointer<CHelpWindow> g_window;

}  // namespace

CHelpWindow::CHelpWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Tolvane Help - Notation Guide"));
    setWindowIcon(QIcon(QStringLiteral(":/tolvane/icons/tolvane.png")));
    setAttribute(Qt::WA_DeleteOnClose);
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("HelpBrowser"));
    m_browser->setOpenExternalLinks(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(760, 680);
}

CHelpWindow* CHelpWindow::Current() { return g_window; }

void CHelpWindow::SetGuideOverride(const QString& path) { g_override = path; }

QStringList CHelpWindow::GuideCandidates()
{
    if (!g_override.isEmpty()) {
        // The override is the only candidate; if it cannot be read, the usual places are not
        // tried.
        return {g_override};
    }
    const QDir program(QCoreApplication::applicationDirPath());
    // The guide sits with its pictures: in the installed data folder, or beside the programs of a build.
    QStringList candidates{
        QDir::cleanPath(program.filePath(QStringLiteral("../share/tolvane/notation.md"))),
        program.filePath(QStringLiteral("notation.md")),
    };
#ifdef TLV_SOURCE_DIR
    candidates << QDir(QStringLiteral(TLV_SOURCE_DIR)).filePath(QString::fromLatin1(GUIDE_RELATIVE_PATH));
#endif
    return candidates;
}

bool CHelpWindow::Load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return false;
    }
    // Nothing is changed until the whole file has been read, so a failed load keeps the guide and
    // path shown before.
    m_path = path;
    // Lets picture names relative to the guide be found in its own folder, whatever the current
    // directory is.
    m_browser->setSearchPaths({QFileInfo(path).absolutePath()});
    m_browser->setMarkdown(QString::fromUtf8(bytes));
    return true;
}

bool CHelpWindow::ShowGuide(QWidget* parent)
{
    const QStringList candidates = GuideCandidates();
    for (const QString& candidate : candidates) {
        // Checked before the window is made, so a search that finds no file creates none.
        if (!QFileInfo(candidate).isFile()) {
            continue;
        }
        if (!g_window) {
            // The parent counts only here; a window already open keeps the one it was created
            // with.
            g_window = new CHelpWindow(parent);
        }
        CHelpWindow* window = g_window;
        if (!window->Load(candidate)) {
            // A file that exists but cannot be read passes the search on to the next candidate.
            continue;
        }
        window->show();
        window->raise();
        window->activateWindow();
        return true;
    }
    std::string text = "The notation guide could not be found. It was looked for at:";
    for (const QString& candidate : candidates) {
        text += "\n" + QDir::toNativeSeparators(candidate).toStdString();
    }
    ShowMessage(text, "Tolvane Help", MessageIcon::Warning);
    return false;
}
