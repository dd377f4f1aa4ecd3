#pragma once

#include <array>

#include <QDialog>

#include "model/tune_settings.h"

class CIntField;

// The gracenote durations in milliseconds, one per duration code (none, *, 1 .. 9, 0, ~), each
// 10 .. 3000. The values come in when the dialog opens and go back only on OK.
class CCategoryDurationDlg : public QDialog {
    Q_OBJECT

public:
    using CDurations = std::array<int, GRACENOTE_DURATION_COUNT>;

    explicit CCategoryDurationDlg(const CDurations& durations, QWidget* parent = nullptr);

    const CDurations& Durations() const { return m_durations; }
    // The field of an entry of the table, in the table's order.
    CIntField* Field(int index) const { return m_fields[static_cast<std::size_t>(index)]; }

    void accept() override;

private:
    CDurations m_durations;
    std::array<CIntField*, GRACENOTE_DURATION_COUNT> m_fields{};
};
