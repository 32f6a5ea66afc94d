/*
 * Takes pictures of a dialog's window and switches the application's widget style. The pictures
 * come from grab, which has the widget paint itself into a pixmap, so they do not depend on what
 * covers the window on screen. RenderOnModalIfAsked goes through RenderToFolder to RenderToPng,
 * and a dialog without a window gives an empty result or FALSE.
 */
#include "platform/ui/Render.h"

#include "platform/ui/DialogWindow.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QStyle>
#include <QStyleFactory>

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
    // The mask drops the alpha byte: 0xFF102030 is returned as 0x102030.
    return image.isNull() ? 0 : image.pixel(0, 0) & 0xFFFFFF;
}

Picture GrabArea(const CDialog& dialog, const RECT& area)
{
    detail::DialogWindow* window = dialog.Window();
    // The right and bottom edges are exclusive: left 10 and right 30 give a width of 20. Reversed
    // edges make the part empty, which is refused below.
    const QRect part(area.left, area.top, area.right - area.left, area.bottom - area.top);
    if (!window || part.isEmpty() || !window->rect().contains(part))
        return {};
    const QImage image = window->grab(part).toImage().convertToFormat(QImage::Format_RGB32);
    Picture picture;
    // Taken from the image, not from the area asked for, since a grab on a scaled display can hold
    // more pixels.
    picture.width = image.width();
    picture.height = image.height();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            picture.pixels.push_back(image.pixel(x, y) & 0xFFFFFF);
    }
    return picture;
}

std::vector<std::string> AvailableStyles()
{
    std::vector<std::string> names;
    for (const QString& key : QStyleFactory::keys())
        names.push_back(key.toStdString());
    return names;
}

BOOL UseStyle(const std::string& name)
{
    QStyle* style = QStyleFactory::create(QString::fromStdString(name));
    if (!style)
        return FALSE;
    // The application takes ownership of the style, so it is not deleted here.
    QApplication::setStyle(style);
    return TRUE;
}

void RenderOnModalIfAsked(const CDialog& dialog)
{
    const char* folder = std::getenv("KESTRIN_RENDER_DIR");
    // An empty variable counts as unset.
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
