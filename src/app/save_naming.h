#pragma once

#include <QString>

// The file-name rules of Save.

// A name whose extension is not .tvs (in any case) gets it: tune.txt -> tune.tvs, a.b.c -> a.b.tvs,
// reel -> reel.tvs. Only a dot in the file's own name counts, never one in a folder name.
struct CSaveCandidate {
    QString name;
    bool changed = false;
};
CSaveCandidate WithTvsExtension(const QString& path);

// What an untitled score is offered: the first tune's title text, else the document's title, with
// .tvs appended unless the name holds it already.
QString UntitledProposal(const QString& firstTitle, const QString& documentTitle);

// Whether the save dialog can start on this name. A name made from a title must be a bare file name
// of characters every file system takes; a path the system has named already is taken as it is.
bool IsAcceptableSaveName(const QString& name, bool fromTitle);

// The folder of a path, with its trailing separator.
QString FolderOf(const QString& path);
