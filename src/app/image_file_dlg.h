#pragma once

#include <QFileDialog>

// The save dialog of Save As Image. The name field's extension follows the file type chosen in the
// list, and a name typed without an extension gets the chosen type's.
class CImageFileDlg : public QFileDialog {
    Q_OBJECT

public:
    CImageFileDlg(QWidget* parent, const QString& folder, const QString& proposedName);

    // The proposal made from a document title: up to and including its first dot, then "pcx"
    // (reel.tvs gives reel.pcx); a title without a dot gets ".pcx".
    static QString ProposedName(const QString& documentTitle);
    // The name field after the type list changed to this entry: the name up to its first dot, then a
    // dot and the three letters after the entry's "*."; All Files leaves the name as it is.
    static QString NameForFilter(const QString& name, const QString& filterText);
    static QStringList Filters();

    // The text of the file name field.
    QString NameFieldText() const;

private:
    void OnTypeChanged(const QString& filterText);
};
