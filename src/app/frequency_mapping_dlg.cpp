/*
 * Lays out a grid of number fields from a copy of the caller's frequencies and writes them back
 * into that copy only when every field can be read. The caller takes the result from Frequencies
 * once the dialog has been accepted.
 */
#include "app/frequency_mapping_dlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/int_field.h"
#include "app/note_rows.h"

CFrequencyMappingDlg::CFrequencyMappingDlg(const CFrequencies& frequencies, QWidget* parent)
    : QDialog(parent), m_frequencies(frequencies)
{
    setObjectName(QStringLiteral("FrequencyMappingDlg"));
    setWindowTitle(QStringLiteral("Frequency Mapping"));
    auto* grid = new QGridLayout;
    const char* columns[3] = {"Flat", "Natural", "Sharp"};
    for (int column = 0; column < 3; ++column) {
        auto* heading = new QLabel(QString::fromLatin1(columns[column]), this);
        heading->setAlignment(Qt::AlignCenter);
        // Grid column 0 holds the note labels and row 0 the headings, so both indices are shifted
        // by one: note 0, natural, sits at row 1, column 2.
        grid->addWidget(heading, 0, column + 1);
    }
    for (int note = 0; note < 9; ++note) {
        grid->addWidget(new QLabel(QString::fromLatin1(NOTE_ROW_LABELS[note]), this), note + 1, 0);
        for (int column = 0; column < 3; ++column) {
            auto* field = new CIntField(this);
            // The columns run flat, natural, sharp, but the array keeps sharps before naturals.
            // Values and fields both go through MappingIndex, so the two orders cannot drift
            // apart.
            field->SetValue(m_frequencies[MappingIndex(note, column)]);
            field->setMinimumWidth(70);
            m_fields[MappingIndex(note, column)] = field;
            grid->addWidget(field, note + 1, column + 1);
        }
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CFrequencyMappingDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CFrequencyMappingDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
}

CIntField* CFrequencyMappingDlg::Field(int note, int column) const { return m_fields[MappingIndex(note, column)]; }

void CFrequencyMappingDlg::accept()
{
    // Read into a copy, so a refused field leaves m_frequencies as it was.
    CFrequencies read = m_frequencies;
    // Hz are taken as typed; only a field without a number is refused.
    for (int column = 0; column < 3; ++column) {
        for (int note = 0; note < 9; ++note) {
            if (!m_fields[MappingIndex(note, column)]->ReadAny(read[MappingIndex(note, column)])) {
                // ReadAny has shown its message and selected the field; returning without
                // QDialog::accept keeps the dialog open.
                return;
            }
        }
    }
    m_frequencies = read;
    QDialog::accept();
}
