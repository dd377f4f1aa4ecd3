#pragma once

#include <optional>

#include <QAbstractSpinBox>

// A whole-number field of a dialog. It takes any integer as typed, so that a value out of range can be
// refused with a message when the dialog reads it; with a spin range its arrows step within that range,
// which may be narrower than what the field accepts.
class CIntField : public QAbstractSpinBox {
    Q_OBJECT

public:
    explicit CIntField(QWidget* parent = nullptr);

    // Shows the arrows, stepping from low to high.
    void SetSpinRange(int low, int high);
    void SetValue(int value);
    void SetText(const QString& text);
    // The number the field holds, nothing when it holds none.
    std::optional<int> Value() const;
    // Reads the field; a value that is not a number or lies outside low .. high is refused with the
    // range message, and the field is selected.
    bool Read(int low, int high, int& value);
    // Reads any integer; only a field that holds no number is refused.
    bool ReadAny(int& value);
    void SelectField();
    // What the field shows, and its selected part.
    QString FieldText() const;
    QString SelectedText() const;

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    void stepBy(int steps) override;
    StepEnabled stepEnabled() const override;

private:
    bool m_spin = false;
    int m_spinLow = 0;
    int m_spinHigh = 0;
};
