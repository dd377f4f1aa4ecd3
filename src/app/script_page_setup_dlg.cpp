/*
 * Edits the header and footer of the printed script. The constructor fills the fields from the one
 * shared CScriptPageSetupValues and accept writes them back, so Cancel leaves the values alone and
 * an accepted change is there when the dialog is next opened. AddLine builds both halves, using
 * the time choices themselves as button ids, so a group's checked id can be stored as it is.
 */
#include "app/script_page_setup_dlg.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// A field with its label and, under it, the pair of time buttons.
QButtonGroup* AddLine(QGridLayout* grid, int row, const QString& label, QLineEdit* field, int choice,
                      const QString& objectPrefix, QWidget* parent)
{
    auto* caption = new QLabel(label, parent);
    // The buddy makes the letter after & in the label a shortcut that moves the focus to the
    // field.
    caption->setBuddy(field);
    grid->addWidget(caption, row, 0);
    grid->addWidget(field, row, 1);
    // Each line needs its own group: radio buttons under the same parent exclude one another
    // otherwise, and a choice for the footer would clear the header's.
    auto* group = new QButtonGroup(parent);
    auto* fileTime = new QRadioButton(QStringLiteral("File Time"), parent);
    auto* systemTime = new QRadioButton(QStringLiteral("System Time"), parent);
    fileTime->setObjectName(objectPrefix + QStringLiteral("FileTime"));
    systemTime->setObjectName(objectPrefix + QStringLiteral("SystemTime"));
    group->addButton(fileTime, TIME_CHOICE_FILE);
    group->addButton(systemTime, TIME_CHOICE_SYSTEM);
    // No button has the id TIME_CHOICE_NONE, so button() gives null and neither is checked. If it
    // stays so, checkedId() returns -1, which is TIME_CHOICE_NONE again.
    if (QAbstractButton* chosen = group->button(choice)) {
        chosen->setChecked(true);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(fileTime);
    buttons->addWidget(systemTime);
    buttons->addStretch();
    grid->addLayout(buttons, row + 1, 1);
    return group;
}

}  // namespace

CScriptPageSetupValues& CScriptPageSetupValues::Instance()
{
    static CScriptPageSetupValues values;
    return values;
}

CScriptPageSetupDlg::CScriptPageSetupDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ScriptPageSetup"));
    setWindowTitle(QStringLiteral("Page Setup"));
    const CScriptPageSetupValues& values = CScriptPageSetupValues::Instance();
    m_header = new QLineEdit(QString::fromLatin1(values.headerTemplate.c_str()), this);
    m_header->setObjectName(QStringLiteral("Header"));
    m_footer = new QLineEdit(QString::fromLatin1(values.footerTemplate.c_str()), this);
    m_footer->setObjectName(QStringLiteral("Footer"));
    auto* grid = new QGridLayout;
    m_headerTime =
        AddLine(grid, 0, QStringLiteral("&Header:"), m_header, values.headerTimeChoice, QStringLiteral("Header"), this);
    // Each AddLine takes two grid rows, the field and the buttons under it, so the footer starts
    // at row 2.
    m_footerTime =
        AddLine(grid, 2, QStringLiteral("&Footer:"), m_footer, values.footerTimeChoice, QStringLiteral("Footer"), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CScriptPageSetupDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CScriptPageSetupDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
}

void CScriptPageSetupDlg::accept()
{
    CScriptPageSetupValues& values = CScriptPageSetupValues::Instance();
    // The score text is 8-bit; a character outside it cannot be printed in the header either.
    values.headerTemplate = m_header->text().toLatin1().toStdString();
    values.footerTemplate = m_footer->text().toLatin1().toStdString();
    values.headerTimeChoice = m_headerTime->checkedId();
    values.footerTimeChoice = m_footerTime->checkedId();
    // Comes last because it ends the dialog: whoever waits for the result finds the new values
    // already stored.
    QDialog::accept();
}
