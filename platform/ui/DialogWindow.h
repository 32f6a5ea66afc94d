#pragma once

// Internal to platform/ui: the toolkit window behind a CDialog.

#include "platform/ui/ControlSlot.h"
#include "platform/ui/DialogTemplate.h"

#include <QDialog>
#include <QPointer>
#include <QSize>

#include <map>
#include <memory>
#include <span>
#include <vector>

class CDialog;
enum class Notify;
class QEventLoop;
class QLabel;

namespace ui::detail {

// Dialog units to pixels for one font, as the platform computes them: x from a
// quarter of the average character width, y from an eighth of the character height.
struct DialogUnits {
    int baseX = 6;
    int baseY = 13;

    int X(int units) const { return (units * baseX + 2) / 4; }
    int Y(int units) const { return (units * baseY + 4) / 8; }
    static DialogUnits ForFont(const QFont& font);
};

QFont DialogFont(const DialogTemplate& dialogTemplate);

class DialogWindow : public QDialog {
    Q_OBJECT
public:
    DialogWindow(CDialog& owner, const DialogTemplate& dialogTemplate, QWidget* parent);
    ~DialogWindow() override;

    std::shared_ptr<ControlSlot> Slot(int id) const;
    // Controls in template order, for focus and for the window's teardown.
    const std::vector<std::shared_ptr<ControlSlot>>& Slots() const { return m_slots; }
    void DetachControls();
    void DetachOwner() { m_owner = nullptr; }

    void SetLoop(QEventLoop* loop) { m_loop = loop; }
    QEventLoop* Loop() const { return m_loop; }
    void Centre();
    void FocusFirstControl();
    void SetDefaultId(int id);
    void PressDefaultButton();
    const DialogUnits& Units() const { return m_units; }
    // The control that had the focus when the page was disabled has it again once
    // the page is enabled, as a Windows dialog gives it back (Qt moves it away).
    void SetPageEnabled(bool enabled);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The page's menu (About...), at a point on the screen; nothing when it has none.
    void ShowPageMenu(QPoint where);

    QWidget* CreateControl(ControlSlot& slot, const ControlTemplate& control);
    // The top-level control of the window that holds `widget` (a combo box for its
    // edit field), or null.
    QWidget* ControlOf(QWidget* widget) const;
    QRect FocusRing(const QWidget& control) const;
    void AlignLabelsWithLists(std::span<const ControlTemplate> controls);
    static constexpr int kFocusRingWidth = 2;
    QRect FitOneLineLabel(QLabel& label, QRect geometry, std::uint32_t style) const;
    void Connect(ControlSlot& slot);
    void NotifyOwner(Notify notify, int id);

    CDialog* m_owner;
    DialogUnits m_units;
    std::vector<std::shared_ptr<ControlSlot>> m_slots;
    std::map<int, std::shared_ptr<ControlSlot>> m_byId;
    int m_margin = 0;  // pixels: the template's left margin, kept on both sides
    QMetaObject::Connection m_focusRingUpdates;
    int m_defaultId = 0;
    QEventLoop* m_loop = nullptr;
    QPointer<QWidget> m_focusWhileDisabled;
};

}  // namespace ui::detail
