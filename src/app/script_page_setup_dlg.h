#pragma once

#include <string>

#include <QDialog>

class QButtonGroup;
class QLineEdit;

// Which time a header or footer line prints: the score file's, or the clock's when printing.
inline constexpr int TIME_CHOICE_NONE = -1;
inline constexpr int TIME_CHOICE_FILE = 0;
inline constexpr int TIME_CHOICE_SYSTEM = 1;

// The header and footer of the printed script, one set for the whole program for as long as it runs.
struct CScriptPageSetupValues {
    std::string footerTemplate;
    std::string headerTemplate;
    int footerTimeChoice = TIME_CHOICE_NONE;
    int headerTimeChoice = TIME_CHOICE_NONE;

    static CScriptPageSetupValues& Instance();
};

// The script's page setup: the header and footer lines and which time each prints. OK stores the
// four values as they are; nothing is checked.
class CScriptPageSetupDlg : public QDialog {
    Q_OBJECT

public:
    explicit CScriptPageSetupDlg(QWidget* parent = nullptr);

    QLineEdit* HeaderField() const { return m_header; }
    QLineEdit* FooterField() const { return m_footer; }
    QButtonGroup* HeaderTime() const { return m_headerTime; }
    QButtonGroup* FooterTime() const { return m_footerTime; }

    void accept() override;

private:
    QLineEdit* m_header = nullptr;
    QLineEdit* m_footer = nullptr;
    QButtonGroup* m_headerTime = nullptr;
    QButtonGroup* m_footerTime = nullptr;
};
