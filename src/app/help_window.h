#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QTextBrowser;

// The notation guide in a window of its own: every token group of the score language with examples,
// read from the guide shipped with the program.
class CHelpWindow : public QWidget {
    Q_OBJECT

public:
    explicit CHelpWindow(QWidget* parent = nullptr);

    // Shows the guide, in the window already open if there is one. False (with a message) when the
    // guide cannot be read.
    static bool ShowGuide(QWidget* parent);
    // The open help window, if any.
    static CHelpWindow* Current();

    // Where the guide is looked for, in order: installed under share/tolvane beside the program's
    // folder, beside the program, then in the source tree the program was built from.
    static QStringList GuideCandidates();
    // A guide of the caller's instead (a test's); empty restores the search.
    static void SetGuideOverride(const QString& path);

    bool Load(const QString& path);
    QTextBrowser* Browser() const { return m_browser; }
    const QString& GuidePath() const { return m_path; }

private:
    QTextBrowser* m_browser = nullptr;
    QString m_path;
};
