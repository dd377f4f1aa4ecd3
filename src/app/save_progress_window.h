#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QWidget>

#include "export/export_progress.h"

class QLabel;
class QPushButton;

// The small window that counts the rows of a picture being saved and offers Cancel. Its place on the
// screen is kept in the settings file.
class CSaveProgressWindow : public QWidget, public CExportProgress {
    Q_OBJECT

public:
    explicit CSaveProgressWindow(QWidget* owner);
    ~CSaveProgressWindow() override;

    // CExportProgress
    void Create(const std::string& title) override;
    void SetRange(int lower, int upper, int step) override;
    void SetText(const std::string& text) override;
    void StepIt() override;
    void PeekAndPump(bool cancelOnEsc) override;
    bool Cancelled() const override { return m_cancelled; }
    void Destroy() override;

    void SetPos(int position);
    int Position() const { return m_position; }
    int Lower() const { return m_lower; }
    int Upper() const { return m_upper; }
    QString Text() const;
    QPushButton* CancelButton() const { return m_cancelButton; }
    // Cancel and Esc: the save stops at its next row.
    void Cancel();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void PlaceWindow();
    void ShowIfHidden();

    bool m_cancelled = false;
    bool m_cancelOnEsc = false;
    int m_position = 0;
    int m_lastPercentage = 0;
    int m_step = 1;
    int m_upper = 100;
    int m_lower = 0;
    QString m_title = QStringLiteral("Progress");
    bool m_created = false;
    QLabel* m_label = nullptr;
    QWidget* m_bar = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QElapsedTimer m_sincePump;
};
