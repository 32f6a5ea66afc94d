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

protected:
    void wheelEvent(QWheelEvent* event) override;
};

}  // namespace ui::detail
