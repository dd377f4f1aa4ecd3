/*
 * Draws a button from three resource images chosen by its state. ShownImage makes the choice from
 * Qt's down and enabled flags and from the pressed state set by the owner, and paintEvent draws
 * the result.
 */
#include "app/bitmap_button.h"

#include <QPainter>

CBitmapButton::CBitmapButton(const QString& caption, int id, QWidget* parent) : QAbstractButton(parent), m_id(id)
{
    setObjectName(caption);
    // Without a focus policy, a click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    LoadBitmaps(caption);
}

bool CBitmapButton::LoadBitmaps(const QString& caption)
{
    const QString base = QStringLiteral(":/tolvane/buttons/") + caption;
    m_up = QPixmap(base + QStringLiteral("U.png"));
    m_down = QPixmap(base + QStringLiteral("D.png"));
    m_disabled = QPixmap(base + QStringLiteral("X.png"));
    // The up image sets the size; if it is missing, 23 x 22 keeps the button from shrinking to
    // nothing.
    setFixedSize(m_up.isNull() ? QSize(23, 22) : m_up.size());
    return !m_up.isNull() && !m_down.isNull() && !m_disabled.isNull();
}

void CBitmapButton::SetShownPressed(bool on)
{
    // Repaints only on a real change, so callers may set the state as often as they like.
    if (m_shownPressed != on) {
        m_shownPressed = on;
        update();
    }
}

char CBitmapButton::ShownImage() const
{
    // Pressed wins over disabled: a playing Play is both.
    if (isDown() || m_shownPressed) {
        return 'D';
    }
    return isEnabled() ? 'U' : 'X';
}

QSize CBitmapButton::sizeHint() const { return m_up.isNull() ? QSize(23, 22) : m_up.size(); }

void CBitmapButton::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    switch (ShownImage()) {
        case 'X':
            painter.drawPixmap(0, 0, m_disabled);
            break;
        case 'D':
            painter.drawPixmap(0, 0, m_down);
            break;
        default:
            painter.drawPixmap(0, 0, m_up);
            break;
    }
}
