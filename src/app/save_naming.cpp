/*
 * Plain string work that turns a path or a score title into the name Save will use. Nothing here
 * touches the disk, so whether a file or folder exists is left to the caller.
 */
#include "app/save_naming.h"

namespace {

// Without a slash lastIndexOf gives -1, so a bare name starts at 0 and FolderOf returns an empty
// string for it.
qsizetype FileNameStart(const QString& path) { return path.lastIndexOf(u'/') + 1; }

}  // namespace

CSaveCandidate WithTvsExtension(const QString& path)
{
    CSaveCandidate candidate{path, false};
    if (path.isEmpty()) {
        return candidate;
    }
    const qsizetype nameStart = FileNameStart(path);
    const qsizetype dot = path.lastIndexOf(u'.');
    // In /a.b/reel the last dot is at 2 but the name starts at 5, so the dot belongs to a folder
    // and .tvs is appended below.
    if (dot >= nameStart) {
        if (path.mid(dot + 1).toUpper() != QStringLiteral("TVS")) {
            candidate.name = path.left(dot + 1) + QStringLiteral("tvs");
            candidate.changed = true;
        }
        return candidate;
    }
    candidate.name = path + QStringLiteral(".tvs");
    candidate.changed = true;
    return candidate;
}

QString UntitledProposal(const QString& firstTitle, const QString& documentTitle)
{
    QString proposal = firstTitle.isEmpty() ? documentTitle : firstTitle;
    if (!proposal.contains(QStringLiteral(".tvs"))) {
        proposal += QStringLiteral(".tvs");
    }
    return proposal;
}

bool IsAcceptableSaveName(const QString& name, bool fromTitle)
{
    if (!fromTitle) {
        // A file the system has already named is taken as it is.
        return !name.mid(FileNameStart(name)).isEmpty();
    }
    for (const QChar ch : name) {
        const char16_t c = ch.unicode();
        if (c < 0x20 || c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<' ||
            c == u'>' || c == u'|') {
            return false;
        }
    }
    return !name.isEmpty();
}

QString FolderOf(const QString& path) { return path.left(FileNameStart(path)); }
