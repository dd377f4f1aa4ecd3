/*
 * Asks for the tab spacing and closes with OK only when the field holds a whole number in range.
 * Until then TabStops gives the value passed to the constructor, so cancelling changes nothing for
 * a caller that reads it.
 */
#include "app/set_tab_stops.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "platform/messages.h"

namespace {
constexpr int MIN_TAB_STOPS = 1;
constexpr int MAX_TAB_STOPS = 16;
}  // namespace

CSetTabStops::CSetTabStops(int tabStops, QWidget* parent) : QDialog(parent), m_tabStops(tabStops)
{
    setWindowTitle(QStringLiteral("Set Tab Stops"));
    auto* label = new QLabel(QStringLiteral("&Tab Stops:"), this);
    m_field = new QLineEdit(QString::number(tabStops), this);
    // Two characters are enough for the largest value allowed, 16.
    m_field->setMaxLength(2);
    label->setBuddy(m_field);
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(m_field);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSetTabStops::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSetTabStops::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
    m_field->selectAll();
}

void CSetTabStops::accept()
{
    bool ok = false;
    // Empty text or letters clear ok, while 0 and 17 convert but fail the range test.
    const int value = m_field->text().trimmed().toInt(&ok);
    if (!ok || value < MIN_TAB_STOPS || value > MAX_TAB_STOPS) {
        ShowMessage("Please enter an integer between " + std::to_string(MIN_TAB_STOPS) + " and " +
                        std::to_string(MAX_TAB_STOPS) + ".",
                    APP_CAPTION, MessageIcon::Warning);
        m_field->setFocus();
        m_field->selectAll();
        // Returning without the base class's accept keeps the dialog open for another try.
        return;
    }
    m_tabStops = value;
    QDialog::accept();
}
