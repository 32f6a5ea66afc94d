#pragma once

// Internal to platform/ui: what a control handle points to.

#include "platform/base/Types.h"
#include "platform/ui/DialogTemplate.h"

#include <QPointer>
#include <QWidget>

#include <string>

class CDialog;

namespace ui::detail {

inline constexpr UINT kDefaultEditLimit = 30000;

struct ControlSlot {
    int id = IDC_STATIC;
    ControlKind kind = ControlKind::Static;
    std::uint32_t style = 0;
    QPointer<QWidget> widget;  // null once the dialog's window is gone
    CDialog* owner = nullptr;
    std::u16string text;  // a label's or button's text as given, mnemonic markers included
};

}  // namespace ui::detail
