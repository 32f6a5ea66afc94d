#include "platform/ui/Render.h"

#include "platform/ui/DialogWindow.h"

#include <QDir>
#include <QImage>
#include <QPixmap>

#include <cstdlib>

namespace ui {

BOOL RenderToPng(const CDialog& dialog, const std::string& path)
{
    detail::DialogWindow* window = dialog.Window();
    if (!window)
        return FALSE;
    const QPixmap picture = window->grab();
    return picture.save(QString::fromStdString(path), "PNG") ? TRUE : FALSE;
}

std::uint32_t GrabPixel(const CDialog& dialog, int x, int y)
{
    detail::DialogWindow* window = dialog.Window();
    if (!window || !window->rect().contains(x, y))
        return 0;
    const QImage image = window->grab(QRect(x, y, 1, 1)).toImage();
    return image.isNull() ? 0 : image.pixel(0, 0) & 0xFFFFFF;
}

void RenderOnModalIfAsked(const CDialog& dialog)
{
    const char* folder = std::getenv("KESTRIN_RENDER_DIR");
    if (!folder || !*folder)
        return;
    RenderToFolder(dialog, folder);
}

BOOL RenderToFolder(const CDialog& dialog, const std::string& folder)
{
    QDir().mkpath(QString::fromLocal8Bit(folder));
    return RenderToPng(dialog, folder + "/" + std::to_string(dialog.GetTemplateId()) + ".png");
}

}  // namespace ui
