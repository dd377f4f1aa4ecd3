/*
 * Keeps a copy on disk of each modified document that has a script view and offers the copies of
 * ended processes for recovery. WriteAll() runs on a timer and when the application loses its
 * active state; it writes modified documents and forgets the others. Saving or destroying a
 * document removes its copy, while a killed process leaves it for LeftBehind() to find. m_files
 * maps a document to its file, m_written to the text last stored there, and m_watched records
 * whose signals are connected.
 */
#include "app/recovery_store.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QUrl>

#include "app/recovery_dialog.h"
#include "app/tlv95_doc.h"
#include "app/tlv95_view.h"
#include "app/tolvane_app.h"
#include "app/main_frame.h"

namespace {

constexpr int WRITE_INTERVAL_MS = 30000;
// Tests shorten the interval so that a copy is written within their patience.
constexpr const char* INTERVAL_VARIABLE = "TOLVANE_RECOVERY_INTERVAL_MS";
constexpr const char* MAGIC = "Tolvane recovery 1";
constexpr const char* SUFFIX = ".tvr";

// The header lines: each a word, a space and a value; then an empty line and exactly the text's bytes.
QByteArray Header(const CRecoveryEntry& entry)
{
    // Percent-encoding keeps line breaks out of the values: a title with a newline is stored with
    // %0A. So the first empty line is certain to be the end of the header, which Read() relies on.
    QByteArray header = MAGIC;
    header += "\npid " + QByteArray::number(entry.pid);
    header += "\npath " + QUrl::toPercentEncoding(entry.originalPath);
    header += "\ntitle " + QUrl::toPercentEncoding(entry.title);
    header += "\nwritten " + entry.written.toUTC().toString(Qt::ISODate).toLatin1();
    header += "\nbytes " + QByteArray::number(static_cast<qulonglong>(entry.text.size()));
    header += "\n\n";
    return header;
}

bool IsRunning(qint64 pid)
{
    // kill() takes zero and negative numbers as process groups, so they must not reach it. A pid
    // that could not be parsed is 0 and counts as not running.
    if (pid <= 0) {
        return false;
    }
    // Signal 0 only tests whether the process exists. EPERM means that it does, but belongs to
    // another user.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

CRecoveryStore::CRecoveryStore(CTolvaneApp& app) : m_app(app)
{
    bool ok = false;
    const int interval = qEnvironmentVariableIntValue(INTERVAL_VARIABLE, &ok);
    // An unset, unreadable, zero or negative value falls back to 30 seconds.
    m_timer.setInterval(ok && interval > 0 ? interval : WRITE_INTERVAL_MS);
    connect(&m_timer, &QTimer::timeout, this, &CRecoveryStore::WriteAll);
}

CRecoveryStore::~CRecoveryStore() = default;

QString CRecoveryStore::Folder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || !QDir::isAbsolutePath(state)) {
        state = QDir::homePath() + QStringLiteral("/.local/state");
    }
    return state + QStringLiteral("/tolvane/recovery");
}

bool CRecoveryStore::Read(const QString& file, CRecoveryEntry& entry)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray data = in.readAll();
    const qsizetype end = data.indexOf("\n\n");
    if (end < 0 || !data.startsWith(QByteArray(MAGIC) + '\n')) {
        return false;
    }
    entry = CRecoveryEntry{};
    entry.file = file;
    qulonglong bytes = 0;
    bool haveBytes = false;
    // The magic line passes through here as well; its key "Tolvane" matches no branch, and other
    // unknown keys are skipped likewise.
    for (const QByteArray& line : data.left(end).split('\n')) {
        const qsizetype space = line.indexOf(' ');
        const QByteArray key = line.left(space);
        const QByteArray value = space < 0 ? QByteArray() : line.mid(space + 1);
        if (key == "pid") {
            entry.pid = value.toLongLong();
        } else if (key == "path") {
            entry.originalPath = QUrl::fromPercentEncoding(value);
        } else if (key == "title") {
            entry.title = QUrl::fromPercentEncoding(value);
        } else if (key == "written") {
            entry.written = QDateTime::fromString(QString::fromLatin1(value), Qt::ISODate).toLocalTime();
        } else if (key == "bytes") {
            bytes = value.toULongLong(&haveBytes);
        }
    }
    const qsizetype start = end + 2;
    // A copy that is not whole is no copy.
    if (!haveBytes || static_cast<qulonglong>(data.size() - start) != bytes) {
        return false;
    }
    entry.text.assign(data.constData() + start, static_cast<std::size_t>(bytes));
    return true;
}

std::vector<CRecoveryEntry> CRecoveryStore::LeftBehind()
{
    std::vector<CRecoveryEntry> entries;
    const QDir folder(Folder());
    const QStringList names = folder.entryList({QStringLiteral("*") + SUFFIX}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        CRecoveryEntry entry;
        if (Read(folder.filePath(name), entry) && !IsRunning(entry.pid)) {
            entries.push_back(std::move(entry));
        }
    }
    // Times are stored in whole seconds, so copies from one WriteAll() often compare equal; the
    // stable sort keeps those in file name order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const CRecoveryEntry& a, const CRecoveryEntry& b) { return a.written < b.written; });
    return entries;
}

