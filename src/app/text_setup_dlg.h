#pragma once

#include <string>

#include <QDialog>
#include <QFont>

#include "platform/drawing_context.h"

class QButtonGroup;
class QComboBox;
class QFontDialog;
class QLineEdit;
class QPushButton;
class QRadioButton;

// What the text setup edits of a text item: its kind letter (T, Y, M, F, X, I), alignment letter
// (L, C, R, N), position in thousandths of an inch from the page's left and top edges, text, colour
// and font (height in tenths of a point).
struct CTextSetupValues {
    char kind = 'T';
    char alignment = 'L';
    int x = 0;
    int y = 0;
    std::string text;
    int colour = 0;
    CFontDesc font;
};

// The font chooser with a "Text Setup" group below it: the text, its kind, its alignment and, for an
// absolutely placed item, its place on the page in inches.
class CTextSetupDlg : public QDialog {
    Q_OBJECT

public:
    explicit CTextSetupDlg(const CTextSetupValues& values, QWidget* parent = nullptr);

    // The values as edited; after OK they hold what the fields said.
    const CTextSetupValues& Values() const { return m_values; }

    QFontDialog* FontChooser() const { return m_fontChooser; }
    QLineEdit* TextField() const { return m_text; }
    QComboBox* KindList() const { return m_kinds; }
    QRadioButton* AlignmentButton(char alignment) const;
    QLineEdit* LeftField() const { return m_left; }
    QLineEdit* TopField() const { return m_top; }
    QPushButton* ColourButton() const { return m_colourButton; }

    // The coordinate field as it shows after the focus left it: trimmed, a double quote at the end, a
    // 0 before a leading full stop.
    static QString TidyInches(const QString& text);
    // Thousandths of an inch of a field's text: the leading decimal number times 1000, fraction dropped;
    // 0 when there is none.
    static int ReadInches(const QString& text);
    // 1250 shows as 1.250".
    static QString FormatInches(int thousandths);

    void SetColour(int colour);
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ChooseColour();
    void OnAlignment(int id);

    CTextSetupValues m_values;
    QFontDialog* m_fontChooser = nullptr;
    QLineEdit* m_text = nullptr;
    QComboBox* m_kinds = nullptr;
    QButtonGroup* m_alignments = nullptr;
    QLineEdit* m_left = nullptr;
    QLineEdit* m_top = nullptr;
    QPushButton* m_colourButton = nullptr;
    // What the chooser showed at first: a face the system lacks shows as another, which must not
    // replace the item's own unless the user picks it.
    QFont m_shownFont;
};
