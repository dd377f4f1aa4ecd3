#pragma once

#include <QLineEdit>

// The edit field of the zoom box. It takes every key itself; Enter applies the typed scale instead of
// reaching any default button.
class CZoomField : public QLineEdit {
    Q_OBJECT

public:
    explicit CZoomField(QWidget* parent = nullptr);

signals:
    void applyTypedScale();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
