#pragma once

// Internal to platform/ui: the toolkit painter behind a CPaintDC.

#include <QPainter>

namespace ui::detail {

struct Painter {
    QPainter& painter;
};

}  // namespace ui::detail
