#pragma once

#include <map>

#include <QPageSetupDialog>
#include <QString>

class CTuneSettings;
class QCheckBox;
class QLineEdit;
class QPrinter;

// Page Setup of the music: the platform's page setup (paper, orientation, margins) with the print
// values of the score's settings added: spreading, scaling to the page or over pages, justification,
// bar alignment, symbol scales, spacing and the staff height on paper.
class CPageSetupDlg : public QPageSetupDialog {
    Q_OBJECT

public:
    CPageSetupDlg(QPrinter* printer, QWidget* parent = nullptr);

    // The controls from the settings.
    void LoadFrom(const CTuneSettings& settings);
    // What OK reads from the controls into the settings (margins and orientation come from the paper).
    void StoreInto(CTuneSettings& settings) const;

    // The check box or edit field of a control identifier; null for other identifiers.
    QCheckBox* CheckBox(int id) const;
    QLineEdit* Edit(int id) const;

    // Thousandths of an inch to the nearest ten, halves away from zero.
    static int RoundMargin(int thousandths);
    // Inches written as the field shows them: 0.250"
    static QString StaffHeightText(int thousandths);
    // The field's text tidied when it loses the focus: trimmed, a leading 0 before a point, and the
    // inch mark after a number.
    static QString TidyStaffHeightText(const QString& text);
    // The leading decimal number of the text, in inches, as whole thousandths (0 without a number).
    static int StaffHeightFromText(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCheckBox* AddCheckBox(int id, const QString& label);
    QLineEdit* AddEdit(int id);
    // Checks one box of a group and clears the others.
    void Choose(int id, std::initializer_list<int> group);

    std::map<int, QCheckBox*> m_boxes;
    std::map<int, QLineEdit*> m_edits;
};
