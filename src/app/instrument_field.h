#pragma once

#include <optional>

#include <QComboBox>

// A MIDI program field: the number as the value, with the General MIDI name shown beside it
// ("71 Clarinet"). The list offers every program; a number may also be typed.
class CInstrumentField : public QComboBox {
    Q_OBJECT

public:
    explicit CInstrumentField(QWidget* parent = nullptr);

    void SetValue(int program);
    // The leading number of the field, nothing when it starts with none.
    std::optional<int> Value() const;
    // Refuses a field without a number or outside 0 .. 127 with the range message and selects it.
    bool Read(int& program);
};
