/*
 * Implements a spin box whose content is free text, turned into a number only on request.
 * ParseInteger is the shared parser: validate uses it to filter typing, and Value narrows its
 * result to int for reading and stepping. Read and ReadAny are for a dialog's OK: they either
 * deliver the number or show a message, select the field and return false.
 */
#include "app/int_field.h"

#include <algorithm>
#include <climits>
#include <string>

#include <QLineEdit>

#include "platform/messages.h"

namespace {

// Optional blanks, an optional sign, then digits only.
std::optional<long long> ParseInteger(const QString& text)
{
    const QString trimmed = text.trimmed();
    // Eleven characters are enough for the longest int, "-2147483648", and keep the value well
    // inside a long long.
    if (trimmed.isEmpty() || trimmed.size() > 11) {
        return std::nullopt;
    }
    bool ok = false;
    const long long value = trimmed.toLongLong(&ok);
    if (!ok) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

CIntField::CIntField(QWidget* parent) : QAbstractSpinBox(parent)
{
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setAccelerated(true);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    setKeyboardTracking(true);
}

// low must not be above high, since stepBy passes both to std::clamp.
void CIntField::SetSpinRange(int low, int high)
{
    m_spin = true;
    m_spinLow = low;
    m_spinHigh = high;
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
}

void CIntField::SetValue(int value) { SetText(QString::number(value)); }

void CIntField::SetText(const QString& text)
{
    lineEdit()->setText(text);
    update();
}

std::optional<int> CIntField::Value() const
{
    const std::optional<long long> value = ParseInteger(text());
    // Eleven digits such as 99999999999 pass the parser but not this test, so the field then
    // counts as holding no number.
    if (!value || *value < INT_MIN || *value > INT_MAX) {
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

QString CIntField::FieldText() const { return lineEdit()->text(); }

QString CIntField::SelectedText() const { return lineEdit()->selectedText(); }

void CIntField::SelectField()
{
    setFocus(Qt::OtherFocusReason);
    selectAll();
}

bool CIntField::Read(int low, int high, int& value)
{
    const std::optional<int> number = Value();
    // On refusal value is left untouched, so a caller may pass a variable that already holds its
    // old setting.
    if (!number || *number < low || *number > high) {
        ShowMessage("Please enter an integer between " + std::to_string(low) + " and " + std::to_string(high) + ".",
                    APP_CAPTION, MessageIcon::Warning);
        SelectField();
        return false;
    }
    value = *number;
    return true;
}

bool CIntField::ReadAny(int& value)
{
    const std::optional<int> number = Value();
    if (!number) {
        ShowMessage("Please enter an integer.", APP_CAPTION, MessageIcon::Warning);
        SelectField();
        return false;
    }
    value = *number;
    return true;
}

QValidator::State CIntField::validate(QString& input, int& /*pos*/) const
{
    const QString trimmed = input.trimmed();
    if (trimmed.isEmpty() || trimmed == QStringLiteral("-") || trimmed == QStringLiteral("+")) {
        // An empty field or a lone sign has to be let through as unfinished; otherwise the field
        // could not be cleared or "-5" typed.
        return QValidator::Intermediate;
    }
    // Range is not checked here, so a number too large for the dialog can still be typed and is
    // refused on reading.
    return ParseInteger(input) ? QValidator::Acceptable : QValidator::Invalid;
}

void CIntField::stepBy(int steps)
{
    if (!m_spin) {
        return;
    }
    // A value outside the arrows' range steps from the nearer end.
    const long long current = std::clamp<long long>(Value().value_or(m_spinLow), m_spinLow, m_spinHigh);
    // Added as long long, so a step near the limits of int cannot overflow. With a range of 0 to
    // 10 and 50 in the field, one step down gives 9 and one step up gives 10.
    SetValue(static_cast<int>(std::clamp<long long>(current + steps, m_spinLow, m_spinHigh)));
    selectAll();
}

QAbstractSpinBox::StepEnabled CIntField::stepEnabled() const
{
    if (!m_spin) {
        return StepNone;
    }
    // A field without a number counts as the low end, so only the up arrow works. Above the range
    // only the down arrow does, below it only the up arrow.
    const int value = Value().value_or(m_spinLow);
    StepEnabled enabled = StepNone;
    if (value < m_spinHigh) {
        enabled |= StepUpEnabled;
    }
    if (value > m_spinLow) {
        enabled |= StepDownEnabled;
    }
    return enabled;
}
