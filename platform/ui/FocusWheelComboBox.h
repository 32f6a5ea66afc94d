#pragma once

// Internal to platform/ui: the combo box of the dialogs.

#include <QComboBox>

namespace ui::detail {

// A combo box that the mouse wheel changes only while it has the focus: a wheel
// turned over a closed list on its way elsewhere leaves the choice alone.
class FocusWheelComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit FocusWheelComboBox(QWidget* parent);

    // The most the dropped list may take, in pixels (the template's height of the
    // box, less the closed box); 0 leaves it to the style.
    void SetDroppedHeight(int pixels) { m_droppedHeight = pixels; }
    void showPopup() override;

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    int m_droppedHeight = 0;
};

}  // namespace ui::detail
