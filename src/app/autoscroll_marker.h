#pragma once

#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QAbstractScrollArea;

// Panning with the right mouse button: a round marker where the button was pressed, and while it
// shows the view scrolls towards the mouse, the faster the farther the mouse is from the marker. The
// pointer shows the direction. A second right click, or the marker losing the focus, ends the pan.
class CAutoscrollMarker : public QWidget {
    Q_OBJECT

public:
    // Direction codes of the cursor.
    enum EDirection { None = 0, Up = 1, Left = 2, Down = 3, Right = 4 };

    // Starts a pan of the view at a point of its viewport. Nothing (nullptr) when the view cannot
    // scroll either way. The marker deletes itself when the pan ends.
    static CAutoscrollMarker* Start(QAbstractScrollArea* view, const QPoint& viewportPoint);
    // The pan that runs now, if any.
    static CAutoscrollMarker* Current();

    // One tick of the pan's timer: the mouse's distance from the origin scrolls the view by half of
    // it along the axis where it is larger.
    void Tick();
    // Ends the pan: the pointer goes back where the button was pressed and the marker is gone.
    void End();

    // The direction and distance of a mouse offset from the origin; ties go vertical.
    static EDirection DirectionOf(int dx, int dy, int& distance);
    // The marker's picture: 0 both ways, 26 only sideways, 52 only up and down.
    int SpriteOffset() const { return m_spriteOffset; }
    QPoint Origin() const { return m_origin; }
    EDirection ShownDirection() const { return m_shownDirection; }

    // The arrows drawn in the marker (78 x 26: both ways, sideways, up and down) and the cursor of a
    // direction.
    static QPixmap SpritePicture();
    static QCursor DirectionCursor(EDirection direction);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    CAutoscrollMarker(QAbstractScrollArea* view, const QPoint& origin, bool vertical, bool horizontal);
    ~CAutoscrollMarker() override;
    void ScrollBy(EDirection direction, int step);

    QPointer<QAbstractScrollArea> m_view;
    QPoint m_origin;
    QPixmap m_sprites;
    int m_spriteOffset = 0;
    QTimer m_timer;
    bool m_noVertical = false;
    bool m_noHorizontal = false;
    bool m_closing = false;
    EDirection m_shownDirection = None;
};
