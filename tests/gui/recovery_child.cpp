/*
 * Runs a private copy of the program, lets it type into a score and kills it once the typing has
 * reached a recovery file, so that a test finds what a crash leaves behind. The constructor lays
 * out the folders and has the program copied; TypeAndKill then writes the score, starts the copy
 * with its state and config pointed at those folders, and polls for the file. The folders belong
 * to the object's temporary directory, so tests must read them while the object lives.
 */
#include "recovery_child.h"

#include <signal.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include "app/recovery_store.h"
#include "support/paths.h"

namespace {
// The program writes its copies this often during the test.
constexpr const char* INTERVAL_MS = "100";
constexpr int COPY_TIMEOUT_MS = 30000;
}  // namespace

CRecoveryChild::CRecoveryChild()
{
    m_program = m_dir.path() + QStringLiteral("/program");
    m_state = m_dir.path() + QStringLiteral("/state");
    m_config = m_dir.path() + QStringLiteral("/config");
    m_tunes = m_dir.path() + QStringLiteral("/tunes");
    for (const QString& folder : {m_program, m_state, m_config, m_tunes}) {
        QDir().mkpath(folder);
    }
    // A failed copy does not throw; callers check Ready() before TypeAndKill.
    m_ready = CopyDesktopProgram(m_program);
}

bool CopyDesktopProgram(const QString& folder)
{
    // The settings file beside the executable is the copy's, so nothing of the build is written.
    const QString bin = QString::fromStdString(BinaryPath("bin"));
    QStringList files{QStringLiteral("tolvane")};
    for (int n = 1; n <= 8; ++n) {
        files << QStringLiteral("TLV%1.ttf").arg(n);
    }
    bool copied = QDir().mkpath(folder);
    for (const QString& file : files) {
        // The copy stands before the && so that the remaining files are still tried after a
        // failure. QFile::copy does not overwrite, so a folder that already holds one of the files
        // gives false.
        copied = QFile::copy(bin + u'/' + file, folder + u'/' + file) && copied;
    }
    copied = QFile::copy(QString::fromStdString(ShippedSettingsPath()), folder + QStringLiteral("/TLV32.INI")) && copied;
    return QFile::setPermissions(folder + QStringLiteral("/tolvane"),
                                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) &&
           copied;
}

QString CRecoveryChild::ScorePath(const QString& scoreName) const { return m_tunes + u'/' + scoreName; }

bool CRecoveryChild::TypeAndKill(const QString& scoreName, const std::string& score, std::size_t caret,
                                 const QString& typed, int delayMs, QString& why)
{
    const QString path = ScorePath(scoreName);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(score.data(), static_cast<qint64>(score.size())) != static_cast<qint64>(score.size())) {
        why = QStringLiteral("cannot write the score");
        return false;
    }
    // Flushes the score to disk before the program opens it.
    file.close();

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_STATE_HOME"), m_state);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config);
    env.insert(QStringLiteral("TOLVANE_RECOVERY_INTERVAL_MS"), QString::fromLatin1(INTERVAL_MS));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The arguments go as a list with no shell between, so a trailing space in typed survives.
    child.start(m_program + QStringLiteral("/tolvane"),
                {path, QStringLiteral("--type-for-test=") + typed, QStringLiteral("--caret-for-test=%1").arg(caret)});
    if (!child.waitForStarted()) {
        why = QStringLiteral("the program did not start");
        return false;
    }
    // Taken while the child runs, since it is needed both to recognise its copies and to kill it.
    const qint64 pid = child.processId();
    const QDir folder(QDir(m_state).filePath(QStringLiteral("tolvane/recovery")));
    QElapsedTimer clock;
    clock.start();
    bool copied = false;
    while (!copied && clock.elapsed() < COPY_TIMEOUT_MS && child.state() == QProcess::Running) {
        for (const QString& name : folder.entryList({QStringLiteral("*.tvr")}, QDir::Files)) {
            CRecoveryEntry entry;
            // The pid alone is not enough: a copy written before the typing would match too.
            if (CRecoveryStore::Read(folder.filePath(name), entry) && entry.pid == pid &&
                QString::fromLatin1(entry.text.c_str()).contains(typed)) {
                copied = true;
            }
        }
        QThread::msleep(20);
    }
    // SIGKILL cannot be caught, so the program gets no chance to tidy up its recovery file. The
    // kill comes after a timeout as well.
    QThread::msleep(static_cast<unsigned long>(delayMs));
    ::kill(static_cast<pid_t>(pid), SIGKILL);
    // Waits for the process to end, so the caller does not look at the folders while it is still
    // going down.
    child.waitForFinished();
    if (!copied) {
        why = QStringLiteral("no recovery copy within %1 ms").arg(COPY_TIMEOUT_MS);
    }
    return copied;
}
