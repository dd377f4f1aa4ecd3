/*
 * Offers the 128 MIDI programs in an editable list whose text starts with the number. The text is
 * what counts: Value parses it, SetValue rewrites it with the name, and Read adds the range check
 * and message a dialog needs.
 */
#include "app/instrument_field.h"

#include <QLineEdit>
#include <QRegularExpression>

#include "platform/messages.h"
#include "playback/general_midi_names.h"

namespace {

constexpr int PROGRAM_COUNT = 128;

QString ProgramText(int program)
{
    const char* name = GeneralMidiProgramName(program);
    return name ? QStringLiteral("%1 %2").arg(program).arg(QString::fromLatin1(name)) : QString::number(program);
}

}  // namespace

CInstrumentField::CInstrumentField(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    // Typed text never becomes a list entry, so an entry's index stays equal to its program
    // number, as SetValue relies on.
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(16);
    for (int program = 0; program < PROGRAM_COUNT; ++program) {
        addItem(ProgramText(program), program);
    }
    setMinimumContentsLength(22);
    // A number typed alone gets its name once the field is left.
    connect(lineEdit(), &QLineEdit::editingFinished, this, [this] {
        const std::optional<int> program = Value();
        // An out-of-range number stays as typed, for Read to refuse.
        if (program && *program >= 0 && *program < PROGRAM_COUNT) {
            SetValue(*program);
        }
    });
}

void CInstrumentField::SetValue(int program)
{
    const int index = program >= 0 && program < PROGRAM_COUNT ? program : -1;
    setCurrentIndex(index);
    // Set after the index, because changing the index replaces the edit text; a number outside the
    // list still has to be shown.
    setEditText(ProgramText(program));
}

std::optional<int> CInstrumentField::Value() const
{
    // The number must end at a blank or the end of the text: "71 Clarinet" gives 71, "71x"
    // nothing.
    static const QRegularExpression leading(QStringLiteral("^\\s*([-+]?\\d{1,10})(\\s|$)"));
    const QRegularExpressionMatch match = leading.match(currentText());
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    bool ok = false;
    const int value = match.captured(1).toInt(&ok);
    // Ten digits can exceed an int; 9999999999 fails the conversion and counts as no number.
    return ok ? std::optional<int>(value) : std::nullopt;
}

bool CInstrumentField::Read(int& program)
{
    const std::optional<int> value = Value();
    if (!value || *value < 0 || *value >= PROGRAM_COUNT) {
        ShowMessage("Please enter an integer between 0 and 127.", APP_CAPTION, MessageIcon::Warning);
        setFocus(Qt::OtherFocusReason);
        lineEdit()->selectAll();
        return false;
    }
    program = *value;
    return true;
}
