#pragma once

#include <QAbstractButton>
#include <QPixmap>

// A push button drawn entirely by its three images: up, pressed ("D") and disabled ("X"). It takes
// the size of its images. Shown pressed also while its command's state says so (a playing Play).
class CBitmapButton : public QAbstractButton {
    Q_OBJECT

public:
    CBitmapButton(const QString& caption, int id, QWidget* parent = nullptr);

    int Id() const { return m_id; }
    // The images named caption + "U", "D", "X"; false when one is missing.
    bool LoadBitmaps(const QString& caption);
    void SetShownPressed(bool on);
    bool IsShownPressed() const { return m_shownPressed; }
    // Which image is showing: 'U', 'D' or 'X'.
    char ShownImage() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_id;
    QPixmap m_up;
    QPixmap m_down;
    QPixmap m_disabled;
    bool m_shownPressed = false;
};
