#pragma once

#include <array>

#include <QDialog>

#include "model/tune_settings.h"

class CIntField;

// The 27 frequencies of the note mappings in Hz, flat, natural and sharp for each note from low G to
// high A. The values come in when the dialog opens and go back only on OK.
class CFrequencyMappingDlg : public QDialog {
    Q_OBJECT

public:
    // In the order of the mappings line: nine flats, nine sharps, nine naturals.
    using CFrequencies = std::array<int, PITCH_MAPPING_COUNT>;

    explicit CFrequencyMappingDlg(const CFrequencies& frequencies, QWidget* parent = nullptr);

    const CFrequencies& Frequencies() const { return m_frequencies; }
    // The field of a note (0 low G .. 8 high A) in a column (0 flat, 1 natural, 2 sharp).
    CIntField* Field(int note, int column) const;

    void accept() override;

private:
    CFrequencies m_frequencies;
    std::array<CIntField*, PITCH_MAPPING_COUNT> m_fields{};
};
