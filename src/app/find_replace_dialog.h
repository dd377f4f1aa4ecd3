#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

// Find, and find and replace, in the script text.
class CFindReplaceDialog : public QDialog {
    Q_OBJECT

public:
    CFindReplaceDialog(bool replace, const QString& findText, bool matchCase, QPlainTextEdit* editor);

    QString FindText() const;
    bool MatchCase() const;

    // The buttons' actions; false when the text was not found.
    bool FindNext();
    bool ReplaceOne();
    int ReplaceAll();

private:
    QPlainTextEdit* m_editor;
    QLineEdit* m_find = nullptr;
    QLineEdit* m_replace = nullptr;
    QCheckBox* m_matchCase = nullptr;
};
