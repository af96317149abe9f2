/*
 * Paints drawings into transparent images and gathers them into icons, with each size and mode
 * drawn afresh.
 */
#include "Common/EkDrawnPicture.h"

#include <QPainter>
#include <QPixmap>

QImage DrawnPicture(int Size, double Grid, const TDrawPicture &Draw)
{
    QImage image(Size, Size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // With Size 32 and Grid 16 the factor is 2, so design point 8 lands on pixel 16.
    p.scale(Size / Grid, Size / Grid);
    Draw(p);
    return image;
}

QIcon DrawnIcon(double Grid, const TDrawIconMode &Draw, std::initializer_list<int> Sizes)
{
    QIcon icon;
    for (const int size : Sizes)
        for (const QIcon::Mode mode : { QIcon::Normal, QIcon::Disabled })
            icon.addPixmap(
                QPixmap::fromImage(DrawnPicture(size, Grid, [&](QPainter &P) { Draw(P, mode); })), mode);
    return icon;
}
