#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

class CTLV95Doc;
class CTolvaneApp;

// One score kept for recovery: its text and where it belongs.
struct CRecoveryEntry {
    QString file;
    QString originalPath;
    QString title;
    QDateTime written;
    qint64 pid = 0;
    std::string text;
};

// Copies of the modified scores, written every half minute and when the program loses the focus into
// $XDG_STATE_HOME/tolvane/recovery (~/.local/state without it), each file replaced whole. A save or a
// clean close removes a score's copy; the copies of a run that ended otherwise are offered at the
// next start. The score's own file is never written from here.
class CRecoveryStore : public QObject {
    Q_OBJECT

public:
    explicit CRecoveryStore(CTolvaneApp& app);
    ~CRecoveryStore() override;

    static QString Folder();
    // The copies left by runs that are no longer running, oldest first.
    static std::vector<CRecoveryEntry> LeftBehind();
    static bool Read(const QString& file, CRecoveryEntry& entry);

    // Starts the timer and the focus watch.
    void Start();
    // Writes every modified score whose text changed since its last copy; removes the copies of the
    // scores that are no longer modified.
    void WriteAll();
    // The copy of a score goes (saved, or closed on purpose).
    void Forget(CTLV95Doc* document);
    void ForgetAll();
    // A restored score writes its copies over the file it came from.
    void Adopt(CTLV95Doc* document, const QString& file);

    // The one dialog at start (Restore / Discard / Decide later) over what LeftBehind finds.
    void OfferLeftBehind();

private:
    bool Write(CTLV95Doc* document);
    void Watch(CTLV95Doc* document);

    CTolvaneApp& m_app;
    QTimer m_timer;
    std::map<CTLV95Doc*, QString> m_files;
    std::map<CTLV95Doc*, std::string> m_written;
    std::set<CTLV95Doc*> m_watched;
    int m_counter = 0;
};