// Meant to be called once, as a second call would connect the state change again.
void CRecoveryStore::Start()
{
    m_timer.start();
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive) {
            WriteAll();
        }
    });
}

bool CRecoveryStore::Write(CTLV95Doc* document)
{
    const CTLV95View* script = document->GetScriptView();
    if (!script) {
        return false;
    }
    CRecoveryEntry entry;
    entry.text = script->GetText();
    const auto written = m_written.find(document);
    // Unchanged text is not written again. The check for an existing record matters for an empty
    // document, whose first copy must still be written.
    if (written != m_written.end() && written->second == entry.text) {
        return true;
    }
    if (!QDir().mkpath(Folder())) {
        return false;
    }
    // The name is chosen once per document, and later writes replace that file. The counter
    // separates documents first written in the same millisecond. An adopted document already has a
    // name here, so its old copy is overwritten with this process's pid.
    QString& file = m_files[document];
    if (file.isEmpty()) {
        file = QDir(Folder()).filePath(QStringLiteral("%1-%2-%3%4")
                                           .arg(QCoreApplication::applicationPid())
                                           .arg(QDateTime::currentMSecsSinceEpoch())
                                           .arg(++m_counter)
                                           .arg(QString::fromLatin1(SUFFIX)));
    }
    entry.pid = QCoreApplication::applicationPid();
    entry.originalPath = document->GetPathName();
    entry.title = document->GetTitle();
    entry.written = QDateTime::currentDateTime();
    // Written beside its place and renamed over it once complete, so a kill leaves the old copy or the new.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        return false;
    }
    const QByteArray header = Header(entry);
    out.write(header);
    out.write(entry.text.data(), static_cast<qint64>(entry.text.size()));
    // commit() also fails when an earlier write() did, so the writes need no check of their own.
    // m_written then stays as it was and the next round tries again.
    if (!out.commit()) {
        return false;
    }
    m_written[document] = std::move(entry.text);
    return true;
}

void CRecoveryStore::Watch(CTLV95Doc* document)
{
    if (!m_watched.insert(document).second) {
        return;
    }
    // A save clears the modified flag: the copy has done its work.
    connect(document, &CTLV95Doc::modifiedChanged, this, [this, document](bool modified) {
        if (!modified) {
            Forget(document);
        }
    });
    // By now only the QObject part is left, so the pointer serves as a key and must not be used
    // for calls. Erasing it lets a new document at the same address be watched.
    connect(document, &QObject::destroyed, this, [this, document] {
        Forget(document);
        m_watched.erase(document);
    });
}

void CRecoveryStore::WriteAll()
{
    for (const auto& document : m_app.Documents()) {
        CTLV95Doc* doc = document.get();
        Watch(doc);
        if (doc->IsModified()) {
            Write(doc);
        } else {
            Forget(doc);
        }
    }
}

void CRecoveryStore::Forget(CTLV95Doc* document)
{
    const auto found = m_files.find(document);
    if (found != m_files.end()) {
        QFile::remove(found->second);
        m_files.erase(found);
    }
    // Were the text kept, a document edited back to it after a save would look already written,
    // and Write() would return true with no file on disk.
    m_written.erase(document);
}

// m_watched stays filled because the signal connections remain in place.
void CRecoveryStore::ForgetAll()
{
    for (const auto& [document, file] : m_files) {
        QFile::remove(file);
    }
    m_files.clear();
    m_written.clear();
}

// The file keeps the ended process's pid until the next Write(), so a kill before then lets it be
// offered again. The document must count as modified, or WriteAll() deletes the file.
void CRecoveryStore::Adopt(CTLV95Doc* document, const QString& file)
{
    m_files[document] = file;
    Watch(document);
}

void CRecoveryStore::OfferLeftBehind()
{
    const std::vector<CRecoveryEntry> entries = LeftBehind();
    if (entries.empty()) {
        return;
    }
    CRecoveryDialog dialog(entries, m_app.MainFrame());
    dialog.exec();
    switch (dialog.Choice()) {
        case CRecoveryDialog::EChoice::Restore:
            for (const CRecoveryEntry& entry : entries) {
                // A score that could not be opened is not adopted, so its file stays for a later
                // start.
                if (CTLV95Doc* document = m_app.OpenRecoveredDocument(entry.text, entry.originalPath, entry.title)) {
                    Adopt(document, entry.file);
                }
            }
            break;
        case CRecoveryDialog::EChoice::Discard:
            for (const CRecoveryEntry& entry : entries) {
                QFile::remove(entry.file);
            }
            break;
        case CRecoveryDialog::EChoice::DecideLater:
            break;
    }
}
