/*
 * Edits a table of durations in a dialog with one integer field per code. The constructor fills
 * the fields from a copy of the table, and accept replaces that copy only after every field has
 * been read successfully.
 */
#include "app/category_duration_dlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/int_field.h"

namespace {

// These limits are applied when OK is pressed; the constructor passes the incoming values to the
// fields unchecked.
constexpr int MIN_DURATION = 10;
constexpr int MAX_DURATION = 3000;

// The codes in the order of the table.
constexpr const char* CODE_LABELS[GRACENOTE_DURATION_COUNT] = {"none", "*", "1", "2", "3", "4", "5",
                                                               "6",    "7", "8", "9", "0", "~"};

}  // namespace

CCategoryDurationDlg::CCategoryDurationDlg(const CDurations& durations, QWidget* parent)
    : QDialog(parent), m_durations(durations)
{
    setObjectName(QStringLiteral("CategoryDurationDlg"));
    setWindowTitle(QStringLiteral("Catagory Duration"));
    // Two columns of fields, the codes beside them.
    auto* left = new QFormLayout;
    auto* right = new QFormLayout;
    // The index ties table, label and field together. Entries 0 to 6 (none to 5) go left and the
    // other six (6 to ~) go right.
    for (int i = 0; i < GRACENOTE_DURATION_COUNT; ++i) {
        auto* field = new CIntField(this);
        field->SetValue(m_durations[static_cast<std::size_t>(i)]);
        field->setMinimumWidth(70);
        field->setToolTip(QStringLiteral("Milliseconds, %1 to %2").arg(MIN_DURATION).arg(MAX_DURATION));
        m_fields[static_cast<std::size_t>(i)] = field;
        (i < 7 ? left : right)->addRow(QString::fromLatin1(CODE_LABELS[i]), field);
    }
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addSpacing(16);
    columns->addLayout(right);
    auto* note = new QLabel(QStringLiteral("Gracenote durations in milliseconds, by duration code"), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CCategoryDurationDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CCategoryDurationDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addLayout(columns);
    layout->addWidget(buttons);
}

void CCategoryDurationDlg::accept()
{
    // Reading into a copy keeps the stored values whole: if the fifth field fails, the four
    // already read are dropped and the dialog stays open.
    CDurations read = m_durations;
    for (std::size_t i = 0; i < read.size(); ++i) {
        if (!m_fields[i]->Read(MIN_DURATION, MAX_DURATION, read[i])) {
            return;
        }
    }
    m_durations = read;
    // The base version must be named here, as a plain accept() would call this override again.
    QDialog::accept();
}
