#pragma once

#include <array>

#include <QWidget>

class CBitmapButton;
class CZoomField;
class QComboBox;
class QLabel;
class QSlider;
class QToolButton;

// The bar above each score window's panes: Refresh, the zoom box, the output device list, Rewind,
// Stop, Play, Continuous and the volume sliders of chanter, tenor drone and bass drone.
class CPlayerBar : public QWidget {
    Q_OBJECT

public:
    explicit CPlayerBar(QWidget* parent = nullptr);

    // The five buttons by command id (4006 .. 4010), or nullptr.
    CBitmapButton* Button(int id) const;
    // Engrave while typing, on or off; beside Refresh.
    QToolButton* LiveButton() const { return m_live; }
    QComboBox* ZoomBox() const { return m_zoomBox; }
    CZoomField* ZoomField() const { return m_zoomField; }
    QComboBox* DeviceBox() const { return m_deviceBox; }
    // By control id (1024 chanter, 1025 tenor, 1043 bass), or nullptr.
    QSlider* Slider(int id) const;
    QLabel* Label(int id) const;

    // Packs the controls from left to right, each 3 pixels after the one before, the zoom box wide
    // enough for three digits and a space in its field's font.
    void LayoutControls();

    QSize sizeHint() const override;

signals:
    // A button was clicked, a list's selection changed (4002, 4003).
    void commandRequested(int id);
    // A slider moved: 4400 tenor, 4401 bass, 4402 chanter.
    void sliderMoved(int commandId);
    // Enter in the zoom box's field.
    void applyTypedScale();

private:
    std::array<CBitmapButton*, 5> m_buttons{};
    QToolButton* m_live = nullptr;
    QComboBox* m_zoomBox = nullptr;
    CZoomField* m_zoomField = nullptr;
    QComboBox* m_deviceBox = nullptr;
    QSlider* m_chanter = nullptr;
    QSlider* m_tenor = nullptr;
    QSlider* m_bass = nullptr;
    QLabel* m_zoomLabel = nullptr;
    QLabel* m_chanterLabel = nullptr;
    QLabel* m_tenorLabel = nullptr;
    QLabel* m_bassLabel = nullptr;
    int m_height = 0;
};
