/*
 * Turns Return and keypad Enter into applyTypedScale and accepts them, so they go no further than
 * this field.
 */
#include "app/zoom_field.h"

#include <QKeyEvent>

CZoomField::CZoomField(QWidget* parent) : QLineEdit(parent) { setObjectName(QStringLiteral("ZoomField")); }

void CZoomField::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit applyTypedScale();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
