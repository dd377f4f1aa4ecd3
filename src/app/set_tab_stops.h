#pragma once

#include <QDialog>

class QLineEdit;

// The tab stop dialog: one whole number from 1 to 16, the tab spacing in characters.
class CSetTabStops : public QDialog {
    Q_OBJECT

public:
    CSetTabStops(int tabStops, QWidget* parent = nullptr);

    int TabStops() const { return m_tabStops; }
    QLineEdit* Field() const { return m_field; }

    void accept() override;

private:
    QLineEdit* m_field = nullptr;
    int m_tabStops = 0;
};
