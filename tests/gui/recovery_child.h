#pragma once

#include <string>

#include <QString>
#include <QTemporaryDir>

// Copies the desktop program with its settings file and music fonts into folder, so that a run of the
// copy writes its settings (recent files ...) there and not into the build.
bool CopyDesktopProgram(const QString& folder);

// The program run as a separate process on a copy of its folder, with its own state and config
// folders, typing into a score until its recovery copy is written, then killed as a crash would.
class CRecoveryChild {
public:
    CRecoveryChild();

    bool Ready() const { return m_ready; }
    const QString& StateHome() const { return m_state; }
    // Writes the score, starts the program on it typing typed at byte caret, waits for the copy that
    // holds the typing and kills the program with SIGKILL after delayMs more. False (with why) when no
    // copy came within the timeout.
    bool TypeAndKill(const QString& scoreName, const std::string& score, std::size_t caret, const QString& typed,
                     int delayMs, QString& why);
    QString ScorePath(const QString& scoreName) const;

private:
    QTemporaryDir m_dir;
    QString m_program;
    QString m_state;
    QString m_config;
    QString m_tunes;
    bool m_ready = false;
};
