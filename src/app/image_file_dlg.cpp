/*
 * Sets up the picture save dialog and keeps the typed name in step with the chosen file type. A
 * change of type arrives in OnTypeChanged, which sets the suffix for names typed later and
 * rewrites the name already in the field. The name rules are static and need no open dialog.
 */
#include "app/image_file_dlg.h"

#include <QLineEdit>

namespace {

// The extension a type list entry stands for, empty for All Files.
QString FilterExtension(const QString& filterText)
{
    // "PNG Pictures (*.png)" gives "png", and "*.*" gives nothing. Exactly three characters are
    // taken, so an entry added to Filters needs a three-letter extension.
    const qsizetype star = filterText.indexOf(QStringLiteral("*."));
    if (star < 0 || filterText.mid(star + 2, 1) == QStringLiteral("*")) {
        return QString();
    }
    return filterText.mid(star + 2, 3);
}

}  // namespace

CImageFileDlg::CImageFileDlg(QWidget* parent, const QString& folder, const QString& proposedName)
    : QFileDialog(parent, QStringLiteral("Save As Image"), folder)
{
    setObjectName(QStringLiteral("ImageFileDlg"));
    // Our own dialog, so that the name can follow the type list.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setNameFilters(Filters());
    // Matches the first entry of Filters, the type the dialog starts on.
    setDefaultSuffix(QStringLiteral("pcx"));
    selectFile(proposedName);
    connect(this, &QFileDialog::filterSelected, this, &CImageFileDlg::OnTypeChanged);
}

QStringList CImageFileDlg::Filters()
{
    return {QStringLiteral("PCX Files (*.pcx)"),     QStringLiteral("Bitmap Files (*.bmp)"),
            QStringLiteral("PNG Pictures (*.png)"),  QStringLiteral("SVG Drawings (*.svg)"),
            QStringLiteral("PDF Documents (*.pdf)"), QStringLiteral("All Files (*.*)")};
}

QString CImageFileDlg::ProposedName(const QString& documentTitle)
{
    // The first dot counts, not the last: "reel.v2.tvs" becomes "reel.pcx".
    const qsizetype dot = documentTitle.indexOf(u'.');
    if (dot < 0) {
        return documentTitle + QStringLiteral(".pcx");
    }
    return documentTitle.left(dot + 1) + QStringLiteral("pcx");
}

QString CImageFileDlg::NameForFilter(const QString& name, const QString& filterText)
{
    const QString extension = FilterExtension(filterText);
    if (extension.isEmpty()) {
        return name;
    }
    const qsizetype dot = name.indexOf(u'.');
    // The old dot is cut off with the extension and a new one added, so names with and without a
    // dot come out alike: "reel.pcx" and "reel" both give "reel.png" for PNG.
    return (dot < 0 ? name : name.left(dot)) + u'.' + extension;
}

QString CImageFileDlg::NameFieldText() const
{
    const auto* field = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    return field ? field->text() : QString();
}

void CImageFileDlg::OnTypeChanged(const QString& filterText)
{
    const QString extension = FilterExtension(filterText);
    // A name typed without an extension gets the one of the type chosen.
    setDefaultSuffix(extension.isEmpty() ? QStringLiteral("pcx") : extension);
    // This child belongs to Qt's own dialog, not the native one, and is found by its object name;
    // without it only the suffix changes.
    if (auto* field = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        field->setText(NameForFilter(field->text(), filterText));
    }
}
